#pragma once

#include "kxlib/nodes/nuSceneMaker.h"
#include "kxlib/preview/nuPreviewHandler.h"

// A positioned marker without geometry: other nodes link to it or read its position.
class nuNullNode : public nuSceneMaker, public nuPreviewHandler
{
public:
    nuNullNode();
    ~nuNullNode() override;

    long OnFirstCreate() override;
    vxPreviewHandler* PreviewHandler() override;
    long Make(vxScene& scene, Context context) override;

    vxBoundingBox BoundingBoxL() override;
    vxVector HandlePositionL() override;
    void MoveHandlePositionT(vxVector const& move, vxBase* who) override;
    bool IsPreviewEnabled() override;

    vxVector position;
    vxVector rotation;
};
