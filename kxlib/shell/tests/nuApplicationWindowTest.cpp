/*
 * Checks the main window: its project and title, the progress report, the render timer, and
 * opening projects by path or from the recent list. Each test calls Make once, which creates the
 * window hidden or shown, and TearDown deletes it. Opening a project also records it in the recent
 * files manager, which is shared by the whole process, so the tests that open projects clear that
 * list when they finish. Project files are written to a temporary folder, each with a named node
 * that shows which project is loaded.
 */
#include "kxlib/shell/nuApplicationWindow.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/BRUtilities.h"
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"
#include "kxlib/shell/nuMessageHooks.h"
#include "kxlib/shell/nuProgressReport.h"
#include "kxlib/shell/nuProject.h"
#include "kxlib/shell/tests/nuShellTestNodes.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"
#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#if defined(VX_BUILD_WINDOWS)
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

class nuApplicationWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before any project is loaded, because the project texts below contain test_plain
        // nodes.
        nuShellTest::RegisterTestClasses();
        nuShellTest::ResetCommandLine();
        // Both switches are off because nobody is there to answer a dialog during a test run.
        vxDoDlgBoxes = 0;
        gDialogsAllowed = 0;
    }
    void TearDown() override
    {
        // Deleting null does nothing, so this also holds for a test that stopped before making a
        // window. The busy state is reset afterwards, so the next test starts from 0.
        delete window;
        gApplicationBusy.store(0);
        nuShellTest::ResetCommandLine();
    }

    // The flag is set before the window is constructed and created, so that both steps see it.
    // Call this once per test: a second call would overwrite the only pointer to the first window.
    void Make(bool hidden)
    {
        gHideMainWindow = hidden ? 1 : 0;
        Brumm::BRRect bounds;
        Brumm::BRRectSetXYWidthHeight(bounds, 0, 10, 900, 545);
        window = new nuApplicationWindow(Brumm::BRSingleton<Brumm::BRApplication>::GetInstance(),
                                         Brumm::kBRThemedDocumentWindow, 15, bounds, "Vellmark Deux");
        testing::internal::CaptureStdout();
        window->Create();
        testing::internal::GetCapturedStdout();
    }

    // Gives an empty text when there is no report or no text control, so a comparison fails
    // instead of following a null pointer.
    std::string ProgressText() const
    {
        std::string text;
        if (window->ProgressWindow() && window->ProgressWindow()->TextControl())
            window->ProgressWindow()->TextControl()->GetText(text);
        return text;
    }

    // The title as the platform shows it.
    std::string Title() const
    {
#if defined(VX_BUILD_WINDOWS)
        // Filled with zeros, so a failed call gives an empty title. Longer titles are cut to 255
        // characters.
        char text[256] = {};
        GetWindowTextA(static_cast<HWND>(window->GetNativeWindow()), text, int(sizeof(text)));
        return text;
#else
        return window->GetTitle();
#endif
    }

    nuApplicationWindow* window = nullptr;
};

TEST_F(nuApplicationWindowTest, HiddenWindowHasAnUnnamedProjectAndShowsNoProgress)
{
    Make(true);
    ASSERT_NE(window->Project(), nullptr);
    EXPECT_EQ(window->Project()->Window(), window);
    EXPECT_EQ(window->Project()->FileName(), vxString(""));
    EXPECT_EQ(window->Project()->IsModified(), 0);
    EXPECT_EQ(Title(), "Vellmark 2");
    EXPECT_EQ(nuApplicationWindow::Get(), window);

    // True means that the operation may go on, so a hidden window has to answer it too although it
    // shows nothing.
    EXPECT_TRUE(window->ShowProgress("Working", 0.5f, 0.0f, true));
    EXPECT_EQ(window->ProgressWindow(), nullptr);
    EXPECT_EQ(gApplicationBusy.load(), 0);
    EXPECT_EQ(Brumm::BRSingleton<Brumm::BRMetrics>::GetInstance()->GetMetric(1015, 0), 142);
    EXPECT_EQ(Brumm::BRSingleton<Brumm::BRMetrics>::GetInstance()->GetMetric(1014, 0), 36);
}

TEST_F(nuApplicationWindowTest, ProgressShowsRoundedPercentAndNeverLeavesTheApplicationBusy)
{
    Make(false);
    struct Case
    {
        float fraction;
        char const* text;
    };
    // Percentages are rounded to the nearest whole number: 12.3 gives 12 and 99.6 gives 100. The
    // last case reads 100% but stays visible, because its fraction is still below 1.
    for (Case const c : {Case{0.5f, "Working (50%)..."}, Case{0.123f, "Working (12%)..."},
                         Case{0.996f, "Working (100%)..."}})
    {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(window->ShowProgress("Working", c.fraction, 0.0f, false));
        ASSERT_NE(window->ProgressWindow(), nullptr);
        EXPECT_EQ(ProgressText(), c.text);
        EXPECT_TRUE(window->ProgressWindow()->AreYouVisible());
        // An operation that never reports 1 must not hold back the render tick for ever.
        EXPECT_EQ(gApplicationBusy.load(), 0);
    }
    // A fraction of 1 ends the operation: the report is hidden, but the object remains and can
    // still be asked.
    EXPECT_TRUE(window->ShowProgress("Working", 1.0f, 0.0f, false));
    EXPECT_FALSE(window->ProgressWindow()->AreYouVisible());
}

