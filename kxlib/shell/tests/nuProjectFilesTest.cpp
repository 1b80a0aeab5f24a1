/*
 * Checks saving, backing up and opening projects, and pasting clips, against real files in a
 * temporary folder. Each test starts with an empty folder and a project initialised on a recording
 * window. Preferences, command-line values, the undo stack and the recent clips belong to the
 * whole process, so the tests put them back after changing them. Failure cases matter as much as
 * successes here: they fix which file contents, file name and modified mark remain afterwards.
 */
#include "kxlib/shell/nuProject.h"

#include "Brummock/framework/BRUndoManager.h"
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/tests/nuShellTestNodes.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Reads in binary mode so that contents compare byte for byte. A file that cannot be opened gives
// an empty string, just like an empty file.
std::string ReadAll(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class nuProjectFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nuShellTest::RegisterTestClasses();
        nuShellTest::ResetCommandLine();
        // Failures are printed, not shown.
        gDialogsAllowed = 0;
        // Set after the command line is reset, so that the reset cannot undo it.
        vxDoDlgBoxes = 0;
        // The process ID keeps parallel runs apart. Tests within one process share the path, which
        // is why it is emptied first.
        folder = fs::temp_directory_path() / ("nuprojectfiles_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        project.InitProject(&window);
        project.SetParam("name", vxString("Project"), vxWhoSystem);
        // The preferences belong to a singleton, so the starting value is set here instead of
        // being assumed.
        preferences().backupProjectFilesOnSave = false;
    }
    void TearDown() override
    {
        preferences().backupProjectFilesOnSave = false;
        nuShellTest::ResetCommandLine();
        Brumm::BRUndoManager::GetInstance()->ClearUndoRedo();
        fs::remove_all(folder);
    }

    static KX2Preferences& preferences() { return KX2PreferencesManager::GetInstance()->GetPreferences(); }

    // Without a parent the node goes directly under the project. The name is set on behalf of the
    // system, not the user.
    vxBase* Add(char const* name, vxBase* parent = nullptr)
    {
        vxBase* node = (parent ? parent : &project)->CreateChild("test_plain");
        EXPECT_NE(node, nullptr);
        node->SetParam("name", vxString(name), vxWhoSystem);
        return node;
    }

    // Returns bare names as a set, so that comparing it with the expected files also catches an
    // extra one, such as a leftover temporary file.
    std::set<std::string> FilesInFolder() const
    {
        std::set<std::string> names;
        for (auto const& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    // FindParam fills in the index that GetParam then uses. A node without a link gives an empty
    // string.
    static vxString LinkOf(vxBase* node)
    {
        long index = -1;
        vxFile link;
        EXPECT_TRUE(node->FindParam(index, "link"));
        EXPECT_TRUE(node->GetParam(index, link, vxWhoSystem));
        return link.LinkString();
    }

    static vxVector PositionOf(vxBase* node)
    {
        vxVector position(0.0, 0.0, 0.0);
        EXPECT_TRUE(node->GetParam("gui_node_pos", position, vxWhoSystem));
        return position;
    }

    fs::path folder;
    nuShellTest::RecordingWindow window;
    // Declared after the window so that it is destroyed first; the project is initialised with the
    // window's address.
    nuProject project;
};

TEST_F(nuProjectFilesTest, SaveAddsTheExtensionAndLeavesOnlyTheProjectFile)
{
    Add("Terrain");
    // Marked as modified so that the save can be seen to clear the mark.
    project.SetIsModified(1);
    ASSERT_EQ(project.SaveFile((folder / "scene").string().c_str()), 1);
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"scene.kxd"}));
    EXPECT_EQ(fs::path(project.FileName().chars), folder / "scene.kxd");
    EXPECT_EQ(project.IsModified(), 0);
    std::string const saved = ReadAll(folder / "scene.kxd");
    EXPECT_NE(saved.find("written_by_program = \"Vellmark 2\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("written_by_version = \"2.0.3.1\""), std::string::npos);
    EXPECT_NE(saved.find("Terrain"), std::string::npos);

    // A project read from scene.xml is saved as scene.xml.kxd; the original stays as it was.
    std::ofstream(folder / "scene.xml") << "<vellmark/>\n";
    ASSERT_EQ(project.SaveFile((folder / "scene.xml").string().c_str()), 1);
    EXPECT_EQ(ReadAll(folder / "scene.xml"), "<vellmark/>\n");
    EXPECT_TRUE(fs::exists(folder / "scene.xml.kxd"));
}

