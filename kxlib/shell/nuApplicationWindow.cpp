/*
 * Runs the main window, which owns the project, two timers and the progress window. Setup connects
 * it with the core and the render timer and creates the project; from then on RenderTick advances
 * the active render in steps between events. News for the rest of the application goes out through
 * SendWrapped as a message inside an envelope, which the core listens for. Opening a project and
 * closing the window both pass ConfirmStopRendering first. While ShowProgress reports,
 * gApplicationBusy holds the render steps back.
 */
#include "kxlib/shell/nuApplicationWindow.h"

#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/framework/BRPlacard.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "kxlib/shell/KX2Core.h"
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuMessageHooks.h"
#include "kxlib/shell/nuProgressReport.h"
#include "kxlib/shell/nuProject.h"
#include "kxlib/shell/nuRenderControl.h"
#include "kxlib/shell/nuStartup.h"

#include <cmath>

namespace
{

constexpr unsigned long kSplitChangedMessage = 12;
constexpr unsigned long kViewsRefitMessage = 10032;
constexpr unsigned long kRestartPreviewsMessage = 10040;
constexpr unsigned long kProjectReplacedMessage = 10018;
constexpr unsigned long kStatusDelay = 2000;

#if defined(VX_BUILD_MAC)
char const* const kQuitAction = "Quitting Vellmark";
char const* const kQuitQuestion = "There are unsaved changes. Do you really want to quit Vellmark?";
#else
char const* const kQuitAction = "Exiting Vellmark";
char const* const kQuitQuestion = "There are unsaved changes. Do you really want to exit Vellmark?";
#endif

// Restores the earlier value instead of writing 0, so reports can nest: the inner one finds 1 and
// puts 1 back, and only the outer one returns the flag to 0.
class BusyWhileReporting
{
public:
    BusyWhileReporting() : previous(gApplicationBusy.exchange(1)) {}
    ~BusyWhileReporting() { gApplicationBusy.store(previous); }
    BusyWhileReporting(BusyWhileReporting const&) = delete;
    BusyWhileReporting& operator=(BusyWhileReporting const&) = delete;

private:
    std::uint8_t previous;
};

// The inner message lives on this stack frame, so a receiver has to finish with it during the call
// and must not keep its address.
void SendWrapped(Brumm::BRMessenger& sender, unsigned long id)
{
    Brumm::BRMessage inner(id, nullptr);
    sender.SendAMessage(KX2Core::kEnvelopeMessage, &inner);
}

} // namespace

nuApplicationWindow::nuApplicationWindow(Brumm::BRCommander* commander, Brumm::BRWindowType type,
                                         unsigned long attributes, Brumm::BRRect const& bounds,
                                         std::string const& title)
    : Brumm::BRMainWindow(commander, type, attributes, bounds, title)
{
}

nuApplicationWindow::~nuApplicationWindow()
{
    KX2RecentlyOpenedFilesManager::GetInstance()->SaveRecentFiles();
    // The timers go before the project, so no tick can step a render whose project is being torn
    // down.
    delete playbackTimer;
    delete renderTimer;
    delete progressWindow;
    DestroyProject();
}

// Null when there is no main window or it is of another class; callers have to test for it.
nuApplicationWindow* nuApplicationWindow::Get()
{
    return dynamic_cast<nuApplicationWindow*>(KX2Core::GetMainWindow());
}

Brumm::BRMessenger* nuApplicationWindow::GetCore()
{
    return KX2Core::GetInstance();
}

void nuApplicationWindow::Setup()
{
    KX2Core* core = KX2Core::GetInstance();
    KX2RecentlyOpenedFilesManager::GetInstance()->LoadRecentFiles();
    KX2PreferencesManager::GetInstance();
    nuRegisterApplicationMetrics();

    renderTimer = new Brumm::BRTimer();
    // The router sends this timer's message straight to RenderTick, whereas the playback timer is
    // listened to without one and is not started here.
    Brumm::BRMessageRouter<nuApplicationWindow> tick(this, &nuApplicationWindow::RenderTick);
    ListenTo(renderTimer, kTimerFiredMessage, tick);
    // Only the first tick comes after 1 ms; RenderTick sets the interval for each one that
    // follows.
    renderTimer->Start(1, Brumm::kBRTimebaseMilliseconds, 0);
    playbackTimer = new Brumm::BRTimer();
    ListenTo(playbackTimer);

    SetMinimumSize(800, 660);
    ListenTo(core);
    // Listening goes both ways: the window hears the core, and the core hears the envelopes this
    // window sends.
    core->ListenTo(this);
    activeRenderNode = nullptr;
    activeShadableObject = nullptr;

    if (Brumm::BRStatusBar* status = GetStatusBar())
        status->SetMessage("Creating project...", kStatusDelay);
    CreateProject();
    progressWindow = nullptr;
    viewUpdatesSuspended = false;
    project->OnFirstCreate();
    if (Brumm::BRStatusBar* status = GetStatusBar())
        status->SetMessage("Ready", kStatusDelay);
    UpdateTitle();

    if (!gHideMainWindow)
    {
        Brumm::BRRect bounds;
        Brumm::BRRectSetWidthHeight(bounds, 40, 30, 1005, 730);
        SetStructureBounds(bounds, 0);
    }
    // Comes last, when the project exists and the window has its bounds.
    core->ApplyPreferences();
}

