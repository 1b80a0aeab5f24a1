#include "vxlib/render/vxRasterPass.h"

#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/scene/vxViewVisibility.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Square pixels of screen bounds from which the tests of pieces against the depth map before their split
// are counted, and from which a piece is tested unless the smaller ones are (see kSureTestArea for the
// larger ones). Open terrain would do as well with far fewer tests, but a landscape whose ridges hide
// much of its land saves much more through them.
constexpr double kOcclusionTestArea = 16.0;
// Smaller pieces down to this many square pixels are tested too while enough of the larger ones' tests
// find them hidden, at least one in kHiddenShare of the last kTestsRemembered or so: terrain 320x240 finds
// about one in 36, 640x480 one in 52 (and a smaller piece hidden less often), the bundled example one in
// 14. Of those, all are tested while at least one in kSmallHiddenShare of the last kSmallTestsRemembered
// or so of their own tests found them hidden, and otherwise one in kSmallSampled: terrain 320x240 finds
// one in 29 of them hidden, 640x480 one in 42, which does not pay for the tests, and the bundled example
// one in 9, each with all the work its halves would have cost.
constexpr double kSmallOcclusionTestArea = 2.0;
constexpr uint32_t kHiddenShare = 50;
constexpr uint32_t kTestsRemembered = 512;
constexpr uint32_t kSmallHiddenShare = 33;
constexpr uint32_t kSmallTestsRemembered = 128;
constexpr uint32_t kSmallSampled = 4;
// Pieces smaller still, down to any that splits, are tested too while at least one in kTinyHiddenShare of
// the smaller pieces' recent tests, and one in kTinyLargeHiddenShare of the larger ones', found them
// hidden. The bundled example finds one in 9 and one in 14, and one in 8 of the smallest, each of which
// saves at least a split and its far dearer displacement; terrain 320x240 one in 29 and one in 36, and
// one in 90 of the smallest, which would not pay for their tests.
constexpr uint32_t kTinyHiddenShare = 10;
constexpr uint32_t kTinyLargeHiddenShare = 16;
// Pieces below this many square pixels, down to kOcclusionTestArea, are tested only while at least one
// in kMidHiddenShare of the last kMidTestsRemembered or so of their tests found them hidden, and otherwise
// one in kMidSampled of them, which tells when more are hidden again. Terrain 320x240 finds about one in
// 110 of them hidden, 640x480 one in 170, the bundled example one in 27.
constexpr double kSureTestArea = 256.0;
constexpr uint32_t kMidHiddenShare = 100;
constexpr uint32_t kMidTestsRemembered = 128;
constexpr uint32_t kMidSampled = 4;

// The most final pieces that wait to be shaded, and how many of the longest waiting are drawn once
// that many wait. Most pieces drawn over are drawn over by pieces that come soon after: terrain 320x240,
// one thread, shades 87,969 of the 134,513 it draws at once with 256 waiting, and 75,386 with every
// piece of its bucket. Each keeps its deferred parents too, some 2.6 kB in all: with 512, 640x480 at
// 3 x 3 anti-aliasing and 15 threads took 152 MB.
constexpr std::size_t kMostPostponed = 256;
constexpr std::size_t kDrawnAtOnce = kMostPostponed / 16;
// The ring of waiting pieces wraps by a mask.
static_assert((kMostPostponed & (kMostPostponed - 1)) == 0);

#ifndef __AVX2__
uint32_t FloatBits(double v)
{
    return std::bit_cast<uint32_t>(static_cast<float>(v));
}
#endif

#ifndef __AVX__
vxFCol Fade(vxFCol const& s, vxFCol const& p, float const fade[3])
{
    return vxFCol(s.r + (p.r - s.r) * fade[0], s.g + (p.g - s.g) * fade[1], s.b + (p.b - s.b) * fade[2]);
}
#endif

float MaxAbs(vxFCol const& c)
{
    return std::max({std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)});
}

// The midpoint table entry of a piece's edge, where the split will look for the edge's midpoint: an edge
// the visibility test chose to split along, whose corners it names.
vxMidPoint* MidPointEntry(vxMidPointTable* table, vxRenderTri const& tri, int const edge[2])
{
    assert(edge[0] >= 0 && edge[0] <= 2 && edge[1] >= 0 && edge[1] <= 2);
    if (!table)
        return nullptr;
    return table->Entry(tri.cornerId[edge[0]], tri.cornerId[edge[1]]);
}

// The pixel lock held shared, if there is one, for the scope: the pointer alone, kept in a register
// across what it guards, where std::shared_lock's record went through the stack for every final piece.
class SharedPixels
{
public:
    explicit SharedPixels(vxPixelLock* lock) : pixels(lock)
    {
        if (pixels)
            pixels->lock_shared();
    }
    SharedPixels(SharedPixels const&) = delete;
    SharedPixels& operator=(SharedPixels const&) = delete;
    ~SharedPixels()
    {
        if (pixels)
            pixels->unlock_shared();
    }

private:
    vxPixelLock* const pixels;
};

#ifndef __AVX2__
int FloorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
#endif

bool SameBits(vxVector const a[3], vxVector const b[3])
{
    for (int k = 0; k < 3; ++k)
        if (std::bit_cast<uint64_t>(a[k].x) != std::bit_cast<uint64_t>(b[k].x) ||
            std::bit_cast<uint64_t>(a[k].y) != std::bit_cast<uint64_t>(b[k].y) ||
            std::bit_cast<uint64_t>(a[k].z) != std::bit_cast<uint64_t>(b[k].z))
            return false;
    return true;
}

// The polygon engine draws from the corners rounded to float, which can carry a piece ending just
// short of a bucket's first row or column onto it; the bucket there must not drop it.
[[maybe_unused]] vxVector Reach(vxVector const& hi)
{
    return vxVector(hi.x + std::fabs(hi.x) * 0x1p-23, hi.y + std::fabs(hi.y) * 0x1p-23, hi.z);
}

// The screen bounds a piece is culled by: its corners at both shutter times, and Reach of the upper
// bound. A still camera's second set is a copy of the first, which would change neither bound. The bounds
// start at the first corner, so the loops do not take it again.
[[gnu::always_inline]] inline void ScreenBounds(bool still, vxVector const screen0[3],
                                                vxVector const screen1[3], vxVector& lo, vxVector& hi,
                                                vxVector& reach)
{
#ifdef __AVX2__
    // A corner in lanes 0 to 2; the bounds take std::min and std::max lane by lane, which min_pd and
    // max_pd are with the new corner first (NaN and signed zeros alike).
    __m256d low = vxLoadCorner(screen0, 0);
    __m256d high = low;
    for (int t = 0; t < (still ? 1 : 2); ++t)
        for (int k = t == 0 ? 1 : 0; k < 3; ++k)
        {
            __m256d const c = vxLoadCorner(t == 0 ? screen0 : screen1, k);
            low = _mm256_min_pd(c, low);
            high = _mm256_max_pd(c, high);
        }
    vxStoreThree(&lo.x, low);
    vxStoreThree(&hi.x, high);
    // Reach's arithmetic in the x and y lanes.
    __m256d const grown = _mm256_add_pd(
        high, _mm256_mul_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), high), _mm256_set1_pd(0x1p-23)));
    vxStoreThree(&reach.x, _mm256_blend_pd(grown, high, 0b1100));
#else
    lo = hi = screen0[0];
    for (int t = 0; t < (still ? 1 : 2); ++t)
    {
        vxVector const* set = t == 0 ? screen0 : screen1;
        for (int k = t == 0 ? 1 : 0; k < 3; ++k)
        {
            lo = vxVector(std::min(lo.x, set[k].x), std::min(lo.y, set[k].y), std::min(lo.z, set[k].z));
            hi = vxVector(std::max(hi.x, set[k].x), std::max(hi.y, set[k].y), std::max(hi.z, set[k].z));
        }
    }
    reach = Reach(hi);
#endif
}

double CullMargin(vxRenderTri const& tri)
{
    return tri.material ? tri.material->DisplacementTolerance() : 0.0;
}

void ToSubSamples(vxVector const view[3], vxVector const screen[3], int sX, int sY, vxFVector out[3])
{
#ifdef __AVX2__
    // The nine coordinates as they lie, x0 y0 z0 x1 in one set of lanes and y1 z1 x2 y2 in the next, the
    // depths' lanes taking the quotients: lane by lane the same products, quotients and roundings to float
    // as one coordinate at a time, in a third of the instructions.
    static_assert(sizeof(vxVector) == 3 * sizeof(double) && sizeof(vxFVector) == 3 * sizeof(float));
    __m256d const scale = _mm256_castpd128_pd256(_mm_setr_pd(double(sX), double(sY)));
    __m256d const one = _mm256_set1_pd(1.0);
    double const* const s = &screen[0].x;
    double const* const v = &view[0].x;
    __m256d const low = _mm256_blend_pd(
        _mm256_mul_pd(_mm256_loadu_pd(s), _mm256_permute4x64_pd(scale, _MM_SHUFFLE(0, 1, 1, 0))),
        _mm256_div_pd(one, _mm256_loadu_pd(v)), 0b0100);
    __m256d const high = _mm256_blend_pd(
        _mm256_mul_pd(_mm256_loadu_pd(s + 4), _mm256_permute4x64_pd(scale, _MM_SHUFFLE(1, 0, 1, 1))),
        _mm256_div_pd(one, _mm256_loadu_pd(v + 4)), 0b0010);
    float* const o = &out[0].x;
    _mm256_storeu_ps(o, _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low)));
    o[8] = static_cast<float>(1.0 / v[8]);
