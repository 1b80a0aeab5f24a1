/*
 * Acts as the hub between windows, project and preferences: a message wrapped by
 * nuSendMessageToCore is unwrapped and handled in ReceiveAMessage, then passed on to the
 * listeners. A tool window's slot goes from empty, to holding a window, to open, and back to empty
 * when the closing message arrives; ShowToolWindow and ReceiveAMessage share that state. Changed
 * preferences go into the content paths and the core count before the listeners get
 * kPreferencesChangedMessage. MemoryFiller stands apart from this, with its own list of memory
 * blocks.
 */
#include "kxlib/shell/KX2Core.h"

#include "kxlib/shell/KX2ContentPathManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuProjectWindow.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "vxlib/core/vxSystem.h"

#include <algorithm>
#include <climits>
#include <new>
#include <string>
#include <unistd.h>

namespace
{

Brumm::BRWindow* MakePreferencesWindow(Brumm::BRCommander* commander)
{
    return new Brumm::BRWindow(commander, "Preferences", "Preferences", nullptr);
}

Brumm::BRWindow* MakeBindingsHelpWindow(Brumm::BRCommander* commander)
{
    return new Brumm::BRWindow(commander, "BindingsHelp", "BindingsHelp", nullptr);
}

Brumm::BRWindow* MakePreviewLocationWindow(Brumm::BRCommander* commander)
{
    return new Brumm::BRWindow(commander, "PreviewLocation", "Window", nullptr);
}

Brumm::BRWindow* MakeNavigationWindow(Brumm::BRCommander* commander)
{
    // The corner values come to 100, 100, 202 and 240. This window brings its own position, which
    // is why PlaceToolWindow has no case for it.
    Brumm::BRRect const bounds{100, 100, 100 + 102, 100 + 140};
    return new Brumm::BRWindow(commander, Brumm::kBRFloatingWindow, 24, bounds, "KX2 Navigation", nullptr);
}

// Indexed by ToolWindow, so the order must follow the enum. No entry becomes null, because
// SetToolWindowMaker ignores a null maker, and ShowToolWindow calls through the table without a
// test.
KX2Core::ToolWindowMaker gToolMakers[KX2Core::kNumToolWindows] = {
    &MakePreferencesWindow, &MakeBindingsHelpWindow, &MakePreviewLocationWindow, &MakeNavigationWindow};

KX2Core::ViewWindowMaker gViewMaker = nullptr;

} // namespace

KX2Core::KX2Core() = default;

KX2Core::~KX2Core() = default;

// The inner message is handled with the core as its sender, so a window message that arrives in an
// envelope matches no tool slot. An envelope without data is dropped. The data must point to a
// BRMessage, since the cast cannot check it.
void KX2Core::RelayMessage(Brumm::BRMessage& envelope)
{
    auto* inner = static_cast<Brumm::BRMessage*>(envelope.GetData());
    if (!inner)
        return;
    ReceiveAMessage(this, *inner);
    SendAMessage(*inner);
}

void KX2Core::ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
{
    switch (message.GetID())
    {
    case Brumm::BRWindow::kWindowCreatedMessage:
        // This message is what turns a slot from being created to open. Testing slot.window first
        // keeps a null sender from matching an empty slot.
        for (ToolSlot& slot : m_tools)
            if (slot.window && slot.window == sender)
            {
                slot.open = true;
                break;
            }
        break;
    case Brumm::BRWindow::kWindowClosingMessage:
        for (ToolSlot& slot : m_tools)
            if (slot.window && slot.window == sender)
            {
                // An empty slot lets the next ShowToolWindow build a new window instead of raising
                // one that is going away.
                slot = ToolSlot{};
                return;
            }
        if (m_updateProgressWindow && m_updateProgressWindow == sender)
        {
            StopListeningTo(m_updateProgressWindow);
            m_updateProgressWindow = nullptr;
        }
        break;
    case kEnvelopeMessage:
        RelayMessage(message);
        break;
    case kPreferencesChangedMessage:
        ApplyPreferences();
        break;
    default:
        break;
    }
}

// Listeners to kPreferencesAppliedMessage run after the content paths are renewed but before the
// core-count override is set; by kPreferencesChangedMessage both are in place.
void KX2Core::ApplyPreferences()
{
    UpdateContentPaths();
    // The mouse preset is applied by the input-binding manager once it exists.
    SendAMessage(kPreferencesAppliedMessage, nullptr);
    KX2Preferences const& preferences = KX2PreferencesManager::GetInstance()->GetPreferences();
    // The stored count is a long, so it is clamped before the cast: 3000000000 becomes 2147483647
    // instead of wrapping to a negative number.
    vxSetOverrideNumCores(
        preferences.overrideNumCoresDetection,
        static_cast<int>(std::clamp<long>(preferences.preferredNumCores, INT_MIN, INT_MAX)));
    SendAMessage(kPreferencesChangedMessage, nullptr);
}

