#include "vxlib/render/vxRenderState.h"

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/render/vxTracedGroups.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <cmath>
#ifdef __AVX__
#include <immintrin.h>
#endif
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

namespace
{
// Known when compiled, so that a ray makes them in registers rather than reading them: some twenty
// instructions a shadow ray.
constexpr vxFCol kBlack(0.0f, 0.0f, 0.0f);
constexpr vxFCol kWhite(1.0f, 1.0f, 1.0f);

// The ray cache statistics the tracer keeps; the other entries count the micro-triangle work.
constexpr int kStatRays = 0;
constexpr int kStatRootTests = 1;
// The two per-tag scale tables and the four radius tables of a ray cache row.
constexpr int kMatchScale = 0;
constexpr int kGatherScale = 1;
constexpr int kStart1 = 0;
constexpr int kEnd1 = 1;
constexpr int kStart2 = 2;
constexpr int kEnd2 = 3;
// A gathered list longer than this widens the gathering for rays of its tag.
constexpr int kLongRow = 500;
// The end reach of a row for rays that end as near each other as they start, in start reaches; what
// rounding may move ends at a light at infinity, as a share of their largest coordinate, comes on top.
constexpr double kEndsTogetherReach = 2.0;
constexpr double kFarEndRounding = 1e-12;
// Each reuse of a row narrows its tag's radii by this factor, each gathering widens them by the ray
// cache's widenOnGather.
constexpr double kNarrowOnReuse = 0.996;
// The rasterised pass's rows list finer pieces (kGatheredPieceShare), which its rays pass or meet
// cheaply, so they stay wide for longer: fewer gatherings (0.9985 against 0.996: 1.6 % fewer
// instructions for the example terrain rasterised at 640x480, 1.2 % at 320x240).
constexpr double kRasterisedNarrowOnReuse = 0.9985;
// A gathering splits pieces down to this share of the row's gathering radius, so that a row lists
// pieces small enough for its rays to pass or meet without splitting or descending them: the longer
// rows cost less than the descents they save. With it the rows may narrow slowly again (0.3 with
// 0.996 against 1 with 0.992: 3.5 % fewer instructions for the example terrain rasterised, 3.1 %
// for the surfaces scene; later 0.2 against 0.3: 0.2 % fewer at one thread, 0.35 % with the 5 MB
// cache a thread of 15 keeps, and nothing more from 0.1).
// The rasterised pass's rays only: see GatherRow.
constexpr double kGatheredPieceShare = 0.2;

char const kOverflowWarning[] =
    "Subdiv cache is not large enough to prevent an overflow, possibly causing rendering errors. You should "
    "increase the size of the subdiv cache in your render settings, or reduce the number of threads.";

// Uses of a subdivision cache that this thread holds. A ray traced while the thread still holds one (by
// a shader run from inside an intersection test) must not wait for the cache to empty: it would wait
// for itself. The library is loaded with the program, so the counter sits in the thread's static block
// and is reached without a lookup call.
thread_local int heldCacheUses __attribute__((tls_model("initial-exec"))) = 0;

// A ray's promise to leave its state as it found it. Nothing changes the state during a ray but its
// depth unless WillChange is called first, so the whole record is copied only then; a ray that never
// calls it (most shadow rays: their row is found and nothing along it is split) just puts the depth
// back. The rays of a thread form a stack, innermost first.
class vxRayRestore;
thread_local vxRayRestore* pendingRestores __attribute__((tls_model("initial-exec"))) = nullptr;

class vxRayRestore
{
public:
    explicit vxRayRestore(vxRenderState& state)
        : m_state(state), m_outer(pendingRestores), m_depth(state.depth)
    {
        pendingRestores = this;
    }
    ~vxRayRestore()
    {
        pendingRestores = m_outer;
        if (m_kept)
            m_state.Restore(m_saved.value);
        else
            m_state.depth = m_depth;
    }
    vxRayRestore(vxRayRestore const&) = delete;
    vxRayRestore& operator=(vxRayRestore const&) = delete;

    // Everything of the record but the depth is still as the ray found it.
    void Keep()
    {
        if (m_kept)
            return;
        vxCopyBlock<sizeof(vxRenderStateRecord)>(&m_saved.value,
                                                 static_cast<vxRenderStateRecord const*>(&m_state));
        m_saved.value.depth = m_depth;
        m_kept = true;
    }

