/*
 * Follows warnings, errors and information from the vxlib callbacks through the hooks to the
 * manager that lists them, and checks how question boxes turn buttons into answers. Boxes are not
 * shown: RecordBox stores them in "shown" and returns "pressed". The hooks only post a message,
 * and the manager receives it when events are processed, so the tests pump events before they look
 * at its entries. Tests that need this posting are skipped where no platform layer carries it.
 */
#include "kxlib/shell/nuMessageHooks.h"

#include "Brummock/framework/BRApplication.h"

#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"
#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

// At namespace scope because the shower is a plain function pointer and cannot reach a fixture.
std::vector<nuQuestionBox> shown;
// SetUp does not reset this, so a test that depends on the button sets it first.
int pressed = 0;

int RecordBox(nuQuestionBox const& box)
{
    shown.push_back(box);
    return pressed;
}

class nuMessageHooksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        nuShellTest::ResetCommandLine();
        shown.clear();
        gQuestionShower = RecordBox;
        manager = KX2ErrorsWarningsManager::GetInstance();
        manager->Init();
        // Messages still waiting from an earlier test are delivered here so that Clear can drop
        // them. In the opposite order they would turn up among this test's entries.
        nuShellTest::ProcessEvents(8);
        manager->Clear();
        vxCallBackWarning = nuWarningHook;
        vxCallBackError = nuErrorHook;
        vxCallBackInfoMsg = nuInfoMsgHook;
    }
    void TearDown() override
    {
        nuShellTest::ResetCommandLine();
        // The callbacks are global; clearing them keeps later tests in this process from reaching
        // the hooks.
        vxCallBackWarning = vxCallBackError = vxCallBackInfoMsg = nullptr;
    }
    static bool CarriesWorkerMessages()
    {
        return Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()
            ->GetThreadCommunicator()
            .GetImplementation();
    }
    KX2ErrorsWarningsManager* manager = nullptr;
};

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would end
// only the helper.
#define SKIP_WITHOUT_WORKER_MESSAGES()                                                                       \
    if (!CarriesWorkerMessages())                                                                            \
    GTEST_SKIP() << "no platform layer carries worker messages"

TEST_F(nuMessageHooksTest, QuestionsAnswerFixedValuesWithoutDialogs)
{
    nuShellTest::Parse({"prog", "-hide"});
    vxString const text("Question?");
    // Without dialogs the two-button questions answer -1, which is neither button. The save
    // questions answer 1, the same as pressing "Quit" or "Discard" in the next test.
    EXPECT_EQ(nuOKCancel(nullptr, text), -1);
    EXPECT_EQ(nuYesNo(nullptr, text), -1);
    EXPECT_EQ(nuSaveExitCancel(nullptr, text), 1);
    EXPECT_EQ(nuSaveDiscardCancel(nullptr, text), 1);
    testing::internal::CaptureStdout();
    nuReportError("It failed.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: It failed.\n");
    EXPECT_TRUE(shown.empty());
}

TEST_F(nuMessageHooksTest, PressedButtonsMapToEachQuestionsAnswers)
{
    struct Case
    {
        int (*ask)(Brumm::BRWindow*, vxString const&);
        char const* buttons[3];
        // Indexed by the button pressed, and the answer is not always the button's number: in the
        // save questions button 1, "Cancel", answers 2 and button 2 answers 1. In the two-button
        // questions the unused third button gives -1.
        int answers[3];
    };
    // The cases keep pointers into this string, so it has to be a named variable that outlives
    // them.
    std::string const standard = Brumm::BRMessageBox::kDefaultTextForButton;
    Case const cases[] = {
        {nuOKCancel, {standard.c_str(), standard.c_str(), ""}, {0, 1, -1}},
        {nuYesNo, {"Yes", "No", ""}, {0, 1, -1}},
        {nuSaveExitCancel, {"Save and Quit", "&Cancel", "Quit"}, {0, 2, 1}},
        {nuSaveDiscardCancel, {"&Save", "&Cancel", "D&iscard"}, {0, 2, 1}},
    };
    for (Case const& c : cases)
        for (int button = 0; button < 3; ++button)
        {
            SCOPED_TRACE(std::string(c.buttons[0]) + " button " + std::to_string(button));
            shown.clear();
            pressed = button;
            EXPECT_EQ(c.ask(nullptr, "Sure?"), c.answers[button]);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].type, Brumm::BRMessageBox::kWarning);
            EXPECT_EQ(shown[0].title, "Vellmark 2");
            EXPECT_EQ(shown[0].message, "Sure?");
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(shown[0].buttons[i], c.buttons[i]);
        }
}

