#pragma once

#include "kxlib/shell/nuProjectWindow.h"

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRWindow.h"
#include "vxlib/core/vxString.h"

#include <string>

namespace Brumm
{
class BRTimer;
}

class nuProgressReport;
class nuProject;

// The application's one main window: it owns the project, drives the active render node from its
// render tick, shows progress reports and keeps the title in step with the document. Run hidden (a
// command-line render, "-hide", "-exit") it places nothing and creates no view, so nothing needs a
// display. Main thread only.
class nuApplicationWindow : public Brumm::BRMainWindow, public nuProjectWindow
{
public:
    // The message the render tick timer sends.
    static constexpr unsigned long kTimerFiredMessage = 4;

    nuApplicationWindow(Brumm::BRCommander* commander, Brumm::BRWindowType type, unsigned long attributes,
                        Brumm::BRRect const& bounds, std::string const& title);
    ~nuApplicationWindow() override;

    // The application's main window when it is one of these, else null.
    static nuApplicationWindow* Get();
    static Brumm::BRMessenger* GetCore();

    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;
    void Setup() override;
    bool CanClose() override;

    nuProject* Project() const { return project; }
    // Replaces the project by the one in the file; 1 when the file was read. An empty path keeps
    // the current project.
    long OpenProjectFile(vxString const& path);
    // True when no render runs, or the user agreed to stop it (then it is aborted).
    bool ConfirmStopRendering(std::string const& action);

    void SetViewUpdatesSuspended(bool on);
    bool ViewUpdatesSuspended() const { return viewUpdatesSuspended; }

    // One step of the active render node; re-arms its own timer.
    void RenderTick();
    Brumm::BRTimer* RenderTimer() const { return renderTimer; }
    nuProgressReport* ProgressWindow() const { return progressWindow; }

    // nuProjectWindow
    void UpdateTitle() override;
    void RestartPreviews() override;
    vxBase* ActiveRenderNode() override { return activeRenderNode; }
    void SetActiveRenderNode(vxBase* node) override { activeRenderNode = node; }
    vxBase* ActiveShadableObject() override { return activeShadableObject; }
    void SetActiveShadableObject(vxBase* node) override { activeShadableObject = node; }
    // Raises the application-busy flag until a report reaches 1 or is cancelled. Hidden, it shows
    // nothing and answers true.
    bool ShowProgress(vxString const& text, float fraction, float ignored, bool cancellable) override;

private:
    void RegisterMetrics();
    void DestroyProject();
    void CreateProject();

    Brumm::BRTimer* renderTimer = nullptr;
    Brumm::BRTimer* playbackTimer = nullptr;
    vxBase* activeRenderNode = nullptr;
    vxBase* activeShadableObject = nullptr;
    nuProject* project = nullptr;
    nuProgressReport* progressWindow = nullptr;
    bool viewUpdatesSuspended = false;
};

// Suspends the main window's view updates for its lifetime and restores the previous state; does
// nothing without a main window.
class nuViewUpdateSuspender
{
public:
    nuViewUpdateSuspender();
    ~nuViewUpdateSuspender();
    nuViewUpdateSuspender(nuViewUpdateSuspender const&) = delete;
    nuViewUpdateSuspender& operator=(nuViewUpdateSuspender const&) = delete;

private:
    nuApplicationWindow* window;
    bool previous = false;
};

// Registers the application's layout metrics (keys 1000 to 1042) with this build's values.
void nuRegisterApplicationMetrics();
