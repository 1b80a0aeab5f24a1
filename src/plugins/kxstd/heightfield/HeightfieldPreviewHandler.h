#pragma once

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxBoundingBox.h"
#include "vxlib/core/vxPreviewHandler.h"
#include "vxlib/core/vxVector.h"

// The 3D preview's handle of a heightfield shader: the heightfield's box, moved by dragging its centre
// over the ground, which changes the shader's "position".
template <class Shader> class HfPreviewHandler : public vxPreviewHandler
{
public:
    explicit HfPreviewHandler(Shader* shader) : m_shader(shader) {}

    vxBoundingBox BoundingBoxL() { return m_shader->PreviewBoundingBox(); }
    vxVector HandlePositionL() { return m_shader->PreviewHandlePosition(); }
    void MoveHandlePositionT(vxVector const& d, vxBase* who)
    {
        m_shader->SetParam("position", vx2Vector(m_shader->position.x + d.x, m_shader->position.y + d.z), who);
    }
    bool IsPreviewActive() { return m_shader->IsEnabled(); }

private:
    Shader* m_shader;
};
