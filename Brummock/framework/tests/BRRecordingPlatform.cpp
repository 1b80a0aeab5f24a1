/*
 * Runs the framework on an in-process platform that logs calls as strings, so that tests can check
 * what was asked for and in which order. A global test environment registers the platform and the
 * preference and resource makers, then creates the core objects; after that the framework gets its
 * implementation objects from the Create methods near the end. Time is simulated: timers with a
 * period fire only from AdvanceClock, while zero-period timers and posted messages are served by
 * RunLoopPass. Timers and communicators enter themselves in the platform's lists when built and
 * leave when destroyed. Messages from other threads pass through a shared, locked PostQueue.
 */
#include "BRRecordingPlatform.h"
#include "BRRecordingControls.h"

#include "BRRecordingImps.h"

#include "Brummock/framework/BRCoreFactory.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRList.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRPreferencesManager.h"
#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/BRThreadCommunicator.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRFileImps.h"
#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRListCoreImp.h"
#include "Brummock/framework/details/BRSystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace BrummTest
{

namespace
{

// Only logs its initialisation; the main loop is driven by the event manager below, not from here.
class RecordingApplicationImp : public BRApplicationImp
{
public:
    explicit RecordingApplicationImp(BRApplication* application) : BRApplicationImp(application) {}
    void InitImplementation() override { RecordingPlatform::Get().Record("InitImplementation"); }
};

// Forwards the loop calls to the platform, which holds the loop state. The queries return fixed
// neutral values, so tests do not depend on a real keyboard or mouse.
class RecordingEventManagerImp : public BREventManagerImp
{
public:
    void Run() override { RecordingPlatform::Get().RunLoop(); }
    void Quit() override { RecordingPlatform::Get().QuitLoop(); }
    void ProcessEvents() override { RecordingPlatform::Get().RunLoopPass(); }
    // Returns at once instead of looping, so a modal dialog does not block the test here. The log
    // entry is the only trace of it.
    void RunModalLoopForDialog(BRDialog const&) override
    {
        RecordingPlatform::Get().Record("RunModalLoopForDialog");
    }
    void EndModalLoopForDialog(BRDialog const&) override
    {
        RecordingPlatform::Get().Record("EndModalLoopForDialog");
    }
    unsigned long GetCurrentModifierKeys() override { return 0; }
    BRPoint GetGlobalMousePosition() override { return BRPoint(); }
    BRWindow* FindCommandChainTop() override { return nullptr; }
};

class RecordingWindowManagerImp : public BRWindowManagerImp
{
public:
    void WindowAdded(BRWindow const*) override { RecordingPlatform::Get().Record("WindowAdded"); }
    void WindowRemoved(BRWindow const*) override { RecordingPlatform::Get().Record("WindowRemoved"); }
};

// Reports the platform's simulated time, the same Now() from which RecordingTimerImp::Start
// computes its due time, so time read by a timer's handler agrees with the timer.
class RecordingSystemTimeImp : public BRSystemTimeImp
{
public:
    explicit RecordingSystemTimeImp(BRSystemTime* time) : BRSystemTimeImp(time) {}
    std::uint64_t GetTheCurrentTime() override
    {
        return static_cast<std::uint64_t>(RecordingPlatform::Get().Now());
    }
};

class RecordingMessageBoxImp : public BRMessageBoxImp
{
public:
    explicit RecordingMessageBoxImp(BRMessageBox* box) : BRMessageBoxImp(box) {}
    // Answers with the default button without waiting for a user. Only the heading goes into the
    // log, so a test looks for "MessageBox " followed by the heading.
    unsigned char Show(BRMessageBox::MessageBoxType, std::string const& heading, std::string const&,
                       std::string const&, std::string const&, std::string const&,
                       BRMessageBox::MessageBoxButton defaultButton, BRMessageBox::MessageBoxButton) override
    {
        RecordingPlatform::Get().Record("MessageBox " + heading);
        return defaultButton;
    }
};

// Keeps what is pending in the object apart from what is published in the platform. Synchronise
// moves content outwards and the getters read only the published side, so separate clipboard
// objects see the same content.
class RecordingClipboardImp : public BRClipboardImp
{
public:
    explicit RecordingClipboardImp(BRClipboard* clipboard) : BRClipboardImp(clipboard) {}

    // Replaces the whole published content: without pending text the old text is emptied, and the
    // old custom bytes are dropped before new ones are made. If serialising fails the result is
    // false, but by then the text has been published and the custom data is empty.
    bool Synchronise() override
    {
        RecordingPlatform& p = RecordingPlatform::Get();
        p.clipboardHasText = hasText;
        p.clipboardText = hasText ? pendingText : std::string();
        p.clipboardCustomBytes.clear();
        if (hasCustomData)
        {
            // Serialise is called on a copy rather than on the pending data. The copy has to live
            // until the bytes have been assigned, because the returned pointer may refer to memory
            // it holds.
            BRDragData copy = pendingData;
            unsigned long size = 0;
            unsigned char const* bytes = copy.Serialise(size);
            if (!bytes)
                return false;
            p.clipboardCustomBytes.assign(bytes, bytes + size);
        }
        return true;
    }
    // Looks at the published text, so text that is pending but not yet synchronised does not
    // count.
    bool DoYouHaveText() override { return RecordingPlatform::Get().clipboardHasText; }
    bool GetText(std::string& text) override
    {
        if (!RecordingPlatform::Get().clipboardHasText)
            return false;
        text = RecordingPlatform::Get().clipboardText;
        return true;
    }
    bool GetCustomData(BRDragData& data) override
    {
        // An empty byte vector stands for "no custom data", so there is no separate flag to keep
        // in step with it.
        auto const& bytes = RecordingPlatform::Get().clipboardCustomBytes;
        if (bytes.empty())
            return false;
        data.SetSerialisedData(bytes.data(), static_cast<unsigned long>(bytes.size()));
        return true;
    }
};

class RecordingKeyMapperImp : public BRKeyMapperImp
{
public:
    // The up arrow comes from two platform keys; the first recorded is the smaller.
    void Populate(std::map<unsigned long, BRKeyCode>& table) override
    {
        // The map is ordered by key whatever the order of insertion, so a walk from the start
        // meets 0x26 before 0xE026, although both lead to 65535.
        table[0x41] = 0x41;
        table[0x26] = 65535;
        table[0xE026] = 65535;
        table[0x70] = 65609;
    }
    std::string GetStringForKey(unsigned long key) override { return "key " + std::to_string(key); }
};

class RecordingMetricsImp : public BRMetricsImp
{
public:
    void Populate(std::map<metric::BRMetricKey, long>& metrics) override { metrics[-10000] = 20; }
};

class RecordingResManagerImp : public BRResManagerImp
{
public:
    bool GetResourcePath(std::string const& group, std::string const& fileName, std::string const& extension,
                         std::string& path) override
    {
        return FindInSubfolders(group, fileName, extension, path);
    }
    // ResourceBase creates the folder on first use, so the path set here exists even if no test
    // has written a resource yet.
    void SetupBaseResourcePath() override { baseResourcePath = RecordingPlatform::ResourceBase(); }
};

// Notes what the list tells its core; measures every cell 90 pixels wide.
class RecordingListCoreImp : public BRListCoreImp
{
public:
    explicit RecordingListCoreImp(BRControl* list) : BRListCoreImp(list) {}

    // The calls that change rows and columns are written to the platform's log through Note and
    // report success. No row data is kept, only the selection and the collapsed states.
    void SetupNativeControl() override { Note("SetupNativeControl"); }
    void AppendColumn(BRListColumn const&, long width) override
    {
        Note("AppendColumn " + std::to_string(width));
    }
    void AppendRow(unsigned long row) override { Note("AppendRow " + std::to_string(row)); }
    void AppendRow(unsigned long row, unsigned long parent) override
    {
        Note("AppendRow " + std::to_string(row) + " under " + std::to_string(parent));
    }
    void SetRowNodeCollapsedState(unsigned long const& row, unsigned char state) override
    {
        // The unsigned char is promoted to int by std::to_string, so a state of 1 is logged as the
        // digit "1" and not as a control character.
        Note("Collapsed " + std::to_string(row) + " " + std::to_string(state));
        collapsed[row] = state;
    }
    bool MoveRow(unsigned long const& row, unsigned long const& target) override
    {
        Note("MoveRow " + std::to_string(row) + " " + std::to_string(target));
        return true;
    }
    bool SwapRows(unsigned long const& a, unsigned long const& b) override
    {
        Note("SwapRows " + std::to_string(a) + " " + std::to_string(b));
        return true;
    }
    // The first argument is left out of the log; only the row reaches the entry, as in "list
    // DeleteRows 4".
    bool DeleteRows(unsigned long, unsigned long const& row) override
    {
        Note("DeleteRows " + std::to_string(row));
        return true;
    }
    // A native list forgets its selection and expanded nodes with its rows.
    void DeleteAllRows() override
    {
        Note("DeleteAllRows");
        // Zero is also the initial value, so the list looks as it did before anything was
        // selected.
        selected = 0;
        collapsed.clear();
    }
    void Refresh() override { Note("Refresh"); }
    void ScrollToRow(unsigned long const&, unsigned char const&) override { Note("ScrollToRow"); }
    void SetText(BRListCellID const& cell, std::string const& text) override
    {
        Note("SetText " + std::to_string(cell.row) + " " + text);
    }
    unsigned long GetSelectedRow() override { return selected; }
    void SetSelectedRow(unsigned long const& row) override { selected = row; }
    void SetupListCellIcon(BRListCellID const&, BRBitmap const&) override {}
    // Also stores the width in the column, as the list reads it from there. The cast and the
    // lookup may both fail, for an owner that is not a BRList or an unknown column; then nothing
    // is stored, but 90 is still returned.
    long CalculateRowWidth(BRListCellID const& cell) override
    {
        if (auto* list = dynamic_cast<BRList*>(GetAbstraction()))
            if (BRListColumn* column = list->FindColumn(cell.column))
                column->SetRowWidth(cell.row, 90);
        return 90;
    }
    // Counted in the object and not logged, so these calls add nothing to the platform's call
    // list.
    void ListDisplayStateChanged() override { ++displayChanges; }

    // The prefix keeps list calls apart from others in the shared log: a test looks for "list
    // AppendRow 3", not "AppendRow 3".
    void Note(std::string call) { RecordingPlatform::Get().Record("list " + call); }
    unsigned long selected = 0;
    int displayChanges = 0;
    std::map<unsigned long, unsigned char> collapsed;
};

// Keeps every set in memory, in the base's tables.
class RecordingPrefsImp : public BRPrefsManagerImp
{
public:
    // Joins both names with a dot to make one set name: "app" and "window" select "app.window".
    // The returned number is what the other methods take as `set`.
    unsigned long SelectPreferencesSet(std::string const& name, std::string const& subName,
                                       BRPreferencesDomain domain) override
    {
        return SelectSet(name + "." + subName, domain);
    }
    // There is nothing to write out, so the result only tells whether the set number is known.
    bool Synchronise(unsigned long set) override { return FindSet(set) != nullptr; }
    // The typed setters and getters below differ only in the value type. Store and Load hold the
    // shared rules: refused keys block writing, and an unknown set or key gives false.
    bool SetIntegerValue(unsigned long set, std::string const& key, long long v) override
    {
        return Store(set, key, v);
    }
    bool GetIntegerValue(unsigned long set, std::string const& key, long long& v) override
    {
        return Load(set, key, v);
    }
    bool SetFloatValue(unsigned long set, std::string const& key, double v) override
    {
        return Store(set, key, v);
    }
    bool GetFloatValue(unsigned long set, std::string const& key, double& v) override
    {
        return Load(set, key, v);
    }
    bool SetBoolValue(unsigned long set, std::string const& key, unsigned char v) override
    {
        return Store(set, key, v);
    }
    bool GetBoolValue(unsigned long set, std::string const& key, unsigned char& v) override
    {
        return Load(set, key, v);
    }
    bool SetString(unsigned long set, std::string const& key, std::string const& v) override
    {
        return Store(set, key, v);
    }
    bool GetString(unsigned long set, std::string const& key, std::string& v) override
    {
        return Load(set, key, v);
    }
    bool SetBlob(unsigned long set, std::string const& key, void const* data, unsigned long length) override
    {
        // Writable has to come first: indexing m_prefs creates a missing entry, so a refused key
        // or unknown set must be turned away before that.
        BRPrefsSetObject* s = Writable(set, key);
        return s && s->m_prefs[key].Set(data, length);
    }
    bool GetBlobDataSize(unsigned long set, std::string const& key, unsigned long& size) override
    {
        BRPrefsObject const* value = Find(set, key);
        // The type is checked so that the size of a number or string is not reported as a blob
        // size. On false, `size` is left as it was.
        if (!value || value->GetType() != kPrefsBlob)
            return false;
        size = value->GetDataSize();
        return true;
    }
    // The call carries no buffer length, so a caller has to ask GetBlobDataSize first and provide
    // that much room.
    bool GetBlob(unsigned long set, std::string const& key, void* destination) override
    {
        BRPrefsObject const* value = Find(set, key);
        return value && value->GetType() == kPrefsBlob && value->Get(destination);
    }
    bool RemovePreference(unsigned long set, std::string const& key) override
    {
        BRPrefsSetObject* s = FindSet(set);
        // The map holds a key at most once, so erase returns 1 if it was there and 0 if not;
        // removing an absent key therefore gives false. Refused keys are not consulted here, so
        // they can still be removed.
        return s && s->m_prefs.erase(key) == 1;
    }
    bool RemoveAllPreferencesWithPrefix(unsigned long set, std::string const& prefix) override
    {
        BRPrefsSetObject* s = FindSet(set);
        if (!s)
            return false;
        // Finding no match still counts as success; only an unknown set fails. An empty prefix
        // matches every key and so empties the set.
        std::erase_if(s->m_prefs, [&](auto const& entry) { return entry.first.starts_with(prefix); });
        return true;
    }

private:
    // Lets a test make writing fail for chosen keys by listing them in refusedPreferenceKeys. Null
    // means either a refused key or an unknown set. Reading goes through Find and is not affected.
    BRPrefsSetObject* Writable(unsigned long set, std::string const& key)
    {
        auto const& refused = RecordingPlatform::Get().refusedPreferenceKeys;
        if (std::find(refused.begin(), refused.end(), key) != refused.end())
            return nullptr;
        return FindSet(set);
    }
    template <class T> bool Store(unsigned long set, std::string const& key, T const& value)
    {
        BRPrefsSetObject* s = Writable(set, key);
        return s && s->m_prefs[key].Set(value);
    }
    // Uses find and not the index operator, so that asking for a missing key does not create it.
    // The pointer leads into the set's map and is valid only while that entry exists.
    BRPrefsObject const* Find(unsigned long set, std::string const& key)
    {
        BRPrefsSetObject* s = FindSet(set);
        if (!s)
            return nullptr;
        auto const found = s->m_prefs.find(key);
        return found == s->m_prefs.end() ? nullptr : &found->second;
    }
    template <class T> bool Load(unsigned long set, std::string const& key, T& value)
    {
        BRPrefsObject const* v = Find(set, key);
        return v && v->Get(value);
    }
};

// Tells the test platform apart from a plain system-information object.
class RecordingSystemInfo : public BRSystemInfo
{
public:
    long PlatformGetOSVersion() const override { return 42; }
};

// Has static storage, and CreateSystemInfoSingletonFunc hands out its address, so whoever receives
// the pointer must not delete it.
BRSingletonInstanceFunc<RecordingSystemInfo> systemInfoFunc;

// Every test process starts the way a launcher does: platform first, then the core objects.
class PlatformEnvironment : public ::testing::Environment
{
public:
    // Google Test runs this once before the first test. The makers have to be registered before
    // CreateCoreObjects, so that the core objects are built on the recording implementations.
    void SetUp() override
    {
        // Hands out the address of the one shared platform, unlike the two makers below, which
        // create a new object on each call.
        BRPlatformFactory::RegisterMaker([]() -> BRPlatformFactory* { return &RecordingPlatform::Get(); });
        BRPreferencesManager::RegisterImplementationMaker([]() -> BRPrefsManagerImp*
                                                          { return new RecordingPrefsImp; });
        BRResourceManager::RegisterImplementationMaker([]() -> BRResManagerImp*
                                                       { return new RecordingResManagerImp; });
        BRCoreFactory factory;
        factory.CreateCoreObjects();
    }
    // Removes the per-process folder with everything the tests left in it, after the last test has
    // run.
    void TearDown() override { std::filesystem::remove_all(RecordingPlatform::ResourceBase()); }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

} // namespace

// May be called from any thread. The lock ends before the notification, so the woken thread does
// not at once have to wait for the mutex again.
void PostQueue::Push(Posted posted)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(std::move(posted));
    }
    ready.notify_one();
}