    // A kept ray's outer rays of the same state were pending when it kept its copy, so they kept
    // theirs then: the walk stops at the first kept one.
    static void KeepAllOf(vxRenderState const& state)
    {
        for (vxRayRestore* r = pendingRestores; r; r = r->m_outer)
            if (&r->m_state == &state)
            {
                if (r->m_kept)
                    return;
                r->Keep();
            }
    }

private:
    vxRenderState& m_state;
    vxRayRestore* const m_outer;
    int const m_depth;
    bool m_kept = false;
    // Left unset unless kept: filling it would cost what the copy saves.
    union Storage
    {
        Storage() {}
        vxRenderStateRecord value;
    } m_saved;
};

bool IsOpacityKind(int kind)
{
    return kind > 0 && kind % 2 == 1;
}

// A depth below 1 counts as 1, so that no row is ever written with the code of an empty row. A shadow
// test's kind is 1 or 3 and it is no GI ray, which kShadow takes as known.
template <bool kShadow> uint8_t RayTag(int kind, int depth, bool giRay)
{
    int tag = !kShadow && giRay ? 128 : 0;
    tag += kShadow || (kind >= 0 && kind < 8) ? kind * 16 : 112;
    tag += std::clamp(depth, 1, 15);
    return uint8_t(tag);
}

// Statistics only: they wrap rather than overflow on a long render.
void Count(int& counter)
{
    counter = int(unsigned(counter) + 1u);
}

bool IsFinite(vxVector const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsBlack(vxFCol const& c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}

vxFCol OneMinus(vxFCol const& c)
{
    return vxFCol(1.0f - c.r, 1.0f - c.g, 1.0f - c.b);
}

vxVector Interp(vxVector const x[3], double u, double v)
{
#ifdef __AVX2__
    // The same operations in the same order, the three coordinates side by side: a hit's shading takes
    // six of them, which cost some ninety instructions a camera ray one coordinate at a time.
    vxCornerLanes const c = vxLoadCorners(x);
    __m256d const alongU = _mm256_mul_pd(_mm256_sub_pd(c.c1, c.c0), _mm256_set1_pd(u));
    __m256d const alongV = _mm256_mul_pd(_mm256_sub_pd(c.c2, c.c0), _mm256_set1_pd(v));
    vxVector out;
    vxStoreThree(&out.x, _mm256_add_pd(_mm256_add_pd(c.c0, alongU), alongV));
    return out;
#else
    return x[0] + (x[1] - x[0]) * u + (x[2] - x[0]) * v;
#endif
}

// The hit's corners as the state's corners, final corners and the corners the renderer takes up. Read
// once: stores to the state may alias the corners for all the compiler knows, so it read them again for
// each copy.
void SetHitCorners(vxRenderState& state, vxVector const corners[3])
{
#ifdef __AVX__
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
    double const* const from = &corners[0].x;
    __m256d const first = _mm256_loadu_pd(from);
    __m256d const second = _mm256_loadu_pd(from + 4);
    double const last = from[8];
    for (vxVector* const to : {state.cornerFinalPosition, state.cornerPosition, state.triCorners})
    {
        double* const out = &to[0].x;
        _mm256_storeu_pd(out, first);
        _mm256_storeu_pd(out + 4, second);
        out[8] = last;
    }
#else
    std::copy(corners, corners + 3, state.cornerFinalPosition);
    std::copy(corners, corners + 3, state.cornerPosition);
    state.SetTriCorners(corners);
#endif
}

double CameraDistance(vxRenderState const& state, vxVector const& p)
{
    if (state.projection == vxProjectionOrthographic)
        return 1.0;
    return std::max(0.001, (p - state.cameraPosition).Length());
}

vxScene* TracedScene(vxRenderState const& state)
{
    return vxTracedScene(state);
}

// The box of a triangle's corners, as the union of their boxes in turn makes it, without the calls.
vxBoundingBox CornerBox(vxVector const c[3])
{
    vxVector lo;
    vxVector hi;
    for (int k = 0; k < 3; ++k)
    {
        lo(k) = std::min(std::min(c[0](k), c[1](k)), c[2](k));
        hi(k) = std::max(std::max(c[0](k), c[1](k)), c[2](k));
    }
    return vxBoundingBox(lo, hi);
}

// Where a scene triangle's texture vectors are missing, texture space is the triangle's own space, as
// for the micro-triangles made from it.
void TextureCorners(vxScene const& scene, vxTri const& tri, vxVector out[3])
{
    if (scene.GetTexVecs(tri, out) != 3)
        scene.GetPointVecs(tri, out, true);
}

// Fills a new root as a pushed scene triangle is filled, then displaces it.
void FillRoot(vxRenderState& state, vxRenderTri& root, vxScene& scene, vxTri const& tri)
{
    state.WillChange();
    root.FillFromScene(scene, tri);
    root.InitialDisplacement(state);
}

// The cached root of a scene triangle, made on first use; null when the cache has no room. Call with
// the cache's lock held.
vxRenderTri* CachedRoot(vxRenderState& state, vxSubdivCache& cache, vxScene& scene, vxTri& tri)
{
    vxSubdivCache::Key const key = vxSubdivCache::KeyOf(&tri);
    if (vxRenderTri* root = cache.Find(key))
        return root;
    vxRenderTri* root = cache.Allocate(key, nullptr);
    if (root)
        FillRoot(state, *root, scene, tri);
    return root;
}

// A ray's use of its state's subdivision cache, given up on every way out of the trace, a throwing
// shader included.
class vxCacheUse
{
public:
    explicit vxCacheUse(vxRenderState const& state) : m_state(state) {}
    ~vxCacheUse() { End(); }
    vxCacheUse(vxCacheUse const&) = delete;
    vxCacheUse& operator=(vxCacheUse const&) = delete;

    // Empties the cache first when it is due, unless this thread already holds a use of one.
    void Begin()
    {
        vxSubdivCache* cache = m_state.subdivCache;
        if (!cache || m_cache)
            return;
        if (heldCacheUses == 0)
            cache->FlushIfNeededAndBeginUse();
        else
            cache->BeginUse();
        ++heldCacheUses;
        m_cache = cache;
    }

    void End()
    {
        if (!m_cache)
            return;
        --heldCacheUses;
        vxSubdivCache* cache = m_cache;
        m_cache = nullptr;
        cache->EndUse();
    }

private:
    vxRenderState const& m_state;
    vxSubdivCache* m_cache = nullptr;
};

// A ray as its ends and identity only: what ray A is read for. It makes the same end from the same
// numbers as a vxRay, without the forms of the direction that only the walks below need.
struct vxSegment
{
    vxVector origin;
    vxVector direction;
    uint32_t id = 0;

    vxSegment(vxVector const& from, vxVector const& to, uint32_t rayId) { Set(from, to, rayId); }
    // Ends left to be set.
    explicit vxSegment(uint32_t rayId) : id(rayId) {}
    void Set(vxVector const& from, vxVector const& to, uint32_t rayId)
    {
        origin = from;
        id = rayId;
        direction = to - from;
    }
    vxVector End() const { return origin + direction; }
};

// One attempt's rays and what they have met so far.
struct vxTrace
{
    // Each member made once from its value: an aggregate would be cleared whole first.
    // Ray A runs from + forward .. to + forward, ray B from + offset .. to + offset.
    vxTrace(int kind_, bool giRay_, vxVector const& from, vxVector const& to, vxVector const& forward,
            uint32_t idA, vxVector const& offset, uint32_t idB, vxIntersection& record)
        : kind(kind_), opacity(IsOpacityKind(kind_)), giRay(giRay_), rayA(from + forward, to + forward, idA),
          rayB(from + offset, to + offset, idB), offsetB(offset), best(record), end(to)
    {
    }

#ifdef __AVX2__
    // The same from the ends and offsets in lanes (x, y, z, 0), made as the vectors' + and - make them.
    vxTrace(int kind_, bool giRay_, __m256d from, __m256d to, __m256d forward, uint32_t idA, __m256d offset,
            uint32_t idB, vxIntersection& record)
        : kind(kind_), opacity(IsOpacityKind(kind_)), giRay(giRay_), rayA(idA), best(record)
    {
        __m256d const startA = _mm256_add_pd(from, forward);
        __m256d const startB = _mm256_add_pd(from, offset);
        vxStoreThree(&rayA.origin.x, startA);
        vxStoreThree(&rayA.direction.x, _mm256_sub_pd(_mm256_add_pd(to, forward), startA));
        vxStoreThree(&rayB.origin.x, startB);
        vxStoreThree(&rayB.direction.x, _mm256_sub_pd(_mm256_add_pd(to, offset), startB));
        rayB.id = idB;
        vxStoreThree(&offsetB.x, offset);
        vxStoreThree(&end.x, to);
    }
#endif

    int kind;
    bool opacity;
    bool giRay;
    // Ray A meets the accelerators (each in its own space) and the atmosphere, ray B the
    // micro-triangles.
    vxSegment rayA;
    vxRay rayB;
    vxVector offsetB;
    // The caller's record as the attempt found it, which the tests below work on.
    vxIntersection& best;
    vxVector end;
    bool hit = false;
    bool stop = false;
    // The test's rays end as near each other as they start (vxRenderState::TraceHardShadow).
    bool endsTogether = false;
    vxRenderTri* hitTri = nullptr;
    vxScene* hitScene = nullptr;
    vxTri* hitSceneTri = nullptr;

    // Both rays end at the nearest hit so far, so later tests only look nearer.
    void ShortenRays()
    {
        rayA.Set(rayA.origin, end, rayA.id);
        rayB.Set(rayB.origin, end + offsetB, rayB.id);
    }

    // Particles never yield a micro-triangle.
    void NoteSceneHit(bool microAllowed)
    {
        hitTri = microAllowed ? best.renderTri : nullptr;
        hitScene = best.scene;
        hitSceneTri = !hitTri && best.scene ? best.scene->GetPTri(uint32_t(best.triIndex)) : nullptr;
    }
};

// Makes a new row for the ray and fills it with the micro-triangles near ray B. Call with the cache's
// lock held. Out of line: most rays find their row, and the code of their path stays compact.
[[gnu::noinline]] int GatherRow(vxRenderState& state, vxSubdivCache& cache, vxSceneCacheAccess& rays,
                                vxView& view, vxScene& scene, vxTrace& trace, uint8_t tag, double d0)
{
    double& matchScale = rays.lengthScale[kMatchScale][tag];
    double& gatherScale = rays.lengthScale[kGatherScale][tag];
    if (matchScale < 5.0)
    {
        matchScale += rays.widenOnGather;
        gatherScale += rays.widenOnGather;
    }
    int const row =
        ((rays.nextRow % vxSceneCacheAccess::kRows) + vxSceneCacheAccess::kRows) % vxSceneCacheAccess::kRows;
    rays.nextRow = row + 1 == vxSceneCacheAccess::kRows ? 0 : row + 1;
    rays.ClearRow(row);

    vxVector const start = trace.rayB.origin;
    vxVector const end = trace.rayB.End();
    double const F = state.footprintPerDistance;
    double const far = std::max(d0, CameraDistance(state, end));
    rays.rowCode[row] = tag;
    rays.radius[kStart1][row] = d0 * F * matchScale;
    // A ray that reuses the row lies as near the row's ray all along as its ends do, so the row lists
    // what lies that near. The camera's footprint at the end of a ray towards a light at infinity is as
    // wide as the light is far: rays that end as near each other as they start would never meet most
    // of what such a cone lists.
    double const endReach = far * F * matchScale;
    rays.radius[kEnd1][row] =
        trace.endsTogether
            ? std::min(endReach,
                       kEndsTogetherReach * rays.radius[kStart1][row] +
                           kFarEndRounding * std::max({std::fabs(end.x), std::fabs(end.y), std::fabs(end.z)}))
            : endReach;
    // Rasterised pass only: in the traced pass the finer rows of 15 threads outgrow their caches
    // (peak memory 140 -> 210 MB, and 60 % slower, at 640x480).
    double const share = state.rasterisedPass ? kGatheredPieceShare : 1.0;
    rays.radius[kStart2][row] = d0 * F * gatherScale * share;
    rays.radius[kEnd2][row] = far * F * gatherScale * share;
    rays.SetRowRay(row, start, end);
    if (trace.giRay)
        rays.radius[kEnd1][row] += 0.15 * trace.rayB.direction.Length();
    rays.rowCount[row] = 0;

    // The rays that reuse the row pass within this much of ray B: a group whose box ray B alone misses
    // may still lie in their way.
    double const rowReach = std::max(rays.radius[kStart1][row], rays.radius[kEnd1][row]);
    vxVector const widen(rowReach, rowReach, rowReach);

    vxIntersection gathered = trace.best;
    vxRenderTri::Descent const walk(trace.rayB, trace.kind, gathered, state, view, trace.giRay, &rays, row);
    // The pass's groups where it has read them all, as the accelerators' search takes them; otherwise
    // each as it is now.
    vxTracedGroups const* pass =
        state.render && state.render->shared ? &state.render->shared->tracedGroups : nullptr;
    vxTracedGroup const* groups = pass ? pass->Groups(scene) : nullptr;
    if (groups && pass->Count() != scene.NumGroups())
        groups = nullptr;
    for (int i = 1; i <= scene.NumGroups(); ++i)
    {
        std::optional<vxTracedGroup> read;
        vxTracedGroup const& g = groups ? groups[i - 1] : read.emplace(vxTracedGroup::Of(scene, i));
        vxScene* group = g.scene;
        if (!group || !g.subdivides || !g.Sees(trace.kind))
            continue;
        vxBoundingBox const box = group->BoundingBoxT();
        if (!vxBoundingBox(box.min - widen, box.max + widen).IntersectRay(trace.rayB, nullptr, nullptr))
            continue;
        for (int j = 1; j <= group->NumTris(); ++j)
        {
            vxTri* tri = group->GetPTri(uint32_t(j));
            vxRenderTri* root = tri ? CachedRoot(state, cache, *group, *tri) : nullptr;
            if (!root)
                continue;
            Count(rays.statistics[kStatRootTests]);
            root->IntersectRayWithSubdivide(walk, root->cached);
        }
    }

    if (rays.rowCount[row] <= kLongRow)
        gatherScale = 1.0 / (0.75 / gatherScale + 0.25 / matchScale);
    else
        gatherScale = std::min(1.5 * gatherScale, 100.0);
    return row;
}

// Micro-triangles of the groups that subdivide, through the ray cache: a row made by an earlier ray
// with the same tag and nearby ends is reused, otherwise one is gathered. In line in both kinds of
// trace: out of line its call cost a shadow ray more than the second copy costs.
template <bool kShadow>
[[gnu::always_inline]] inline void TraceMicroTriangles(vxRenderState& state, vxTrace& trace,
                                                       vxIntersection& isect, double d0)
{
    vxSubdivCache* cache = state.subdivCache;
    vxSceneCacheAccess* rays = state.sceneCacheAccess;
    vxView* view = state.render ? state.render->tracedView : nullptr;
    vxScene* scene = TracedScene(state);
    if (!cache || !rays || !view || !scene)
        return;

    std::lock_guard<vxCacheMutex> const lock(cache->Mutex());
    uint8_t const tag = RayTag<kShadow>(trace.kind, state.depth, trace.giRay);
    // Camera rays all start at the camera, so their rows are told apart by their ends.
    int row = rays->FindRow(tag, trace.rayB.origin, trace.rayB.End(), trace.kind >= 2);
    if (row >= 0)
    {
        double const narrow = state.rasterisedPass ? kRasterisedNarrowOnReuse : kNarrowOnReuse;
        rays->lengthScale[kMatchScale][tag] *= narrow;
        rays->lengthScale[kGatherScale][tag] *= narrow;
    }
    else
        row = GatherRow(state, *cache, *rays, *view, *scene, trace, tag, d0);

    vxRowList const& list = rays->rowTriangles[row];
    std::size_t const count = std::min(std::size_t(std::max(rays->rowCount[row], 0)), list.size());
    // A row that lists nothing (a ray clear of the ground gathers none) would only set up a search
    // of no pieces.
    if (count == 0)
        return;
    vxRenderTri::Descent const walk(trace.rayB, trace.kind, trace.best, state, *view, trace.giRay, rays, -1);
    // A test that finds nothing leaves the record as it was, so it needs no copy.
    for (std::size_t k = 0; (k = vxRenderTri::NextHit(list, k, count, walk)) < count; ++k)
    {
        isect.transmission = kBlack;
        trace.end = trace.best.point;
        trace.hitTri = trace.best.renderTri;
        trace.hitScene = nullptr;
        trace.hitSceneTri = nullptr;
        trace.hit = true;
        if (trace.opacity && isect.anyHit)
        {
            trace.stop = true;
            break;
        }
    }
}

// Plain triangles (or particles) of the groups through their accelerators, each in its group's space.
// The triangles' pass tells whether a group it looked at holds particles to meet: without any, the
// particles' pass would only label the record, which nothing reads afterwards. In line: every ray asks,
// and the call's frame cost a shadow ray some thirty instructions.
[[gnu::always_inline]] inline bool TraceAccelerators(vxRenderState& state, vxScene& scene, vxTrace& trace,
                                                     vxIntersection& isect, bool particles)
{
    bool found = false;
    vxTracedGroups const* pass =
        state.render && state.render->shared ? &state.render->shared->tracedGroups : nullptr;
    vxTracedGroup const* groups = pass ? pass->Groups(scene) : nullptr;
    // The rasterised pass shades points on the closed objects' faces, whose shadow rays mostly leave
    // them outwards; the traced pass has few such rays and no memory to spare.
    bool const hulls = pass && !particles && state.rasterisedPass;
    auto const labelOnly = [&]
    {
        trace.best.kind = trace.kind;
        if (!particles)
            trace.best.giRay = trace.giRay;
    };
    // Group i, which the ray sees, and which is not subdivided in the triangles' pass.
    auto const ask = [&](vxTracedGroup const& g, int i) __attribute__((always_inline))
    {
        vxScene* group = g.scene;
        // A group with nothing of the kind to meet (most have no particles) is not worth carrying the
        // ray into its space: its query only labels the record and finds nothing.
        vxBIH const* accelerator = particles ? g.particles : g.tris;
        bool const client = particles ? g.particleClient : g.triClient;
        if (client && accelerator && (particles ? g.noParticles : g.noTris))
        {
            labelOnly();
            return;
        }
        // Most rays pass the group by: those clear of its hierarchy's bounds would meet nothing there,
        // so they are not set up as rays at all.
        vxVector from;
        vxVector to;
        bool const moved = client && accelerator && g.moved;
        if (moved)
        {
            // The ends the query would take, bit for bit but a zero's sign, which neither this test nor
            // the hull's sees.
#ifdef __AVX2__
            // Made in lanes, as the box test takes them: most rays are turned away there.
            __m256d const origin = vxLoadThreeFollowed(trace.rayA.origin);
            __m256d const shift = vxLoadThreeFollowed(g.shift);
            __m256d const a = _mm256_add_pd(origin, shift);
            __m256d const b =
                _mm256_add_pd(_mm256_add_pd(origin, vxLoadThreeFollowed(trace.rayA.direction)), shift);
            if (vxSegmentClearOfBox(a, b, particles ? g.particleBounds : g.triBounds))
            {
                labelOnly();
                return;
            }
            vxStoreThree(&from.x, a);
            vxStoreThree(&to.x, b);
#else
            from = trace.rayA.origin + g.shift;
            to = trace.rayA.End() + g.shift;
            if (vxSegmentClearOfBox(from, to, particles ? g.particleBounds : g.triBounds))
            {
                labelOnly();
                return;
            }
#endif
        }
        else if (client && accelerator &&
                 g.SegmentClearOf(accelerator->Bounds(), trace.rayA.origin, trace.rayA.End()))
        {
            labelOnly();
            return;
        }
        // As the transform carries a ray: through both of its ends.
        auto const carry = [&]
        {
            from = g.toLocal.Point(trace.rayA.origin);
            to = g.toLocal.Point(trace.rayA.End());
        };
        if (!moved)
            carry();
        // A ray that leaves a closed object outwards starts inside every bound of its hierarchy, yet a
        // plane of the object's hull has the object behind it and the whole segment in front.
        if (hulls && client && accelerator)
        {
            vxHullPlanes const* hull = pass->HullPlanes(scene, i);
            if (hull && hull->Separates(from, to))
            {
                labelOnly();
                return;
            }
        }
        // A zero's sign is seen by the walk, which takes the direction's reciprocals.
        if (moved)
            carry();
        vxRay local(from, to, trace.rayA.id);
        bool const hitHere =
            particles ? state.IntersectRayParticleAccelerator(trace.kind, local, group, trace.best)
                      : state.IntersectRayTriAccelerator(trace.kind, local, group, trace.best, trace.giRay);
        if (!hitHere)
            return;
        vxTransform<double> const& toWorld = group->GetTransform();
        trace.best.point = toWorld.Point(trace.best.point);
        isect.transmission = kBlack;
        trace.end = trace.best.point;
        trace.NoteSceneHit(!particles);
        trace.hit = true;
        found = true;
        // A test that stops here reads neither the ray nor the normal again.
        if (trace.opacity && isect.anyHit)
        {
            trace.stop = true;
            return;
        }
        trace.rayA.Set(toWorld.Point(local.origin), toWorld.Point(local.End()), local.id);
        trace.best.normal = toWorld.Normal(trace.best.normal).Normalized();
    };

    bool particlesToMeet = false;
    if (groups)
    {
        // Only the groups with something to meet; the others would only have labelled the record.
        vxGroupQueries const& queries = pass->Queries(trace.kind, particles);
        if (queries.labels && !trace.stop)
            labelOnly();
        for (int const i : queries.groups)
        {
            if (trace.stop)
                break;
            ask(groups[i - 1], i);
        }
        particlesToMeet = queries.particlesToMeet;
    }
    else
    {
        // Without a render's pass, each group is read as the ray comes to it.
        for (int i = 1; i <= scene.NumGroups() && !trace.stop; ++i)
        {
            vxTracedGroup const g = vxTracedGroup::Of(scene, i);
            if (!g.scene || !g.Sees(trace.kind))
                continue;
            if (!particles)
            {
                particlesToMeet = particlesToMeet || g.ParticlesToMeet();
                if (g.subdivides)
                    continue;
            }
            ask(g, i);
        }
    }
    if (found && !trace.stop)
        trace.ShortenRays();
    return particlesToMeet;
}

// The triangles' accelerators, then the particles' where the triangles' pass found any to meet.
[[gnu::always_inline]] inline void MeetAccelerators(vxRenderState& state, vxScene* scene, vxTrace& trace,
                                                    vxIntersection& isect)
{
    bool const particlesToMeet =
        scene && !trace.stop && TraceAccelerators(state, *scene, trace, isect, false);
    if (particlesToMeet && !trace.stop)
        TraceAccelerators(state, *scene, trace, isect, true);
}

// The same out of line, for TraceRay, which asks from two places: in line twice, it made TraceRay so
// large that the hit's shading went out of line instead.
[[gnu::noinline]] void MeetAcceleratorsApart(vxRenderState& state, vxScene* scene, vxTrace& trace,
                                             vxIntersection& isect)
{
    MeetAccelerators(state, scene, trace, isect);
}

// Loads the state with the hit and runs the material's shaders on it (colour kinds).
void ShadeHit(vxRenderState& state, vxTrace& trace, vxMaterial* material, vxVector const& from,
              unsigned char doAtmosphere, vxIntersection& isect, vxCacheUse& use)
{
    state.WillChange();
    state.rayOrigin = trace.rayA.origin;
    double const u = trace.best.u;
    double const v = trace.best.v;
    if (vxRenderTri const* piece = trace.hitTri)
    {
        SetHitCorners(state, piece->finalPosition);
        state.positionInGeometry = Interp(piece->geomPosition, u, v);
        state.position = Interp(piece->finalPosition, u, v);
        state.positionInTexture = Interp(piece->texturePosition, u, v);
        state.normal = piece->planeNormal * -1.0;
        state.normalInGeometry = Interp(piece->geomNormal, u, v);
        state.normalInTexture = Interp(piece->textureNormal, u, v);
        state.smoothNormal = Interp(piece->smoothNormal, u, v);
    }
    else
    {
        vxScene const& scene = *trace.hitScene;
        vxTri const& tri = *trace.hitSceneTri;
        vxTransform<double> const& object = trace.best.transform;
        vxVector corners[3];
        scene.GetPointVecs(tri, corners, true);
        for (vxVector& c : corners)
            c = object.Point(c);
        SetHitCorners(state, corners);
        vxVector texture[3];
        TextureCorners(scene, tri, texture);
        state.positionInGeometry = trace.end;
        state.position = trace.end;
        state.positionInTexture = Interp(texture, u, v);
        state.normal = (corners[2] - corners[0]).Cross(corners[1] - corners[0]).Normalized();
        state.normalInGeometry = state.normal;
        vxVector normals[3];
        if (material && material->UseVertexNormals() && scene.GetNormals(tri, normals, true) == 3)
        {
            for (vxVector& n : normals)
                n = object.Normal(n);
            state.smoothNormal = Interp(normals, u, v);
        }
        else
            state.smoothNormal = state.normal;
        state.normal = state.smoothNormal;
        state.normalInTexture = state.smoothNormal;
    }
    if (trace.giRay)
        state.pathLength += (trace.end - from).Length();

    state.emittedColour = kBlack;
    state.diffuseColour = kBlack;
    state.specularColour = kBlack;
    state.finalColour = kBlack;
    state.finalOpacity = kWhite;
    state.finalAlpha = kBlack;

    state.normal = (state.smoothNormal - state.normalInGeometry + state.normal).Normalized();
    if (material && material->IsDoubleSided() && (state.position - state.rayOrigin).Dot(state.normal) > 0.0)
        state.normal = state.normal * -1.0;
    isect.normal = state.normal;
    state.doEmission = 1;
    state.doDiffuseColour = 1;
    state.doSpecular = 1;
    state.doLighting = 1;
    state.doOpacity = 1;
    state.doAlpha = 1;

    // Shaders may trace rays of their own, which may empty the cache the hit piece lives in.
    use.End();
    if (material)
        material->SurfaceShade(state);
    if (doAtmosphere)
    {
        if (material)
            material->AtmosShade(state);
        if (vxScene* scene = TracedScene(state))
            scene->AtmosShade(state);
    }
}
} // namespace

namespace
{
// The record of a shadow test made through TraceShadow. The tracer works on it in place, where any
// other caller's record is copied first: a test that meets nothing writes none of its fields but
// those each attempt sets before use (its point, transmission, labels and medium), so it stays as
// fresh as a copy of a fresh record would be, and a test that meets something makes it fresh again.
// One record thus serves every shadow test of a thread in turn. A test run from inside another's
// trace (by a shader that trace runs) gets a record of its own. Plain bytes, so that the thread's
// record needs no constructor and is reached without a lookup call (the library is loaded with the
// program); never destroyed, which the record does not need.
struct vxShadowSlot
{
    alignas(vxIntersection) unsigned char bytes[sizeof(vxIntersection)];
    bool made;
    bool inUse;
};
static_assert(std::is_trivially_destructible_v<vxIntersection>);
thread_local vxShadowSlot shadowSlot __attribute__((tls_model("initial-exec")));

class vxShadowRecord
{
public:
    vxShadowRecord() : m_shared(!shadowSlot.inUse)
    {
        if (!m_shared)
            m_own.emplace();
        else
        {
            if (!shadowSlot.made)
            {
                new (shadowSlot.bytes) vxIntersection();
                shadowSlot.made = true;
            }
            shadowSlot.inUse = true;
        }
    }
    ~vxShadowRecord()
    {
        if (m_shared)
            shadowSlot.inUse = false;
    }
    vxShadowRecord(vxShadowRecord const&) = delete;
    vxShadowRecord& operator=(vxShadowRecord const&) = delete;