TEST_F(nuProjectFilesTest, BackupHoldsThePreviousContentsOnlyWhenAsked)
{
    fs::path const target = folder / "scene.kxd";
    Add("First");
    ASSERT_EQ(project.SaveFile(target.string().c_str()), 1);
    std::string const first = ReadAll(target);
    Add("Second");
    ASSERT_EQ(project.SaveFile(target.string().c_str()), 1);
    EXPECT_FALSE(fs::exists(folder / "scene.backup.kxd")) << "backup made without the preference";

    // What is on disk just before the third save. The backup must equal this and not the first
    // version.
    std::string const second = ReadAll(target);
    preferences().backupProjectFilesOnSave = true;
    Add("Third");
    ASSERT_EQ(project.SaveFile(target.string().c_str()), 1);
    EXPECT_EQ(ReadAll(folder / "scene.backup.kxd"), second);
    EXPECT_NE(ReadAll(target), second);
    EXPECT_NE(first, second);

    // Nothing there before: nothing to back up.
    ASSERT_EQ(project.SaveFile((folder / "fresh.kxd").string().c_str()), 1);
    EXPECT_FALSE(fs::exists(folder / "fresh.backup.kxd"));
    // The word goes in front of the extension, or at the end if there is none.
    EXPECT_EQ(nuProject::BackupFileName("scene.kxd"), vxString("scene.backup.kxd"));
    EXPECT_EQ(nuProject::BackupFileName("scene"), vxString("scene.backup"));
}

TEST_F(nuProjectFilesTest, FailedWriteLeavesTheOldFileWhole)
{
    fs::path const target = folder / "scene.kxd";
    std::ofstream(target) << "old contents\n";
    // Forty named nodes make the project larger than the 256 bytes allowed below, so the write is
    // certain to hit the limit.
    for (int i = 0; i < 40; ++i)
        Add(("Node " + std::to_string(i)).c_str());
    project.SetIsModified(1);

    // A file size limit makes the write fail half way.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored without special rights.
    small.rlim_cur = 256;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that SaveFile can report.
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are restored, so a
    // failed check cannot leave them in force for later tests.
    long const result = project.SaveFile(target.string().c_str());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(target), "old contents\n");
    EXPECT_EQ(FilesInFolder(), (std::set<std::string>{"scene.kxd"})) << "temporary file left behind";
    // A failed save changes nothing in the project: it still counts as modified and does not take
    // on the name it could not write.
    EXPECT_EQ(project.IsModified(), 1);
    EXPECT_EQ(project.FileName(), vxString(""));
}

