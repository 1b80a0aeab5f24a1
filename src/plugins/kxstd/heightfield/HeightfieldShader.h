#pragma once

#include "src/plugins/kxstd/heightfield/HeightfieldPreviewHandler.h"

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxPreviewHandler.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxHeightfield.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

class HeightfieldShader;

class HeightfieldShader_ViewButton : public vxGuiPushButton
{
public:
    HeightfieldShader_ViewButton();
    void OnClick() override;
};

class HeightfieldShader_PreviewHandler : public HfPreviewHandler<HeightfieldShader>
{
public:
    using HfPreviewHandler<HeightfieldShader>::HfPreviewHandler;
};

// Raises the points the renderer displaces by the height a linked heightfield has under them, placed
// flat in the world or by latitude and longitude on the planet being shaded.
class HeightfieldShader : public vxSurfaceShader
{
public:
    HeightfieldShader();
    ~HeightfieldShader() override;

    long OnCreate() override;
    long OnFirstCreate() override;
    vxPreviewHandler* PreviewHandler() override;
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
    // The linked heightfield when heightfield data is present, else none.
    vxHeightfield* LinkedHeightfield() const;

    // Where a point lies on the heightfield and how strongly the shader acts there; the chain and the
    // place only once the blend is not 0.
    struct Location
    {
        vxHeightfield* heightfield = nullptr;
        // The heightfield's chain, as the render pass found it.
        vxHeightfieldChain const* chain = nullptr;
        double x = 0.0;
        double y = 0.0;
        double blend = 0.0;
    };
    long LocateOnHeightfield(vxRenderState& state, Location& at);

    vxHeightfieldLink heightfield;
    unsigned char flipX;
    unsigned char flipY;
    unsigned char positionCentre;
    unsigned char positionLowerLeft;
    unsigned char positionUpperLeft;
    vx2Vector position;
    unsigned char applyColourAndShade;
    vxFCol diffuseColour;
    vxFCol ambientLightColour;
    unsigned char shadeByLight;
    unsigned char shadeByHeight;
    double heightMultiplier;
    unsigned char flattenSurfaceFirst;
    long interpolationMethod;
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
    // What every point of a render pass finds the same: the input, the switch, the linked nodes and the
    // heightfield's chain. Links change only on the main thread and a chain holds while a render runs,
    // so a thread slot keeps them for the pass that found them.
    struct PassLinks;
    // The state's slot, with its input and switch for the state's pass, found on the pass's first point.
    inline PassLinks& InputFor(vxRenderState const& state);
    // The slot's linked nodes and chain for the state's pass; false while a link fails or the
    // heightfield cannot be operated, which is asked again at the next point.
    [[gnu::noinline]] bool FindLinks(vxRenderState& state, PassLinks& links);
    // LocateOnHeightfield, inline in Displace and Shade, which ask it at every point.
    inline long Locate(vxRenderState& state, PassLinks& links, Location& at);
    // Planet placement's grid coordinates; false when no planet is being shaded.
    bool PlanetCoordinates(vxVector const& p, double const* corners, double nx, double ny, double& x,
                           double& y);

    vxDoubleHint m_hintA;
    vxDoubleHint m_hintB;
    vxIntHint m_methodHint;
    HeightfieldShader_ViewButton m_viewButton;
    HeightfieldShader_PreviewHandler* m_previewHandler;
    // One per thread slot, each read and written only by the state that holds the slot.
    std::unique_ptr<PassLinks[]> m_passLinks;
};

// The heightfield a link names, or none when it names nothing or a node that is not a heightfield.
vxHeightfield* kxLinkedHeightfield(vxFile const& link);
