#include "src/plugins/kxstd/terrain/TerrainSets.h"

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>

namespace
{
// The six vectors of the state that the sampling moves, in one record so that they can be saved,
// recorded and averaged alike.
struct Placement
{
    vxVector positionInGeometry;
    vxVector position;
    vxVector positionInTexture;
    vxVector normalInGeometry;
    vxVector normal;
    vxVector normalInTexture;

    static Placement Of(vxRenderState const& s)
    {
        return {s.positionInGeometry, s.position, s.positionInTexture,
                s.normalInGeometry,   s.normal,   s.normalInTexture};
    }
    void RestoreNormals(vxRenderState& s) const
    {
        s.normalInGeometry = normalInGeometry;
        s.normal = normal;
        s.normalInTexture = normalInTexture;
    }
};

vxVector Mean(vxVector const& a, vxVector const& b, vxVector const& c)
{
    return (a + b + c) * (1.0 / 3.0);
}

#ifdef __AVX2__
// TangentFrame in lanes 0 to 2, each lane as the vectors' * and Cross take it: the patch takes its
// corners in lanes. With kFollowed, n has a double after it in its object (a state's normal) and is read
// in one plain load; a caller's own vector may end where its z does.
template <bool kFollowed>
[[gnu::always_inline]] inline void TangentFrameLanes(vxVector const& n, __m256d& t1, __m256d& t2)
{
    double const across = std::sqrt(n.x * n.x + n.y * n.y);
    if (across > vxVectorEpsilon)
        t1 = _mm256_mul_pd(_mm256_setr_pd(-n.y, n.x, 0.0, 0.0), _mm256_set1_pd(1.0 / across));
    else
        t1 = _mm256_mul_pd(_mm256_setr_pd(0.0, -n.z, n.y, 0.0),
                           _mm256_set1_pd(vxGuardedReciprocal(std::sqrt(n.y * n.y + n.z * n.z))));
    t2 = vxCrossLanes(kFollowed ? vxLoadThreeAndNext(n) : vxLoadThree(n), t1);
}
#endif

// kxTangentFrame, in line in the scalar patch, which takes it for every point: its call cost a fifth of it.
[[gnu::always_inline]] inline void TangentFrame(vxVector const& n, vxVector& t1, vxVector& t2)
{
#ifdef __AVX2__
    __m256d u, v;
    TangentFrameLanes<false>(n, u, v);
    vxStoreThree(&t1.x, u);
    vxStoreThree(&t2.x, v);
#else
    double const across = std::sqrt(n.x * n.x + n.y * n.y);
    // Across the z axis the tangent is taken from the x axis instead, which keeps the triangle whole
    // for normals along z.
    if (across > vxVectorEpsilon)
        t1 = vxVector(-n.y, n.x, 0.0) * (1.0 / across);
    else
        t1 = vxVector(0.0, -n.z, n.y) * vxGuardedReciprocal(std::sqrt(n.y * n.y + n.z * n.z));
    t2 = n.Cross(t1);
#endif
}

// In line at both its callers: its call cost a fifth of it.
[[gnu::always_inline]] inline void SetPatchNormal(vxRenderState& state, vxVector const& p1,
                                                  vxVector const& p2, vxVector const& p3)
{
    vxVector const m = (p2 - p1).Cross(p3 - p1);
    state.normalInTexture = m.Normalized();
    state.normal = state.normalInTexture;
}

#ifdef __AVX2__
// A corner's offset in lanes 0 to 2, each lane as the vectors' * and - take it.
using CornerOffset = __m256d;

[[gnu::always_inline]] inline vxVector AsVector(CornerOffset c)
{
    vxVector v;
    vxStoreThree(&v.x, c);
    return v;
}
#else
using CornerOffset = vxVector;

inline vxVector AsVector(CornerOffset const& c)
{
    return c;
}
#endif

// The patch's corners around the point, from the normal's tangents and the patch's size; n is a state's
// normal, which a field follows.
[[gnu::always_inline]] inline void PatchOffsets(vxVector const& n, double a, CornerOffset offsets[3])
{
#ifdef __AVX2__
    __m256d u, v;
    TangentFrameLanes<true>(n, u, v);
    __m256d const across = _mm256_mul_pd(v, _mm256_set1_pd(0.289 * a));
    offsets[0] = _mm256_sub_pd(_mm256_mul_pd(u, _mm256_set1_pd(-0.5 * a)), across);
    offsets[1] = _mm256_sub_pd(_mm256_mul_pd(u, _mm256_set1_pd(0.5 * a)), across);
    offsets[2] = _mm256_mul_pd(v, _mm256_set1_pd(0.577 * a));
#else
    vxVector t1, t2;
    TangentFrame(n, t1, t2);
    offsets[0] = t1 * (-0.5 * a) - t2 * (0.289 * a);
    offsets[1] = t1 * (0.5 * a) - t2 * (0.289 * a);
    offsets[2] = t2 * (0.577 * a);
#endif
}

// An unsmoothed patch of a fractal displaced as one batch of its three corners and its point, where the
// fractal can take them so, leaving the state as the patch one point at a time does: the fractal moves
// nothing but the position, so the corners see the state's own normals either way.
bool DisplaceTogether(PowerFractalShaderV3Base* fractal, vxRenderState& state, CornerOffset const offsets[3])
{
    if (!fractal)
        return false;
    vxVector texture[4];
    vxVector position[4];
#ifdef __AVX2__
    // A corner's store runs its lane 3 into the next entry, which is written after it.
    __m256d const t = vxLoadThreeAndNext(state.positionInTexture);
    __m256d const p = vxLoadThreeAndNext(state.position);
    for (int k = 0; k < 3; ++k)
    {
        _mm256_storeu_pd(&texture[k].x, _mm256_add_pd(t, offsets[k]));
        _mm256_storeu_pd(&position[k].x, _mm256_add_pd(p, offsets[k]));
    }
    vxStoreThree(&texture[3].x, t);
    vxStoreThree(&position[3].x, p);
#else
    texture[3] = state.positionInTexture;
    position[3] = state.position;
    for (int k = 0; k < 3; ++k)
    {
        texture[k] = texture[3] + offsets[k];
        position[k] = position[3] + offsets[k];
    }
#endif
    // Nothing is moved where the fractal cannot take them, so that the patch one point at a time
    // starts from the state as it stands.
    if (!fractal->DisplaceFour(state, texture, position))
        return false;
    state.position = position[3];
    state.positionInTexture = Mean(position[0], position[1], position[2]);
    SetPatchNormal(state, position[0], position[1], position[2]);
    return true;
}

// Displaces the corners of an equilateral triangle around the point and takes the displaced terrain's
// normal from them, as one batch when unsmoothed and the sampled shader is `fractal`. With `whole` the
// normals are put back before every evaluation and the whole sampled state is averaged when smoothing;
// without it only the positions are.
void GradientPatch(vxShader& sampled, PowerFractalShaderV3Base* fractal, vxRenderState& state,
                   double patchSize, bool smooth, bool whole)
{
    // Written so that a size that is not a number also takes the smallest triangle.
    double const a = patchSize > 0.001 ? patchSize : 0.001;
    // The corners are found once, for the batch and for the patch one point at a time alike.
    CornerOffset corners[3];
    PatchOffsets(state.normal, a, corners);
    if (!smooth && DisplaceTogether(fractal, state, corners))
        return;
    vxVector const offsets[3] = {AsVector(corners[0]), AsVector(corners[1]), AsVector(corners[2])};
    Placement const saved = Placement::Of(state);
    Placement sample[3];
    for (int k = 0; k < 3; ++k)
    {
        if (whole)
            saved.RestoreNormals(state);
        state.positionInGeometry = saved.positionInGeometry + offsets[k];
        state.position = saved.position + offsets[k];
        state.positionInTexture = saved.positionInTexture + offsets[k];
        sampled.Displace(state);
        // Only a smoothed whole patch averages more than the displaced positions.
        if (smooth && whole)
            sample[k] = Placement::Of(state);
        else
            sample[k].position = state.position;
    }
    state.positionInGeometry = saved.positionInGeometry;
    if (whole)
        saved.RestoreNormals(state);

    auto mean = [&sample](vxVector Placement::*field)
    { return Mean(sample[0].*field, sample[1].*field, sample[2].*field); };
    if (smooth)
    {
        if (whole)
        {
            state.positionInGeometry = mean(&Placement::positionInGeometry);
            state.normalInGeometry = mean(&Placement::normalInGeometry);
            state.normal = mean(&Placement::normal);
            state.normalInTexture = mean(&Placement::normalInTexture);
            state.positionInTexture = mean(&Placement::positionInTexture);
            state.position = mean(&Placement::position);
        }
        else
        {
            state.positionInTexture = mean(&Placement::position);
            state.position = state.positionInTexture;
        }
    }
    else
    {
        state.position = saved.position;
        state.positionInTexture = saved.positionInTexture;
        if (whole)
            saved.RestoreNormals(state);
        sampled.Displace(state);
        state.positionInTexture = mean(&Placement::position);
    }

    SetPatchNormal(state, sample[0].position, sample[1].position, sample[2].position);
}

void DeclarePatch(vxBase& node, vxDoubleHint& hint, double& size, unsigned char& smooth)
{
    hint.SetParam("max_value", 1000.0, &node);
    hint.SetParam("focus_power", 2.0, &node);
    node.Param(size, "gradient_patch_size", 20.0, &hint);
    node.Param(smooth, "smooth_surface", 0);
}
} // namespace