TEST_F(nuProjectFilesTest, OpeningRecordsTheFileAndAFailedOpenForgetsIt)
{
    vxBase* terrain = Add("Terrain");
    terrain->SetParam("amount", 2.5, vxWhoSystem);
    fs::path const path = folder / "scene.kxd";
    ASSERT_EQ(project.SaveFile(path.string().c_str()), 1);

    nuShellTest::RecordingWindow otherWindow;
    nuProject opened;
    opened.InitProject(&otherWindow);
    // Set beforehand to show that a successful open clears the mark.
    opened.SetIsModified(1);
    ASSERT_EQ(opened.OpenFile(path.string().c_str()), 1);
    EXPECT_EQ(fs::path(opened.FileName().chars), path);
    EXPECT_EQ(opened.IsModified(), 0);
    ASSERT_NE(opened.Child(vxString("Terrain")), nullptr);
    double amount = 0.0;
    EXPECT_TRUE(opened.Child(vxString("Terrain"))->GetParam("amount", amount, vxWhoSystem));
    EXPECT_EQ(amount, 2.5);

    nuProject missing;
    missing.InitProject(&otherWindow);
    // A name from before shows that a failed open empties it; otherwise the project would still
    // seem to belong to the earlier file.
    missing.SetFilename("was/here.kxd");
    testing::internal::CaptureStdout();
    EXPECT_EQ(missing.OpenFile((folder / "nowhere.kxd").string().c_str()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing.FileName(), vxString(""));
}

TEST_F(nuProjectFilesTest, CommandLineProjectThatCannotBeReadLeavesNoFileName)
{
    gProjectFileGiven = 1;
    gProjectFileName = (folder / "nowhere.kxd").string().c_str();
    nuProject fresh;
    fresh.InitProject(&window);
    testing::internal::CaptureStdout();
    // The return value is 1 even though the file cannot be read, so the empty file name is the
    // only sign of failure checked here.
    EXPECT_EQ(fresh.OnFirstCreate(), 1);
    testing::internal::GetCapturedStdout();
    // The start-up checks this to refuse a run of the wrong project.
    EXPECT_EQ(fresh.FileName(), vxString(""));

    fs::path const path = folder / "given.kxd";
    Add("Given");
    ASSERT_EQ(project.SaveFile(path.string().c_str()), 1);
    gProjectFileName = path.string().c_str();
    nuProject given;
    given.InitProject(&window);
    EXPECT_EQ(given.OnFirstCreate(), 1);
    EXPECT_EQ(fs::path(given.FileName().chars), path);
    EXPECT_NE(given.Child(vxString("Given")), nullptr);
}

TEST_F(nuProjectFilesTest, PastedClipKeepsItsOwnLinksAndMovesAside)
{
    vxBase* oldA = Add("A");
    vxBase* outside = Add("Outside");
    // The clip as the network view copies it: A, B linked to A, and C linked to a node left out.
    std::string clip = "<vellmark_clip>\n"
                       "<test_plain name = \"A\" gui_node_pos = \"100 50 0\"/>\n"
                       "<test_plain name = \"B\" link = \"A\" gui_node_pos = \"-10 0 0\"/>\n"
                       "<test_plain name = \"C\" link = \"Outside\"/>\n"
                       "</vellmark_clip>\n";
    ASSERT_EQ(project.NumChildren(), 2);

    // Has to exist before the clip is inserted, because it records messages as they are sent.
    nuShellTest::CoreListener listener;
    ASSERT_EQ(project.InsertClip(&project, clip.c_str()), 1);
    ASSERT_EQ(project.NumChildren(), 5);
    EXPECT_EQ(oldA->Name(), vxString("A"));
    EXPECT_EQ(outside->Name(), vxString("Outside"));
    // The project already holds "A" and "Outside" as children 0 and 1, so the pasted nodes follow
    // as 2, 3 and 4 in the order of the clip.
    vxBase* newA = project.Child(2);
    vxBase* newB = project.Child(3);
    vxBase* newC = project.Child(4);
    // The name "A" is taken, so the pasted node gets another one, while "B" is free and stays. B's
    // link must follow the new name, or it would point to the old A.
    EXPECT_NE(newA->Name(), vxString("A"));
    EXPECT_EQ(newB->Name(), vxString("B"));
    EXPECT_EQ(LinkOf(newB), newA->Name()) << "B lost its link to the pasted A";
    // The link is dropped although the project does have a node called "Outside": only links
    // between pasted nodes are kept.
    EXPECT_EQ(LinkOf(newC), vxString("")) << "a link out of the clip survived";
    vxVector const movedA = PositionOf(newA);
    vxVector const movedB = PositionOf(newB);
    // Pasted nodes move by 40 and -20: A goes from (100, 50) to (140, 30), and B from (-10, 0) to
    // (30, -20).
    EXPECT_EQ(movedA.x, 140.0);
    EXPECT_EQ(movedA.y, 30.0);
    EXPECT_EQ(movedB.x, 30.0);
    EXPECT_EQ(movedB.y, -20.0);

    bool toldPasted = false;
    // Other messages may come with the paste, so the whole list is searched instead of one
    // position.
    for (auto const& message : listener.messages)
        toldPasted = toldPasted || message.first == kMsgNodesPasted;
    EXPECT_TRUE(toldPasted);
    EXPECT_EQ(project.InsertClip(&project, ""), 0);
}

TEST_F(nuProjectFilesTest, ClipFileGoesFirstInTheRecentClipsEvenWhenItDoesNotParse)
{
    KX2RecentlyOpenedFilesManager* recent = KX2RecentlyOpenedFilesManager::GetInstance();
    // The list belongs to a singleton; it is cleared here and again at the end, so that entries do
    // not pass between tests.
    recent->ClearRecentClips();
    fs::path const path = folder / "broken.kxc";
    // The text breaks off inside an element, so parsing must fail, yet the file is still expected
    // in the list.
    std::ofstream(path) << "<vellmark_clip><test_plain name = \"X\"";
    testing::internal::CaptureStdout();
    EXPECT_EQ(project.InsertClipFile(&project, path.string().c_str()), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(recent->RecentClips().size(), 1u);
    Brumm::BRPersistentFile entry = recent->RecentClips().front();
    Brumm::BRFile file;
    std::string full;
    // The entry is not a plain path: it is turned back into a file first, and then the full path
    // is compared.
    ASSERT_TRUE(entry.CreateFileFrom(file) && file.GetFullPath(full));
    EXPECT_EQ(fs::path(full), path);
    recent->ClearRecentClips();
}

} // namespace
