#pragma once

#include "Brummock/framework/details/BRMenuImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace BrummTest
{

using namespace Brumm;
using namespace Brumm::details;

class RecordingTimerImp;
class RecordingCommunicatorImp;

// Posted messages on their way to the main thread. Guarded by its own mutex: workers push.
struct PostQueue
{
    struct Posted
    {
        // The communicator it is for; a post for one that has gone is dropped.
        std::uint64_t receiver;
        unsigned long id;
        std::vector<unsigned char> bytes;
        bool hadData;
    };

    void Push(Posted posted);
    std::deque<Posted> TakeAll();
    // Waits until something is queued or the time has passed.
    void WaitFor(std::chrono::milliseconds most);

    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Posted> queue;
};

// A platform without a display: implementations keep state and record their calls, timers run on a
// fake clock, and the event loop delivers worker posts and quick timers until asked to quit.
// Everything but the post queues belongs to the main thread.
class RecordingPlatform : public BRPlatformFactory
{
public:
    static RecordingPlatform& Get();

    std::vector<std::string> const& Calls() const { return calls; }
    void ClearCalls() { calls.clear(); }
    void Record(std::string call) { calls.push_back(std::move(call)); }
    bool WasCalled(std::string const& call) const;

    std::int64_t Now() const { return clockMs; }
    void SetClock(std::int64_t ms) { clockMs = ms; }
    // Moves the fake clock on, firing every timer that falls due on the way, in time order.
    void AdvanceClock(std::int64_t ms);
    // One pass of the loop: delivers the posts that have arrived and fires the quick timers.
    void RunLoopPass();
    void RunLoop();
    void QuitLoop();
    bool IsLoopRunning() const { return loopRunning; }

    std::string pathSeparator = "/";
    // While set, widgets get recording native controls instead of running without a platform.
    bool recordControls = false;
    // Keys the preferences store refuses to write (a full disk, say).
    std::vector<std::string> refusedPreferenceKeys;
    // Where this test process keeps its resource folders; ends with a separator.
    static std::string const& ResourceBase();
    // What the system clipboard holds.
    bool clipboardHasText = false;
    std::string clipboardText;
    std::vector<unsigned char> clipboardCustomBytes;

    void AddTimer(RecordingTimerImp* timer) { timers.push_back(timer); }
    void RemoveTimer(RecordingTimerImp* timer);
    void AddCommunicator(RecordingCommunicatorImp* c) { communicators.push_back(c); }
    void RemoveCommunicator(RecordingCommunicatorImp* c);
    std::vector<RecordingTimerImp*> const& Timers() const { return timers; }

    // How long an idle loop waits before it gives up, so that a test that never quits fails
    // instead of hanging.
    std::chrono::milliseconds idleLimit{5000};

    BRApplicationImp* CreateApplicationImp(BRApplication* owner) override;
    BRApplicationImp* CreateWorkspaceApplicationImp(BRApplication* owner) override;
    BRControlImp* CreateBaseControlImp(BRControl* owner) override;
    BRControlImp* CreateCheckBoxControlImp(BRControl* owner) override;
    BRControlImp* CreateDisclosureTriangleControlImp(BRControl* owner) override;
    BRControlImp* CreateEditTextControlImp(BRControl* owner) override;
    BRControlImp* CreateHierarchicListControlImp(BRControl* owner) override;
    BRListCoreImp* CreateHierarchicListCoreImp(BRControl* owner) override;
    BRControlImp* CreateListControlImp(BRControl* owner) override;
    BRListCoreImp* CreateListCoreImp(BRControl* owner) override;
    BRControlImp* CreateMenuPanelButtonControlImp(BRControl* owner) override;
    BRMenuPanelButtonCoreImp* CreateMenuPanelButtonCoreImp(BRMenuPanelButton* owner) override;
    BRControlImp* CreatePaneControlImp(BRControl* owner) override;
    BRControlImp* CreatePanelButtonControlImp(BRControl* owner) override;
    BRControlImp* CreatePictureControlImp(BRControl* owner) override;
    BRControlImp* CreatePlacardControlImp(BRControl* owner) override;
    BRControlImp* CreatePopupListControlImp(BRControl* owner) override;
    BRPopupListCoreImp* CreatePopupListCoreImp(BRPopupList* owner) override;
    BRControlImp* CreatePrimaryGroupControlImp(BRControl* owner) override;
    BRControlImp* CreateProgressBarControlImp(BRControl* owner) override;
    BRProgressBarCoreImp* CreateProgressBarCoreImp(BRProgressBar* owner) override;
    BRControlImp* CreatePushButtonControlImp(BRControl* owner) override;
    BRPushButtonCoreImp* CreatePushButtonCoreImp(BRPushButton* owner) override;
    BRControlImp* CreateRadioButtonControlImp(BRControl* owner) override;
    BRControlImp* CreateSeparatorLineControlImp(BRControl* owner) override;
    BRControlImp* CreateScrollBarControlImp(BRControl* owner) override;
    BRControlImp* CreateSliderControlImp(BRControl* owner) override;
    BRControlImp* CreateSplitterBarControlImp(BRControl* owner) override;
    BRControlImp* CreateStaticTextControlImp(BRControl* owner) override;
    BRControlImp* CreateTabsControlImp(BRControl* owner) override;
    BRControlImp* CreateTabStripControlImp(BRControl* owner) override;
    BRWindowManagerImp* CreateWindowManagerImp() override;
    BRWindowImp* CreateWindowImp(BRWindow* owner) override;
    BRMessageBoxImp* CreateMessageBoxImp(BRMessageBox* owner) override;
    BRWindowImp* CreateDialogImp(BRDialog* owner) override;
    BRTooltipImp* CreateTooltipImp(BRTooltip* owner) override;
    BRMenuManagerImp* CreateMenuManagerImp(BRMenuManager* owner) override;
    BRMenuBarImp* CreateMenuBarImp(BRMenuBar* owner) override;
    BRMenuImp* CreateMenuImp(BRMenu* owner) override;
    BRMenuImp* CreateContextualMenuImp(BRMenu* owner) override;
    BRBitmapImp* CreateBitmapImp(BRBitmap* owner) override;
    BRControlImp* CreateBitmapCanvasImp(BRControl* owner) override;
    BRControlImp* CreateOpenGLCanvasImp(BRControl* owner) override;
    BROpenGLContextImp* CreateOpenGLContextImp(BROpenGLContext* owner) override;
    BRDisplayManagerImp* CreateDisplayManagerImp(BRDisplayManager* owner) override;
    BRBitmapOpenGLTextureImp* CreateBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* owner) override;
    BRSystemTimeImp* CreateSystemTimeImp(BRSystemTime* owner) override;
    BRTimerImp* CreateTimerImp(BRTimer* owner) override;
    BRFileManagerImp* CreateFileManagerImp(BRFileManager* owner) override;
    BRFileImp* CreateFileImp(BRFile* owner) override;
    BRFolderScannerImp* CreateFolderScannerImp(BRFolderScanner* owner) override;
    BRPersistentFileImp* CreatePersistentFileImp(BRPersistentFile* owner) override;
    BREventManagerImp* CreateEventManagerImp() override;
    BRKeyMapperImp* CreateKeyMapperImp() override;
    BRMetricsImp* CreateMetricsImp() override;
    BRColourPickerImp* CreateColourPickerImp() override;
    BRMouseTrackerImp* CreateMouseTrackerImp(BRMouseTracker* owner) override;
    BRClipboardImp* CreateClipboardImp(BRClipboard* owner) override;
    BRCursorManagerImp* CreateCursorManagerImp(BRCursorManager* owner) override;
    BRCursorImp* CreateCursorImp(BRCursor* owner) override;
    BRDragObjectImp* CreateDragObjectImp(BRDragObject* owner) override;
    BRDragManagerImp* CreateDragManagerImp(BRDragManager* owner) override;
    BRTextMeasurementEngineImp* CreateTextMeasurementEngineImp(BRTextMeasurementEngine* owner) override;
    BRThreadCommunicatorImp* CreateThreadCommunicatorImp(BRThreadCommunicator* owner) override;
    BRThreadCommunicatorProxyImp* CreateThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* owner) override;
    BRSingletonInstanceFuncBase* CreateSystemInfoSingletonFunc() override;