// Render pass ids start at 1, so that a slot that has found nothing yet matches no pass.
struct alignas(64) PatchFractalCast::Slot
{
    int pass = 0;
    vxShader const* sampled = nullptr;
    PowerFractalShaderV3Base* fractal = nullptr;
};

PatchFractalCast::PatchFractalCast() : m_slots(new Slot[vxMaxThreads()]) {}

PatchFractalCast::~PatchFractalCast() = default;

PowerFractalShaderV3Base* PatchFractalCast::Of(vxShader& sampled, vxRenderState const& state)
{
    Slot& slot = m_slots[std::clamp(state.thread, 0, int(vxMaxThreads()) - 1)];
    if (slot.pass != state.renderPassId || slot.sampled != &sampled)
    {
        slot.fractal = dynamic_cast<PowerFractalShaderV3Base*>(&sampled);
        slot.sampled = &sampled;
        slot.pass = state.renderPassId;
    }
    return slot.fractal;
}

void kxTangentFrame(vxVector const& n, vxVector& t1, vxVector& t2)
{
    TangentFrame(n, t1, t2);
}

ShaderSet::ShaderSet()
{
    SetExternalInputsInside(1);
    Param(surfaceShader, "surface_shader", vxString(""));
    surfaceShader.SetIsInternal();
}