#else
    for (int k = 0; k < 3; ++k)
        out[k] = vxFVector(static_cast<float>(screen[k].x * sX), static_cast<float>(screen[k].y * sY),
                           static_cast<float>(1.0 / view[k].z));
#endif
}
} // namespace

namespace
{
// A quiet NaN with a payload of its own: a blend no state is given.
constexpr double kUnseenBlend = std::bit_cast<double>(uint64_t(0x7FFB1E0DBAD0B1E0ull));
} // namespace

vxRasterPass::vxRasterPass()
    : occlusionTestArea(kOcclusionTestArea), blendTerms(vxView::BlendTermsOf(kUnseenBlend, 0.0))
{
}

vxRasterPass::~vxRasterPass()
{
    DropPostponed();
}

void vxRasterPass::ForgetBlendTerms()
{
    blendTerms = vxView::BlendTermsOf(kUnseenBlend, jitterFreeBelow);
}

bool vxRasterPass::Process(vxRenderTri* tri, bool mayKeep)
{
    if (!tri || !state || !view)
        return false;
    tri->touched = true;
    if (tri->cached && state->subdivCache)
        state->subdivCache->Touched(tri);
    // Every piece of a bucket has the same blend.
    if (std::bit_cast<uint64_t>(state->detailBlending) != std::bit_cast<uint64_t>(blendTerms.blend))
    {
        blendTerms = vxView::BlendTermsOf(state->detailBlending, jitterFreeBelow);
        bounded = blendTerms.roughly && randomTable && jitterBelow && splitBounds.above;
    }
    if (!view->T0() && !view->T1() && tri->projectionKnown)
        return bounded ? ProcessTouched<true, true>(*tri, mayKeep) : ProcessTouched<true, false>(*tri, mayKeep);
    return ProcessTouched<false, false>(*tri, mayKeep);
}

template <bool kHeld, bool kBounded> bool vxRasterPass::ProcessTouched(vxRenderTri& piece, bool mayKeep)
{
    vxRenderTri* const tri = &piece;
    // The piece is done with its parent's shading after this step; its children hold their own.
    struct Drop
    {
        vxRasterPass& pass;
        vxRenderTri& tri;
        bool kept = false;
        ~Drop()
        {
            if (kept)
                return;
            pass.Release(tri.shadingSource);
            tri.shadingSource = nullptr;
        }
    } drop{*this, *tri};

    // A still camera whose corners the piece holds already reads them where they are: both shutter
    // times are the same set.
    bool const still = kHeld || (!view->T0() && !view->T1());
    vxVector projectedView0[3], projectedView1[3], projectedScreen0[3], projectedScreen1[3];
    vxVector const* view0 = tri->viewPosition;
    vxVector const* view1 = tri->viewPosition;
    vxVector const* screen0 = tri->screenPosition;
    vxVector const* screen1 = tri->screenPosition;
    if (!kHeld)
    {
        for (int k = 0; k < 3; ++k)
            projectedScreen0[k] = projectedScreen1[k] = tri->screenPosition[k];
        vxRenderTri::ProjectAtShutter(*view, tri->finalPosition, projectedView0, projectedScreen0,
                                      projectedView1, projectedScreen1);
        // Projecting again gives the same bits (a coordinate that does not project keeps what it
        // held), so a piece whose corners came out as it holds them passes that on to its halves.
        tri->projectionKnown = still && !tri->cached && SameBits(projectedView0, tri->viewPosition) &&
                               SameBits(projectedScreen0, tri->screenPosition);
        view0 = projectedView0;
        view1 = projectedView1;
        screen0 = projectedScreen0;
        screen1 = projectedScreen1;
    }
    vxVector lo, hi, reach;
    ScreenBounds(still, screen0, screen1, lo, hi, reach);

    // The test leaves out what it would ask of the tables and the blend for every piece.
    if constexpr (kBounded)
    {
        assert(randomTable && jitterBelow && splitBounds.above && blendTerms.roughly);
        if (!randomTable || !jitterBelow || !splitBounds.above || !blendTerms.roughly)
            __builtin_unreachable();
    }
    // Written by the test whatever it answers.
    int edge[2];
    // Inline: every piece asks it.
    double const v = view->InlineTriVisibility(*tri, lo, reach, CullMargin(*tri), state->detail, blendTerms,
                                               edge, 0, randomTable, jitterBelow, &splitBounds);
    if (!(v >= 1.0))
        return false;
    if (v > 1.0)
    {
        // The split reads the edge's entry of the midpoint table only after the halves are made, and
        // the table is too large for the processor's cache: the lines that decide whether the entry
        // holds the midpoint are asked for now.
        vxMidPoint* const entry = MidPointEntry(state->midPointTable, *tri, edge);
        if (entry)
            for (int way = 0; way < vxMidPointTable::kWays; ++way)
            {
                __builtin_prefetch(entry + way);
                __builtin_prefetch(reinterpret_cast<char const*>(entry + way) +
                                   offsetof(vxMidPoint, position) - 1);
            }
        // A hidden piece of a few pixels has few pieces below it, and the test would cost more
        // than it saves unless much of what is drawn hides what follows.
        if (double const area = (hi.x - lo.x) * (hi.y - lo.y);
            area >= occlusionTestArea &&
            (area >= kSureTestArea ||
             (area < kOcclusionTestArea ? smallShare.Tests(kSmallSampled) : midShare.Tests(kMidSampled))))
        {
            bool const hidden = HiddenBelow(*tri, view0, view1);
            if (area >= kOcclusionTestArea)
                CountLargeTest(hidden, area < kSureTestArea);
            else
            {
                smallShare.Count(hidden, kSmallTestsRemembered, kSmallHiddenShare);
                if (occlusionTestArea < kOcclusionTestArea)
                    occlusionTestArea = SmallestTested();
            }
            if (hidden)
                return false;
        }
        if (SplitsInPlace(*tri, mayKeep))
            drop.kept = SplitAnew(*tri, v, edge, entry);
        else
            Split(*tri, v, edge, entry);
        ++counters[kSubdivided];
        return drop.kept;
    }
    ++counters[kFinalSize];
    // With shading off nothing was shaded, so stale opacities must not decide. Most pieces are hidden
    // or face away and are not done: their opacity is not looked at.
    auto drawn = [this] { return !state->doShading || MaxAbs(state->surfaceOpacity) >= 0.5f; };
    // A piece that is sure to be drawn once shown takes its samples' depths now, and is shaded only if no
    // nearer piece has taken all of them by then. Shutter views that project its corners alike give it
    // the polygon and the test of a still camera.
    if (postpones && engine && tri->material &&
        (still || (SameBits(view0, view1) && SameBits(screen0, screen1))) && ShadesOpaque(*tri->material))
    {
        drop.kept = Postpone(*tri, view0, screen0, mayKeep);
        return drop.kept;
    }
    // Most final pieces are hidden or face away: a still camera's are turned down here, without the
    // call that the ones shown and those of a moving camera make, and the ones shown are drawn from
    // the pass's polygon store where they lie.
    if (still && engine)
    {
        if ((ShadeStill(*tri, view0, screen0, polygonStore) & kStillShown) && drawn())
            Draw(*tri, polygonStore);
        return false;
    }
    ShadeResult shading = Shade(*tri, false, view0, screen0, view1, screen1);
    if (shading.done && drawn())
        Draw(*tri, shading.polygons);
    // The store's storage comes back from a piece that took it; one turned down before it did leaves the
    // store as it was, rather than taking an empty array and freeing the storage.
    if (shading.polygons.capacity() != 0)
        polygonStore.swap(shading.polygons);
    return false;
}

bool vxJitterBounds::Matches(float const* from, double withBlend, double withCap) const
{
    constexpr std::size_t n = vxView::kJitterTableSize;
    return from && bounds.size() == 2 * n &&
           std::bit_cast<uint64_t>(blend) == std::bit_cast<uint64_t>(withBlend) &&
           std::bit_cast<uint64_t>(cap) == std::bit_cast<uint64_t>(withCap) &&
           std::memcmp(table.data(), from, n * sizeof(float)) == 0;
}

void vxJitterBounds::Make(float const* from, double withBlend, double withCap)
{
    if (!from || Matches(from, withBlend, withCap))
        return;
    constexpr std::size_t n = vxView::kJitterTableSize;
    bounds.resize(2 * n);
    table.assign(from, from + n);
    blend = withBlend;
    cap = withCap;
    vxView::JitterBounds(from, blend, bounds.data());
    vxView::JitterSplitBounds(from, blend, cap, bounds.data() + n);
}

void vxJitterBounds::Clear()
{
    std::vector<float>().swap(bounds);
    std::vector<float>().swap(table);
}

void vxRasterPass::SetJitterBounds(vxJitterBounds const* shared)
{
    jitterFreeBelow = state ? vxView::JitterFreeBelow(state->detailBlending) : 0.0;
    jitterBelow = nullptr;
    splitBounds = vxView::SplitBounds();
    ForgetBlendTerms();
    if (!state || !randomTable)
        return;
    double const blend = state->detailBlending;
    double const cap = vxJitterBounds::CapOf(state->displacementFilter);
    vxJitterBounds const* made = shared;
    if (!made || !made->Matches(randomTable, blend, cap))
    {
        ownBounds.Make(randomTable, blend, cap);
        made = &ownBounds;
    }
    jitterBelow = made->Below();
    splitBounds = {made->Above(), cap};
}

