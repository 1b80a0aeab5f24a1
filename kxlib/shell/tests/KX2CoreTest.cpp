/*
 * Checks the application core: the relay of messages to listeners, applying and storing
 * preferences, the handling of tool windows, and the memory filler's blocks. These work on state
 * shared by the whole process, so tests put back or empty what they change. Listeners and window
 * doubles record what reaches them, and the tests compare those records with the expected order
 * and counts.
 */
#include "kxlib/shell/KX2Core.h"

#include "kxlib/shell/KX2ContentPathManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/tests/nuShellTestNodes.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRPreferencesManager.h"
#include "Brummock/framework/BRWindow.h"
#include "vxlib/core/vxSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using nuShellTest::CoreListener;

namespace
{

// Drops the data pointers, so that a whole sequence of messages can be compared in one step, order
// and repeats included.
std::vector<unsigned long> Ids(CoreListener const& listener)
{
    std::vector<unsigned long> ids;
    for (auto const& message : listener.messages)
        ids.push_back(message.first);
    return ids;
}

TEST(KX2CoreTest, TheCoreHandlesARelayedMessageBeforeItsListenersHearIt)
{
    CoreListener listener;
    KX2Core* core = KX2Core::GetInstance();

    int data = 0;
    Brumm::BRMessage unknown(10005, &data);
    // The envelope carries the real message as its data. The listener must hear the inner 10005
    // with its own data pointer, and nothing of the envelope.
    Brumm::BRMessage envelope(KX2Core::kEnvelopeMessage, &unknown);
    core->RelayMessage(envelope);
    ASSERT_EQ(Ids(listener), std::vector<unsigned long>{10005});
    EXPECT_EQ(listener.messages[0].second, &data);

    // The preferences dialog's OK: applied first (10024, 10002), then relayed (10002 again).
    listener.messages.clear();
    nuSendMessageToCore(nullptr, KX2Core::kPreferencesChangedMessage, nullptr);
    EXPECT_EQ(Ids(listener), (std::vector<unsigned long>{10024, 10002, 10002}));
}

class KX2CorePreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("kxcore_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // A full copy, since Preferences() refers to the one shared object and every test writes
        // straight into it.
        saved = Preferences();
    }
    void TearDown() override
    {
        Preferences() = saved;
        KX2ContentPathManager::GetInstance()->RemoveContentPathsOfSource(KX2ContentPathManager::kAll);
        // Applying preferences also sets the core count override, which restoring the struct alone
        // would not undo.
        vxSetOverrideNumCores(false, 1);
        fs::remove_all(dir);
    }

    static KX2Preferences& Preferences() { return KX2PreferencesManager::GetInstance()->GetPreferences(); }

    KX2ContentFolder Folder(std::string const& name, bool library)
    {
        // The folder is made on disk first, as the tests need entries that lead to a real place.
        // CreateFolderFromPath answers 0 on success.
        fs::create_directories(dir / name);
        KX2ContentFolder entry;
        entry.isLibrary = library;
        EXPECT_EQ(
            Brumm::BRFileManager::GetInstance()->CreateFolderFromPath((dir / name).string(), entry.folder, 0),
            0);
        return entry;
    }

    // Reduces each path to its kind and last folder name, so expectations do not depend on the
    // temporary folder.
    static std::vector<std::pair<long, std::string>> Listed()
    {
        std::vector<std::pair<long, std::string>> listed;
        for (KX2ContentPath const& path : KX2ContentPathManager::GetInstance()->ContentPaths())
            listed.emplace_back(path.kind, fs::path(path.folder).filename().string());
        return listed;
    }

    fs::path dir;
    KX2Preferences saved;
};

