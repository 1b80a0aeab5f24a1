#pragma once

#include "vxlib/core/vxString.h"

class vxBase;
class nuRenderViewManip;
class nuSeeView;
class nuHfChainView;
namespace Brumm
{
class BRWindow;
}

// What the project asks of the window that owns it. The main window implements it; each operation's
// default is what the project does without a window, so a window overrides only what it has.
class nuProjectWindow
{
public:
    virtual ~nuProjectWindow();

    virtual void UpdateTitle() {}
    virtual void UpdateFrameField() {}
    virtual void UpdateFrameSlider() {}
    virtual void RestartPreviews() {}

    virtual vxBase* ActiveRenderNode() { return nullptr; }
    virtual void SetActiveRenderNode(vxBase*) {}
    virtual vxBase* ActiveShadableObject() { return nullptr; }
    virtual void SetActiveShadableObject(vxBase*) {}

    virtual long OpenParamView(vxBase*, bool /*floating*/, Brumm::BRWindow* /*owner*/) { return 0; }
    virtual nuRenderViewManip* RenderView() { return nullptr; }
    virtual nuRenderViewManip* OpenRenderView() { return nullptr; }
    virtual nuSeeView* SeeView() { return nullptr; }
    virtual nuSeeView* OpenSeeView() { return nullptr; }
    virtual void OpenHfView(vxBase*) {}
    virtual nuHfChainView* OpenHfChainView(vxBase*) { return nullptr; }

    virtual void UpdateProjectViews() {}
    virtual void UpdateProjectViewItemName(vxBase*) {}
    virtual void AddProjectViewItem(vxBase*) {}
    virtual void RemoveProjectViewItem(vxBase*) {}
    // Passes a node's parameter change on to the project list views.
    virtual void OnChildParamChanged(vxBase* /*node*/, long /*index*/, vxBase* /*who*/) {}

    // False when the user asked to stop.
    virtual bool ShowProgress(vxString const& /*text*/, float /*fraction*/, float /*ignored*/,
                              bool /*cancellable*/)
    {
        return true;
    }
};
