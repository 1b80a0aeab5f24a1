#pragma once

#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxPreviewHandler.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/core/vxVector.h"

class vxBase;

// The handle a node offers the 3D preview: a box and a point in the node's local space, placed by
// Transform(), that the preview draws and lets the user drag. The drawing and picking operations join
// this interface with the 3D preview itself.
class nuPreviewHandler : public vxPreviewHandler
{
public:
    nuPreviewHandler();
    ~nuPreviewHandler() override;

    bool IsHighlighted() const { return m_highlighted; }
    bool IsSelected() const { return m_selected; }

    virtual vxTransform<double> Transform();
    virtual vxBoundingBox BoundingBoxL() = 0;
    virtual vxVector HandlePositionL() = 0;
    // The preview passes the translation to apply, not a position.
    virtual void MoveHandlePositionT(vxVector const& move, vxBase* who) = 0;
    virtual bool IsPreviewEnabled() = 0;

protected:
    bool m_highlighted = false;
    bool m_selected = false;
};
