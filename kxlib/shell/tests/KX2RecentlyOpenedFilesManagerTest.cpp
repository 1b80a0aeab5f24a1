/*
 * Checks the recent projects and clips lists: their order and limit, their trip through the
 * preferences store, and the menu built from them. The manager and the store are shared by the
 * whole process, so the fixture empties the lists and the stored keys before each test. Entries
 * are resolved back to files on disk, which is why the tests create real files in a temporary
 * folder. The loading test writes paths straight into the store, then loads, saves and loads
 * again.
 */
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRPreferencesManager.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class KX2RecentlyOpenedFilesManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps two runs at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("kx2recent_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Manager().ClearRecentProjects();
        Manager().ClearRecentClips();
        // Clearing the lists leaves the stored keys alone, so these go separately; entries from an
        // earlier test would otherwise come back with the next LoadRecentFiles.
        Store()->RemoveAllPreferencesWithPrefix(Set(), KX2RecentlyOpenedFilesManager::kProjectPrefix);
        Store()->RemoveAllPreferencesWithPrefix(Set(), KX2RecentlyOpenedFilesManager::kClipPrefix);
    }
    void TearDown() override
    {
        Manager().ClearRecentProjects();
        Manager().ClearRecentClips();
        fs::remove_all(folder);
    }

    static KX2RecentlyOpenedFilesManager& Manager() { return *KX2RecentlyOpenedFilesManager::GetInstance(); }
    static Brumm::BRPreferencesManager* Store() { return Brumm::BRPreferencesManager::Instance(); }
    // Has to select the same set as the manager does, or entries written by the tests would not be
    // found when it loads.
    static unsigned long Set()
    {
        std::string const name =
            Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetApplicationName();
        return Store()->SelectPreferencesSet("com.vellmark", name, 1);
    }

    // Parent folders are created too, so a name such as "one/scene.kxd" works. Calling it again
    // with the same name gives the same path. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    Brumm::BRFile Make(std::string const& relative)
    {
        fs::path const path = folder / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        Brumm::BRFile file;
        EXPECT_EQ(Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance()->CreateFileFromPath(path.string(),
                                                                                              file, 0),
                  0);
        return file;
    }

    // Reduces entries to bare file names, so that expectations need not know the temporary folder.
    // An entry that cannot be resolved becomes "?" and is not dropped, which keeps the count and
    // the positions true.
    static std::vector<std::string> Paths(KX2RecentlyOpenedFilesManager::FileList const& list)
    {
        std::vector<std::string> paths;
        for (Brumm::BRPersistentFile entry : list)
        {
            Brumm::BRFile file;
            std::string path;
            if (entry.CreateFileFrom(file) && file.GetFullPath(path))
                paths.push_back(fs::path(path).filename().string());
            else
                paths.push_back("?");
        }
        return paths;
    }

    // Writes the path as plain bytes without a closing zero. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    static void Store(std::string const& key, std::string const& path)
    {
        ASSERT_TRUE(Store()->SetBlob(Set(), key, path.data(), static_cast<unsigned long>(path.size())));
    }

    fs::path folder;
};

TEST_F(KX2RecentlyOpenedFilesManagerTest, KeepsTheTenMostRecentOnceEach)
{
    // Eleven files against a limit of ten: p1 drops out and p11 to p2 remain, newest first.
    for (int i = 1; i <= 11; ++i)
    {
        Brumm::BRFile file = Make("p" + std::to_string(i) + ".kxd");
        Manager().AddRecentProject(file);
    }
    std::vector<std::string> expected;
    for (int i = 11; i >= 2; --i)
        expected.push_back("p" + std::to_string(i) + ".kxd");
    EXPECT_EQ(Paths(Manager().RecentProjects()), expected);

    // The oldest entry opened again moves to the front; the list stays at ten.
    Brumm::BRFile again = Make("p2.kxd");
    Manager().AddRecentProject(again);
    ASSERT_EQ(Manager().RecentProjects().size(), 10u);
    EXPECT_EQ(Paths(Manager().RecentProjects()).front(), "p2.kxd");
    EXPECT_EQ(Paths(Manager().RecentProjects()).back(), "p3.kxd");
    EXPECT_TRUE(Manager().RecentClips().empty());

    // A file that does not exist cannot be remembered.
    Brumm::BRFile missing = Make("gone.kxd");
    // Deleted only after Make has returned, so the BRFile names a path that no longer exists.
    fs::remove(folder / "gone.kxd");
    Manager().AddRecentClip(missing);
    EXPECT_TRUE(Manager().RecentClips().empty());
}