long ShaderSet::Displace(vxRenderState& state)
{
    if (vxShader* inside = kxLinkedShader(surfaceShader))
        inside->Displace(state);
    return 1;
}

uint32_t ShaderSet::DisplacementReads() const
{
    return vxDisplacementReadsOf(kxLinkedShader(surfaceShader));
}

long ShaderSet::Shade(vxRenderState& state)
{
    if (vxShader* inside = kxLinkedShader(surfaceShader))
        inside->Shade(state);
    return 1;
}

uint32_t ShaderSet::ShadingReads() const
{
    return vxShadingReadsOf(kxLinkedShader(surfaceShader));
}

bool ShaderSet::LeavesOpaque() const
{
    return vxLeavesOpaqueOf(kxLinkedShader(surfaceShader));
}

bool ShaderSet::HasDisplacement()
{
    return true;
}

bool ShaderSet::HasShade()
{
    return true;
}

TerrainSet::TerrainSet()
{
    SetExternalInputsInside(1);
    Gui(vxGuiHideFollowing);
    Param(terrainShader, "terrain_shader", vxString(""));
    terrainShader.SetIsInternal();
    Gui(vxGuiShowFollowing);
    DeclarePatch(*this, m_patchHint, gradientPatchSize, smoothSurface);
}

long TerrainSet::Displace(vxRenderState& state)
{
    if (vxShader* inside = kxLinkedShader(terrainShader))
        GradientPatch(*inside, smoothSurface ? nullptr : m_fractal.Of(*inside, state), state,
                      gradientPatchSize, smoothSurface, false);
    return 1;
}

uint32_t TerrainSet::DisplacementReads() const
{
    // The patch moves all three positions before each displacement of the shader inside.
    return vxReadsTexture | vxReadsGeometryPosition | vxDisplacementReadsOf(kxLinkedShader(terrainShader));
}

long TerrainSet::Shade(vxRenderState& state)
{
    if (vxShader* inside = kxLinkedShader(terrainShader))
        inside->Shade(state);
    return 1;
}

uint32_t TerrainSet::ShadingReads() const
{
    return vxShadingReadsOf(kxLinkedShader(terrainShader));
}

bool TerrainSet::LeavesOpaque() const
{
    return vxLeavesOpaqueOf(kxLinkedShader(terrainShader));
}

bool TerrainSet::HasDisplacement()
{
    return true;
}

bool TerrainSet::HasShade()
{
    return true;
}

ComputeTerrain::ComputeTerrain()
{
    DeclarePatch(*this, m_patchHint, gradientPatchSize, smoothSurface);
}

void ComputeTerrain::OnParamChanged(long index, vxBase* who)
{
    m_passInputs.Changed();
    vxSurfaceShader::OnParamChanged(index, who);
}

[[gnu::always_inline]] inline ComputeTerrain::PassInput const&
ComputeTerrain::InputFor(vxRenderState const& state)
{
    return m_passInputs.For(state,
                            [&](PassInput& links)
                            {
                                links.enabled = IsEnabled();
                                links.input = InputShader();
                                links.fractal = dynamic_cast<PowerFractalShaderV3Base*>(links.input);
                            });
}

long ComputeTerrain::Displace(vxRenderState& state)
{
    PassInput const& links = InputFor(state);
    vxShader* const input = links.input;
    if (!input)
        return 1;
    if (links.enabled)
        GradientPatch(*input, smoothSurface ? nullptr : links.fractal, state, gradientPatchSize,
                      smoothSurface, true);
    else
        input->Displace(state);
    return 1;
}

uint32_t ComputeTerrain::DisplacementReads() const
{
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads();
}

// Surface layers over a terrain computation shade its input in its stead: it must do no more.
long ComputeTerrain::Shade(vxRenderState& state)
{
    if (vxShader* const input = InputFor(state).input)
        input->Shade(state);
    return 1;
}

uint32_t ComputeTerrain::ShadingReads() const
{
    return InputShadingReads();
}

bool ComputeTerrain::HasDisplacement()
{
    return true;
}

bool ComputeTerrain::HasShade()
{
    return true;
}