    vxIntersection& operator*()
    {
        return m_shared ? *std::launder(reinterpret_cast<vxIntersection*>(shadowSlot.bytes)) : *m_own;
    }

private:
    bool const m_shared;
    std::optional<vxIntersection> m_own;
};

// A shadow test's record made fresh where it lies: assigning a fresh one built it aside first and
// copied it over, some fifty words each way for every test that met something.
void MakeFresh(vxIntersection& record)
{
    std::destroy_at(&record);
    std::construct_at(&record);
}

// One attempt at a ray, inlined into its only caller. A shadow test (kShadow: an opacity kind, not
// internal, no GI ray, its record a vxShadowRecord's) reads nothing but the light let through; its
// record is worked on in place, and one that met something is made fresh again.
template <bool kShadow>
[[gnu::always_inline]] inline vxFCol
TraceAttempt(vxRenderState& state, int kind, vxVector const& from, vxVector const& to, unsigned char internal,
             unsigned char doSurfaces, unsigned char doAtmosphere, vxIntersection& isect, unsigned char giRay,
             bool endsTogether)
{
    bool const opacity = kShadow || IsOpacityKind(kind);
    // A shadow test's caller reads nothing of its record but the light let through: the normal, the
    // dearest of the three fields, is left as it was.
    if (!kShadow && !isect.pointUnread)
        isect.normal = (from - to).Normalized();
    if (state.depth >= state.maxDepth)
    {
        isect.point = to;
        isect.transmission = kBlack;
        return opacity ? kWhite : kBlack;
    }
    isect.transmission = kWhite;
    isect.point = to;

#ifdef __AVX2__
    // In lanes, each made by the operations the vectors make, the lengths' sums in their order: the
    // set-up every ray makes took some ninety instructions a coordinate or a pair at a time.
    __m256d const fromLanes = vxLoadThree(from);
    __m256d const toLanes = vxLoadThree(to);
    // std::sqrt's, without its test for a negative square to set errno.
    auto length = [](__m256d v)
    {
        __m128d const lengthSq = vxLengthSqLow(v);
        return _mm_cvtsd_f64(_mm_sqrt_sd(lengthSq, lengthSq));
    };
    double const d0 =
        state.projection == vxProjectionOrthographic
            ? 1.0
            : std::max(0.001, length(_mm256_sub_pd(fromLanes, vxLoadThree(state.cameraPosition))));
    __m256d const D = _mm256_sub_pd(toLanes, fromLanes);
    double const L = vxGuardedDivisor(length(D));
    double const F = state.footprintPerDistance;
    __m256d const forward = _mm256_mul_pd(D, _mm256_set1_pd(F * 0.001 * d0 / L));
    __m256d offsetB = forward;
    double footprint;
    if (state.rasterisedPass)
    {
        offsetB = _mm256_mul_pd(D, _mm256_set1_pd(-(F * 0.5 * d0 / L)));
        footprint = F * d0;
    }
    else
        footprint = length(forward);
#else
    double const d0 = CameraDistance(state, from);
    vxVector const D = to - from;
    double const L = vxGuardedDivisor(D.Length());
    double const F = state.footprintPerDistance;
    vxVector const forward = D * (F * 0.001 * d0 / L);
    vxVector offsetB = forward;
    double footprint;
    if (state.rasterisedPass)
    {
        offsetB = D * -(F * 0.5 * d0 / L);
        footprint = F * d0;
    }
    else
        footprint = forward.Length();
#endif
    uint32_t& rayCounter = vxRayId[state.thread];
    uint32_t const idA = ++rayCounter;
    uint32_t const idB = ++rayCounter;
    // Left unset for a shadow test, which works on its own record.
    union Working
    {
        Working() {}
        vxIntersection value;
    } working;
    if constexpr (kShadow)
    {
        isect.kind = 0;
        isect.giRay = 0;
    }
    else
        vxCopyBlock<sizeof(vxIntersection)>(&working.value, &isect);
    vxIntersection& record = kShadow ? isect : working.value;
#ifdef __AVX2__
    vxTrace trace(kind, giRay != 0, fromLanes, toLanes, forward, idA, offsetB, idB, record);
#else
    vxTrace trace(kind, giRay != 0, from, to, forward, idA, offsetB, idB, record);
#endif
    trace.best.internal = internal != 0;
    trace.best.footprint = footprint;
    trace.best.medium = state.rasterisedPass && internal ? state.material : nullptr;
    trace.endsTogether = endsTogether;

    vxFCol colour = kBlack;
    try
    {
        {
            // Declared in this order so that the cache is given up before the state is put back.
            vxRayRestore const restore(state);
            vxCacheUse use(state);
            vxScene* scene = doSurfaces ? TracedScene(state) : nullptr;
            if (doSurfaces)
            {
                ++state.depth;
                use.Begin();
                auto const accelerators = [&]() __attribute__((always_inline))
                {
                    if constexpr (kShadow)
                        MeetAccelerators(state, scene, trace, isect);
                    else
                        MeetAcceleratorsApart(state, scene, trace, isect);
                };
                // Any blocker answers a test whose caller reads nothing but the light let through, and
                // blockers found by the accelerators (most shadows fall from plain objects) make the
                // dearer search of the micro-triangles needless. Either order finds a blocker if there
                // is one; the point of the hit, which the order decides, is not read.
                bool const acceleratorsFirst = kShadow || (opacity && isect.anyHit && isect.pointUnread);
                if (acceleratorsFirst)
                    accelerators();
                if (!trace.stop)
                    TraceMicroTriangles<kShadow>(state, trace, isect, d0);
                if (state.sceneCacheAccess)
                    Count(state.sceneCacheAccess->statistics[kStatRays]);
                if (!acceleratorsFirst)
                {
                    if (trace.hit)
                        trace.ShortenRays();
                    accelerators();
                }
            }

            // A hit that names no triangle (a particle whose inflator gives none) has nothing to shade,
            // but it still blocks the segment where it was found.
            if constexpr (!kShadow)
                if (trace.hit && !opacity && (trace.hitTri || trace.hitSceneTri))
                {
                    vxMaterial* hitMaterial = trace.hitTri
                                                  ? trace.hitTri->material
                                                  : trace.hitScene->GetPTriMaterial(*trace.hitSceneTri);
                    ShadeHit(state, trace, hitMaterial, from, doAtmosphere, isect, use);
                    colour = state.finalColour;
                    isect.transmission *= OneMinus(state.finalOpacity);
                }
            if (trace.hit)
                isect.point = trace.end;
        }

        // Without an atmosphere in the scene the atmosphere's ray would add nothing and let all through.
        vxScene const* const atmosphere = doAtmosphere ? TracedScene(state) : nullptr;
        bool const throughAtmosphere = atmosphere && atmosphere->HasAtmosphere();
        if (!opacity)
        {
            if (throughAtmosphere && !trace.hit)
            {
                vxFCol atmosOpacity = kBlack;
                colour = state.AtmosRay(kind, trace.rayA.origin, trace.rayA.End(), &atmosOpacity);
                isect.transmission *= OneMinus(atmosOpacity);
            }
            return colour;
        }
        if (throughAtmosphere && !IsBlack(isect.transmission))
            isect.transmission *=
                OneMinus(state.AtmosRay(kind, trace.rayA.origin, trace.rayA.End(), nullptr));
        vxFCol const blocked = OneMinus(isect.transmission);
        if constexpr (kShadow)
            if (trace.hit)
                MakeFresh(isect);
        return blocked;
    }
    catch (...)
    {
        // The state is back as the ray found it and the cache is free by now.
        vxError("An unknown error occurred in TraceRay");
        throw;
    }
}

// What TraceRay keeps across its attempts. The end points may be fields of the state, which a shaded hit
// changes while its attempt still reads them. An attempt writes only three fields of the record, which
// a failed or second attempt puts back: no copy of the whole record is needed.
template <bool kShadow> struct vxAttemptInputs
{
    vxAttemptInputs(vxVector const& from_, vxVector const& to_, vxIntersection const& record)
        : from(from_), to(to_), normal(record.normal), point(record.point), transmission(record.transmission)
    {
    }
    void PutBack(vxIntersection& record) const
    {
        record.normal = normal;
        record.point = point;
        record.transmission = transmission;
    }

    vxVector const from;
    vxVector const to;
    vxVector const normal;
    vxVector const point;
    vxFCol const transmission;
};

// A shadow test reads its end points only before it traces, and each attempt leaves the state as it
// was, so they are read where they lie; each attempt leaves its record as fresh as it was.
template <> struct vxAttemptInputs<true>
{
    vxAttemptInputs(vxVector const& from_, vxVector const& to_, vxIntersection const&) : from(from_), to(to_)
    {
    }
    void PutBack(vxIntersection&) const {}

    vxVector const& from;
    vxVector const& to;
};

// TraceRay's attempts: a second one when the first filled the subdivision cache.
template <bool kShadow>
[[gnu::always_inline]] inline vxFCol
TraceAttempts(vxRenderState& state, int kind, vxVector const& from, vxVector const& to,
              unsigned char internal, unsigned char doSurfaces, unsigned char doAtmosphere,
              vxIntersection& isect, unsigned char giRay, bool endsTogether = false)
{
    vxAttemptInputs<kShadow> const kept(from, to, isect);
    auto const putBack = [&] { kept.PutBack(isect); };
    // With nothing traced, nothing is seen and nothing blocks.
    vxFCol colour = kBlack;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (attempt > 0)
            putBack();
        if (state.subdivCache && state.subdivCache->AllocationFailed())
            return colour;
        try
        {
            colour = TraceAttempt<kShadow>(state, kind, kept.from, kept.to, internal, doSurfaces,
                                           doAtmosphere, isect, giRay, endsTogether);
        }
        catch (...)
        {
            if constexpr (kShadow)
                MakeFresh(isect);
            putBack();
            throw;
        }
        if (!state.subdivCache || !state.subdivCache->IsFull())
            return colour;
    }
    putBack();
    if (!state.subdivCache->AllocationFailed() && state.sceneCacheAccess && state.sceneCacheAccess->warnOnce)
    {
        vxError(kOverflowWarning);
        state.sceneCacheAccess->warnOnce = false;
    }
    return colour;
}
} // namespace

