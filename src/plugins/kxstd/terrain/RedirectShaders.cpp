/*
 * Runs linked shaders on a temporarily altered render state: one swaps the normal for the world
 * axes, one moves and scales the texture position, and one bends the texture position with another
 * shader's displacement. Each node first runs its input, then saves the fields it is about to
 * alter, calls the linked shaders and puts those fields back. What a linked shader does to other
 * fields stays in the state, which is how its result reaches the caller.
 */
#include "src/plugins/kxstd/terrain/RedirectShaders.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

RedirectShader::RedirectShader()
{
    Param(xShader, "X_shader", vxString(""));
    Param(yShader, "Y_shader", vxString(""));
    Param(zShader, "Z_shader", vxString(""));
}

long RedirectShader::Displace(vxRenderState& state)
{
    // The input runs before the enabled check, so a disabled node still passes its input's
    // displacement through.
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    vxShader* const axes[3] = {kxLinkedShader(xShader), kxLinkedShader(yShader), kxLinkedShader(zShader)};
    // Saved after the input has run, so the normal restored at the end is the one the input left
    // behind.
    vxVector const saved = state.normal;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!axes[axis])
            continue;
        // Set afresh for each axis, so a change one shader makes to the normal cannot reach the
        // next; axis 1 gives (0, 1, 0). The position is not reset, so each shader starts from
        // where the one before left it.
        state.normal = vxVector(axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0);
        axes[axis]->Displace(state);
    }
    state.normal = saved;
    return 1;
}

uint32_t RedirectShader::DisplacementReads() const
{
    return InputDisplacementReads() | vxDisplacementReadsOf(kxLinkedShader(xShader)) |
           vxDisplacementReadsOf(kxLinkedShader(yShader)) | vxDisplacementReadsOf(kxLinkedShader(zShader));
}

long RedirectShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool RedirectShader::HasDisplacement()
{
    return true;
}

bool RedirectShader::HasShade()
{
    return false;
}

TransformShader::TransformShader()
{
    Gui(vxGuiSeparator);
    Param(shader, "shader", vxString(""));
    Param(translateShader, "translate_shader", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(translateBy, "translate_by", vxVector(0.0, 0.0, 0.0));
    Param(scaleShader, "scale_shader", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(scaleBy, "scale_by", vxVector(1.0, 1.0, 1.0));
}

// Shared by both passes: the member pointer picks Displace or Shade, and the call through it still
// dispatches to the linked shader's own override.
long TransformShader::Transformed(vxRenderState& state, long (vxShader::*call)(vxRenderState&))
{
    if (!IsEnabled())
        return 1;
    vxShader* const target = kxLinkedShader(shader);
    if (!target)
        return 1;
    vxVector const saved = state.positionInTexture;
    vxVector p = saved;
    // Translation comes before scaling, so translate_by is in unscaled units: a coordinate of 10
    // with a translation of 4 and a scale of 2 is looked up at 3.
    if (translateShader)
        p -= translateBy;
    if (scaleShader)
        p = vxVector(p.x / vxGuardedDivisor(scaleBy.x), p.y / vxGuardedDivisor(scaleBy.y),
                     p.z / vxGuardedDivisor(scaleBy.z));
    state.positionInTexture = p;
    (target->*call)(state);
    state.positionInTexture = saved;
    return 1;
}

long TransformShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return Transformed(state, &vxShader::Displace);
}

uint32_t TransformShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads() | vxDisplacementReadsOf(kxLinkedShader(shader));
}

long TransformShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return Transformed(state, &vxShader::Shade);
}

uint32_t TransformShader::ShadingReads() const
{
    return vxReadsTexture | InputShadingReads() | vxShadingReadsOf(kxLinkedShader(shader));
}

bool TransformShader::HasDisplacement()
{
    return true;
}

bool TransformShader::HasShade()
{
    return true;
}

bool TransformShader::LeavesOpaque() const
{
    // A disabled node never calls its linked shader, so then the input alone decides.
    return InputLeavesOpaque() && (!IsEnabled() || vxLeavesOpaqueOf(kxLinkedShader(shader)));
}

WarpShader::WarpShader()
{
    Param(warper, "warper", vxString(""));
    Param(shader, "shader", vxString(""));
}

long WarpShader::Warped(vxRenderState& state, long (vxShader::*call)(vxRenderState&))
{
    if (!IsEnabled())
        return 1;
    vxShader* const target = kxLinkedShader(shader);
    if (!target)
        return 1;
    vxVector const savedTexture = state.positionInTexture;
    vxVector const savedPosition = state.position;
    vxVector const savedNormal = state.normal;
    if (vxShader* bend = kxLinkedShader(warper))
    {
        // The warper moves the position, so the texture position is lent to it as one. From (5, 0,
        // 0), a push of 2 along y makes the linked shader look up (5, 2, 0).
        state.position = savedTexture;
        bend->Displace(state);
        state.positionInTexture = state.position;
    }
    // Position and normal go back before the linked shader runs, not after: it must start from the
    // real surface, and the displacement it makes must survive this method.
    state.position = savedPosition;
    state.normal = savedNormal;
    (target->*call)(state);
    state.positionInTexture = savedTexture;
    return 1;
}

long WarpShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    return Warped(state, &vxShader::Displace);
}

uint32_t WarpShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads() | vxDisplacementReadsOf(kxLinkedShader(warper)) |
           vxDisplacementReadsOf(kxLinkedShader(shader));
}

long WarpShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return Warped(state, &vxShader::Shade);
}

uint32_t WarpShader::ShadingReads() const
{
    // The warper displaces from the texture position while the shader shades.
    return vxReadsTexture | InputShadingReads() | vxDisplacementReadsOf(kxLinkedShader(warper)) |
           vxShadingReadsOf(kxLinkedShader(shader));
}

bool WarpShader::HasDisplacement()
{
    return true;
}

bool WarpShader::HasShade()
{
    return true;
}

bool WarpShader::LeavesOpaque() const
{
    // The warper only displaces.
    return InputLeavesOpaque() && (!IsEnabled() || vxLeavesOpaqueOf(kxLinkedShader(shader)));
}