TEST_F(KX2RecentlyOpenedFilesManagerTest, LoadingKeepsTheStoredEntriesAndSavingRenumbersThem)
{
    Make("a.kxd");
    Make("c.kxd");
    Make("clip.kxc");
    // The keys leave a gap at 2, and 4 names a file that was never made. Loading has to go on past
    // the gap to reach c.kxd, and has to leave out the entry without a file.
    Store(std::string(KX2RecentlyOpenedFilesManager::kProjectPrefix) + "1", (folder / "a.kxd").string());
    Store(std::string(KX2RecentlyOpenedFilesManager::kProjectPrefix) + "3", (folder / "c.kxd").string());
    Store(std::string(KX2RecentlyOpenedFilesManager::kProjectPrefix) + "4",
          (folder / "deleted.kxd").string());
    Store(std::string(KX2RecentlyOpenedFilesManager::kClipPrefix) + "1", (folder / "clip.kxc").string());

    Manager().LoadRecentFiles();
    EXPECT_EQ(Paths(Manager().RecentProjects()), (std::vector<std::string>{"a.kxd", "c.kxd"}));
    EXPECT_EQ(Paths(Manager().RecentClips()), (std::vector<std::string>{"clip.kxc"}));
    // A run that ends before saving must not lose the list.
    unsigned long size = 0;
    EXPECT_TRUE(Store()->GetBlobDataSize(
        Set(), std::string(KX2RecentlyOpenedFilesManager::kProjectPrefix) + "3", size));

    Manager().SaveRecentFiles();
    std::string const prefix = KX2RecentlyOpenedFilesManager::kProjectPrefix;
    // The two remaining entries are written as 1 and 2, so c.kxd moves from 3 to 2. The old keys 3
    // and 4 must go, or the next load would read them as well.
    EXPECT_TRUE(Store()->GetBlobDataSize(Set(), prefix + "1", size));
    EXPECT_TRUE(Store()->GetBlobDataSize(Set(), prefix + "2", size));
    EXPECT_FALSE(Store()->GetBlobDataSize(Set(), prefix + "3", size));
    EXPECT_FALSE(Store()->GetBlobDataSize(Set(), prefix + "4", size));

    // This empties only the list in memory; the load after it shows what the save really wrote.
    Manager().ClearRecentProjects();
    Manager().LoadRecentFiles();
    EXPECT_EQ(Paths(Manager().RecentProjects()), (std::vector<std::string>{"a.kxd", "c.kxd"}));
}

TEST_F(KX2RecentlyOpenedFilesManagerTest, MenuShowsFullPathsOnlyForNamesSeenTwice)
{
    std::shared_ptr<Brumm::BRMenu> menu = Manager().RecentProjectsMenu();
    Manager().PrepareRecentProjectsMenu();
    ASSERT_EQ(menu->CountMenuItems(), 1u);
    std::string text;
    menu->GetMenuItems()[0].GetText(text);
    EXPECT_EQ(text, "Clear Menu");
    EXPECT_FALSE(menu->GetMenuItems()[0].IsEnabled());

    // The last one added comes first, so the order in the menu is lone, two/scene, one/scene. The
    // name scene.kxd occurs twice and needs its folder to tell the two apart.
    for (std::string const name : {"one/scene.kxd", "two/scene.kxd", "lone.kxd"})
    {
        Brumm::BRFile file = Make(name);
        Manager().AddRecentProject(file);
    }
    // Called on the menu this time, not on the manager, to show that the menu's own preparation
    // fills in the files too.
    menu->PrepareMenu();
    auto const& items = menu->GetMenuItems();
    // Three files, a separator and the clear item.
    ASSERT_EQ(items.size(), 5u);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 3; ++i)
    {
        items[i].GetText(text);
        texts.push_back(text);
        // The number in the command is the position counted from one, so item 0 carries 1.
        EXPECT_TRUE(items[i].IsThisYou(Brumm::BRCommand(Brumm::BRFourCharCode("OPRP"), long(i + 1))));
    }
    EXPECT_EQ(texts[0], "lone.kxd");
    EXPECT_EQ(fs::path(texts[1]), folder / "two/scene.kxd");
    EXPECT_EQ(fs::path(texts[2]), folder / "one/scene.kxd");
    EXPECT_TRUE(items[3].IsSeparator());
    EXPECT_TRUE(items[4].IsEnabled());
    EXPECT_TRUE(items[4].IsThisYou(Brumm::BRCommand(Brumm::BRFourCharCode("NUNO"), 42)));
}

} // namespace