void vxRasterPass::DropJitterBounds()
{
    jitterFreeBelow = state ? vxView::JitterFreeBelow(state->detailBlending) : 0.0;
    jitterBelow = nullptr;
    splitBounds = vxView::SplitBounds();
    ForgetBlendTerms();
    ownBounds.Clear();
}

vxCropCull vxRasterPass::CropCull(vxRenderTri const& tri) const
{
    if (!state || !view)
        return vxCropCull();
    // As Process finds the bounds of a piece it has not looked at yet.
    bool const still = !view->T0() && !view->T1();
    vxVector const* screen0 = tri.screenPosition;
    vxVector const* screen1 = tri.screenPosition;
    vxVector view0[3], view1[3], projected0[3], projected1[3];
    if (!(still && tri.projectionKnown))
    {
        for (int k = 0; k < 3; ++k)
            projected0[k] = projected1[k] = tri.screenPosition[k];
        vxRenderTri::ProjectAtShutter(*view, tri.finalPosition, view0, projected0, view1, projected1);
        screen0 = projected0;
        screen1 = projected1;
    }
    vxVector lo, hi, reach;
    ScreenBounds(still, screen0, screen1, lo, hi, reach);
    return view->CropCullOf(tri, lo, reach, CullMargin(tri), 0);
}

bool vxRasterPass::HiddenBelow(vxRenderTri const& tri, vxVector const view0[3], vxVector const view1[3]) const
{
    if (!engine || view->projectionMode != vxProjectionPerspective)
        return false;
    // Every piece split from this one stays within the material's displacement tolerance of it,
    // times its longest edge: the reach that culling at the view's edges allows it too. Without a
    // tolerance a displaced piece has no known reach.
    vxMaterial const* material = tri.material;
    double const tolerance = material ? std::max(0.0, double(material->DisplacementTolerance())) : 0.0;
    auto displaces = [](vxShader* shader) { return shader && shader->HasDisplacement(); };
    if (material && !(tolerance > 0.0) &&
        (displaces(material->GeometryDisplaceShader()) || displaces(material->SurfaceDisplaceShader())))
        return false;
    // Without shutter views both sets are the same.
    int const sets = view->T0() || view->T1() ? 2 : 1;
#ifdef __AVX2__
    // A still camera's one set in vector lanes, each lane with the arithmetic of CoversBounds' loops. The
    // extremes are taken across the lanes, which gives the loops' bounds where none is NaN; where one is,
    // the loops answer.
    if (sets == 1)
    {
        double const limit = 1e9;
        __m256d const c0 = vxLoadCorner(view0, 0), c1 = vxLoadCorner(view0, 1), c2 = vxLoadCorner(view0, 2);
        // The three squared lengths in one set of lanes, each summed as LengthSq sums it; the root's argument
        // is never below 0 nor NaN, the first maximum being taken with 0.
        __m256d const lengthsSq =
            vxViewMeasure::LengthsSq(_mm256_sub_pd(c1, c0), _mm256_sub_pd(c2, c1), _mm256_sub_pd(c0, c2));
        __m128d const firstTwo = _mm256_castpd256_pd128(lengthsSq);
        double const longest = vxViewMeasure::RootOfSquares(
            std::max(std::max(std::max(0.0, _mm_cvtsd_f64(firstTwo)),
                              _mm_cvtsd_f64(_mm_unpackhi_pd(firstTwo, firstTwo))),
                     _mm_cvtsd_f64(_mm256_extractf128_pd(lengthsSq, 1))));
        // std::min and std::max lane by lane, the new corner first.
        __m256d const low = _mm256_min_pd(c2, _mm256_min_pd(c1, c0));
        __m256d const high = _mm256_max_pd(c2, _mm256_max_pd(c1, c0));
        auto zOf = [](__m256d v) { return _mm_cvtsd_f64(_mm256_extractf128_pd(v, 1)); };
        __m256d const grow = _mm256_set1_pd(longest * tolerance + 1e-9 * (longest + std::fabs(zOf(high))));
        __m256d const lo = _mm256_sub_pd(low, grow);
        __m256d const hi = _mm256_add_pd(high, grow);
        double const loZ = zOf(lo);
        double const hiZ = zOf(hi);
        if (!(loZ > 1e-3))
            return false;
        // (lo.x, lo.y, hi.x, hi.y), and the bound each depth must pass.
        __m256d const xy = _mm256_set_m128d(_mm256_castpd256_pd128(hi), _mm256_castpd256_pd128(lo));
        __m256d const bound = _mm256_mul_pd(_mm256_set1_pd(0.01), _mm256_andnot_pd(_mm256_set1_pd(-0.0), xy));
        if (_mm256_movemask_pd(_mm256_cmp_pd(_mm256_set1_pd(loZ), bound, _CMP_GT_OQ)) != 15 ||
            _mm256_movemask_pd(_mm256_cmp_pd(_mm256_set1_pd(hiZ), bound, _CMP_GT_OQ)) != 15)
            return false;
        // x and y over (lo.z, hi.z, lo.z, hi.z).
        __m256d const z = _mm256_setr_pd(loZ, hiZ, loZ, hiZ);
        __m256d const sx =
            _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_div_pd(_mm256_permute_pd(xy, 0b0000), z),
                                                      _mm256_set1_pd(view->pixelZoomX)),
                                        _mm256_set1_pd(view->halfWidth)),
                          _mm256_set1_pd(samplesX));
        __m256d const sy =
            _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_div_pd(_mm256_permute_pd(xy, 0b1111), z),
                                                      _mm256_set1_pd(view->pixelZoomY)),
                                        _mm256_set1_pd(view->halfHeight)),
                          _mm256_set1_pd(samplesY));
        if (_mm256_movemask_pd(_mm256_cmp_pd(sx, sy, _CMP_UNORD_Q)) == 0) [[likely]]
        {
            auto least = [](__m256d v)
            {
                __m128d const m = _mm_min_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
                return _mm_cvtsd_f64(_mm_min_sd(m, _mm_unpackhi_pd(m, m)));
            };
            auto greatest = [](__m256d v)
            {
                __m128d const m = _mm_max_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
                return _mm_cvtsd_f64(_mm_max_sd(m, _mm_unpackhi_pd(m, m)));
            };
            double const left = least(sx), right = greatest(sx), top = least(sy), bottom = greatest(sy);
            if (!(left > -limit && right < limit && top > -limit && bottom < limit))
                return false;
            return engine->Covers(int(std::floor(left)) - 1, int(std::floor(top)) - 1,
                                  int(std::floor(right)) + 1, int(std::floor(bottom)) + 1, float(1.0 / loZ));
        }
    }
#endif
    return CoversBounds(view0, view1, sets, tolerance);
}

bool vxRasterPass::CoversBounds(vxVector const view0[3], vxVector const view1[3], int sets,
                                double tolerance) const
{
    double const limit = 1e9;
    double longestSq = 0.0;
    for (int t = 0; t < sets; ++t)
    {
        vxVector const* set = t == 0 ? view0 : view1;
        for (int k = 0; k < 3; ++k)
            longestSq = std::max(longestSq, (set[(k + 1) % 3] - set[k]).LengthSq());
    }
    double const longest = std::sqrt(longestSq);
    double nearestZ = INFINITY;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int t = 0; t < sets; ++t)
    {
        vxVector const* set = t == 0 ? view0 : view1;
        vxVector lo = set[0], hi = set[0];
        for (int k = 1; k < 3; ++k)
        {
            lo = vxVector(std::min(lo.x, set[k].x), std::min(lo.y, set[k].y), std::min(lo.z, set[k].z));
            hi = vxVector(std::max(hi.x, set[k].x), std::max(hi.y, set[k].y), std::max(hi.z, set[k].z));
        }
        // A little more than the reach, for the rounding of the pieces' own arithmetic.
        double const reach = longest * tolerance + 1e-9 * (longest + std::fabs(hi.z));
        lo = lo - vxVector(reach, reach, reach);
        hi = hi + vxVector(reach, reach, reach);
        if (!(lo.z > 1e-3))
            return false;
        nearestZ = std::min(nearestZ, lo.z);
        // In perspective x / z and y / z take their extremes over the box at its corners; the
        // projection's own arithmetic is monotonic in each, so the pieces stay inside.
        for (vxVector const& c : {lo, hi})
            if (!(c.z > 0.01 * std::fabs(lo.x)) || !(c.z > 0.01 * std::fabs(hi.x)) ||
                !(c.z > 0.01 * std::fabs(lo.y)) || !(c.z > 0.01 * std::fabs(hi.y)))
                return false;
        vxView const& shutter =
            t == 0 ? (view->T0() ? *view->T0() : *view) : (view->T1() ? *view->T1() : *view);
        for (double x : {lo.x, hi.x})
            for (double z : {lo.z, hi.z})
            {
                double const sx = (x / z * shutter.pixelZoomX + shutter.halfWidth) * samplesX;
                left = std::min(left, sx);
                right = std::max(right, sx);
            }
        for (double y : {lo.y, hi.y})
            for (double z : {lo.z, hi.z})
            {
                double const sy = (y / z * shutter.pixelZoomY + shutter.halfHeight) * samplesY;
                top = std::min(top, sy);
                bottom = std::max(bottom, sy);
            }
    }
    if (!(left > -limit && right < limit && top > -limit && bottom < limit))
        return false;
    return engine->Covers(int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::floor(right)) + 1,
                          int(std::floor(bottom)) + 1, float(1.0 / nearestZ));
}

