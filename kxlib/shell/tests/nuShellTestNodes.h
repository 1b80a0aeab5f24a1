#pragma once

// Small node classes and a window and a listener that record what the project and the core do.

#include "kxlib/shell/nuProjectWindow.h"

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <string>
#include <utility>
#include <vector>

class vxBase;

namespace nuShellTest
{

// "test_plain" (an "enable", an "amount", a node link "link" and a file "file"), "test_renderer" (truth
// "is_render", "master", a camera link "camera"), "test_camera" (truth "is_camera"), "planet" ("centre",
// "radius", a shader link "surface_shader") and "test_displacer" (a shader lifting the position by "amount"
// along the normal), and the built-in classes. Registered once per process.
void RegisterTestClasses();

struct RecordingWindow : nuProjectWindow
{
    void UpdateTitle() override { ++titles; }
    void UpdateFrameField() override { ++frameFields; }
    void UpdateFrameSlider() override { ++sliders; }
    void RestartPreviews() override { ++restarts; }
    vxBase* ActiveRenderNode() override { return active; }
    void SetActiveRenderNode(vxBase* node) override { active = node; }
    vxBase* ActiveShadableObject() override { return shadable; }
    void SetActiveShadableObject(vxBase* node) override { shadable = node; }
    void UpdateProjectViewItemName(vxBase* node) override { renamed = node; }
    void OnChildParamChanged(vxBase* node, long, vxBase*) override { viewChanges.push_back(node); }
    bool ShowProgress(vxString const& text, float, float, bool cancellable) override
    {
        progressText = text.chars;
        progressCancellable = cancellable;
        return progressAnswer;
    }

    int titles = 0;
    int frameFields = 0;
    int sliders = 0;
    int restarts = 0;
    vxBase* active = nullptr;
    vxBase* shadable = nullptr;
    vxBase* renamed = nullptr;
    std::vector<vxBase*> viewChanges;
    std::string progressText;
    bool progressCancellable = false;
    bool progressAnswer = true;
};

// Listens to the core from construction and keeps (id, data) of each message it hears.
class CoreListener : public Brumm::BRMessenger
{
public:
    CoreListener();
    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;

    std::vector<std::pair<unsigned long, void*>> messages;
};

} // namespace nuShellTest
