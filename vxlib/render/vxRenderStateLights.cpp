/*
 * Makes, resets and frees what a render state keeps for its lights: the light states, the
 * irradiance cache of each light and one more for the atmosphere. The arrays are sized by
 * lightCount, which the loops use again as their bound, so the count must be settled before the
 * arrays are made and must not grow while they live. One ownership flag for each group decides
 * whether freeing deletes the objects or merely forgets the pointers.
 */
#include "vxlib/render/vxRenderState.h"

#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxScene.h"

#include <memory>

namespace
{
// Every irradiance cache spans the same world cube.
vxVector const kCacheOrigin(-1e8, -1e8, -1e8);
vxVector const kCacheSize(2e8, 2e8, 2e8);
} // namespace

// Entries past the scene's lights stay as constructed. The scene numbers its lights from 1, so
// entry 0 takes light 1.
void vxRenderState::AllocAndInitKnownLights()
{
    FreeLightStates();
    if (lightCount <= 0)
        return;
    // Held here until the Init calls are done, so one that throws leaks nothing and lightStates
    // stays null.
    auto states = std::make_unique<vxLightState[]>(std::size_t(lightCount));
    vxScene* scene = render ? render->scene : nullptr;
    for (int j = 0; j < sceneLightCount && j < lightCount; ++j)
        states[std::size_t(j)].Init(this, j, scene ? scene->GetPLight(uint32_t(j) + 1) : nullptr);
    lightStates = states.release();
    ownsLightStates = 1;
}

void vxRenderState::RestartLightRandoms(uint32_t start)
{
    for (int j = 0; lightStates && j < lightCount; ++j)
        lightStates[j].RestartRandom(start);
}

void vxRenderState::CommitIrradianceSamples()
{
    for (int j = 0; lightIrradianceCaches && j < lightCount; ++j)
        if (vxIrradianceCache* cache = lightIrradianceCaches[j].Cache())
            cache->CommitPending();
    if (atmosIrradianceCache)
        atmosIrradianceCache->CommitPending();
}

void vxRenderState::FreeLightStates()
{
    if (ownsLightStates)
        delete[] lightStates;
    lightStates = nullptr;
    ownsLightStates = 0;
}

void vxRenderState::MakeIrradianceCaches()
{
    // Must run before the flag below is set, or caches borrowed from another state would be
    // deleted.
    FreeIrradianceCaches();
    // Owned from here on, also by a copy initialised on its own, so that they are freed exactly once.
    ownsIrradianceCaches = 1;
    auto atmos = std::make_unique<vxIrradianceCache>();
    atmos->Init(this, kCacheOrigin, kCacheSize, true, 0.1f);
    atmosIrradianceCache = atmos.release();
    if (lightCount <= 0)
        return;
    auto perLight = std::make_unique<vxLightIrradianceCache[]>(std::size_t(lightCount));
    for (int j = 0; j < lightCount; ++j)
        perLight[std::size_t(j)].Init(this, kCacheOrigin, kCacheSize);
    lightIrradianceCaches = perLight.release();
}

void vxRenderState::FreeIrradianceCaches()
{
    if (ownsIrradianceCaches)
    {
        delete[] lightIrradianceCaches;
        delete atmosIrradianceCache;
    }
    lightIrradianceCaches = nullptr;
    atmosIrradianceCache = nullptr;
}
