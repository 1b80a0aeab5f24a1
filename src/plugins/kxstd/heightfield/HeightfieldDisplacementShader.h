#pragma once

#include "src/plugins/kxstd/heightfield/HeightfieldPreviewHandler.h"

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxPreviewHandler.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <mutex>

class vxHeightfield;
class HeightfieldDisplacementShader;

class HeightfieldDisplacement_ViewButton : public vxGuiPushButton
{
public:
    HeightfieldDisplacement_ViewButton();
    void OnClick() override;
};

class HeightfieldDisplacement_PreviewHandler : public HfPreviewHandler<HeightfieldDisplacementShader>
{
public:
    using HfPreviewHandler<HeightfieldDisplacementShader>::HfPreviewHandler;
};

// The earlier form of the heightfield shader, kept so that projects holding it can still be read:
// flat placement only, heights read smoothly, colour always applied. It finds its linked nodes once
// per change of a link and keeps them.
class HeightfieldDisplacementShader : public vxSurfaceShader
{
public:
    HeightfieldDisplacementShader();
    ~HeightfieldDisplacementShader() override;

    long OnCreate() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    void* RequestMember(char const* name) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    vxBoundingBox PreviewBoundingBox();
    vxVector PreviewHandlePosition();

    struct Location
    {
        vxHeightfield* heightfield = nullptr;
        double x = 0.0;
        double y = 0.0;
        double blend = 0.0;
    };
    long LocateOnHeightfield(vxRenderState& state, Location& at);

    vxHeightfieldLink heightfield;
    unsigned char flipX;
    unsigned char flipY;
    unsigned char positionCenter;
    unsigned char positionLowerLeft;
    vx2Vector position;
    vxFCol diffuseColor;
    vxFCol ambientLightColor;
    unsigned char shadeByLight;
    unsigned char shadeByHeight;
    double heightMultiplier;
    unsigned char flattenSurfaceFirst;
    unsigned char addFractalDetail;
    double fractalAmount;
    double fractalScaleAdjust;
    double fractalVariation;
    double fractalRoughness;
    double fractalFlowFactor;
    double borderBlending;
    unsigned char blendByHeightfield;
    vxHeightfieldLink blendingHeightfield;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char fitBlendshaderToThis;
    unsigned char invertBlendshader;

private:
    // The node a link names when it has the truth, looked up again only after the link changed.
    vxBase* Resolved(vxFile& link, vxBase*& member, char const* truth);
    vxHeightfield* ResolvedHeightfield(vxFile& link, vxBase*& member);

    vxDoubleHint m_hintA;
    vxDoubleHint m_hintB;
    HeightfieldDisplacement_ViewButton m_viewButton;
    HeightfieldDisplacement_PreviewHandler* m_previewHandler;

    // Render threads and the preview resolve at once; this keeps the members and the links' change
    // flags consistent. Guards the three members below.
    std::mutex m_resolveLock;
    vxBase* m_heightfield = nullptr;
    vxBase* m_blendingHeightfield = nullptr;
    vxBase* m_blendingShader = nullptr;
};
