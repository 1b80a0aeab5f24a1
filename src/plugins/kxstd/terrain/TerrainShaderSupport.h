#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/scene/vxShader.h"

#include <cstdint>

// The shader a link names, or none when it names nothing or a node that is not a shader. Links only
// change on the main thread, so render threads may resolve them at every call.
inline vxShader* kxLinkedShader(vxFile const& link)
{
    return vxAsShader(link.LinkedNode(true));
}

// What a blend by a linked shader reads: that shader's shading, while the blend is on.
inline uint32_t kxBlendReads(bool blendByShader, vxFile const& blendingShader)
{
    return blendByShader ? vxShadingReadsOf(kxLinkedShader(blendingShader)) : 0u;
}

// Every shader of the chain runs its input's displacement before its own.
inline void kxDisplaceInput(vxShader& shader, vxRenderState& state)
{
    if (vxShader* input = shader.InputShader())
        input->Displace(state);
}

inline void kxShadeInput(vxShader& shader, vxRenderState& state)
{
    if (vxShader* input = shader.InputShader())
        input->Shade(state);
}

// Luminance with the weights the shaders use everywhere, in single precision.
inline float kxLuminance(float r, float g, float b)
{
    return 0.2125f * r + 0.7152f * g + 0.0724f * b;
}
