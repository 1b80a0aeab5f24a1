#pragma once

// The shader's private record. Only the shader bases' own sources include this header.

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxVector.h"

#include <memory>
#include <mutex>

class vxAtmosList;

struct vxShaderPrivate
{
    // Guards atmosList only.
    std::mutex lock;
    vxShaderLink input;
    long inputIndex = -1;
    unsigned char enable = 1;
    unsigned char usePreviewPatchSize = 0;
    vx2Vector previewPatchSize{1000.0, 1000.0};
    // Atmosphere shaders only: the list of this shader alone, made on first shading. Shared, so that
    // a render thread still integrating with a dropped list keeps it alive until it is done.
    std::shared_ptr<vxAtmosList> atmosList;
};
