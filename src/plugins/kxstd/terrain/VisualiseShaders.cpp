/*
 * Runs the input shader before any work of its own, so that what it copies or overwrites is the
 * input's result. One shader changes the texture position while displacing; the others turn a
 * normal or a texture position into a colour while shading and leave storing it to WriteColour. A
 * disabled node stops after its input.
 */
#include "src/plugins/kxstd/terrain/VisualiseShaders.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

#include <cmath>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
} // namespace

TexCoordsFromXYZ::TexCoordsFromXYZ() = default;

long TexCoordsFromXYZ::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (IsEnabled())
        state.positionInTexture = state.position;
    return 1;
}

long TexCoordsFromXYZ::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool TexCoordsFromXYZ::HasDisplacement()
{
    return true;
}

bool TexCoordsFromXYZ::HasShade()
{
    return true;
}

VisualiseShaderBase::VisualiseShaderBase()
{
    Gui(vxGuiSeparator);
    Param(diffuse, "diffuse", 0);
    Param(luminous, "luminous", 1);
    Gui(vxGuiSeparator);
}

long VisualiseShaderBase::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return 1;
}

bool VisualiseShaderBase::HasDisplacement()
{
    return false;
}

bool VisualiseShaderBase::HasShade()
{
    return diffuse || luminous;
}

// Replaces the input's colours instead of adding to them: a switch that is off writes black.
void VisualiseShaderBase::WriteColour(vxRenderState& state, vxFCol const& c) const
{
    state.diffuseColour = diffuse ? c : kBlack;
    state.emittedColour = luminous ? c : kBlack;
    if (!state.doLighting)
        return;
    state.finalColour = state.emittedColour;
    // Black diffuse gains nothing from light, so the illumination is not asked for.
    if (state.diffuseColour != 0.0f)
        state.finalColour += state.diffuseColour * state.DiffuseIllumination(kBlack);
}

VisualiseNormal::VisualiseNormal()
{
    Param(flipX, "flip_X", 0);
    Param(flipY, "flip_Y", 0);
    Param(flipZ, "flip_Z", 1);
}

long VisualiseNormal::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxVector const u = state.normal.Normalized();
    // Maps -1..1 to 0..1: a component of 0 gives 0.5, and -1 gives 0, or 1 when flipped.
    auto channel = [](double v, unsigned char flip) { return float(flip ? -v : v) * 0.5f + 0.5f; };
    WriteColour(state, vxFCol(channel(u.x, flipX), channel(u.y, flipY), channel(u.z, flipZ)));
    return 1;
}

VisualiseTexCoords::VisualiseTexCoords()
{
    Param(repeat, "repeat", 1);
}

long VisualiseTexCoords::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxVector t = state.positionInTexture;
    // Taking away the floor keeps negative positions in step: -0.25 becomes 0.75, not 0.25.
    if (repeat)
        t = vxVector(t.x - std::floor(t.x), t.y - std::floor(t.y), t.z - std::floor(t.z));
    WriteColour(state, vxFCol(float(t.x), float(t.y), float(t.z)));
    return 1;
}
