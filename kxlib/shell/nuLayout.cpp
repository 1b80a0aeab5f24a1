/*
 * Sets a layout's starting views and preview options from its index and the startup switches, and
 * drops nodes that are going away.
 */
#include "kxlib/shell/nuLayout.h"

#include "kxlib/shell/nuProject.h"
#include "kxlib/shell/nuStartup.h"

nuLayout::nuLayout(nuProjectWindow* window, nuProject* project, unsigned index)
    : m_window(window), m_project(project), m_index(index), m_history(kHistoryCapacity),
      m_showsSeeView(g3DPreviewEnabled != 0), m_showsNetworkView(gNetworkViewEnabled != 0)
{
    // The cases only turn options off; the node network layout starts without the 3D preview
    // whatever g3DPreviewEnabled says.
    switch (index)
    {
    case 2: // cameras
    case 6: // terrain
        m_previewAtmosphere = false;
        m_previewLighting = false;
        break;
    case 5: // shaders
        m_previewAtmosphere = false;
        break;
    case kNodeNetworkLayout:
        m_showsSeeView = false;
        break;
    default:
        break;
    }
}

nuLayout::~nuLayout() = default;

void nuLayout::ForgetNode(vxBase* node)
{
    if (!node)
        return;
    if (m_node == node)
        m_node = nullptr;
    // Done even when the node is not the current one, since it may have been visited earlier.
    m_history.Remove(node);
}

vxBase* nuLayout::DefaultNetworkGroup() const
{
    return m_index == kNodeNetworkLayout ? m_project : nullptr;
}

void nuLayout::Activate()
{
    if (m_index == kNodeNetworkLayout)
        m_showsNetworkView = true;
}