private:
    RecordingPlatform() = default;
    void DeliverPosts();
    RecordingCommunicatorImp* FindCommunicator(std::uint64_t serial) const;

    std::vector<std::string> calls;
    std::int64_t clockMs = 0;
    std::vector<RecordingTimerImp*> timers;
    std::vector<RecordingCommunicatorImp*> communicators;
    bool loopRunning = false;
    bool quitRequested = false;
    // One queue for every communicator, so that a post wakes the loop whichever it is for.
    std::shared_ptr<PostQueue> posts = std::make_shared<PostQueue>();
    std::uint64_t nextCommunicator = 1;

    friend class RecordingCommunicatorImp;
};

class RecordingTimerImp : public BRTimerImp
{
public:
    explicit RecordingTimerImp(BRTimer* timer);
    ~RecordingTimerImp() override;

    void Start(unsigned long interval, BRTimebase unit, unsigned char once) override;
    void Stop() override;

    bool started = false;
    bool quick = false;
    bool once = false;
    std::int64_t periodMs = 0;
    std::int64_t dueMs = 0;
};

class RecordingCommunicatorImp : public BRThreadCommunicatorImp
{
public:
    RecordingCommunicatorImp(BRThreadCommunicator* communicator, std::shared_ptr<PostQueue> queue,
                             std::uint64_t serial);
    ~RecordingCommunicatorImp() override;