vxFCol vxRenderState::TraceRay(int kind, vxVector const& from, vxVector const& to, unsigned char internal,
                               unsigned char doSurfaces, unsigned char doAtmosphere, vxIntersection& isect,
                               unsigned char giRay)
{
    return TraceAttempts<false>(*this, kind, from, to, internal, doSurfaces, doAtmosphere, isect, giRay);
}

vxFCol vxRenderState::TraceShadow(vxVector const& from, vxVector const& to, unsigned char doSurfaces,
                                  unsigned char doAtmosphere)
{
    vxShadowRecord record;
    return TraceAttempts<true>(*this, depth <= 0 ? 3 : 1, from, to, 0, doSurfaces, doAtmosphere, *record, 0);
}

vxFCol vxRenderState::TraceHardShadow(vxVector const& from, vxVector const& to, unsigned char doSurfaces,
                                      unsigned char doAtmosphere)
{
    vxShadowRecord record;
    return TraceAttempts<true>(*this, depth <= 0 ? 3 : 1, from, to, 0, doSurfaces, doAtmosphere, *record, 0,
                               true);
}

bool vxRenderState::IntersectRayTriAccelerator(int kind, vxRay& ray, vxScene* scene, vxIntersection& isect,
                                               bool giRay)
{
    vxAcceleratorClient const* client = scene ? scene->GetPTriAcceleratorClient() : nullptr;
    vxBIH const* accelerator = scene ? scene->GetPTriAccelerator() : nullptr;
    if (!client || !accelerator)
        return false;
    isect.kind = kind;
    isect.giRay = giRay;
    return accelerator->IntersectRay(client, ray, isect, this);
}

