#pragma once

#include "vxlib/core/vxBase.h"

#include <vector>

// The children list of a node. A node itself, but never registered, named or placed in a tree.
class vxNetwork : public vxBase
{
public:
    static constexpr long kMaxChildren = 65536;

    vxNetwork();
    // Destroys the children in place order through the class pool; a child the pool refuses is
    // left alive as a root.
    ~vxNetwork() override;

private:
    friend class vxBase;
    std::vector<vxBase*> m_children;
};
