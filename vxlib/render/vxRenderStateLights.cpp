#include "vxlib/render/vxRenderState.h"

// The light states and the irradiance caches are declared but have no bodies yet; they are made and
// freed here once they have. Until then a state holds none of them: lightStates and both irradiance
// cache pointers stay null, while lightCount still counts the scene's lights.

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
}

void vxRenderState::FreeIrradianceCaches()
{
    lightIrradianceCaches = nullptr;
    atmosIrradianceCache = nullptr;
}
