/*
 * Derives the two kinds of value a function node does not compute itself, and gathers what its
 * linked nodes read from the render state. While a node is enabled, the derived getters call its
 * own getter and convert the result. When it is disabled they ask the main input for the requested
 * kind directly, so no conversion gets in between, and a missing main input yields zero.
 */
#include "src/plugins/kxbase/vxFunctionBases.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxParamType.h"

#include <cmath>
#include <cstdint>

// ORs the masks of the nodes linked through file parameters. The type test must come before the
// cast, because static_cast does not check what the pointer refers to.
uint32_t kxFunctionReads(vxShader const& node)
{
    uint32_t reads = 0u;
    for (long i = 0; i < node.NumParams(); ++i)
        if (node.ParamType(i) == vxParamTypeFile)
            if (auto const* link = static_cast<vxFile const*>(node.ParamPtr(i)))
                reads |= vxValueReadsOf(vxAsShader(link->LinkedNode(true)));
    return reads;
}

uint32_t vxFloatFunction::DisplacementReads() const
{
    return kxFunctionReads(*this);
}

uint32_t vxFColFunction::DisplacementReads() const
{
    return kxFunctionReads(*this);
}

uint32_t vxVectorFunction::DisplacementReads() const
{
    return kxFunctionReads(*this);
}

vxFCol vxScalarToColour(float v)
{
    return vxFCol(v, v, v);
}

vxVector vxScalarToVector(float v)
{
    return vxVector(v, v, v);
}

// For example, (0.25, 0.5, 2.0) gives 0.053125 + 0.3576 + 0.1448 = 0.555525.
float vxColourToScalar(vxFCol const& c)
{
    return 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b;
}

vxVector vxColourToVector(vxFCol const& c)
{
    return vxVector(c.r, c.g, c.b);
}

// Squaring in double keeps components such as 1e30 from overflowing. The sign is lost: (-3, 4, 0)
// gives 5.
float vxVectorToScalar(vxVector const& v)
{
    return static_cast<float>(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
}

vxFCol vxVectorToColour(vxVector const& v)
{
    return vxFCol(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

float vxInputFloat(vxShader const& node, vxRenderState& state)
{
    vxShader* input = node.InputShader();
    return input ? input->FloatValue(state) : 0.0f;
}

vxFCol vxInputFCol(vxShader const& node, vxRenderState& state)
{
    vxShader* input = node.InputShader();
    return input ? input->FColValue(state) : vxFCol(0.0f, 0.0f, 0.0f);
}

vxVector vxInputVector(vxShader const& node, vxRenderState& state)
{
    vxShader* input = node.InputShader();
    return input ? input->VectorValue(state) : vxVector(0.0, 0.0, 0.0);
}

vxFCol vxFloatFunction::FColValue(vxRenderState& state)
{
    return IsEnabled() ? vxScalarToColour(FloatValue(state)) : vxInputFCol(*this, state);
}

vxVector vxFloatFunction::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? vxScalarToVector(FloatValue(state)) : vxInputVector(*this, state);
}

float vxFColFunction::FloatValue(vxRenderState& state)
{
    return IsEnabled() ? vxColourToScalar(FColValue(state)) : vxInputFloat(*this, state);
}

vxVector vxFColFunction::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? vxColourToVector(FColValue(state)) : vxInputVector(*this, state);
}

float vxVectorFunction::FloatValue(vxRenderState& state)
{
    return IsEnabled() ? vxVectorToScalar(VectorValue(state)) : vxInputFloat(*this, state);
}

vxFCol vxVectorFunction::FColValue(vxRenderState& state)
{
    return IsEnabled() ? vxVectorToColour(VectorValue(state)) : vxInputFCol(*this, state);
}
