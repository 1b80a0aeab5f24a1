#include "vxlib/render/vxRenderState.h"

#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <memory>

namespace
{
// In a rasterised pass cached trees serve secondary rays, which start on the bucket's own surfaces and
// meet a tree again mostly soon after: the example terrain's shadow rays, and the reflections of its
// water, need about 5 % more work from a sixth of the cached pieces they would otherwise pile up, and
// the memory falls fourfold. So the threads of such a pass keep about this much between them, and at
// least the floor each, however large the cache the settings give (which still bounds what one ray
// may fill). A ray-traced pass drops trees only between rows of pixels: its camera rays come back to the
// trees of the rows just traced, and dropping them between rays costs several times over. The trees the
// rows of a bucket keep coming back to take a little under 7 MB a thread whatever the thread count,
// hence the traced floor: at 15 threads (640x480) 6 MB each split 458 k pieces against 194 k at one
// thread, 7 MB each 353 k (7.81 G -> 7.20 G instructions, 14 MB more at the peak), and 8 MB each only
// 313 k for about 15 MB more again. One or two threads keep at most the ceiling. A row of a wide
// bucket near the horizon adds up to half as much again before it ends, and the memory a cache once
// held stays with it unless it gives its row peaks back, so the share is set with room below 150 MB
// for a 640x480 render (8 threads with 3 x 3 anti-aliasing took 151 MB with 96 MB in all). Threads at
// the floor with 3 x 3 anti-aliasing or more do give them back: 15 of them held 157 MB, and 148 MB
// already at 14. With 2 x 2, 15 threads at the floor take 141 MB keeping them; giving them back took
// 131 MB but 6 % more time for the page faults.
constexpr int kKeptMbInAll = 64;
// With one sample a pixel the threads' sample buffers leave room for more: 640x480 at 15 threads took
// 14.81 G instructions instead of 15.05 G, and 131 MB at the peak instead of 116 (8 threads: 14.20 G
// instead of 14.31 G, 124 MB). With 2 x 2 as much would take 138 MB, more than 3 x 3 takes with 64.
constexpr int kKeptMbInAllOneSample = 80;
constexpr int kKeptMbFloor = 2;
constexpr int kTracedKeptMbInAll = 80;
constexpr int kTracedKeptMbFloor = 7;
constexpr int kTracedKeptMbCeiling = 40;
constexpr int kGiveBackFromSamples = 9;
// A rasterised cache with a small share drops only an eighth of it at its keep limit, the trees used
// least recently: dropping half, it held three quarters of its share on average, too little for the
// trees its shadow rays keep coming back to (640x480 at 15 threads, 4 MB each: shadow rays 5.78 G ->
// 5.54 G instructions for 2.4 MB more at the peak; 8 threads 5.12 G -> 5.04 G). A larger share holds
// them anyway, and there the eight times as many walks of the cache only add work (one thread's 64 MB:
// 13.37 G -> 13.41 G in all). Eight threads' shares of one sample's 80 MB count as small too.
constexpr int kSmallShareMb = 10;
constexpr int64_t kDroppedPart = 8;
// A rasterised cache that keeps more trees makes its rows' radii grow faster at each gathering: wider
// rows are gathered less often, and the pieces they list stay in the cache for the rays that reuse
// them. 640x480, one thread with its share set (instructions, widening 0.3 / 0.4 / 0.5): 5 MB
// 11.64 / 11.68 / - G, 10 MB 11.29 / 11.28 / 11.31 G, 20 MB 11.12 / 11.09 / 11.10 G, 40 MB
// 11.00 / 10.95 / 10.94 G, 80 MB 10.95 / 10.90 / 10.89 G. Traced rows keep the narrowest.
constexpr double kWidenOnGather[3] = {0.3, 0.4, 0.5};
constexpr int kWiderFromMb[2] = {8, 32};

double WidenOnGather(int shareMb)
{
    return kWidenOnGather[shareMb >= kWiderFromMb[1] ? 2 : shareMb >= kWiderFromMb[0] ? 1 : 0];
}

bool IsBlack(vxFCol const& c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}
} // namespace

