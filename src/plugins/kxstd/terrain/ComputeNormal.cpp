/*
 * Replaces the normal at a point with one measured from the surface that the input's displacement
 * makes. Displace runs the input at three corners of a small triangle around the point and takes
 * the cross product of the displaced corners. The point itself moves either to the mean of those
 * corners or by one more run of the input. All runs share the one render state, so its vectors are
 * saved first and put back before each run. Shading is handed to the input.
 */
#include "src/plugins/kxstd/terrain/ComputeNormal.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>

using kxSurface::SavedVectors;

namespace
{
vxVector Unit(vxVector const& v)
{
    return v * vxGuardedReciprocal(v.Length());
}
} // namespace

ComputeNormal::ComputeNormal()
{
    Gui(vxGuiSeparator);
    Param(patchSize, "patch_size", 1.0);
    Param(smoothSurface, "smooth_surface", 0);
}

long ComputeNormal::Displace(vxRenderState& state)
{
    vxShader* input = InputShader();
    if (!input)
        return 1;
    if (!IsEnabled())
    {
        input->Displace(state);
        return 1;
    }
    // The floor keeps the triangle from shrinking to a point when patch_size is zero or negative.
    double const a = std::max(patchSize, 0.001);
    vxVector const n = state.normal;
    vxVector const u = Unit(vxVector(-n.y, n.x, 0.0)) * a;
    vxVector const v = n.Cross(Unit(vxVector(-n.y, n.x, 0.0))) * a;
    // An equilateral triangle of side a centred on the point: for a = 1 the corners lie at (-0.5,
    // -0.289), (0.5, -0.289) and (0, 0.577) along u and v.
    vxVector const offsets[3] = {u * -0.5 - v * 0.289, u * 0.5 - v * 0.289, v * 0.577};
    SavedVectors const kept(state);
    SavedVectors got[3] = {kept, kept, kept};
    for (int i = 0; i < 3; ++i)
    {
        // Every corner starts from the saved vectors, not from the last result, so the
        // displacements do not add up.
        SavedVectors moved = kept;
        moved.positionInGeometry = kept.positionInGeometry + offsets[i];
        moved.position = kept.position + offsets[i];
        moved.positionInTexture = kept.positionInTexture + offsets[i];
        moved.Restore(state);
        input->Displace(state);
        got[i] = SavedVectors(state);
    }
    if (smoothSurface)
    {
        double const third = 0.3333333333333333;
        SavedVectors mean = kept;
        auto avg = [&](vxVector SavedVectors::*f) { return (got[0].*f + got[1].*f + got[2].*f) * third; };
        mean.positionInGeometry = avg(&SavedVectors::positionInGeometry);
        mean.position = avg(&SavedVectors::position);
        mean.positionInTexture = avg(&SavedVectors::positionInTexture);
        mean.normalInGeometry = avg(&SavedVectors::normalInGeometry);
        mean.normal = avg(&SavedVectors::normal);
        mean.normalInTexture = avg(&SavedVectors::normalInTexture);
        mean.Restore(state);
    }
    else
    {
        // The state still holds the third corner here, so it must be restored before the input
        // displaces the point itself.
        kept.Restore(state);
        input->Displace(state);
    }
    // got holds P1, P3, P2 in that order.
    vxVector const& q1 = got[0].position;
    vxVector const& q3 = got[1].position;
    vxVector const& q2 = got[2].position;
    // This order of corners keeps the result on the old normal's side: u x v points along n,
    // because v is n x u.
    vxVector const m = Unit((q3 - q1).Cross(q2 - q1));
    state.normalInTexture = m;
    state.normal = m;
    return 1;
}

uint32_t ComputeNormal::DisplacementReads() const
{
    // The input displaces again around the point, moved in all three positions.
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads();
}

long ComputeNormal::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

uint32_t ComputeNormal::ShadingReads() const
{
    return InputShadingReads();
}

bool ComputeNormal::HasDisplacement()
{
    return true;
}

bool ComputeNormal::HasShade()
{
    return true;
}
