/*
 * Gives function nodes their default shading: the node's colour value, lit diffusely when the
 * state asks for lighting.
 */
#include "vxlib/scene/vxFunction.h"

#include "vxlib/render/vxRenderState.h"

vxFunction::vxFunction()
{
    DeclareTrue("is_function");
}

bool vxFunction::IsFunction() const
{
    return true;
}

bool vxFunction::LeavesOpaque() const
{
    return true;
}

long vxFunction::Displace(vxRenderState&)
{
    return 1;
}

bool vxFunction::HasDisplacement()
{
    return false;
}

bool vxFunction::HasShade()
{
    return true;
}

uint32_t vxFunction::ShadingReads() const
{
    return DisplacementReads();
}

long vxFunction::Shade(vxRenderState& state)
{
    // Set even without lighting; finalColour then keeps what it held, so an unlit caller reads
    // diffuseColour.
    state.diffuseColour = FColValue(state);
    if (state.doLighting)
        state.finalColour = state.diffuseColour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
    return 1;
}