void nuApplicationWindow::CreateProject()
{
    // The member is set before InitProject runs, so code reached from there can already find the
    // project through this window.
    project = new nuProject();
    project->InitProject(this);
}

void nuApplicationWindow::DestroyProject()
{
    // Both pointers are cleared before the delete, so nothing that runs during it finds a node of
    // the dying project through them. With project null the delete does nothing.
    activeRenderNode = nullptr;
    activeShadableObject = nullptr;
    delete project;
    project = nullptr;
}

// A split change sends the refit and is still passed to the base class like any other message.
void nuApplicationWindow::ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
{
    if (message.GetID() == kSplitChangedMessage)
        SendWrapped(*this, kViewsRefitMessage);
    Brumm::BRMainWindow::ReceiveAMessage(sender, message);
}

// Returns 0 when the user keeps a render going, when the path is empty and when the load fails. An
// empty path leaves the current project alone; after a failed load the old project is gone and the
// new one stays.
long nuApplicationWindow::OpenProjectFile(vxString const& path)
{
    if (!ConfirmStopRendering("Opening a new project"))
        return 0;
    Brumm::BRUndoManager* undo = Brumm::BRUndoManager::GetInstance();
    // The earlier state is put back at the end, so a call made inside a longer busy stretch does
    // not end that stretch early.
    bool const wasBusy = undo->IsBusy();
    undo->SetBusy(true);
    long opened = 0;
    if (path.Length() == 0)
    {
        if (Brumm::BRStatusBar* status = GetStatusBar())
            status->SetMessage("Loading aborted", kStatusDelay);
    }
    else
    {
        // Sent while the old project still exists, so listeners can let go of it before it is
        // deleted.
        SendWrapped(*this, kProjectReplacedMessage);
        DestroyProject();
        CreateProject();
        opened = project->OpenFile(path);
        Brumm::BRFile file;
        // Only a project that loaded and whose file exists enters the recent list.
        if (opened &&
            Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance()->CreateFileFromPath(path.chars, file,
                                                                                        0) == 0 &&
            file.DoYouExist())
            KX2RecentlyOpenedFilesManager::GetInstance()->AddRecentProject(file);
    }
    undo->SetBusy(wasBusy);
    return opened;
}

// True means that no render stands in the way: either none was running or the user chose to stop
// it. Callers may go on to replace or close the project only then.
bool nuApplicationWindow::ConfirmStopRendering(std::string const& action)
{
    if (!nuIsRendering(activeRenderNode))
        return true;
    std::string const what = action.empty() ? "Closing the Render View or quitting Vellmark 2" : action;
    std::string const text = std::string(gProgramName) + " is rendering. " + what +
                             " will stop the rendering. Do you want to stop rendering?";
    // Hidden, nobody can be asked: the render goes on, as the default answer says.
    if (!gDialogsAllowed)
        return false;
    Brumm::BRMessageBox box(Brumm::BRMessageBox::kWarning, "Stop this rendering?", text,
                            "&Continue Rendering", "&Stop", "", Brumm::BRMessageBox::kFirstButton,
                            Brumm::BRMessageBox::kSecondButton);
    // Every answer but the second button, including a box closed in some other way, keeps the
    // render running.
    if (box.Show() != Brumm::BRMessageBox::kSecondButton)
        return false;
    nuAbortRender(activeRenderNode);
    return true;
}

// The render question comes first, so unsaved changes are not asked about if the user keeps
// rendering.
bool nuApplicationWindow::CanClose()
{
    if (!ConfirmStopRendering(kQuitAction))
        return false;
    if (!project || !project->IsModified())
        return true;
    // Answer 0 saves, 1 closes without saving, and any other value keeps the window open.
    switch (nuSaveExitCancel(this, kQuitQuestion))
    {
    case 0:
        // Without a file name the save needs a name the user gives; until then the window stays.
        if (project->FileName().Length() == 0 || !project->SaveFile(project->FileName()))
            return false;
        // Asked again after the save, so a project that still counts as modified keeps the window
        // open.
        return !project->IsModified();
    case 1:
        return true;
    default:
        return false;
    }
}