inline bool vxRasterPass::HiddenShare::Tests(uint32_t sampled)
{
    return often || ++skipped % sampled == 0;
}

inline void vxRasterPass::HiddenShare::Count(bool found, uint32_t remembered, uint32_t share)
{
    ++tests;
    hidden += found ? 1u : 0u;
    if (tests >= remembered)
    {
        tests /= 2;
        hidden /= 2;
    }
    often = hidden * share > tests;
}

inline void vxRasterPass::CountLargeTest(bool hidden, bool mid)
{
    if (mid)
        midShare.Count(hidden, kMidTestsRemembered, kMidHiddenShare);
    largeShare.Count(hidden, kTestsRemembered, kHiddenShare);
    occlusionTestArea = largeShare.often ? SmallestTested() : kOcclusionTestArea;
}

inline double vxRasterPass::SmallestTested() const
{
    return smallShare.hidden * kTinyHiddenShare > smallShare.tests &&
                   largeShare.hidden * kTinyLargeHiddenShare > largeShare.tests
               ? 0.0
               : kSmallOcclusionTestArea;
}

vxRenderTri* vxRasterPass::MakeChild(vxRenderTri& tri)
{
    vxRenderTri* child = nullptr;
    if (tri.cached)
    {
        if (state->subdivCache)
            child = state->subdivCache->Allocate(tri.sourceKey, &tri, vxRenderTri::kUnshapedHalf);
    }
    else
        child = new vxRenderTri(vxRenderTri::kUnshapedHalf); // SetupSubTri gives it its shape
    if (child)
        child->parent = &tri;
    return child;
}

void vxRasterPass::GiveBack(vxRenderTri& tri, vxRenderTri*& child)
{
    if (!child)
        return;
    vxRenderTri* const c = child;
    child = nullptr;
    c->parent = nullptr;
    if (tri.cached)
    {
        if (state->subdivCache)
            state->subdivCache->Release(c);
    }
    else
        delete c;
}

inline bool vxRasterPass::SplitInPlace(vxRenderTri& tri, int const edge[2], double need, vxMidPoint* entry,
                                       double blend, bool shaded, bool deferred)
{
    int const a = edge[0];
    int const b = edge[1];
    vxRenderTri* const first = tri.child0;
    // An edge with a corner that does not exist makes no half, so only the two ends' being one is asked.
    bool const known = tri.projectionKnown && a != b;
    // Taken while the record still holds the parent, whose reference to its own parent it takes over
    // (the record's halves hold none of their own). The halving copies the parent's corners into it.
    vxDeferredShading* const held = tri.shadingSource;
    vxDeferredShading* const source = deferred ? DeferAroundCopy(tri, true) : nullptr;
    bool ready[2];
    unsigned char* const parentCopy = source ? reinterpret_cast<unsigned char*>(&source->size) : nullptr;
    vxRenderTri::vxHalving const halving{a,           b,     need,      blend, shaded, microVertexJitter,
                                         randomTable, entry, parentCopy};
    tri.HalveInPlace(*state, *view, halving, ready);
    if (!source)
        Release(held);
    auto depthSum = [](vxRenderTri const* t)
    { return t->screenPosition[0].z + t->screenPosition[1].z + t->screenPosition[2].z; };
    // Most splits make two halves that both go on the stack, the farther first.
    if (ready[0] && ready[1])
    {
        first->projectionKnown = tri.projectionKnown = known;
        if (source)
        {
            first->shadingSource = tri.shadingSource = source;
            source->references += 2;
        }
        bool const firstFarther = depthSum(first) > depthSum(&tri);
        vxRenderTri* const under = firstFarther ? first : &tri;
        vxRenderTri* const over = firstFarther ? &tri : first;
        unsigned const taken = target ? target->PushRenderTris(under, over) : 0u;
        if (taken == 3u)
            return true;
        return Refused(tri, under, over, taken);
    }
    vxRenderTri* order[2] = {ready[0] ? first : nullptr, ready[1] ? &tri : nullptr};
    if (!ready[0])
        delete first;
    if (!ready[0] && !ready[1])
    {
        if (source)
            Free(source);
        return false;
    }
    // One half, the other degenerate.
    vxRenderTri* const half = order[0] ? order[0] : order[1];
    half->projectionKnown = known;
    if (source)
    {
        half->shadingSource = source;
        ++source->references;
    }
    return Refused(tri, half, nullptr, target ? target->PushRenderTris(half, nullptr) : 0u);
}

bool vxRasterPass::Refused(vxRenderTri& tri, vxRenderTri* under, vxRenderTri* over, unsigned taken)
{
    vxRenderTri* const order[2] = {under, over};
    bool kept = false;
    for (int i = 0; i < 2; ++i)
    {
        vxRenderTri* const child = order[i];
        if (!child)
            continue;
        bool const pushed = (taken >> i) & 1u;
        // A refused record is released by Process and freed by its caller.
        if (child == &tri)
            kept = pushed;
        else if (!pushed)
        {
            Release(child->shadingSource);
            child->shadingSource = nullptr;
            delete child;
        }
    }
    return kept;
}

inline bool vxRasterPass::SplitAnew(vxRenderTri& tri, double v, int const edge[2], vxMidPoint* entry)
{
    double const blend = std::clamp(v - 1.0, 0.0, 1.0);
    bool const deferred = DefersShading(tri, v);
    tri.splitting = true;
    // Unlinked: it leaves the record at once, and no step of the split reads its parent.
    tri.child0 = new vxRenderTri(vxRenderTri::kUnshapedHalf);
    return SplitInPlace(tri, edge, v - 1.0, entry, blend, deferred, deferred);
}

void vxRasterPass::Split(vxRenderTri& tri, double v, int const edge[2], vxMidPoint* entry)
{
    double const blend = std::clamp(v - 1.0, 0.0, 1.0);
    bool shaded = false;
    bool deferred = false;
    if (v < 2.0)
    {
        if (tri.cached)
            shaded = Shade(tri, true).shaded;
        else
            shaded = deferred = DefersShading(tri, v);
    }

    // Most pieces split are the pass's own, outside the subdivision cache: the steps for each kind are
    // laid out on their own, without the other kind's tests.
    auto split = [&](auto cachedKind)
    {
        constexpr bool kCached = decltype(cachedKind)::value;
        // A piece split before that has lost both children is not split again.
        if (!tri.child0 && !tri.child1 && tri.splitting)
            return;
        tri.splitting = true;
        bool const made0 = !tri.child0;
        bool const made1 = !tri.child1;
        auto make = [&]
        {
            if constexpr (kCached)
                return MakeChild(tri);
            // SetupSubTri gives it its shape.
            vxRenderTri* const child = new vxRenderTri(vxRenderTri::kUnshapedHalf);
            child->parent = &tri;
            return child;
        };
        if (made0)
            tri.child0 = make();
        if (made1)
            tri.child1 = make();

        int const a = edge[0];
        int const b = edge[1];
        tri.ComputeMidPoint(*state, *view, a, b, v - 1.0, tri.material, 0.5, microVertexJitter, randomTable,
                            entry);
        int const k = vxRenderTri::kIdAtMidPoint;

        // Rays test only the subdivision cache's pieces: the pass's own need no intersection parameters
        // until the micro handler sees them.
        bool ready0 = false;
        bool ready1 = false;
        if (made0 && made1 && tri.child0 && tri.child1 && !kCached)
        {
            bool ready[2];
            tri.SetupHalves(*state, b, a, k, a, blend, shaded, ready);
            ready0 = ready[0];
            ready1 = ready[1];
        }
        else
        {
            ready0 = tri.child0 && (!made0 || tri.SetupSubTri(*state, 0, b, k, a, blend, shaded, kCached));
            ready1 = tri.child1 && (!made1 || tri.SetupSubTri(*state, 1, a, k, a, blend, shaded, kCached));
        }
        // A new half holds the corners of this piece and the midpoint, which was projected through this
        // view just now.
        bool const known = tri.projectionKnown && !kCached && a >= 0 && a < 3 && b >= 0 && b < 3 && a != b;
        if (made0 && ready0)
            tri.child0->projectionKnown = known;
        if (made1 && ready1)
            tri.child1->projectionKnown = known;
        if (made0 && tri.child0 && !ready0)
            GiveBack(tri, tri.child0);
        if (made1 && tri.child1 && !ready1)
            GiveBack(tri, tri.child1);
        if (deferred && (ready0 || ready1))
        {
            vxDeferredShading* const source = Defer(tri);
            for (vxRenderTri* child : {ready0 ? tri.child0 : nullptr, ready1 ? tri.child1 : nullptr})
                if (child)
                {
                    child->shadingSource = source;
                    ++source->references;
                }
        }

        vxRenderTri* order[2] = {tri.child0, tri.child1};
        bool ready[2] = {ready0, ready1};
        auto depthSum = [](vxRenderTri const* t)
        { return t->screenPosition[0].z + t->screenPosition[1].z + t->screenPosition[2].z; };
        if (ready0 && ready1 && !(depthSum(tri.child0) > depthSum(tri.child1)))
        {
            std::swap(order[0], order[1]);
            std::swap(ready[0], ready[1]);
        }
        for (int i = 0; i < 2; ++i)
        {
            vxRenderTri* child = order[i];
            if (!ready[i] || !child)
                continue;
            bool const pushed = target && target->PushRenderTri(child);
            if (kCached)
                continue; // stays in the cache, linked to its parent
            // Outside the cache a child on the stack belongs to the stack, and one the stack refused is
            // not rendered in this bucket; either way the parent lets go of it.
            vxRenderTri*& link = child == tri.child0 ? tri.child0 : tri.child1;
            link = nullptr;
            child->parent = nullptr;
            if (!pushed)
            {
                Release(child->shadingSource);
                child->shadingSource = nullptr;
                delete child;
            }
        }
    };
    if (tri.cached)
        split(std::true_type());
    else
        split(std::false_type());
}