// Only entries that came from the preferences are taken out, so project folders stay listed. With
// user U, project P and library L listed, the outcome is P, L, U.
void KX2Core::UpdateContentPaths()
{
    KX2ContentPathManager* paths = KX2ContentPathManager::GetInstance();
    KX2Preferences const& preferences = KX2PreferencesManager::GetInstance()->GetPreferences();
    struct List
    {
        long kind;
        bool (KX2Preferences::*get)(long, Brumm::BRFile&) const;
        std::size_t count;
    };
    List const lists[] = {
        {KX2ContentPath::kLibraryFolder, &KX2Preferences::GetLibraryContentFolder,
         preferences.libraryContentFolders.size()},
        {KX2ContentPath::kUserFolder, &KX2Preferences::GetUserContentFolder,
         preferences.userContentFolders.size()},
    };
    // Every preference path goes first, so that the library folders end up before the user folders
    // whatever order the list had.
    for (List const& list : lists)
        paths->RemoveContentPaths(KX2ContentPath::kFromPreferences, list.kind);
    for (List const& list : lists)
        for (std::size_t i = 0; i < list.count; ++i)
        {
            Brumm::BRFile folder;
            std::string path;
            // A folder that cannot be had, or that has no full path, is passed over without
            // stopping the rest.
            if ((preferences.*list.get)(static_cast<long>(i), folder) && folder.GetFullPath(path))
                paths->AddContentPath(KX2ContentPath::kFromPreferences, list.kind, path, 1);
        }
}

Brumm::BRMainWindow* KX2Core::GetMainWindow()
{
    // The cast serves only as a test of the type; it also gives null when there is no main window
    // yet.
    Brumm::BRMainWindow* main = Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetMainWindow();
    return dynamic_cast<nuProjectWindow*>(main) ? main : nullptr;
}

void KX2Core::SetViewWindowMaker(ViewWindowMaker maker)
{
    gViewMaker = maker;
}

void KX2Core::OpenViewWindow(long kind, void* data)
{
    if (!gViewMaker || !GetMainWindow())
        return;
    // The maker has already created and shown the window, so the core only has to start listening
    // to it.
    if (Brumm::BRWindow* window = gViewMaker(kind, data))
        ListenTo(window);
}

void KX2Core::SetToolWindowMaker(ToolWindow which, ToolWindowMaker maker)
{
    if (which >= 0 && which < kNumToolWindows && maker)
        gToolMakers[which] = maker;
}

void KX2Core::SetUpdateProgressWindow(Brumm::BRWindow* window)
{
    // The old window is let go before the new one is taken, so setting the same window twice still
    // ends with the core listening to it. Null just forgets the old one.
    if (m_updateProgressWindow)
        StopListeningTo(m_updateProgressWindow);
    m_updateProgressWindow = window;
    if (window)
        ListenTo(window);
}

void KX2Core::ShowToolWindow(ToolWindow which)
{
    if (which < 0 || which >= kNumToolWindows)
        return;
    ToolSlot& slot = m_tools[which];
    // A window destroyed without telling its closing has left the core's senders; it is forgotten.
    if (slot.window && !IsASender(slot.window))
        slot = ToolSlot{};
    // A second request raises the existing window, which keeps each tool window single.
    if (slot.open && slot.window)
    {
        slot.window->Show();
        slot.window->BringToFront();
        return;
    }
    Brumm::BRMainWindow* main = GetMainWindow();
    if (!main)
        return;
    // Still being created: a request from inside its own creation waits for it.
    if (slot.window)
        return;
    Brumm::BRWindow* window = gToolMakers[which](main);
    if (!window)
        return;
    // The slot must be filled and the core listening before Create, because the created message
    // sent from inside Create is matched against slot.window. Set later, the slot would stay
    // closed and the window would be taken for a failed one and deleted.
    slot.window = window;
    ListenTo(window);
    window->Create();
    if (!slot.open)
    {
        // Creation failed (its description could not be read): nobody else will ever close it.
        StopListeningTo(window);
        delete window;
        slot = ToolSlot{};
        return;
    }
    PlaceToolWindow(which, *window, *main);
    window->Show();
}

void KX2Core::PlaceToolWindow(ToolWindow which, Brumm::BRWindow& window, Brumm::BRMainWindow& main)
{
    switch (which)
    {
    case kPreferencesWindow:
    case kBindingsHelpWindow:
    {
        Brumm::BRDisplayManager* displays = Brumm::BRSingleton<Brumm::BRDisplayManager>::GetInstance();
        unsigned long const display = displays->GetDisplayForWindow(main);
        // A display of 0 means none was found; the window then keeps its position and there is no
        // ID to give back.
        if (display != 0)
        {
            window.Position(Brumm::kBRWindowPositionAlert, display);
            displays->DisposeDisplayID(display);
        }
        break;
    }
    case kPreviewLocationWindow:
        window.MoveTo(100, 100, 0);
        break;
    default:
        break;
    }
}

void KX2Core::NotifyRenderCompletion()
{
    if (KX2PreferencesManager::GetInstance()->GetPreferences().completionNotification == 1)
        Brumm::BRBeep();
}