// Empties the queue by a swap, so the lock is held only briefly and the messages are handled
// without it. A handler can therefore post again without a deadlock; its message waits for the
// next call.
std::deque<PostQueue::Posted> PostQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(mutex);
    std::deque<Posted> taken;
    taken.swap(queue);
    return taken;
}

// Waits until something is queued or the time is up, and takes nothing out. The condition makes it
// return at once if a message is already there, and go on waiting after a spurious wake-up.
void PostQueue::WaitFor(std::chrono::milliseconds most)
{
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait_for(lock, most, [this] { return !queue.empty(); });
}

// The static is initialised on first use, so it is ready even for objects built before main. As it
// is never deleted, timers and communicators destroyed late can still take themselves off its
// lists.
RecordingPlatform& RecordingPlatform::Get()
{
    // Never destroyed, like every platform factory.
    static RecordingPlatform* platform = new RecordingPlatform;
    return *platform;
}

std::string const& RecordingPlatform::ResourceBase()
{
    // Runs once and keeps the result. The process id gives test processes running side by side
    // separate folders: with a temporary directory of "/tmp/" and process 123 the result is
    // "/tmp/brres_123/". The closing slash lets callers append a file name directly.
    static std::string const base = []
    {
        std::string folder = testing::TempDir() + "brres_" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    return base;
}

// Compares whole entries: a logged "MessageBox Error" is not found by asking for "MessageBox".
bool RecordingPlatform::WasCalled(std::string const& call) const
{
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// Called from the timer's destructor. The list does not own the timers, so this is what keeps it
// free of dangling pointers.
void RecordingPlatform::RemoveTimer(RecordingTimerImp* timer)
{
    std::erase(timers, timer);
}

void RecordingPlatform::RemoveCommunicator(RecordingCommunicatorImp* c)
{
    std::erase(communicators, c);
}

// Looks up by serial number and not by address, since a new communicator could be given the
// address of a deleted one. Null means that the receiver is gone.
RecordingCommunicatorImp* RecordingPlatform::FindCommunicator(std::uint64_t serial) const
{
    for (RecordingCommunicatorImp* c : communicators)
        if (c->serial == serial)
            return c;
    return nullptr;
}

// Moves the simulated clock forward and fires the timers that fall due, in order of time. A 100 ms
// repeating timer started at 0 fires at 100 and 200 when the clock advances by 250; the clock then
// stands at 250 and the next firing is due at 300.
void RecordingPlatform::AdvanceClock(std::int64_t ms)
{
    std::int64_t const target = clockMs + ms;
    for (;;)
    {
        // The search starts afresh after each firing, because a handler may add, stop or delete
        // timers. Quick timers are left out: with a period of 0 their due time would never move
        // past the target and the loop would not end. Of timers due at the same time, the one
        // earlier in the list wins.
        RecordingTimerImp* next = nullptr;
        for (RecordingTimerImp* t : timers)
            if (t->started && !t->quick && t->dueMs <= target && (!next || t->dueMs < next->dueMs))
                next = t;
        if (!next)
            break;
        // The clock is set before the handler runs, so the handler sees the moment the timer was
        // due and not the final target. A timer it starts counts from there and may still fire
        // within this call.
        clockMs = next->dueMs;
        // The timer's state is updated before it fires. The handler may then stop, restart or even
        // delete the timer, and `next` is not touched afterwards.
        if (next->once)
            next->started = false;
        else
            next->dueMs += next->periodMs;
        BRTimer* timer = next->GetAbstraction();
        timer->SetFiredFlag(true);
        timer->Fired();
    }
    // Covers the rest of the way after the last firing, or the whole way if nothing was due.
    clockMs = target;
}

// Works on the messages queued at the time of the call; those posted by handlers meanwhile stay in
// the queue for the next pass.
void RecordingPlatform::DeliverPosts()
{
    for (PostQueue::Posted& posted : posts->TakeAll())
    {
        // Looked up anew for each message, since the handler of an earlier one may have deleted
        // this receiver.
        RecordingCommunicatorImp* c = FindCommunicator(posted.receiver);
        // A message is delivered only to a living, initialised communicator and only on the thread
        // that called its Initialise. Others are dropped here, as they have already left the
        // queue.
        if (!c || !c->initialised || c->receiver != std::this_thread::get_id())
            continue;
        // The bytes belong to the taken message and go away after the loop, so a receiver that
        // needs them longer has to copy them. A message sent without data arrives as a null
        // pointer with length 0.
        c->GetAbstraction()->DeliverPostedMessage(posted.id, posted.hadData ? posted.bytes.data() : nullptr,
                                                  static_cast<unsigned long>(posted.bytes.size()));
    }
}

// One turn of the loop: first the posted messages, then each started quick timer at most once. It
// does not move the simulated clock, so timers with a period stay silent here.
void RecordingPlatform::RunLoopPass()
{
    DeliverPosts();
    // Iterates over a copy, as handlers may add or remove timers and so invalidate iterators into
    // the original. A timer added during this pass has its first turn in the next one.
    std::vector<RecordingTimerImp*> const quick = timers;
    for (RecordingTimerImp* t : quick)
    {
        // A timer fired earlier in this pass may have deleted this one.
        if (std::find(timers.begin(), timers.end(), t) == timers.end() || !t->started || !t->quick)
            continue;
        // Cleared before firing, so that a handler which starts the timer again is not overruled.
        if (t->once)
            t->started = false;
        t->GetAbstraction()->SetFiredFlag(true);
        t->GetAbstraction()->Fired();
    }
}

// Repeats passes until QuitLoop is called or nothing has been posted for longer than idleLimit, so
// a test whose quit never comes ends instead of hanging.
void RecordingPlatform::RunLoop()
{
    Record("RunLoop");
    loopRunning = true;
    // Idleness is measured in real time, not on the simulated clock, which would stand still while
    // the loop waits for other threads.
    auto idleSince = std::chrono::steady_clock::now();
    while (!quitRequested)
    {
        RunLoopPass();
        // Checked again because a handler in the pass may have asked to quit; this saves the wait
        // below.
        if (quitRequested)
            break;
        // A quick timer wants to run on every pass, so while one is started the loop goes on
        // without waiting.
        bool const anyQuick =
            std::any_of(timers.begin(), timers.end(), [](auto* t) { return t->started && t->quick; });
        if (anyQuick)
            continue;
        // A post ends the wait early; otherwise the loop looks round again after 10 ms. WaitFor
        // locks the mutex itself, so the lock below may be taken only after it returns, and it is
        // released before the next pass takes the messages.
        posts->WaitFor(std::chrono::milliseconds(10));
        std::lock_guard<std::mutex> lock(posts->mutex);
        if (!posts->queue.empty())
            idleSince = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - idleSince > idleLimit)
        {
            // Lets a test tell this ending from a proper quit, by asking WasCalled for "RunLoop
            // gave up".
            calls.push_back("RunLoop gave up");
            break;
        }
    }
    // Reset at the end and not at the start, so a quit requested before the loop runs still
    // counts: the loop then returns without a pass. The next run begins with a cleared flag.
    quitRequested = false;
    loopRunning = false;
}

// Only sets the flag. The pass in progress is completed, and the loop ends when it next checks.
void RecordingPlatform::QuitLoop()
{
    Record("QuitLoop");
    quitRequested = true;
}

RecordingTimerImp::RecordingTimerImp(BRTimer* timer) : BRTimerImp(timer)
{
    RecordingPlatform::Get().AddTimer(this);
}

RecordingTimerImp::~RecordingTimerImp()
{
    RecordingPlatform::Get().RemoveTimer(this);
}

// Converts the interval to milliseconds: 2 seconds become 2000. An interval of 0 makes the timer
// quick, to be fired by loop passes instead of the clock. Starting a running timer again begins a
// new period from the present time.
void RecordingTimerImp::Start(unsigned long interval, BRTimebase unit, unsigned char onceFlag)
{
    std::int64_t scale = 0;
    if (unit == kBRTimebaseMilliseconds)
        scale = 1;
    else if (unit == kBRTimebaseSeconds)
        scale = 1000;
    else if (unit == kBRTimebaseMinutes)
        scale = 60000;
    // Widened before the multiplication, as unsigned long has 32 bits on some platforms: 80000
    // minutes are 4,800,000,000 ms, more than 32 bits can hold.
    periodMs = static_cast<std::int64_t>(interval) * scale;
    quick = periodMs == 0;
    once = onceFlag != 0;
    dueMs = RecordingPlatform::Get().Now() + periodMs;
    started = true;
}

// The timer stays in the platform's list until it is destroyed; the loops skip it because
// `started` is false.
void RecordingTimerImp::Stop()
{
    started = false;
}

// Shares ownership of the queue with the platform and the proxies. The serial number is the
// address under which posted messages find this object.
RecordingCommunicatorImp::RecordingCommunicatorImp(BRThreadCommunicator* communicator,
                                                   std::shared_ptr<PostQueue> q, std::uint64_t s)
    : BRThreadCommunicatorImp(communicator), queue(std::move(q)), serial(s)
{
    RecordingPlatform::Get().AddCommunicator(this);
}

RecordingCommunicatorImp::~RecordingCommunicatorImp()
{
    RecordingPlatform::Get().RemoveCommunicator(this);
}

// Has to be called on the thread that will run the loop, because DeliverPosts compares that thread
// with the one remembered here.
void RecordingCommunicatorImp::Initialise()
{
    receiver = std::this_thread::get_id();
    initialised = true;
}

// Gives the proxy the queue and the serial number but no pointer to this object. The proxy may
// thus outlive the communicator: the queue stays alive through the shared pointer, and later
// messages simply find no receiver.
std::shared_ptr<BRThreadCommunicatorProxy> RecordingCommunicatorImp::CreateThreadProxy()
{
    auto proxy = std::make_shared<BRThreadCommunicatorProxy>();
    if (auto* imp = dynamic_cast<RecordingProxyImp*>(proxy->GetImplementation()))
    {
        imp->target = queue;
        imp->receiver = serial;
    }
    return proxy;
}

// Copies the data into the message, so the caller may release its buffer as soon as this returns.
// Without a target, in a proxy not connected by CreateThreadProxy, the message is discarded.
void RecordingProxyImp::PostAMessage(unsigned long const& id, void* data, unsigned long const& length)
{
    if (!target)
        return;
    // Null data and a length of 0 are treated alike: a valid pointer with length 0 is also
    // delivered as a null pointer.
    PostQueue::Posted posted{receiver, id, {}, data != nullptr && length > 0};
    if (posted.hadData)
    {
        auto const* bytes = static_cast<unsigned char const*>(data);
        posted.bytes.assign(bytes, bytes + length);
    }
    target->Push(std::move(posted));
}

// The Create methods from here on log their own name first, so a request is visible even where the
// answer is null. Those that make an object hand it to the caller.
BRApplicationImp* RecordingPlatform::CreateApplicationImp(BRApplication* owner)
{
    Record("CreateApplicationImp");
    return new RecordingApplicationImp(owner);
}

// Returns the same class as for an ordinary application; only the log entry shows which kind was
// asked for.
BRApplicationImp* RecordingPlatform::CreateWorkspaceApplicationImp(BRApplication* owner)
{
    Record("CreateWorkspaceApplicationImp");
    return new RecordingApplicationImp(owner);
}

// Null means that this platform offers no native implementation for the request. The other methods
// returning null do the same.
BRControlImp* RecordingPlatform::CreateBaseControlImp(BRControl*)
{
    Record("CreateBaseControlImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreateCheckBoxControlImp(BRControl* owner)
{
    Record("CreateCheckBoxControlImp");
    return MakeRecordingControlImp(owner, "checkbox");
}

BRControlImp* RecordingPlatform::CreateDisclosureTriangleControlImp(BRControl* owner)
{
    Record("CreateDisclosureTriangleControlImp");
    return MakeRecordingControlImp(owner, "disclosetri");
}

BRControlImp* RecordingPlatform::CreateEditTextControlImp(BRControl* owner)
{
    Record("CreateEditTextControlImp");
    return MakeRecordingControlImp(owner, "edittxt");
}

BRControlImp* RecordingPlatform::CreateHierarchicListControlImp(BRControl*)
{
    Record("CreateHierarchicListControlImp");
    return nullptr;
}

// Lists get their recording core here, while the matching control request above is answered with
// null. Plain and hierarchic lists share one core class, so the log entry tells them apart.
BRListCoreImp* RecordingPlatform::CreateHierarchicListCoreImp(BRControl* owner)
{
    Record("CreateHierarchicListCoreImp");
    return new RecordingListCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreateListControlImp(BRControl*)
{
    Record("CreateListControlImp");
    return nullptr;
}

BRListCoreImp* RecordingPlatform::CreateListCoreImp(BRControl* owner)
{
    Record("CreateListCoreImp");
    return new RecordingListCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreateMenuPanelButtonControlImp(BRControl* owner)
{
    Record("CreateMenuPanelButtonControlImp");
    return MakeRecordingControlImp(owner, "menupanelbtn");
}

BRMenuPanelButtonCoreImp* RecordingPlatform::CreateMenuPanelButtonCoreImp(BRMenuPanelButton* owner)
{
    Record("CreateMenuPanelButtonCoreImp");
    return new RecordingMenuPanelButtonCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreatePaneControlImp(BRControl*)
{
    Record("CreatePaneControlImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreatePanelButtonControlImp(BRControl* owner)
{
    Record("CreatePanelButtonControlImp");
    return MakeRecordingControlImp(owner, "panelbtn");
}

BRControlImp* RecordingPlatform::CreatePictureControlImp(BRControl*)
{
    Record("CreatePictureControlImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreatePlacardControlImp(BRControl*)
{
    Record("CreatePlacardControlImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreatePopupListControlImp(BRControl* owner)
{
    Record("CreatePopupListControlImp");
    return MakeRecordingControlImp(owner, "popuplist");
}

BRPopupListCoreImp* RecordingPlatform::CreatePopupListCoreImp(BRPopupList* owner)
{
    Record("CreatePopupListCoreImp");
    return new RecordingPopupListCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreatePrimaryGroupControlImp(BRControl* owner)
{
    Record("CreatePrimaryGroupControlImp");
    return MakeRecordingControlImp(owner, "primgrp");
}

BRControlImp* RecordingPlatform::CreateProgressBarControlImp(BRControl* owner)
{
    Record("CreateProgressBarControlImp");
    return MakeRecordingControlImp(owner, "progressbar");
}

BRProgressBarCoreImp* RecordingPlatform::CreateProgressBarCoreImp(BRProgressBar* owner)
{
    Record("CreateProgressBarCoreImp");
    return new RecordingProgressBarCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreatePushButtonControlImp(BRControl* owner)
{
    Record("CreatePushButtonControlImp");
    return MakeRecordingControlImp(owner, "pushbtn");
}

BRPushButtonCoreImp* RecordingPlatform::CreatePushButtonCoreImp(BRPushButton* owner)
{
    Record("CreatePushButtonCoreImp");
    return new RecordingPushButtonCoreImp(owner);
}

BRControlImp* RecordingPlatform::CreateRadioButtonControlImp(BRControl* owner)
{
    Record("CreateRadioButtonControlImp");
    return MakeRecordingControlImp(owner, "radiobtn");
}

BRControlImp* RecordingPlatform::CreateSeparatorLineControlImp(BRControl* owner)
{
    Record("CreateSeparatorLineControlImp");
    return MakeRecordingControlImp(owner, "separator");
}

BRControlImp* RecordingPlatform::CreateScrollBarControlImp(BRControl* owner)
{
    Record("CreateScrollBarControlImp");
    return MakeRecordingControlImp(owner, "scrollbar");
}

BRControlImp* RecordingPlatform::CreateSliderControlImp(BRControl* owner)
{
    Record("CreateSliderControlImp");
    return MakeRecordingControlImp(owner, "slider");
}

BRControlImp* RecordingPlatform::CreateSplitterBarControlImp(BRControl*)
{
    Record("CreateSplitterBarControlImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreateStaticTextControlImp(BRControl* owner)
{
    Record("CreateStaticTextControlImp");
    return MakeRecordingControlImp(owner, "statictxt");
}

BRControlImp* RecordingPlatform::CreateTabsControlImp(BRControl* owner)
{
    Record("CreateTabsControlImp");
    return MakeRecordingControlImp(owner, "tabs");
}

BRControlImp* RecordingPlatform::CreateTabStripControlImp(BRControl* owner)
{
    Record("CreateTabStripControlImp");
    return MakeRecordingControlImp(owner, "tabstrip");
}

BRWindowManagerImp* RecordingPlatform::CreateWindowManagerImp()
{
    Record("CreateWindowManagerImp");
    return new RecordingWindowManagerImp();
}

BRWindowImp* RecordingPlatform::CreateWindowImp(BRWindow*)
{
    Record("CreateWindowImp");
    return nullptr;
}

BRMessageBoxImp* RecordingPlatform::CreateMessageBoxImp(BRMessageBox* owner)
{
    Record("CreateMessageBoxImp");
    return new RecordingMessageBoxImp(owner);
}

BRWindowImp* RecordingPlatform::CreateDialogImp(BRDialog*)
{
    Record("CreateDialogImp");
    return nullptr;
}

BRTooltipImp* RecordingPlatform::CreateTooltipImp(BRTooltip* owner)
{
    Record("CreateTooltipImp");
    return new RecordingTooltipImp(owner);
}

BRMenuManagerImp* RecordingPlatform::CreateMenuManagerImp(BRMenuManager*)
{
    Record("CreateMenuManagerImp");
    return nullptr;
}

BRMenuBarImp* RecordingPlatform::CreateMenuBarImp(BRMenuBar*)
{
    Record("CreateMenuBarImp");
    return nullptr;
}

BRMenuImp* RecordingPlatform::CreateMenuImp(BRMenu* owner)
{
    Record("CreateMenuImp");
    return new RecordingMenuImp(owner, false);
}

// Differs from CreateMenuImp only in the flag passed to the constructor, true here and false
// there.
BRMenuImp* RecordingPlatform::CreateContextualMenuImp(BRMenu* owner)
{
    Record("CreateContextualMenuImp");
    return new RecordingMenuImp(owner, true);
}

BRBitmapImp* RecordingPlatform::CreateBitmapImp(BRBitmap* owner)
{
    Record("CreateBitmapImp");
    return new CountingBitmapImp(owner);
}

BRControlImp* RecordingPlatform::CreateBitmapCanvasImp(BRControl*)
{
    Record("CreateBitmapCanvasImp");
    return nullptr;
}

BRControlImp* RecordingPlatform::CreateOpenGLCanvasImp(BRControl* owner)
{
    Record("CreateOpenGLCanvasImp");
    return new RecordingCanvasControlImp(owner);
}

BROpenGLContextImp* RecordingPlatform::CreateOpenGLContextImp(BROpenGLContext* owner)
{
    Record("CreateOpenGLContextImp");
    return new RecordingContextImp(owner);
}

BRDisplayManagerImp* RecordingPlatform::CreateDisplayManagerImp(BRDisplayManager*)
{
    Record("CreateDisplayManagerImp");
    return nullptr;
}

// Uses the framework's own texture class, so texture code runs for real and only its creation is
// logged.
BRBitmapOpenGLTextureImp* RecordingPlatform::CreateBitmapOpenGLTextureImp(BRBitmapOpenGLTexture* owner)
{
    Record("CreateBitmapOpenGLTextureImp");
    return new BRGLBitmapTextureImp(owner);
}

BRSystemTimeImp* RecordingPlatform::CreateSystemTimeImp(BRSystemTime* owner)
{
    Record("CreateSystemTimeImp");
    return new RecordingSystemTimeImp(owner);
}

BRTimerImp* RecordingPlatform::CreateTimerImp(BRTimer* owner)
{
    Record("CreateTimerImp");
    return new RecordingTimerImp(owner);
}

BRFileManagerImp* RecordingPlatform::CreateFileManagerImp(BRFileManager* owner)
{
    Record("CreateFileManagerImp");
    return new RecordingFileManagerImp(owner);
}

// Files, folder scans and persistent files use the real POSIX classes, so tests with files touch
// the disk; only the file manager is a recording one.
BRFileImp* RecordingPlatform::CreateFileImp(BRFile* owner)
{
    Record("CreateFileImp");
    return new BRPosixFileImp(owner);
}

BRFolderScannerImp* RecordingPlatform::CreateFolderScannerImp(BRFolderScanner* owner)
{
    Record("CreateFolderScannerImp");
    return new BRPosixFolderScannerImp(owner);
}

BRPersistentFileImp* RecordingPlatform::CreatePersistentFileImp(BRPersistentFile* owner)
{
    Record("CreatePersistentFileImp");
    return new BRPosixPersistentFileImp(owner);
}

BREventManagerImp* RecordingPlatform::CreateEventManagerImp()
{
    Record("CreateEventManagerImp");
    return new RecordingEventManagerImp();
}

BRKeyMapperImp* RecordingPlatform::CreateKeyMapperImp()
{
    Record("CreateKeyMapperImp");
    return new RecordingKeyMapperImp();
}

BRMetricsImp* RecordingPlatform::CreateMetricsImp()
{
    Record("CreateMetricsImp");
    return new RecordingMetricsImp();
}

BRColourPickerImp* RecordingPlatform::CreateColourPickerImp()
{
    Record("CreateColourPickerImp");
    return nullptr;
}

BRMouseTrackerImp* RecordingPlatform::CreateMouseTrackerImp(BRMouseTracker* owner)
{
    Record("CreateMouseTrackerImp");
    return new RecordingMouseTrackerImp(owner);
}

BRClipboardImp* RecordingPlatform::CreateClipboardImp(BRClipboard* owner)
{
    Record("CreateClipboardImp");
    return new RecordingClipboardImp(owner);
}

BRCursorManagerImp* RecordingPlatform::CreateCursorManagerImp(BRCursorManager* owner)
{
    Record("CreateCursorManagerImp");
    return new RecordingCursorManagerImp(owner);
}

BRCursorImp* RecordingPlatform::CreateCursorImp(BRCursor* owner)
{
    Record("CreateCursorImp");
    return new RecordingCursorImp(owner);
}

BRDragObjectImp* RecordingPlatform::CreateDragObjectImp(BRDragObject* owner)
{
    Record("CreateDragObjectImp");
    return new RecordingDragObjectImp(owner);
}

BRDragManagerImp* RecordingPlatform::CreateDragManagerImp(BRDragManager* owner)
{
    Record("CreateDragManagerImp");
    return new RecordingDragManagerImp(owner);
}

BRTextMeasurementEngineImp* RecordingPlatform::CreateTextMeasurementEngineImp(BRTextMeasurementEngine* owner)
{
    Record("CreateTextMeasurementEngineImp");
    return new RecordingTextMeasurementImp(owner);
}

BRThreadCommunicatorImp* RecordingPlatform::CreateThreadCommunicatorImp(BRThreadCommunicator* owner)
{
    Record("CreateThreadCommunicatorImp");
    // The increment gives each communicator a new serial number, on which FindCommunicator relies
    // to tell them apart. The queue is the one that DeliverPosts empties.
    return new RecordingCommunicatorImp(owner, posts, nextCommunicator++);
}

BRThreadCommunicatorProxyImp*
RecordingPlatform::CreateThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* owner)
{
    Record("CreateThreadCommunicatorProxyImp");
    // The proxy is not yet connected; CreateThreadProxy fills in its queue and receiver
    // afterwards.
    return new RecordingProxyImp(owner);
}

BRSingletonInstanceFuncBase* RecordingPlatform::CreateSystemInfoSingletonFunc()
{
    Record("CreateSystemInfoSingletonFunc");
    return &systemInfoFunc;
}

void RecordingMenuImp::Note(std::string const& call) const
{
    RecordingPlatform::Get().Record("menu " + call);
}

// Logged before the refusal, so a test also sees attempts that failed. A separator is kept as
// "---" in the texts, whatever its own text is.
bool RecordingMenuImp::AppendAMenuItem(BRMenuItem& item)
{
    Note("AppendAMenuItem " + item.GetText());
    if (refuse)
        return false;
    texts.push_back(item.IsSeparator() ? "---" : item.GetText());
    return true;
}

// Here the index is the number of items that stay in front: inserting X at 1 into A, B gives A, X,
// B. Larger values are cut to the size, so 10 in a menu of three appends, where an iterator past
// the end would be undefined behaviour.
bool RecordingMenuImp::InsertAMenuItem(BRMenuItem& item, unsigned long index)
{
    Note("InsertAMenuItem " + item.GetText() + " " + std::to_string(index));
    if (refuse)
        return false;
    texts.insert(texts.begin() + static_cast<long>(std::min<std::size_t>(index, texts.size())),
                 item.GetText());
    return true;
}

// Counts from 1, unlike inserting: index 1 removes the first text, and in A, X, B the X has index
// 2. Zero, negative and too large values are logged but change nothing and give false.
bool RecordingMenuImp::DeleteAMenuItem(long index)
{
    Note("DeleteAMenuItem " + std::to_string(index));
    if (index < 1 || static_cast<std::size_t>(index) > texts.size())
        return false;
    texts.erase(texts.begin() + (index - 1));
    return true;
}

void RecordingMenuImp::DeleteAllMenuItems()
{
    Note("DeleteAllMenuItems");
    texts.clear();
}

// Counts from 1 as deleting does. An index out of range leaves the texts alone, and as there is no
// result, only the log shows the call.
void RecordingMenuImp::SetMenuItemText(unsigned long index, std::string const& text)
{
    Note("SetMenuItemText " + std::to_string(index) + " " + text);
    if (index >= 1 && index <= texts.size())
        texts[index - 1] = text;
}

} // namespace BrummTest