template <class Piece> [[gnu::always_inline]] inline bool vxRasterPass::Facing(Piece const& piece) const
{
    if (!backFaceCulling || piece.material->IsDoubleSided() != 0)
        return true;
    return view->InlineFaces(piece.viewPosition);
}

void vxRasterPass::PrepareShading(bool microHandler)
{
    DropPostponed();
    postponed.resize(kMostPostponed);
    postpones = postponeOpaque && !microHandler;
    bool const atmosphere = scene && scene->HasAtmosphere();
    sceneAtmosphere = atmosphere ? 1 : 0;
    fillsOnlyWhatIsRead = !microHandler && !atmosphere;
    readsOf = nullptr;
    opaqueOf = nullptr;
}

inline bool vxRasterPass::ShadesOpaque(vxMaterial const& material)
{
    if (&material != opaqueOf)
    {
        opaqueOf = &material;
        opaqueMaterial = material.ShadesOpaque();
    }
    return opaqueMaterial;
}

inline uint32_t vxRasterPass::FilledFor(vxMaterial const& material)
{
    if (!fillsOnlyWhatIsRead)
        return vxReadsEverything;
    if (&material != readsOf)
    {
        readsOf = &material;
        readsOfMaterial = material.ShadingReads();
    }
    return readsOfMaterial;
}

#ifdef __AVX2__
struct NormalizedThree
{
    __m256d a, b, c;
};

// vxNormalizedLanes of three vectors at once: the squared lengths summed in the same order in one set of
// lanes, then one root and one guarded reciprocal for the three, where each took its own. A root is never
// below 0, so the guard's value for a length too short is the large positive one.
[[gnu::always_inline]] inline NormalizedThree NormalizedLanes3(__m256d a, __m256d b, __m256d c)
{
    __m256d const length = _mm256_sqrt_pd(vxViewMeasure::LengthsSq(a, b, c));
    __m256d const reciprocal =
        _mm256_blendv_pd(_mm256_set1_pd(vxVectorBig), _mm256_div_pd(_mm256_set1_pd(1.0), length),
                         _mm256_cmp_pd(length, _mm256_set1_pd(vxVectorEpsilon), _CMP_GT_OQ));
    return {_mm256_mul_pd(a, _mm256_permute4x64_pd(reciprocal, 0x00)),
            _mm256_mul_pd(b, _mm256_permute4x64_pd(reciprocal, 0x55)),
            _mm256_mul_pd(c, _mm256_permute4x64_pd(reciprocal, 0xAA))};
}
#endif

// Inlined, with RunShaders, in the two places that shade (a piece shown, a parent resolved): each
// call's frame and reloads cost some 35 instructions a shading.
template <class Piece>
[[gnu::always_inline]] inline uint32_t vxRasterPass::SetUpShadingPoint(Piece const& piece)
{
    vxRenderState& s = *state;
    uint32_t const filled = FilledFor(*piece.material);
    // SetTriCorners and the state's corners, each set of three in one block copy.
    static_assert(sizeof(s.triCorners) == sizeof(piece.position) &&
                  sizeof(s.cornerPosition) == sizeof(piece.position));
    constexpr std::size_t kCorners = sizeof(piece.position);
    vxCopyBlock<kCorners>(s.cornerPosition, piece.position);
    if (filled & vxReadsCorners)
    {
        vxCopyBlock<kCorners>(s.triCorners, piece.position);
        vxCopyBlock<kCorners>(s.cornerFinalPosition, piece.finalPosition);
        vxCopyBlock<kCorners>(s.cornerViewPosition, piece.viewPosition);
        vxCopyBlock<kCorners>(s.cornerScreenPosition, piece.screenPosition);
    }
#ifdef __AVX2__
    // In vector lanes, lane by lane the arithmetic of vxVector's operators.
    // The corners are kept for the point below, as the geometry corners of the hash are.
    __m256d const corner0 = vxLoadThree(piece.position[0]);
    __m256d const corner1 = vxLoadThree(piece.position[1]);
    __m256d const corner2 = vxLoadThree(piece.position[2]);
    __m256d const toSecond = _mm256_sub_pd(corner1, corner0);
    NormalizedThree const edges = NormalizedLanes3(_mm256_sub_pd(corner2, corner0), toSecond, toSecond);
    __m256d const edge02 = edges.a;
    __m256d const edge01 = edges.b;
    if (filled & vxReadsEdges)
    {
        vxStoreThree(&s.edge02.x, edge02);
        vxStoreThree(&s.edge01.x, edge01);
    }
    __m256d const facing = vxNormalizedLanes(vxCrossLanes(edge02, edge01));
#else
    vxVector const edge02 = (piece.position[2] - piece.position[0]).Normalized();
    vxVector const edge01 = (piece.position[1] - piece.position[0]).Normalized();
    if (filled & vxReadsEdges)
    {
        s.edge02 = edge02;
        s.edge01 = edge01;
    }
    vxVector const facing = edge02.Cross(edge01).Normalized();
#endif

    // The point depends only on the geometry corners, so a piece is shaded at the same place in every
    // frame and pass.
    vxVector const* g = piece.geomPosition;
#ifdef __AVX2__
    // The three sums and their floats in lanes, each as one coordinate at a time makes it; lane 3 is
    // not read.
    vxCornerLanes const corners = vxLoadCorners(g);
    __m128i const bits = _mm_castps_si128(
        _mm256_cvtpd_ps(_mm256_add_pd(_mm256_add_pd(corners.c0, corners.c1), corners.c2)));
    __m128i const xy = _mm_xor_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(1, 1, 1, 1)));
    uint32_t const h =
        uint32_t(_mm_cvtsi128_si32(_mm_xor_si128(xy, _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 2, 2, 2)))));
#else
    uint32_t const h = FloatBits(g[0].x + g[1].x + g[2].x) ^ FloatBits(g[0].y + g[1].y + g[2].y) ^
                       FloatBits(g[0].z + g[1].z + g[2].z);
#endif
    double w[3] = {1.0, 1.0, 1.0};
    if (randomTable)
        for (int k = 0; k < 3; ++k)
            w[k] = randomTable[(static_cast<uint64_t>(h) + 1 + k) % vxRender::kRandomTableSize];
    double const sum = w[0] + w[1] + w[2];
    if (!(sum > 0.0))
        w[0] = w[1] = w[2] = 1.0;
    double const scale = 1.0 / (w[0] + w[1] + w[2]);
    for (double& x : w)
        x *= scale;
#ifdef __AVX2__
    __m256d const w0 = _mm256_set1_pd(w[0]), w1 = _mm256_set1_pd(w[1]), w2 = _mm256_set1_pd(w[2]);
    auto mixLanes = [&](__m256d c0, __m256d c1, __m256d c2) {
        return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c0, w0), _mm256_mul_pd(c1, w1)),
                             _mm256_mul_pd(c2, w2));
    };
    auto mix = [&](vxVector const c[3])
    { return mixLanes(vxLoadThree(c[0]), vxLoadThree(c[1]), vxLoadThree(c[2])); };
    vxStoreThree(&s.position.x, mixLanes(corner0, corner1, corner2));
    if (filled & vxReadsGeometryPosition)
        vxStoreThree(&s.positionInGeometry.x, mixLanes(corners.c0, corners.c1, corners.c2));
    bool const texture = (filled & vxReadsTexture) != 0;
    if (texture)
        vxStoreThree(&s.positionInTexture.x, mix(piece.texturePosition));
    __m256d const smooth = mix(piece.smoothNormal);
    NormalizedThree const normals =
        NormalizedLanes3(mix(piece.geomNormal), smooth, texture ? mix(piece.textureNormal) : smooth);
    if (texture)
        vxStoreThree(&s.normalInTexture.x, normals.c);
    vxStoreThree(&s.normalInGeometry.x, normals.a);
    vxStoreThree(&s.smoothNormal.x, normals.b);
    // The normal the shaders start from where the state shades, from the three as they lie in lanes,
    // where it was made from them as stored, and the facing normal where it does not.
    vxStoreThree(&s.normal.x,
                 s.doShading ? vxNormalizedLanes(_mm256_add_pd(_mm256_sub_pd(normals.b, normals.a), facing))
                             : facing);
#else
    auto mix = [&w](vxVector const c[3]) { return c[0] * w[0] + c[1] * w[1] + c[2] * w[2]; };
    s.position = mix(piece.position);
    if (filled & vxReadsGeometryPosition)
        s.positionInGeometry = mix(piece.geomPosition);
    if (filled & vxReadsTexture)
    {
        s.positionInTexture = mix(piece.texturePosition);
        s.normalInTexture = mix(piece.textureNormal).Normalized();
    }
    s.normalInGeometry = mix(piece.geomNormal).Normalized();
    s.smoothNormal = mix(piece.smoothNormal).Normalized();
    s.normal = s.doShading ? (s.smoothNormal - s.normalInGeometry + facing).Normalized() : facing;