TEST_F(KX2CorePreferencesTest, LibraryFoldersStandBeforeUserFoldersAfterEveryApply)
{
    KX2ContentPathManager* paths = KX2ContentPathManager::GetInstance();
    fs::create_directories(dir / "project");
    // Added directly and not through the preferences: applying these must replace only its own
    // entries and leave the project's alone.
    ASSERT_TRUE(paths->AddContentPathFromString(KX2ContentPath::kFromProject, KX2ContentPath::kProjectFolder,
                                                (dir / "project").string(), 0));
    Preferences().userContentFolders = {Folder("mine", false)};
    Preferences().libraryContentFolders = {};
    KX2Core::GetInstance()->ApplyPreferences();
    // One project folder and one user folder.
    ASSERT_EQ(Listed().size(), 2u);

    // The library folders are added later, yet come out first.
    Preferences().libraryContentFolders = {Folder("rocks", true), Folder("trees", true)};
    KX2Core::GetInstance()->ApplyPreferences();
    using Entry = std::pair<long, std::string>;
    EXPECT_EQ(Listed(), (std::vector<Entry>{{KX2ContentPath::kProjectFolder, "project"},
                                            {KX2ContentPath::kLibraryFolder, "rocks"},
                                            {KX2ContentPath::kLibraryFolder, "trees"},
                                            {KX2ContentPath::kUserFolder, "mine"}}));
    // The project folder keeps the 0 it was added with, while folders from the preferences are
    // listed with their subfolders.
    for (KX2ContentPath const& path : paths->ContentPaths())
        EXPECT_EQ(path.searchSubfolders, path.kind == KX2ContentPath::kProjectFolder ? 0 : 1);
}

TEST_F(KX2CorePreferencesTest, TheCoreCountOverrideFollowsThePreferences)
{
    Preferences().overrideNumCoresDetection = true;
    Preferences().preferredNumCores = 3;
    KX2Core::GetInstance()->ApplyPreferences();
    bool ok = false;
    EXPECT_EQ(vxNumCoresToUse(ok), 3);
    EXPECT_TRUE(ok);
    // The preferred number stays at 3 here, so this also shows that it is ignored once the
    // override is off.
    Preferences().overrideNumCoresDetection = false;
    KX2Core::GetInstance()->ApplyPreferences();
    EXPECT_EQ(vxNumCoresToUse(), vxDetectedNumCores());
}

TEST_F(KX2CorePreferencesTest, ContentFolderListsAreStoredUnderTheirKeysAndReadBack)
{
    // The flag chooses the library or user part of the key, and the index is appended as it is,
    // counted from 0.
    EXPECT_EQ(Folder("a", true).PreferenceKey(0), "LibContent_LibraryContentFolder0");
    EXPECT_EQ(Folder("b", false).PreferenceKey(3), "LibContent_UserContentFolder3");

    KX2PreferencesManager* manager = KX2PreferencesManager::GetInstance();
    Preferences().libraryContentFolders = {Folder("rocks", true), Folder("trees", true)};
    Preferences().userContentFolders = {Folder("mine", false)};
    ASSERT_TRUE(manager->SaveContentFolders());

    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    unsigned long const set = store->SelectPreferencesSet(
        Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetApplicationName(), "preferences", 1);
    unsigned long size = 0;
    EXPECT_TRUE(store->GetBlobDataSize(set, "LibContent_LibraryContentFolder1", size));
    // Two library folders take the indexes 0 and 1, so nothing may stand under 2.
    EXPECT_FALSE(store->GetBlobDataSize(set, "LibContent_LibraryContentFolder2", size));
    // Both the variable and the default are -1, so a missing key cannot pass for a stored count.
    long long count = -1;
    store->GetIntegerValue(set, "LibContent_UserNumItems", count, -1);
    EXPECT_EQ(count, 1);

    // Emptied first, so whatever the lists hold afterwards must have come from the store.
    Preferences().libraryContentFolders.clear();
    Preferences().userContentFolders.clear();
    manager->LoadPreferences();
    ASSERT_EQ(Preferences().libraryContentFolders.size(), 2u);
    ASSERT_EQ(Preferences().userContentFolders.size(), 1u);
    Brumm::BRFile folder;
    std::string path;
    ASSERT_TRUE(Preferences().GetLibraryContentFolder(1, folder));
    ASSERT_TRUE(folder.GetFullPath(path));
    EXPECT_EQ(fs::path(path).filename(), "trees");
    EXPECT_TRUE(Preferences().libraryContentFolders[1].isLibrary);
    EXPECT_FALSE(Preferences().userContentFolders[0].isLibrary);
    // An index equal to the list's size and a negative one are both refused.
    EXPECT_FALSE(Preferences().GetLibraryContentFolder(2, folder));
    EXPECT_FALSE(Preferences().GetUserContentFolder(-1, folder));

    // A shorter list leaves no stale entry behind; a folder that is gone is not stored.
    Preferences().libraryContentFolders = {Folder("rocks", true), Folder("gone", true)};
    // Removed only after Folder has made a valid entry for it. Saving then answers false but still
    // stores "rocks", and index 1, which held "trees" from the first save, must be gone.
    fs::remove(dir / "gone");
    EXPECT_FALSE(manager->SaveContentFolders());
    EXPECT_FALSE(store->GetBlobDataSize(set, "LibContent_LibraryContentFolder1", size));
    manager->LoadPreferences();
    EXPECT_EQ(Preferences().libraryContentFolders.size(), 1u);

    Preferences().libraryContentFolders.clear();
    Preferences().userContentFolders.clear();
    // Stores empty lists, so that folders deleted by TearDown do not stay behind in the
    // preferences store.
    manager->SaveContentFolders();
}

