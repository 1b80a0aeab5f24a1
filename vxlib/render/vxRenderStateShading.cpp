#include "vxlib/render/vxRenderState.h"

#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// The scene whose atmospheres act on rays: the render's, or for a state made without a renderer the
// one its subdivision cache serves, as for tracing.
vxScene* AtmosphereScene(vxRenderState const& state)
{
    if (state.render)
        return state.render->scene;
    return state.subdivCache ? state.subdivCache->PScene() : nullptr;
}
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

vxFCol vxRenderState::AtmosRay(int kind, vxVector const& from, vxVector const& to, vxFCol* opacity)
{
    bool const opacityOnly = kind > 0 && kind % 2 == 1;
    if (depth >= maxDepth)
    {
        if (opacity)
            *opacity = kWhite;
        return opacityOnly ? kWhite : kBlack;
    }
    vxVector const start = from;
    vxVector const end = to;
    vxFCol seenOpacity;
    vxFCol seenColour;
    {
        vxRenderStateRestore const restore(*this);
        ++depth;
        rayOrigin = start;
        positionInGeometry = end;
        position = end;
        normalInGeometry = (start - end).Normalized();
        normal = normalInGeometry;
        emittedColour = kBlack;
        diffuseColour = kBlack;
        specularColour = kBlack;
        finalColour = kBlack;
        finalOpacity = kBlack;
        finalAlpha = kBlack;
        unsigned char const colours = opacityOnly ? 0 : 1;
        doEmission = colours;
        doDiffuseColour = colours;
        doSpecular = colours;
        doLighting = colours;
        doOpacity = 1;
        doAlpha = colours;
        if (vxScene* scene = AtmosphereScene(*this))
            scene->AtmosShade(*this);
        seenOpacity = finalOpacity;
        seenColour = finalColour;
    }
    // Written after the restore: the pointer may name a field of this state.
    if (opacity)
        *opacity = seenOpacity;
    return opacityOnly ? seenOpacity : seenColour;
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