#endif
    return h;
}

[[gnu::always_inline]] inline void vxRasterPass::RunShaders(vxMaterial& material, uint32_t h)
{
    vxRenderState& s = *state;
    s.doEmission = s.doDiffuseColour = s.doSpecular = s.doLighting = s.doOpacity = s.doAlpha = 1;
    // SetUpShadingPoint made the normal the shaders start from.
    if (material.IsDoubleSided() != 0 && s.normal.Dot(s.position - s.rayOrigin) > 0.0)
        s.normal = s.normal * -1.0;

    vxVector const savedOrigin = s.rayOrigin;
    bool surfaces = true;
    if (s.depth == 1)
    {
        if (view->projectionMode == vxProjectionOrthographic)
        {
            vxVector const f = view->Dir();
            s.rayOrigin = s.position - f * (s.position - s.rayOrigin).Dot(f);
        }
        if (s.doReversePrimaryRays)
            s.rayOrigin = s.position + (s.position - s.rayOrigin) * s.reversePrimaryRaysMultiplier;
        surfaces = s.surfacesVisible != 0;
    }
    // The nine colours from emittedColour to surfaceAlpha in one block: all black but the opacities,
    // and the alphas white where surfaces are shaded.
    static constexpr float kUnshaded[2][27] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1}};
    static_assert(offsetof(vxRenderStateRecord, surfaceAlpha) -
                      offsetof(vxRenderStateRecord, emittedColour) ==
                  8 * sizeof(vxFCol));
    vxCopyBlock<sizeof(kUnshaded[0])>(&s.emittedColour, kUnshaded[surfaces ? 1 : 0]);
    // A piece on a bucket edge is shaded by each bucket that draws it, on whichever thread: its
    // lights draw the same numbers every time.
    // RestartLightRandoms' loop, without the call it would cost every shading.
    uint32_t const start = h * 0x9E3779B9u;
    for (int j = 0; s.lightStates && j < s.lightCount; ++j)
        s.lightStates[j].RestartRandom(start);
    if (surfaces)
    {
        material.SurfaceShade(s);
        // surfaceColour, surfaceOpacity and surfaceAlpha take the three final results.
        vxCopyBlock<3 * sizeof(vxFCol)>(&s.surfaceColour, &s.finalColour);
        // An empty role does nothing; most materials have none.
        if (material.AtmosShader())
            material.AtmosShade(s);
    }
    // An empty atmosphere leaves the state as it is: most scenes have none, and the call is not made.
    if (!(s.depth == 1 && !s.atmosphereVisible) &&
        (sceneAtmosphere >= 0 ? sceneAtmosphere != 0 : scene && scene->HasAtmosphere()))
        scene->AtmosShade(s);
    s.rayOrigin = savedOrigin;
}

namespace
{
// Whether any weight is not 0, as float compares take it (a NaN weight fades): a float equals 0 exactly
// when every bit but its sign is clear, and the integer test needs none of the compares' parity steps.
bool Fades(float const fade[3])
{
    uint32_t const bits = std::bit_cast<uint32_t>(fade[0]) | std::bit_cast<uint32_t>(fade[1]) |
                          std::bit_cast<uint32_t>(fade[2]);
    return (bits & 0x7FFFFFFFu) != 0;
}

// The six results a shading hands on, from finalColour to surfaceAlpha, lie one after another.
static_assert(sizeof(vxFCol) == 3 * sizeof(float) &&
              offsetof(vxRenderStateRecord, finalOpacity) - offsetof(vxRenderStateRecord, finalColour) ==
                  sizeof(vxFCol) &&
              offsetof(vxRenderStateRecord, surfaceColour) - offsetof(vxRenderStateRecord, finalColour) ==
                  3 * sizeof(vxFCol) &&
              offsetof(vxRenderStateRecord, surfaceAlpha) - offsetof(vxRenderStateRecord, finalColour) ==
                  5 * sizeof(vxFCol));

void ApplyFade(vxRenderState& s, float const fade[3], vxFCol const parent[6])
{
#ifdef __AVX__
    // The 18 channels in lanes, each with Fade's subtraction, product and sum; the weights repeat
    // every three lanes.
    float* const c = &s.finalColour.r;
    float const* const p = &parent[0].r;
    float const f0 = fade[0], f1 = fade[1], f2 = fade[2];
    auto blend = [](__m256 own, __m256 from, __m256 weight)
    { return _mm256_add_ps(own, _mm256_mul_ps(_mm256_sub_ps(from, own), weight)); };
    __m256 const low = _mm256_loadu_ps(c);
    __m256 const high = _mm256_loadu_ps(c + 8);
    _mm256_storeu_ps(c, blend(low, _mm256_loadu_ps(p), _mm256_setr_ps(f0, f1, f2, f0, f1, f2, f0, f1)));
    _mm256_storeu_ps(c + 8,
                     blend(high, _mm256_loadu_ps(p + 8), _mm256_setr_ps(f2, f0, f1, f2, f0, f1, f2, f0)));
    c[16] = c[16] + (p[16] - c[16]) * f1;
    c[17] = c[17] + (p[17] - c[17]) * f2;
#else
    vxFCol* triples[6] = {&s.finalColour,   &s.finalOpacity,   &s.finalAlpha,
                          &s.surfaceColour, &s.surfaceOpacity, &s.surfaceAlpha};
    for (int i = 0; i < 6; ++i)
        *triples[i] = Fade(*triples[i], parent[i], fade);
#endif
}
} // namespace

namespace
{
void PrefetchRecord(vxDeferredShading const* d)
{
    static_assert(sizeof(vxDeferredShading) % 64 == 0);
    for (std::size_t line = 0; line < sizeof(vxDeferredShading); line += 64)
        __builtin_prefetch(reinterpret_cast<char const*>(d) + line);
}

// What the shading of a waiting piece reads of it: from its size to its deferred parent.
void PrefetchWaiting(vxRenderTri const* piece)
{
    constexpr std::size_t kFrom = offsetof(vxRenderTri, size);
    constexpr std::size_t kTo = offsetof(vxRenderTri, shadingSource) + sizeof(piece->shadingSource);
    char const* const bytes = reinterpret_cast<char const*>(piece);
    for (std::size_t at = kFrom; at < kTo; at += 64)
        __builtin_prefetch(bytes + at);
    __builtin_prefetch(bytes + kTo - 1);
}
} // namespace

vxDeferredShading* vxRasterPass::NewDeferred()
{
    vxDeferredShading* const d = deferredFree;
    if (!d)
        return &deferredStore.emplace_back();
    deferredFree = d->shadingSource;
    return d;
}

