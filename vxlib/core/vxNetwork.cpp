#include "vxlib/core/vxNetwork.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxClassPool.h"

vxNetwork::vxNetwork() = default;

vxNetwork::~vxNetwork()
{
    // By index, and reading each place afresh: a child that died meanwhile has left an empty place.
    for (std::size_t i = 0; i < m_children.size(); ++i)
        if (vxBase* child = m_children[i]; child && !vxClasses.DestroyObject(child))
            child->m_private->parent = nullptr;
    m_children.clear();
}
