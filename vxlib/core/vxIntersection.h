#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/core/vxVector.h"

#include <cstdint>

class vxRenderTri;
class vxScene;
class vxMaterial;

// Hit record of the ray tracer. A fresh record has an identity transform, full transmission, no hit
// piece and anyHit set; the values the tracer always writes before reading start out zero.
struct vxIntersection
{
    vxTransform<double> transform;
    vxVector point{0, 0, 0};
    vxVector normal{0, 0, 0};
    double t = 0;
    double u = 0;
    double v = 0;
    vxFCol transmission{1.0f, 1.0f, 1.0f};
    vxRenderTri* renderTri = nullptr;
    unsigned long triIndex = 0;
    vxScene* scene = nullptr;
    int kind = 0;
    uint8_t anyHit = 1;
    uint8_t giRay = 0;
    uint8_t internal = 0;
    // Set by a caller that reads nothing of the record but its transmission (a shadow test): the
    // tracer may then stop at whichever blocker it finds first.
    uint8_t pointUnread = 0;
    double footprint = 0;
    vxMaterial* medium = nullptr;
};
