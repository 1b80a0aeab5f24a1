/*
 * Declares a node that is both a scene maker and its own preview handler, so the light and its
 * handle share one set of parameters.
 */
#pragma once

#include "kxlib/nodes/nuLightSwitches.h"
#include "kxlib/nodes/nuSceneMaker.h"
#include "kxlib/nodes/nuSceneShaders.h"
#include "kxlib/preview/nuPreviewHandler.h"

#include "vxlib/core/vxHints.h"

#include <memory>
#include <vector>

class vxView;

// A point light of finite radius, with an optional visible sphere of that radius, constant-coloured
// as bright as the light is strong.
class LightSourceMaker : public nuSceneMaker, public nuPreviewHandler
{
public:
    LightSourceMaker();
    ~LightSourceMaker() override;

    long OnCreate() override;
    vxPreviewHandler* PreviewHandler() override;
    long Make(vxScene& scene, Context context) override;

    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    // The view of the latest Make, null before the first. The node keeps ownership.
    vxView* LatestView() const;
    nuSceneShaders& ObjectShaders() { return m_objectShaders; }

    // The parameters are given the addresses of these hints, so they live as long as the node.
    vxDoubleHint radiusHint;
    vxDoubleHint strengthHint;

    vxVector sourceCentre;
    double sourceRadius;
    vxVector rotate;
    nuLightSwitches switches;
    unsigned char visibleObject;

private:
    // Grows with each Make and is never trimmed here, since lights of earlier scenes may still
    // point to their views.
    std::vector<std::unique_ptr<vxView>> m_views;
    nuSceneShaders m_objectShaders;
};
