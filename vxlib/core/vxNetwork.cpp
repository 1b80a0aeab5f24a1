#include "vxlib/core/vxNetwork.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxClassPool.h"

vxNetwork::vxNetwork() = default;

vxNetwork::~vxNetwork()
{
    for (vxBase* child : m_children)
        if (!vxClasses.DestroyObject(child))
            child->m_private->parent = nullptr;
    m_children.clear();
}