void nuApplicationWindow::SetViewUpdatesSuspended(bool on)
{
    // Set before the message goes out, so a receiver that asks the window sees the new state.
    viewUpdatesSuspended = on;
    SendWrapped(*this, on ? kMsgSuspendViewUpdates : kMsgResumeViewUpdates);
}

void nuApplicationWindow::RenderTick()
{
    if (!renderTimer)
        return;
    // Idle or busy, the timer looks again after 100 ms, about ten times a second. A step that
    // returns true drops this to 0, so the next one follows as soon as events have had their turn.
    unsigned long interval = 100;
    if (!gApplicationBusy.load() && activeRenderNode)
    {
        if (nuStepRender(activeRenderNode))
            interval = 0;
    }
    renderTimer->ChangeInterval(interval, Brumm::kBRTimebaseMilliseconds, 0);
}

// A project without a name, or one whose path gives no file, shows the program name alone and no
// icon. If just the display name is missing, the icon is still set.
void nuApplicationWindow::UpdateTitle()
{
    std::string title = gProgramName;
    vxString const name = project ? project->FileName() : vxString();
    Brumm::BRFile file;
    if (name.Length() == 0 ||
        Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance()->CreateFileFromPath(name.chars, file, 0) != 0)
        RemoveProxyIcon();
    else
    {
        std::string shown;
        if (file.GetDisplayName(shown) && !shown.empty())
            title += " - " + shown;
        SetProxyIconFromFile(file);
    }
    SetTitle(title);
    SetContentsModifiedState(project && project->IsModified() ? 1 : 0);
}

// A request made during suspension is dropped, not queued, so whoever lifts the suspension has to
// refresh the views.
void nuApplicationWindow::RestartPreviews()
{
    if (viewUpdatesSuspended)
        return;
    SendWrapped(*this, kRestartPreviewsMessage);
}

// Returns false only when the user has cancelled, so a caller can stop on false. The third
// argument is ignored.
bool nuApplicationWindow::ShowProgress(vxString const& text, float fraction, float, bool cancellable)
{
    if (gHideMainWindow)
        return true;
    // Busy only while the report lets events through, so that no render tick or preview runs inside
    // it; a report that never reaches 1 leaves nothing held back.
    BusyWhileReporting const busy;
    // Remembers whether this call created the window, because it is placed only once; later
    // reports leave it where the user moved it.
    bool const made = !progressWindow;
    if (made)
    {
        progressWindow = new nuProgressReport(this, this, "Progress", "Progress", nullptr);
        progressWindow->Create();
    }
    if (fraction >= 1.0f)
    {
        // Hidden and not deleted, so the next run of reports uses the same window.
        progressWindow->Hide();
        return true;
    }
    progressWindow->SetCancellable(cancellable);
    if (made)
    {
        Brumm::BRDisplayManager* displays = Brumm::BRSingleton<Brumm::BRDisplayManager>::GetInstance();
        unsigned long const display = displays->GetDisplayForWindow(*this);
        // A display number of 0 falls back to 1.
        progressWindow->Position(Brumm::kBRWindowPositionCentred, display ? display : 1);
    }
    progressWindow->Show();
    // Rounds to the nearest whole number: 0.456 gives 46, and 0.996 already shows 100 although the
    // window stays up until the fraction reaches 1.
    vxString const percent(std::floor(double(fraction) * 100.0 + 0.5));
    progressWindow->SetText(text + " (" + percent + "%)...");
#if !defined(VX_BUILD_MAC)
    progressWindow->SetTitle(std::string("Progress: ") + percent.chars + "%");
#endif
    progressWindow->SetProgress(fraction);
    if (!progressWindow->WasCancelled())
        return true;
    // Reset here, because the window is reused and the next run would otherwise count as cancelled
    // from its first report.
    progressWindow->SetCancelled(false);
    progressWindow->Hide();
    return false;
}

nuViewUpdateSuspender::nuViewUpdateSuspender() : window(nuApplicationWindow::Get())
{
    if (!window)
        return;
    // The earlier state is kept so that suspenders can nest. The window must outlive this object,
    // which holds a plain pointer to it.
    previous = window->ViewUpdatesSuspended();
    window->SetViewUpdatesSuspended(true);
}

nuViewUpdateSuspender::~nuViewUpdateSuspender()
{
    if (!window)
        return;
    window->SetViewUpdatesSuspended(previous);
    // Only the outermost suspender updates the views; an inner one finds previous true and leaves
    // updates suspended.
    if (!previous)
        window->UpdateProjectViews();
}