// A main window of the application's own, registered without a native window.
class TestMainWindow : public Brumm::BRMainWindow, public nuShellTest::RecordingWindow
{
public:
    // A main window becomes the one GetMainWindow returns as soon as it is constructed, so it has
    // to be withdrawn when it dies.
    ~TestMainWindow() override { Unregister(); }
};

// A tool window whose creation succeeds or fails as told, counting what happens to it.
struct ToolCounts
{
    int made = 0;
    int shown = 0;
    int fronted = 0;
    int destroyed = 0;
    bool fail = false;
};
ToolCounts gTools;

class TestToolWindow : public Brumm::BRWindow
{
public:
    ~TestToolWindow() override { ++gTools.destroyed; }
    void Create() override
    {
        // The created message is how the core learns of success. Without it the core treats the
        // window as failed, deletes it and does not show it.
        if (!gTools.fail)
            SendAMessage(kWindowCreatedMessage, nullptr);
    }
    void Show() override { ++gTools.shown; }
    void BringToFront() override { ++gTools.fronted; }
    // The closing message goes out while the window is still whole, so the core can forget it. The
    // window then deletes itself, so it must come from new, and the caller's pointer is dead
    // afterwards.
    void Close()
    {
        SendAMessage(kWindowClosingMessage, nullptr);
        delete this;
    }
};

Brumm::BRWindow* MakeTestTool(Brumm::BRCommander*)
{
    ++gTools.made;
    return new TestToolWindow;
}

