#pragma once

#include <cstdint>

// How a view maps the world onto its image. The render state keeps a copy of its render's mode.
enum vxProjectionMode : int32_t
{
    vxProjectionPerspective = 0,
    // Every distance from the camera counts as 1.
    vxProjectionOrthographic = 1,
    vxProjectionHemispherical = 2,
};