namespace
{
std::size_t SlotOf(vxDeferredShading const* d, std::size_t mask)
{
    // Records lie on whole cache lines: the low bits say nothing.
    return std::size_t(((reinterpret_cast<std::uintptr_t>(d) >> 6) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}
} // namespace

vxDeferredShading* vxRasterPass::Copies::Find(vxDeferredShading const* original) const
{
    if (slots.empty())
        return nullptr;
    std::size_t const mask = slots.size() - 1;
    for (std::size_t i = SlotOf(original, mask);; i = (i + 1) & mask)
    {
        if (slots[i].first == original)
            return slots[i].second;
        if (!slots[i].first)
            return nullptr;
    }
}

void vxRasterPass::Copies::Add(vxDeferredShading const* original, vxDeferredShading* copy)
{
    if (2 * (count + 1) > slots.size())
    {
        std::vector<std::pair<vxDeferredShading const*, vxDeferredShading*>> old(
            std::max<std::size_t>(64, 2 * slots.size()));
        old.swap(slots);
        count = 0;
        for (auto const& [o, c] : old)
            if (o)
                Add(o, c);
    }
    std::size_t const mask = slots.size() - 1;
    std::size_t i = SlotOf(original, mask);
    while (slots[i].first)
        i = (i + 1) & mask;
    slots[i] = {original, copy};
    ++count;
}

vxDeferredShading* vxRasterPass::AdoptDeferred(vxDeferredShading const* d, Copies& copies)
{
    if (!d)
        return nullptr;
    if (vxDeferredShading* const known = copies.Find(d))
        return known;
    vxDeferredShading* copy = NewDeferred();
    *copy = *d;
    copy->references = 0;
    // A record once shaded answers from its own shading: what it faded from is not needed.
    copy->shadingSource = d->done ? nullptr : AdoptDeferred(d->shadingSource, copies);
    if (copy->shadingSource)
        ++copy->shadingSource->references;
    copies.Add(d, copy);
    return copy;
}

vxRenderTri* vxRasterPass::Adopt(vxRenderTri const& piece, Copies& copies)
{
    if (piece.cached)
        return nullptr;
    vxRenderTri* copy = new vxRenderTri;
    copy->CopyPendingFrom(piece);
    copy->shadingSource = AdoptDeferred(piece.shadingSource, copies);
    if (copy->shadingSource)
        ++copy->shadingSource->references;
    return copy;
}

namespace
{
// A deferred shading keeps the piece's bytes of vxParentCopy as the piece holds them, field for field.
#define VX_KEPT_IN_PLACE(field)                                                                              \
    (offsetof(vxDeferredShading, field) - offsetof(vxDeferredShading, size) ==                               \
     offsetof(vxRenderTri, field) - vxParentCopy::kBegin)
static_assert(offsetof(vxRenderTri, size) == vxParentCopy::kBegin && VX_KEPT_IN_PLACE(finalPosition) &&
              VX_KEPT_IN_PLACE(material) && VX_KEPT_IN_PLACE(planeNormal) && VX_KEPT_IN_PLACE(geomPosition) &&
              VX_KEPT_IN_PLACE(position) && VX_KEPT_IN_PLACE(viewPosition) &&
              VX_KEPT_IN_PLACE(screenPosition) && VX_KEPT_IN_PLACE(texturePosition) &&
              VX_KEPT_IN_PLACE(geomNormal) && VX_KEPT_IN_PLACE(textureNormal) &&
              VX_KEPT_IN_PLACE(smoothNormal) && VX_KEPT_IN_PLACE(edgeLength));
#undef VX_KEPT_IN_PLACE
static_assert(offsetof(vxDeferredShading, edgeLength) + sizeof(vxDeferredShading::edgeLength) -
                  offsetof(vxDeferredShading, size) ==
              vxParentCopy::kBytes);
} // namespace

vxDeferredShading* vxRasterPass::Defer(vxRenderTri& tri)
{
    vxDeferredShading* const d = DeferAroundCopy(tri, false);
    vxCopyBlock<vxParentCopy::kBytes>(&d->size,
                                      reinterpret_cast<unsigned char const*>(&tri) + vxParentCopy::kBegin);
    return d;
}

inline vxDeferredShading* vxRasterPass::DeferAroundCopy(vxRenderTri const& tri, bool takesReference)
{
    vxDeferredShading* d = NewDeferred();
    for (int k = 0; k < 3; ++k)
        d->shadingFade[k] = tri.shadingFade[k];
    d->shadingSource = tri.shadingSource;
    if (d->shadingSource)
    {
        if (!takesReference)
            ++d->shadingSource->references;
    }
    // Most deferred pieces fade from a deferred parent of their own, or not at all.
    else if (Fades(tri.shadingFade))
        std::copy(tri.parentShading, tri.parentShading + 6, d->parentShading);
    d->done = false;
    d->references = 0;
    return d;
}

void vxRasterPass::Free(vxDeferredShading* d)
{
    for (;;)
    {
        vxDeferredShading* const up = d->shadingSource;
        d->shadingSource = deferredFree;
        deferredFree = d;
        d = up;
        if (!d || --d->references > 0)
            return;
    }
}

vxFCol const* vxRasterPass::Resolve(vxDeferredShading& d)
{
    if (d.done)
        return d.facing ? d.shading : nullptr;
    // A parent turned away from the camera is not shaded, and its children fade from nothing.
    if (!Facing(d))
    {
        d.facing = false;
        d.done = true;
        return nullptr;
    }
    vxFCol const* parent = d.parentShading;
    bool fades = Fades(d.shadingFade);
    if (fades && d.shadingSource)
    {
        parent = Resolve(*d.shadingSource);
        fades = parent != nullptr;
    }
    vxRenderState& s = *state;
    s.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    uint32_t const h = SetUpShadingPoint(d);
    if (s.doShading)
        RunShaders(*d.material, h);
    if (fades)
        ApplyFade(s, d.shadingFade, parent);
    static_assert(sizeof(d.shading) == 6 * sizeof(vxFCol));
    vxCopyBlock<sizeof(d.shading)>(d.shading, &s.finalColour);
    d.facing = true;
    d.done = true;
    ++counters[kShaded];
    return d.shading;
}

vxRasterPass::ShadeResult vxRasterPass::Shade(vxRenderTri& tri, bool asParent)
{
    vxVector view0[3], view1[3];
    vxVector screen0[3] = {tri.screenPosition[0], tri.screenPosition[1], tri.screenPosition[2]};
    vxVector screen1[3] = {screen0[0], screen0[1], screen0[2]};
    vxRenderTri::ProjectAtShutter(*view, tri.finalPosition, view0, screen0, view1, screen1);
    return Shade(tri, asParent, view0, screen0, view1, screen1);
}

vxRasterPass::ShadeResult vxRasterPass::Shade(vxRenderTri& tri, bool asParent, vxVector const view0[3],
                                              vxVector const screen0[3], vxVector const view1[3],
                                              vxVector const screen1[3])
{
    ShadeResult result;
    // Without shutter views the second time would hold copies of the first; most pieces are hidden,
    // and the test of a still one needs no polygon made.
    if (engine && !asParent && !view->Moves())
    {
        unsigned const outcome = ShadeStill(tri, view0, screen0, polygonStore);
        if (outcome & kStillShown)
        {
            result.polygons.swap(polygonStore);
            result.done = true;
            result.shaded = (outcome & kStillShaded) != 0;
        }
        return result;
    }
    vxRenderState& s = *state;
    s.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    // The state's corners are the piece's once SetUpShadingPoint has run, for its shaders and the
    // micro handler; most pieces are hidden, and nothing reads them for those.

    vxMaterial* const material = tri.material;
    if (!material || !Facing(tri))
        return result;

    if (engine && !asParent)
    {
        vxFVector open[3], close[3];
        ToSubSamples(view0, screen0, samplesX, samplesY, open);
        ToSubSamples(view1, screen1, samplesX, samplesY, close);
        result.polygons.swap(polygonStore);
        engine->MakePolygons(open, close, result.polygons);
        SharedPixels const lock(pixelMutex);
        if (engine->Draw(result.polygons, vxPolygonEngine::kTestKeep, nullptr) != 0)
            return result;
    }
    result.shaded = ShadeShown(tri, result.polygons);
    result.done = true;
    return result;
}

inline unsigned vxRasterPass::ShadeStill(vxRenderTri& tri, vxVector const view0[3], vxVector const screen0[3],
                                         std::vector<vxTimePolygon>& polygons)
{
    state->finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    if (!tri.material || !Facing(tri))
        return 0u;
    vxFVector open[3];
    ToSubSamples(view0, screen0, samplesX, samplesY, open);
    {
        SharedPixels const lock(pixelMutex);
        if (engine->TestStill(open) != 0)
            return 0u;
    }
    engine->MakePolygons(open, polygons);
    return ShadeShown(tri, polygons) ? kStillShown | kStillShaded : kStillShown;
}

bool vxRasterPass::ShadeShown(vxRenderTri& tri, std::span<vxTimePolygon> polygons)
{
    vxRenderState& s = *state;
    vxMaterial* const material = tri.material;
    // The parent's shading comes first: it uses the state the piece's own shading is set up in.
    float const* fade = tri.shadingFade;
    vxFCol const* parent = tri.parentShading;
    bool fades = Fades(fade);
    if (fades && tri.shadingSource)
    {
        parent = Resolve(*tri.shadingSource);
        fades = parent != nullptr;
        s.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    }
    uint32_t const h = SetUpShadingPoint(tri);
    bool const shaded = s.doShading != 0;
    if (shaded)
        RunShaders(*material, h);
    if (fades)
        ApplyFade(s, fade, parent);

    for (vxTimePolygon& p : polygons)
    {
        p.colour = vxFVector(s.finalColour.r, s.finalColour.g, s.finalColour.b);
        p.second = vxFVector(s.finalAlpha.r, s.finalAlpha.g, s.finalAlpha.b);
    }
    ++counters[kShaded];
    return shaded;
}

inline bool vxRasterPass::Postpone(vxRenderTri& tri, vxVector const view0[3], vxVector const screen0[3],
                                   bool mayKeep)
{
    if (!Facing(tri))
        return false;
    vxFVector open[3];
    ToSubSamples(view0, screen0, samplesX, samplesY, open);
    vxPolygonEngine::KeptStore& samples = postponedSamples[newerStore];
    std::size_t const first = samples.count;
    vxSampleRect rect;
    {
        SharedPixels const lock(pixelMutex);
        if (engine->TestStill(open) != 0 || !engine->DrawKeptDepths(samples, &rect))
            return false;
    }
    // A piece its caller would free waits as it is, which spares the copy; another waits as a copy, which
    // takes its reference to its parent's shading.
    bool const keeps = mayKeep && !tri.cached;
    vxRenderTri* waiting = &tri;
    if (!keeps)
    {
        waiting = new vxRenderTri;
        waiting->CopyPendingFrom(tri);
        waiting->shadingSource = tri.shadingSource;
        tri.shadingSource = nullptr;
    }
    postponed[(postponedFirst + postponedCount) & (kMostPostponed - 1)] = {
        waiting, uint32_t(first), uint32_t(samples.count - first), newerStore, rect};
    ++postponedCount;
    ++waitingIn[newerStore];
    if (postponedCount >= kMostPostponed)
        DrawOldest(kDrawnAtOnce);
    return keeps;
}

void vxRasterPass::FreeWaiting(vxRenderTri* piece)
{
    Release(piece->shadingSource);
    piece->shadingSource = nullptr;
    // A piece split in place may still point at the half it made, which the stack owns.
    piece->child0 = piece->child1 = nullptr;
    delete piece;
}

void vxRasterPass::DrawPostponed()
{
    DrawOldest(postponedCount);
}

bool vxRasterPass::DrawPostponed(std::size_t n)
{
    DrawOldest(n);
    return postponedCount > 0;
}

void vxRasterPass::DrawOldest(std::size_t n)
{
    if (waitingIn[1 - newerStore] == 0)
        newerStore = 1 - newerStore;
    vxDeferredShading const* asked = nullptr;
    bool nextAsked = false;
    for (; n > 0 && postponedCount > 0; --n)
    {
        Postponed const p = postponed[postponedFirst];
        postponedFirst = (postponedFirst + 1) & (kMostPostponed - 1);
        --postponedCount;
        // A piece is read cold once its samples show, and its shading then reads the parent it fades
        // from: the piece after next is asked for now, and the next one's parent, whose pointer the
        // piece (asked for last time) holds.
        if (n > 1 && postponedCount > 0)
        {
            vxRenderTri const* const next = postponed[postponedFirst].piece;
            if (!nextAsked)
                PrefetchWaiting(next);
            else if (vxDeferredShading const* const up = next->shadingSource;
                     up && up != asked && Fades(next->shadingFade))
            {
                // Siblings wait side by side: their parent is asked for once.
                PrefetchRecord(up);
                asked = up;
            }
            if (n > 2 && postponedCount > 1)
                PrefetchWaiting(postponed[(postponedFirst + 1) & (kMostPostponed - 1)].piece);
            nextAsked = true;
        }
        vxPolygonEngine::KeptStore& store = postponedSamples[p.store];
        std::span<vxPolygonEngine::KeptSample const> const samples(store.samples.data() + p.first, p.count);
        // Its rectangle, as a piece drawn at once would have grown it, drawn over or not; under the lock
        // too, as Draw grows it: a worker drawing alone grows it without the dirty mutex, and the owner's
        // resolves read and reset it. A piece drawn over takes the lock once.
        bool shows;
        {
            SharedPixels const lock(pixelMutex);
            shows = engine->HoldsAny(samples);
            if (!shows)
                GrowDirty(p.rect);
        }
        if (shows)
        {
            // It was found facing the camera as it was put off.
            vxRenderState const& s = *state;
            state->finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
            ShadeShown(*p.piece, {});
            SharedPixels const lock(pixelMutex);
            engine->DrawHeld(samples, vxFVector(s.finalColour.r, s.finalColour.g, s.finalColour.b),
                             vxFVector(s.finalAlpha.r, s.finalAlpha.g, s.finalAlpha.b));
            GrowDirty(p.rect);
            ++counters[kRasterised];
        }
        FreeWaiting(p.piece);
        if (--waitingIn[p.store] == 0)
            store.count = 0;
    }
}

void vxRasterPass::DropPostponed()
{
    for (std::size_t i = 0; i < postponedCount; ++i)
        FreeWaiting(postponed[(postponedFirst + i) & (kMostPostponed - 1)].piece);
    postponedFirst = postponedCount = 0;
    for (int i = 0; i < 2; ++i)
    {
        postponedSamples[i].count = 0;
        waitingIn[i] = 0;
    }
}

void vxRasterPass::HandPostponed(vxRasterPass& helper, Copies& copies, SampleCut const& cut)
{
    constexpr std::size_t kMask = kMostPostponed - 1;
    // A helper whose shading was never readied has no ring yet.
    if (postponedCount > 0 && helper.postponed.size() < kMostPostponed)
        helper.postponed.resize(kMostPostponed);
    std::size_t const firstGiven =
        cut.columns ? 0 : std::size_t(std::max(0LL, (long long)cut.at - cut.originY)) * cut.width;
    auto given = [&](vxPolygonEngine::KeptSample const& k) {
        return cut.columns ? cut.originX + (long long)(k.index % cut.width) >= cut.at : k.index >= firstGiven;
    };
    std::size_t kept = 0;
    for (std::size_t i = 0; i < postponedCount; ++i)
    {
        Postponed p = postponed[(postponedFirst + i) & kMask];
        uint32_t const had = p.count;
        int& low = cut.columns ? p.rect.left : p.rect.top;
        int& high = cut.columns ? p.rect.right : p.rect.bottom;
        // Every sample lies in the piece's rectangle: most pieces lie on one side of the cut.
        if (high >= cut.at)
        {
            if (helper.postponedCount >= kMostPostponed)
                helper.DrawOldest(kDrawnAtOnce);
            vxPolygonEngine::KeptStore& into = helper.postponedSamples[helper.newerStore];
            vxPolygonEngine::KeptSample* const samples = postponedSamples[p.store].samples.data() + p.first;
            if (into.samples.size() < into.count + p.count)
                into.samples.resize(std::max(into.count + p.count, 2 * into.samples.size()));
            vxPolygonEngine::KeptSample* const out = into.samples.data() + into.count;
            uint32_t gone = 0;
            if (low >= cut.at)
            {
                std::copy(samples, samples + p.count, out);
                gone = p.count;
                p.count = 0;
            }
            else
            {
                uint32_t stays = 0;
                for (uint32_t k = 0; k < p.count; ++k)
                {
                    if (given(samples[k]))
                        out[gone++] = samples[k];
                    else
                        samples[stays++] = samples[k];
                }
                p.count = stays;
            }
            if (gone > 0)
            {
                vxRenderTri* const copy = helper.Adopt(*p.piece, copies);
                vxSampleRect part = p.rect;
                (cut.columns ? part.left : part.top) = std::max(low, cut.at);
                helper.postponed[(helper.postponedFirst + helper.postponedCount) & kMask] = {
                    copy, uint32_t(into.count), gone, helper.newerStore, part};
                ++helper.postponedCount;
                ++helper.waitingIn[helper.newerStore];
                into.count += gone;
                high = cut.at - 1;
            }
        }
        if (p.count > 0 || had == 0)
        {
            postponed[(postponedFirst + kept++) & kMask] = p;
            continue;
        }
        FreeWaiting(p.piece);
        if (--waitingIn[p.store] == 0)
            postponedSamples[p.store].count = 0;
    }
    postponedCount = kept;
}

void vxRasterPass::Draw(vxRenderTri& tri, std::vector<vxTimePolygon>& polygons)
{
    if (target)
    {
        // What setting the piece up would have made of it: it has not changed since, and it has no
        // children to have shrunk its bounds. Only a micro handler reads it; the bucket renderer hands
        // pieces to its render's handler alone, so a render without one needs none of it.
        vxRender const* const render = state->PRender();
        if (!tri.cached && !(render && !render->microHandler))
            tri.ComputeIntersectionParams(*state);
        target->CallMicroHandler(*state, tri);
    }
    if (engine)
    {
        SharedPixels const lock(pixelMutex);
        vxSampleRect rect;
        // The test that let the piece be shaded kept the samples it would write.
        if (!engine->DrawKept(polygons, &rect))
            engine->Draw(polygons, vxPolygonEngine::kDepthTest, &rect);
        GrowDirty(rect);
    }
    ++counters[kRasterised];
}

void vxRasterPass::GrowDirty(vxSampleRect const& rect)
{
    if (rect.Empty() || !target)
        return;
    // One sample a pixel needs none of the divisions.
    if (samplesX == 1 && samplesY == 1)
    {
        target->GrowDirty(rect.left - margin, rect.top - margin, rect.right + margin, rect.bottom + margin);
        return;
    }
    vxSampleRect const pixels = PixelsOf(rect, samplesX, samplesY, margin);
    target->GrowDirty(pixels.left, pixels.top, pixels.right, pixels.bottom);
}

vxSampleRect vxRasterPass::PixelsOf(vxSampleRect const& samples, int samplesX, int samplesY, int margin)
{
#ifdef __AVX2__
    // The four quotients at once, each the floor of the rounded quotient of doubles: a remainder leaves
    // the exact quotient at least 1 / samples below the next whole number, and its rounding moves it by
    // less than 2^-22 / samples, so the floor is the whole quotient's, where four integer divisions took
    // some forty instructions and far longer.
    static_assert(sizeof(vxSampleRect) == 4 * sizeof(int));
    __m256d const quotients = _mm256_floor_pd(
        _mm256_div_pd(_mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<__m128i const*>(&samples))),
                      _mm256_cvtepi32_pd(_mm_setr_epi32(samplesX, samplesY, samplesX, samplesY))));
    // The margin taken off the left and top and put on the right and bottom.
    __m128i const grow = _mm_sign_epi32(_mm_set1_epi32(margin), _mm_setr_epi32(-1, -1, 1, 1));
    vxSampleRect pixels;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pixels),
                     _mm_add_epi32(_mm256_cvttpd_epi32(quotients), grow));
    return pixels;