TEST(KX2CoreToolWindowTest, OneWindowAtATimeAndAFailedOneIsNotKept)
{
    // The counts are global because the windows are made and deleted by the core, out of the
    // test's hands.
    gTools = ToolCounts{};
    KX2Core* core = KX2Core::GetInstance();
    KX2Core::SetToolWindowMaker(KX2Core::kPreviewLocationWindow, &MakeTestTool);

    ASSERT_EQ(KX2Core::GetMainWindow(), nullptr);
    core->ShowPreviewLocationWindow();
    EXPECT_EQ(gTools.made, 0) << "no main window, no tool window";

    TestMainWindow main;
    ASSERT_EQ(KX2Core::GetMainWindow(), &main);
    // The first call makes and shows the window. The second finds it open, so it shows it again
    // and brings it to the front: made 1, shown 2, fronted 1.
    core->ShowPreviewLocationWindow();
    core->ShowPreviewLocationWindow();
    EXPECT_EQ(gTools.made, 1);
    EXPECT_EQ(gTools.shown, 2);
    EXPECT_EQ(gTools.fronted, 1);
    ASSERT_TRUE(core->IsToolWindowOpen(KX2Core::kPreviewLocationWindow));
    auto* window = static_cast<TestToolWindow*>(core->GetToolWindow(KX2Core::kPreviewLocationWindow));
    ASSERT_NE(window, nullptr);

    window->Close();
    EXPECT_FALSE(core->IsToolWindowOpen(KX2Core::kPreviewLocationWindow));
    EXPECT_EQ(core->GetToolWindow(KX2Core::kPreviewLocationWindow), nullptr);

    // One window has been destroyed by Close so far; the failing one below brings the count to 2.
    gTools.fail = true;
    core->ShowPreviewLocationWindow();
    EXPECT_EQ(gTools.made, 2);
    EXPECT_EQ(gTools.destroyed, 2) << "the failed window is deleted";
    EXPECT_EQ(gTools.shown, 2) << "and never shown";
    EXPECT_FALSE(core->IsToolWindowOpen(KX2Core::kPreviewLocationWindow));

    gTools.fail = false;
    core->ShowPreviewLocationWindow();
    EXPECT_EQ(gTools.made, 3) << "the next request builds a new one";
    EXPECT_TRUE(core->IsToolWindowOpen(KX2Core::kPreviewLocationWindow));
    // Closed before main goes out of scope, so that the core keeps no window beyond this test.
    static_cast<TestToolWindow*>(core->GetToolWindow(KX2Core::kPreviewLocationWindow))->Close();
}

TEST(KX2CoreMemoryFillerTest, BlocksComeAndGoBySize)
{
    // The block list is shared by the process, so the test begins by emptying it.
    MemoryFiller::FreeAll();
    // A size of 0 succeeds without adding a block.
    EXPECT_TRUE(MemoryFiller::AllocateBlock(0));
    EXPECT_TRUE(MemoryFiller::Instance().empty());
    ASSERT_TRUE(MemoryFiller::AllocateBlock(1));
    ASSERT_TRUE(MemoryFiller::AllocateBlock(2));
    ASSERT_TRUE(MemoryFiller::AllocateBlock(1));
    ASSERT_TRUE(MemoryFiller::AllocateBlock(2));
    // Blocks of equal size can be told apart only by address. From the sizes 1, 2, 1, 2,
    // FreeLargest takes index 1 and FreeSmallest index 0, so the old index 2 moves to the front
    // and the old index 3 follows it.
    auto const second = MemoryFiller::Instance()[1].bytes.get();
    auto const third = MemoryFiller::Instance()[2].bytes.get();
    MemoryFiller::FreeLargest();
    MemoryFiller::FreeSmallest();
    ASSERT_EQ(MemoryFiller::Instance().size(), 2u);
    // The first of each size went.
    EXPECT_EQ(MemoryFiller::Instance()[0].bytes.get(), third);
    EXPECT_NE(MemoryFiller::Instance()[1].bytes.get(), second);
    // Requests are made in units of 1048576 bytes, while the stored size is in bytes.
    EXPECT_EQ(MemoryFiller::Instance()[1].size, 2u * 1048576u);

    testing::internal::CaptureStdout();
    // A request this large must be refused with a message, not with an exception, and must leave
    // the two existing blocks in place.
    EXPECT_FALSE(MemoryFiller::AllocateBlock(LONG_MAX));
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("MemoryFiller : Unable to allocate block " + std::to_string(LONG_MAX)),
              std::string::npos)
        << printed;
    EXPECT_EQ(MemoryFiller::Instance().size(), 2u);
    MemoryFiller::FreeAll();
    EXPECT_TRUE(MemoryFiller::Instance().empty());
    // There is nothing to compare here: the call only has to return when no block is left.
    MemoryFiller::FreeSmallest();
}

} // namespace