TEST_F(nuApplicationWindowTest, CancelAnswersFalseOnceAndHidesTheReport)
{
    Make(false);
    EXPECT_TRUE(window->ShowProgress("Long job", 0.2f, 0.0f, true));
    nuProgressReport* report = window->ProgressWindow();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->CancelButton(), nullptr);
    // Stands for a click on the button. The click is only noted here; the next ShowProgress
    // answers false, hides the report and uses the click up, so the call after that answers true
    // again.
    report->CancelButton()->Action();
    EXPECT_FALSE(window->ShowProgress("Long job", 0.3f, 0.0f, true));
    EXPECT_FALSE(report->AreYouVisible());
    EXPECT_TRUE(window->ShowProgress("Long job", 0.4f, 0.0f, true));
}

TEST_F(nuApplicationWindowTest, RenderTickWaitsATenthOfASecondWithoutARender)
{
    Make(true);
    window->RenderTick();
    // With no render going on, the tick sets the timer to 100 milliseconds and leaves it running,
    // so another tick will follow.
    EXPECT_EQ(window->RenderTimer()->GetInterval(), 100u);
    EXPECT_TRUE(window->RenderTimer()->IsRunning());
}

TEST_F(nuApplicationWindowTest, OpeningAProjectReplacesItNamesTheTitleAndRemembersTheFile)
{
    Make(true);
    fs::path const folder = fs::temp_directory_path() / ("nuappwindow_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    fs::path const path = folder / "scene.kxd";
    std::ofstream(path) << "<vellmark name = \"Scene\">\n<test_plain name = \"Hill\"/>\n</vellmark>\n";

    testing::internal::CaptureStdout();
    // Answers 1 when the project was opened and 0 when it was not, as with the empty path below.
    EXPECT_EQ(window->OpenProjectFile(path.string().c_str()), 1);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(window->Project(), nullptr);
    // Finding the node by name shows that the file's contents were loaded, not just that the call
    // succeeded.
    EXPECT_NE(window->Project()->Child(vxString("Hill")), nullptr);
    EXPECT_EQ(Title(), "Vellmark 2 - scene.kxd");
    // Only the front entry is looked at, so entries left in the list by other tests do not matter.
    auto const& recent = KX2RecentlyOpenedFilesManager::GetInstance()->RecentProjects();
    ASSERT_FALSE(recent.empty());
    Brumm::BRPersistentFile first = recent.front();
    Brumm::BRFile file;
    std::string full;
    ASSERT_TRUE(first.CreateFileFrom(file) && file.GetFullPath(full));
    EXPECT_EQ(fs::path(full), path);

    EXPECT_EQ(window->OpenProjectFile(""), 0);
    EXPECT_NE(window->Project()->Child(vxString("Hill")), nullptr) << "an empty path replaced the project";
    KX2RecentlyOpenedFilesManager::GetInstance()->ClearRecentProjects();
    fs::remove_all(folder);
}

TEST_F(nuApplicationWindowTest, RecentProjectItemsOpenTheirFileAndAGoneFileDoesNothing)
{
    Make(true);
    fs::path const folder = fs::temp_directory_path() / ("nuapprecent_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    KX2RecentlyOpenedFilesManager* recent = KX2RecentlyOpenedFilesManager::GetInstance();
    recent->ClearRecentProjects();
    for (char const* name : {"first", "second"})
    {
        fs::path const path = folder / (std::string(name) + ".kxd");
        // The node has the same name as its file, so looking it up tells which of the two projects
        // is open.
        std::ofstream(path) << "<vellmark>\n<test_plain name = \"" << name << "\"/>\n</vellmark>\n";
        testing::internal::CaptureStdout();
        ASSERT_EQ(window->OpenProjectFile(path.string().c_str()), 1);
        testing::internal::GetCapturedStdout();
    }
    // Most recent first: entry 2 is the first project.
    auto const code = Brumm::BRFourCharCode("OPRP");
    testing::internal::CaptureStdout();
    // Opening this entry moves it to the front, so the order becomes first, second. That makes
    // second.kxd entry 2, the file deleted next.
    recent->OpenRecentFile(Brumm::BRCommand(code, 2));
    testing::internal::GetCapturedStdout();
    EXPECT_NE(window->Project()->Child(vxString("first")), nullptr);

    fs::remove(folder / "second.kxd");
    // Three entries that cannot be opened: 2 is now the deleted file, 7 lies past the end of the
    // list, and 0 comes before its start, as entries count from one. The open project has to stay
    // each time.
    recent->OpenRecentFile(Brumm::BRCommand(code, 2));
    recent->OpenRecentFile(Brumm::BRCommand(code, 7));
    recent->OpenRecentFile(Brumm::BRCommand(code, 0));
    EXPECT_NE(window->Project()->Child(vxString("first")), nullptr)
        << "a gone or missing entry replaced the project";
    recent->ClearRecentProjects();
    fs::remove_all(folder);
}

} // namespace