#else
    return {FloorDiv(samples.left, samplesX) - margin, FloorDiv(samples.top, samplesY) - margin,
            FloorDiv(samples.right, samplesX) + margin, FloorDiv(samples.bottom, samplesY) + margin};
#endif
}

void vxPixelLock::WaitToRead()
{
    for (;;)
    {
        // A writer has it or waits for it: step back out, and in again once it is done.
        unlock_shared();
        uint32_t s = state.load(std::memory_order_relaxed);
        while (s & kWriter)
        {
            state.wait(s, std::memory_order_relaxed);
            s = state.load(std::memory_order_relaxed);
        }
        if (!(state.fetch_add(1, std::memory_order_acquire) & kWriter))
            return;
    }
}

void vxPixelLock::lock()
{
    writers.lock();
    uint32_t s = state.fetch_or(kWriter, std::memory_order_acquire);
    while (s & ~kWriter)
    {
        state.wait(s | kWriter, std::memory_order_acquire);
        s = state.load(std::memory_order_acquire);
    }
}

bool vxPixelLock::try_lock()
{
    if (!writers.try_lock())
        return false;
    uint32_t expected = 0;
    if (state.compare_exchange_strong(expected, kWriter, std::memory_order_acquire))
        return true;
    writers.unlock();
    return false;
}

void vxPixelLock::unlock()
{
    state.fetch_and(~kWriter, std::memory_order_release);
    state.notify_all();
    writers.unlock();
}
