#include "vxlib/render/vxRenderState.h"

#include "vxlib/scene/vxShader.h"

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);
} // namespace

vxFCol vxRenderState::CallShaderCd(vxShader* shader, vxVector const* texturePosition,
                                   vxVector const* normalIn)
{
    vxRenderStateRestore const restore(*this);
    emittedColour = kBlack;
    diffuseColour = kBlack;
    specularColour = kBlack;
    finalColour = kBlack;
    finalOpacity = kBlack;
    finalAlpha = kWhite;
    doDiffuseColour = 1;
    doEmission = 0;
    doSpecular = 0;
    doLighting = 0;
    doOpacity = 0;
    doAlpha = 0;
    if (texturePosition)
        positionInTexture = *texturePosition;
    if (normalIn)
    {
        normal = *normalIn;
        normalInGeometry = *normalIn;
        normalInTexture = *normalIn;
    }
    shader->Shade(*this);
    // The result is taken before the restore runs.
    return diffuseColour;
}

vxVector vxRenderState::CallDisplacementOnPlane(vxShader* shader, vxVector const* p, vxVector const* normalIn)
{
    vxRenderStateRestore const restore(*this);
    if (p)
    {
        position = *p;
        positionInGeometry = *p;
        positionInTexture = *p;
    }
    vxVector const up = normalIn ? *normalIn : vxVector(0.0, 1.0, 0.0);
    normal = up;
    normalInGeometry = up;
    normalInTexture = up;
    shader->Displace(*this);
    return position;
}