long vxRenderState::Init(bool makeCaches)
{
    if (initialised)
        return 1;
    initialised = 1;
    if (makeCaches && render)
        ForkSceneCache();
    ForkDispCache();
    ForkRand();
    vxScene const* scene = render ? render->scene : nullptr;
    sceneLightCount = scene ? scene->NumLights() : 0;
    lightCount = sceneLightCount;
    MakeIrradianceCaches();
    AllocAndInitKnownLights();
    CountLights();
    return 1;
}

void vxRenderState::ForkSceneCache()
{
    FreeSceneCaches();
    // Without a render there is no scene to cache; the source's caches belong to its own thread.
    if (!render)
        return;
    int const threads = std::max(1, render->cacheThreads);
    int const megabytes = render->subdivCacheMb / threads;
    subdivCache = new vxSubdivCache(render->scene, megabytes, render->preallocateSubdivCache);
    // A state's cache serves its own thread alone; the thread that made the state frees it only
    // after that thread's end.
    subdivCache->KeepToOneThread();
    // Shared out between the threads that run: those beyond the machine's cores get no state.
    int const running = render->shared ? std::clamp(render->shared->runnableBuckets, 1, threads) : threads;
    int const share =
        render->rayTracedPass
            ? std::clamp(kTracedKeptMbInAll / running, kTracedKeptMbFloor, kTracedKeptMbCeiling)
            : std::max(kKeptMbFloor,
                       (render->samplesX * render->samplesY <= 1 ? kKeptMbInAllOneSample : kKeptMbInAll) /
                           running);
    int64_t const kept = vxSubdivCache::CapacityFor(share);
    // Threads kept at the floor hold more than the share between them already, and from 3 x 3
    // anti-aliasing on their sample buffers take 1.4 MB each too, so their caches give back what a row
    // piles up above the limit (which costs page faults: with fewer samples they stay well below
    // 150 MB without).
    if (render->rayTracedPass)
        subdivCache->SetRowKeepLimit(kept, kTracedKeptMbInAll / running < kTracedKeptMbFloor &&
                                               render->samplesX * render->samplesY >= kGiveBackFromSamples);
    else
        subdivCache->SetKeepLimit(kept, share <= kSmallShareMb ? kept - kept / kDroppedPart : kept / 2);
    ownsSubdivCache = 1;
    sceneCacheAccess = new vxSceneCacheAccess(subdivCache, this);
    ownsSceneCacheAccess = 1;
    if (!render->rayTracedPass)
        sceneCacheAccess->widenOnGather = WidenOnGather(share);
}

void vxRenderState::FreeSceneCaches()
{
    // The ray cache first: clearing its rows unpins the micro-triangles of the subdivision cache.
    Drop(sceneCacheAccess, ownsSceneCacheAccess);
    Drop(subdivCache, ownsSubdivCache);
}

void vxRenderState::ForkDispCache()
{
    Drop(midPointTable, ownsMidPointTable);
    // Every entry invalid.
    midPointTable = vxMidPointTable::MakeEmpty();
    ownsMidPointTable = 1;
}

void vxRenderState::DropDispCache()
{
    Drop(midPointTable, ownsMidPointTable);
}

void vxRenderState::ForkLightStates()
{
    AllocAndInitKnownLights();
}

void vxRenderState::CountLights()
{
    plainLightCount = 0;
    enviroLightCount = 0;
    enviroAtmosLightCount = 0;
    vxScene* scene = render ? render->scene : nullptr;
    for (int j = 0; j < lightCount; ++j)
    {
        // Entries past the scene's lights have no light, and count as plain.
        vxLight const* light = scene && j < sceneLightCount ? scene->GetPLight(uint32_t(j) + 1) : nullptr;
        if (!light || !light->IsEnviroLight())
        {
            ++plainLightCount;
            continue;
        }
        if (!IsBlack(light->Col()))
            ++enviroLightCount;
        if (!IsBlack(light->ColInAtmosphere()))
            ++enviroAtmosLightCount;
    }
}
