/*
 * Builds a small piece of test geometry by adding three points, then a triangle that refers to
 * them by the handles just returned.
 */
#pragma once

#include "vxlib/scene/vxScene.h"

#include <cstdint>

// A triangle of three new points; its handle.
inline uint32_t vxAddTestTriangle(vxScene& scene, vxVector const& a, vxVector const& b, vxVector const& c,
                                  uint32_t material = 0)
{
    uint32_t const p0 = scene.AddPoint(a);
    uint32_t const p1 = scene.AddPoint(b);
    uint32_t const p2 = scene.AddPoint(c);
    return scene.AddTri(vxTri(p0, p1, p2, material));
}
