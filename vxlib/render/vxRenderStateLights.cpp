#include "vxlib/render/vxRenderState.h"

#include "vxlib/scene/vxIrradianceCache.h"

#include <memory>

namespace
{
// Every irradiance cache spans the same world cube.
vxVector const kCacheOrigin(-1e8, -1e8, -1e8);
vxVector const kCacheSize(2e8, 2e8, 2e8);
} // namespace

// The light states are declared but have no bodies yet; they are made and freed here once they have.
// Until then a state holds none: lightStates stays null, while lightCount still counts the scene's
// lights.
void vxRenderState::AllocAndInitKnownLights()
{
    FreeLightStates();
}

void vxRenderState::FreeLightStates()
{
    lightStates = nullptr;
    ownsLightStates = 0;
}

void vxRenderState::MakeIrradianceCaches()
{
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