    void Initialise() override;
    std::shared_ptr<BRThreadCommunicatorProxy> CreateThreadProxy() override;

    std::shared_ptr<PostQueue> queue;
    std::uint64_t serial;
    // Only the thread that initialised the receiver gets the posts.
    std::thread::id receiver;
    bool initialised = false;
};

class RecordingProxyImp : public BRThreadCommunicatorProxyImp
{
public:
    explicit RecordingProxyImp(BRThreadCommunicatorProxy* proxy) : BRThreadCommunicatorProxyImp(proxy) {}

    void PostAMessage(unsigned long const& id, void* data, unsigned long const& length) override;

    // Set by the communicator that made the proxy; a proxy without one posts nothing.
    std::shared_ptr<PostQueue> target;
    std::uint64_t receiver = 0;
};

// A native menu as a list of item texts; every call is recorded as "menu <call>". Appends and
// inserts are refused while `refuse` is set.
class RecordingMenuImp : public BRMenuImp
{
public:
    RecordingMenuImp(BRMenu* menu, bool contextual) : BRMenuImp(menu), contextual(contextual) {}

    void SetupNativeMenu() override { Note("SetupNativeMenu"); }
    void Enable() override { Note("Enable"); }
    void Disable() override { Note("Disable"); }
    void DimMenuItems() override { Note("DimMenuItems"); }
    void SetTitle(std::string const& title) override { Note("SetTitle " + title); }
    BRNativeHandle GetNativeMenu() override { return this; }
    bool AppendAMenuItem(BRMenuItem& item) override;
    bool InsertAMenuItem(BRMenuItem& item, unsigned long index) override;
    bool DeleteAMenuItem(long index) override;
    void DeleteAllMenuItems() override;
    bool AppendMenuItems(std::vector<BRMenuItem> const&) override { return false; }
    bool InsertMenuItems(std::vector<BRMenuItem> const&, long) override { return false; }
    bool AddSubMenu(BRMenuItem const&, long) override { return false; }
    void EnableMenuItem(unsigned long index) override { Note("EnableMenuItem " + std::to_string(index)); }
    void DisableMenuItem(unsigned long index) override { Note("DisableMenuItem " + std::to_string(index)); }
    void CheckMenuItem(unsigned long index) override { Note("CheckMenuItem " + std::to_string(index)); }
    void UncheckMenuItem(unsigned long index) override { Note("UncheckMenuItem " + std::to_string(index)); }
    void SetMenuItemText(unsigned long index, std::string const& text) override;
    bool GetPlatformKeyForShortcut(std::string&) override { return false; }
    unsigned long Show(BRPoint const&) override { return chosen; }
    void CreateNativeMenu() override {}

    void Note(std::string const& call) const;

    bool contextual;
    bool refuse = false;
    unsigned long chosen = 0;
    std::vector<std::string> texts;
};

} // namespace BrummTest