bool vxRenderState::IntersectRayParticleAccelerator(int kind, vxRay& ray, vxScene* scene,
                                                    vxIntersection& isect)
{
    vxAcceleratorClient const* client = scene ? scene->GetPParticleAcceleratorClient() : nullptr;
    vxBIH const* accelerator = scene ? scene->GetPParticleAccelerator() : nullptr;
    if (!client || !accelerator)
        return false;
    isect.kind = kind;
    return accelerator->IntersectRay(client, ray, isect, this);
}

namespace
{
// Takes a trial hit and ends the ray there, unless an any-hit opacity ray may stop at it. Broken
// geometry can yield points that are not numbers: those are refused.
bool Accept(vxIntersection const& work, int kind, vxRay& ray, vxIntersection& isect)
{
    if (!std::isfinite(work.t) || !IsFinite(work.point))
        return false;
    isect = work;
    if (!(IsOpacityKind(kind) && isect.anyHit))
        ray.EndAt(isect.point);
    return true;
}
} // namespace

bool vxRenderState::IntersectRayTri(unsigned long triHandle, int kind, vxRay& ray, vxScene* scene,
                                    vxIntersection& isect, bool giRay)
{
    vxTri* tri = scene && triHandle <= UINT32_MAX ? scene->GetPTri(uint32_t(triHandle)) : nullptr;
    if (!tri)
        return false;
    vxVector corners[3];
    if (scene->GetPointVecs(*tri, corners, false) != 3)
        return false;

    // The trial record is filled only for a triangle that may be met: most tested ones are missed. Left
    // unset until then, since clearing it would cost as much as the copy.
    union Trial
    {
        Trial() {}
        vxIntersection value;
    } trial;
    vxIntersection& work = trial.value;
    if (scene->AllowsTriSubdivision())
    {
        vxCopyBlock<sizeof(vxIntersection)>(&work, &isect);
        // Without caches or a traced view no micro-triangle can be had, and such a triangle is skipped.
        vxView* view = render ? render->tracedView : nullptr;
        if (!subdivCache || !sceneCacheAccess || !view)
            return false;
        WillChange();
        std::lock_guard<vxCacheMutex> const lock(subdivCache->Mutex());
        vxRenderTri* root = CachedRoot(*this, *subdivCache, *scene, *tri);
        if (!root)
            return false;
        vxTransform<double> const& toWorld = scene->GetTransform();
        vxRay world = toWorld.Ray(ray);
        Count(sceneCacheAccess->statistics[kStatRootTests]);
        if (!root->IntersectRayWithSubdivide(world, kind, work, *this, *view, giRay, root->cached,
                                             sceneCacheAccess, -1))
            return false;
        // The caller's ray is shortened below, from the hit point carried back.
        work.point = toWorld.Inverse().Point(work.point);
    }
    else
    {
        // Both tests must pass. The accelerator hands over triangles whose box the ray nearly always
        // meets, so the box is tried only for a triangle the ray meets.
        vxRayTriHit found;
        if (!vxIntersectRayTri(ray, corners, found) ||
            !CornerBox(corners).IntersectRay(ray, nullptr, nullptr))
            return false;
        vxCopyBlock<sizeof(vxIntersection)>(&work, &isect);
        work.t = found.t;
        work.u = found.u;
        work.v = found.v;
        work.point = found.point;
        work.renderTri = nullptr;
    }
    work.triIndex = triHandle;
    work.scene = scene;
    if (!std::isfinite(work.t) || !IsFinite(work.point))
        return false;

    vxMaterial* cutOut = scene->GetPTriMaterial(*tri);
    if (cutOut && cutOut->SurfaceShadeShader())
    {
        WillChange();
        doEmission = 0;
        doDiffuseColour = 0;
        doSpecular = 0;
        doLighting = 0;
        doAlpha = 0;
        doOpacity = 1;
        finalOpacity = kWhite;
        position = work.point;
        vxVector texture[3];
        TextureCorners(*scene, *tri, texture);
        positionInTexture = Interp(texture, work.u, work.v);
        cutOut->SurfaceShade(*this);
        float const most =
            std::max({std::fabs(finalOpacity.r), std::fabs(finalOpacity.g), std::fabs(finalOpacity.b)});
        // The test is phrased so that an opacity that is not a number lets the ray through.
        if (!(most >= 0.5f))
            return false;
    }
    return Accept(work, kind, ray, isect);
}