TEST_F(nuMessageHooksTest, ReportErrorShowsAStopBoxWithDialogs)
{
    testing::internal::CaptureStdout();
    nuReportError("Broken.");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Broken.\n");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, Brumm::BRMessageBox::kError);
    EXPECT_EQ(shown[0].buttons[0], Brumm::BRMessageBox::kDefaultTextForButton);
    EXPECT_EQ(shown[0].buttons[1], "");
}

TEST_F(nuMessageHooksTest, WorkerWarningReachesTheManagerOnTheNextLoopPass)
{
    SKIP_WITHOUT_WORKER_MESSAGES();
    testing::internal::CaptureStdout();
    std::thread worker([] { vxWarning("Too many lights."); });
    // Joining first makes sure the worker has printed and posted before the checks; what remains
    // is the delivery on this thread.
    worker.join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: Too many lights.\n");
    EXPECT_TRUE(manager->GetEntries().empty()) << "nothing is handled off the main loop";
    EXPECT_EQ(gApplicationBusy.load(), 0);
    nuShellTest::ProcessEvents();
    ASSERT_EQ(manager->GetEntries().size(), 1u);
    EXPECT_EQ(manager->GetEntries()[0].kind, 1);
    EXPECT_EQ(manager->GetEntries()[0].text, "Too many lights.");
    EXPECT_EQ(manager->GetNumWarnings(), 1);
}

TEST_F(nuMessageHooksTest, TwoThreadsErrorsAreBothPosted)
{
    SKIP_WITHOUT_WORKER_MESSAGES();
    testing::internal::CaptureStdout();
    std::thread first([] { vxError("first"); });
    std::thread second([] { vxError("second"); });
    first.join();
    second.join();
    testing::internal::GetCapturedStdout();
    nuShellTest::ProcessEvents(2);
    // The threads may finish in either order, so only the number of errors is checked.
    EXPECT_EQ(manager->GetNumErrors(), 2);
}

TEST_F(nuMessageHooksTest, RepliesAreClearedWhereTheHooksSaySo)
{
    SKIP_WITHOUT_WORKER_MESSAGES();
    testing::internal::CaptureStdout();
    // The reply starts at 9 so that a cleared one, 0, can be told from one that was left alone.
    // The 5 is the subject, which is checked on arrival.
    vxErrorWarningData info{0, 5, 9};
    vxInfoMsg("note", &info);
    EXPECT_EQ(info.reply, 0u) << "information clears its reply although it posted";
    vxErrorWarningData warning{0, 5, 9};
    vxWarning("careful", &warning);
    EXPECT_EQ(warning.reply, 9u);
    testing::internal::GetCapturedStdout();
    nuShellTest::ProcessEvents(2);
    ASSERT_EQ(manager->GetEntries().size(), 2u);
    // Entry 0 is the note and entry 1 the warning, in the order they were posted.
    EXPECT_EQ(manager->GetEntries()[1].data.subject, 5u);

    nuShellTest::Parse({"prog", "-r"});
    // Turned on after parsing, so that this flag cannot be what keeps the hook from posting.
    vxDoDlgBoxes = 1;
    vxErrorWarningData quiet{0, 5, 9};
    nuWarningHook("not posted", &quiet);
    // A warning that is not posted clears its reply, unlike the posted one above, which kept its
    // 9.
    EXPECT_EQ(quiet.reply, 0u);
    nuShellTest::ProcessEvents();
    EXPECT_EQ(manager->GetEntries().size(), 2u);
}

} // namespace