long KX2Core::GetApplicationSupportFolder(Brumm::BRFile& folder)
{
    Brumm::BRFileManager* files = Brumm::BRFileManager::GetInstance();
    Brumm::BRFile support;
    long status = files->GetSpecialFolder(Brumm::BRFileManager::kApplicationSupportFolder,
                                          Brumm::BRFileManager::kUserDomain, 1, support);
    if (status != 0)
        return status;
    Brumm::BRFile maker;
    status = files->CreateFolderWithParent(support, "Oxwell Software", maker, 1);
    if (status != 0)
        return status;
    Brumm::BRFile application;
    status = files->CreateFolderWithParent(maker, "Vellmark 2", application, 1);
    if (status != 0)
        return status;
    // The result is built in local files and copied out only here, so a failure at an earlier step
    // leaves the caller's folder as it was.
    folder = application;
    return 0;
}

// Both messages live on this stack frame and delivery ends before the return, so a receiver must
// not keep a pointer to either. The core has to exist already, as its instance is used untested.
void nuSendMessageToCore(Brumm::BRMessenger* sender, unsigned long id, void* data)
{
    KX2Core* core = KX2Core::GetInstance();
    Brumm::BRMessage inner(id, data);
    Brumm::BRMessage envelope(KX2Core::kEnvelopeMessage, &inner);
    core->ReceiveAMessage(sender ? sender : core, envelope);
}

std::vector<MemoryFiller::Block>& MemoryFiller::Instance()
{
    // The vector is allocated once and never deleted, so no destructor frees the blocks at exit.
    // The list has no lock of its own.
    static auto* blocks = new std::vector<Block>();
    return *blocks;
}

bool MemoryFiller::AllocateBlock(long megabytes)
{
    if (megabytes == 0)
        return true;
    constexpr unsigned long kMegabyte = 1048576;
    if (megabytes < 0)
    {
        Brumm::BRPrintMessage("MemoryFiller : Error allocating block");
        return false;
    }
    unsigned long const count = static_cast<unsigned long>(megabytes);
    // Keeps the multiplication below from wrapping. With a 64-bit long, 2^44 megabytes would come
    // out as a size of 0; the largest count let through is 8796093022207.
    if (count > static_cast<unsigned long>(PTRDIFF_MAX) / kMegabyte)
    {
        Brumm::BRPrintMessage("MemoryFiller : Unable to allocate block " + std::to_string(megabytes));
        return false;
    }
    Block block;
    block.size = count * kMegabyte;
    // The nothrow form gives null instead of an exception, and the bytes are left uninitialised,
    // so success does not mean that physical memory has been taken up.
    block.bytes.reset(new (std::nothrow) unsigned char[block.size]);
    if (!block.bytes)
    {
        Brumm::BRPrintMessage("MemoryFiller : Unable to allocate block " + std::to_string(megabytes));
        return false;
    }
    Instance().push_back(std::move(block));
    return true;
}

namespace
{

// Gives 0 when the system cannot tell either value, which makes AutoFill allocate nothing.
unsigned long long PhysicalMemory()
{
    long const pages = sysconf(_SC_PHYS_PAGES);
    long const pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}

} // namespace

void MemoryFiller::AutoFill()
{
    // Untouched memory is promised far beyond what the machine has; the fill stops at its size.
    unsigned long long const limit = PhysicalMemory();
    // Blocks from earlier calls count towards the limit, while the printed total covers this call
    // alone.
    unsigned long long held = 0;
    for (Block const& block : Instance())
        held += block.size;
    long filled = 0;
    // Going from large to small fills the remainder ever more closely. With a limit of 2700 MB and
    // nothing held, two blocks of 1024, one of 500, one of 100 and five of 10 make 2698 MB;
    // another 10 would pass the limit.
    for (long const size : {1024L, 500L, 100L, 10L})
    {
        unsigned long long const bytes = static_cast<unsigned long long>(size) * 1048576ull;
        while (held + bytes <= limit && AllocateBlock(size))
        {
            held += bytes;
            filled += size;
        }
    }
    Brumm::BRPrintMessage("MemoryFiller : Autofilled " + std::to_string(filled) + " MB");
}

void MemoryFiller::FreeAll()
{
    Instance().clear();
}

void MemoryFiller::FreeSmallest()
{
    // Among equal sizes the oldest block goes first. An empty list gives end(), which must not be
    // passed to erase.
    std::vector<Block>& blocks = Instance();
    auto const smallest = std::min_element(blocks.begin(), blocks.end(),
                                           [](Block const& a, Block const& b) { return a.size < b.size; });
    if (smallest != blocks.end())
        blocks.erase(smallest);
}

void MemoryFiller::FreeLargest()
{
    std::vector<Block>& blocks = Instance();
    // The first of the largest: max_element would give the last.
    auto const largest = std::min_element(blocks.begin(), blocks.end(),
                                          [](Block const& a, Block const& b) { return a.size > b.size; });
    if (largest != blocks.end())
        blocks.erase(largest);
}