bool vxRenderState::IntersectRayParticle(vxParticle* particle, int kind, vxRay& ray, vxIntersection& isect)
{
    vxParticleInflator* inflator = particle ? particle->inflator : nullptr;
    if (!inflator)
        return false;
    vxIntersection work = isect;
    if (!inflator->ParticleBoundingBox(*particle).IntersectRay(ray, nullptr, nullptr))
        return false;
    WillChange();
    if (!inflator->IntersectRay(kind, ray, *this, *particle, work))
        return false;
    return Accept(work, kind, ray, isect);
}

bool vxSegmentClearOfGroupBox(vxTransform<double> const& toWorld, vxBoundingBox const& localBox,
                              vxVector const& from, vxVector const& to)
{
    // A group that is only moved (most are) carries p to p + t: that is taken without the matrix;
    // anything else goes through it.
    vxVector shift;
    vxVector a;
    vxVector b;
    if (vxOnlyMoves(toWorld, shift))
    {
        a = from + shift;
        b = to + shift;
    }
    else
    {
        vxTransform<double> const toLocal = toWorld.Inverse();
        a = toLocal.Point(from);
        b = toLocal.Point(to);
    }
    return vxSegmentClearOfBox(a, b, localBox.min, localBox.max);
}

void vxRenderState::WillChange()
{
    vxRayRestore::KeepAllOf(*this);
}

vxScene* vxTracedScene(vxRenderState const& state)
{
    if (state.render)
        return state.render->scene;
    return state.subdivCache ? state.subdivCache->PScene() : nullptr;
}
