#pragma once

#include "kxlib/nodes/nuLightSwitches.h"
#include "kxlib/nodes/nuSceneShaders.h"
#include "kxlib/preview/nuPreviewHandler.h"

#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxSceneMaker.h"

#include <memory>
#include <vector>

class vxView;

// A distant directional light aimed by heading and elevation, with an optional visible sun disc: a
// large constant-coloured sphere far out in the sun's direction, as bright as the light is strong.
class SunlightMaker : public vxSceneMaker, public nuPreviewHandler
{
public:
    SunlightMaker();
    ~SunlightMaker() override;

    long OnCreate() override;
    vxPreviewHandler* PreviewHandler() override;
    using vxBase::SetParamFromString;
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    long Make(vxScene& scene, Context context) override;

    vxTransform<double> Transform() override;
    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    // Unit vector from the scene towards the sun.
    vxVector SunDirection() const;
    // The view of the latest build's light; none before the first.
    vxView* LatestView() const;
    nuSceneShaders& DiscShaders() { return m_discShaders; }

    vxDoubleHint headingHint;
    vxDoubleHint elevationHint;
    vxDoubleHint strengthHint;
    vxDoubleHint diameterHint;

    double heading;
    double elevation;
    nuLightSwitches switches;
    double softShadowDiameter;
    unsigned char visibleDisc;
    double angularDiameter;

private:
    // Every build's view: a scene built earlier may still be rendering with its light's view.
    std::vector<std::unique_ptr<vxView>> m_views;
    nuSceneShaders m_discShaders;
};
