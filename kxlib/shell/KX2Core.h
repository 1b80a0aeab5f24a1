#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Brumm
{
class BRCommander;
class BRFile;
class BRMainWindow;
class BRWindow;
} // namespace Brumm

// The application's central messenger: relays application messages between the project, the main
// window and the views, applies changed preferences, and keeps the tool windows that exist at most once.
// Main thread only; every call runs in the caller's call chain, and a listener that sends to the core
// again re-enters it.
class KX2Core : public Brumm::BRMessenger, public Brumm::BRSingleton<KX2Core>
{
public:
    static constexpr unsigned long kEnvelopeMessage = 10001;
    static constexpr unsigned long kPreferencesChangedMessage = 10002;
    static constexpr unsigned long kPreferencesAppliedMessage = 10024;

    enum ToolWindow
    {
        kPreferencesWindow,
        kBindingsHelpWindow,
        kPreviewLocationWindow,
        kNavigationWindow,
        kNumToolWindows
    };
    // Constructs (does not create) a tool window with the main window as its commander.
    using ToolWindowMaker = Brumm::BRWindow* (*)(Brumm::BRCommander* commander);
    // Makes, creates and shows a view window of a kind (1 node network, 2 3D preview); null when none.
    using ViewWindowMaker = Brumm::BRWindow* (*)(long kind, void* data);

    KX2Core();
    ~KX2Core() override;

    // The envelope's data is the real message: the core handles it first, then every listener gets it.
    void RelayMessage(Brumm::BRMessage& envelope);
    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;

    // Content paths, the core-count override, then 10024 and 10002 to the listeners.
    void ApplyPreferences();
    // Replaces the content paths that come from the preferences; library folders stand first.
    void UpdateContentPaths();

    // The framework's main window when it is the application's own (a project window), else null.
    static Brumm::BRMainWindow* GetMainWindow();

    void OpenViewWindow(long kind, void* data);
    static void SetViewWindowMaker(ViewWindowMaker maker);

    void ShowPreferencesDialog() { ShowToolWindow(kPreferencesWindow); }
    void ShowBindingsHelp() { ShowToolWindow(kBindingsHelpWindow); }
    void ShowPreviewLocationWindow() { ShowToolWindow(kPreviewLocationWindow); }
    void ShowNavigationWindow() { ShowToolWindow(kNavigationWindow); }
    void ShowToolWindow(ToolWindow which);
    bool IsToolWindowOpen(ToolWindow which) const { return m_tools[which].open; }
    Brumm::BRWindow* GetToolWindow(ToolWindow which) const { return m_tools[which].window; }
    // The dialogs install theirs; until then each tool window is a plain window of its description.
    static void SetToolWindowMaker(ToolWindow which, ToolWindowMaker maker);

    // The update check's progress window; its closing is the core's to notice.
    void SetUpdateProgressWindow(Brumm::BRWindow* window);
    Brumm::BRWindow* GetUpdateProgressWindow() const { return m_updateProgressWindow; }

    // After a render finished without being aborted: by "rendering_completionNotification", 1 beeps;
    // 2 (a system notification) has nothing to post on this platform.
    static void NotifyRenderCompletion();
    // 0 and the folder ".../Oxwell Software/Vellmark 2" of the user's application support, made when
    // missing; else the first failing status, with folder untouched.
    static long GetApplicationSupportFolder(Brumm::BRFile& folder);

private:
    struct ToolSlot
    {
        bool open = false;
        Brumm::BRWindow* window = nullptr;
    };

    void PlaceToolWindow(ToolWindow which, Brumm::BRWindow& window, Brumm::BRMainWindow& main);

    ToolSlot m_tools[kNumToolWindows];
    Brumm::BRWindow* m_updateProgressWindow = nullptr;
};

// Wraps (id, data) in 10001 and hands it to the core at once; a null sender stands for the core.
void nuSendMessageToCore(Brumm::BRMessenger* sender, unsigned long id, void* data);

// Test commands that take memory away from the application. One list for the whole program.
class MemoryFiller
{
public:
    struct Block
    {
        unsigned long size = 0;
        std::shared_ptr<unsigned char[]> bytes;
    };

    static std::vector<Block>& Instance();
    // 0 succeeds at once without a block; false, with a printed line, when the memory is not there.
    static bool AllocateBlock(long megabytes);
    // Blocks of 1024, 500, 100 and 10 MB until each size fails, never beyond the machine's memory.
    static void AutoFill();
    static void FreeAll();
    static void FreeSmallest();
    static void FreeLargest();
};
