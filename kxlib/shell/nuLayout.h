#pragma once

#include "vxlib/core/vxStack.h"

class vxBase;
class nuProject;
class nuProjectWindow;

// What one of the main window's layouts shows: its views, the node whose parameters it shows, the
// options of its 3D preview and the groups its network view has visited. The index is also the kind of
// project list the layout shows (0 hierarchy, 1 atmosphere, 2 cameras, 3 lighting, 4 renderers,
// 5 shaders, 6 terrain, 7 water, 8 objects, 9 node network; 10 to 15 none).
class nuLayout
{
public:
    static constexpr unsigned kNumLayouts = 16;
    static constexpr unsigned kNodeNetworkLayout = 9;
    static constexpr long kHistoryCapacity = 128;

    nuLayout(nuProjectWindow* window, nuProject* project, unsigned index);
    virtual ~nuLayout();
    nuLayout(nuLayout const&) = delete;
    nuLayout& operator=(nuLayout const&) = delete;

    unsigned Index() const { return m_index; }
    nuProjectWindow* Window() const { return m_window; }
    nuProject* Project() const { return m_project; }

    vxBase* Node() const { return m_node; }
    void SetNode(vxBase* node) { m_node = node; }
    // The node is going: the layout no longer shows it and its history no longer leads to it.
    void ForgetNode(vxBase* node);

    bool IsSeeViewShown() const { return m_showsSeeView; }
    void SetIsSeeViewShown(bool shown) { m_showsSeeView = shown; }
    bool IsNetworkViewShown() const { return m_showsNetworkView; }
    void SetIsNetworkViewShown(bool shown) { m_showsNetworkView = shown; }
    bool IsPreviewShadersEnabled() const { return m_previewShaders; }
    void SetIsPreviewShadersEnabled(bool enabled) { m_previewShaders = enabled; }
    bool IsPreviewAtmosphereEnabled() const { return m_previewAtmosphere; }
    void SetIsPreviewAtmosphereEnabled(bool enabled) { m_previewAtmosphere = enabled; }
    bool IsPreviewLightingEnabled() const { return m_previewLighting; }
    void SetIsPreviewLightingEnabled(bool enabled) { m_previewLighting = enabled; }

    // The groups the network view left, for its Back command.
    vxStack* NetworkHistory() { return &m_history; }
    // The group a network view opens when no node is current: the project for the node network layout.
    vxBase* DefaultNetworkGroup() const;
    // The node network layout always shows its network view, also when it started without one.
    void Activate();

private:
    nuProjectWindow* m_window;
    nuProject* m_project;
    unsigned m_index;
    vxBase* m_node = nullptr;
    vxStack m_history;
    bool m_showsSeeView;
    bool m_showsNetworkView;
    bool m_previewShaders = true;
    bool m_previewAtmosphere = true;
    bool m_previewLighting = true;
};
