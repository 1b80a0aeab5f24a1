/*
 * Checks, on Windows builds, where vxInfoMsg, vxWarning and vxError send a message once it is
 * printed: to a message box, to an installed hook, or nowhere. Boxes go through an emulation
 * layer, which the tests set to answer or to fail and then read back with emuTakeMessageBoxes. A
 * listener makes boxes fail at the start of every test in the program, and the fixture's SetUp
 * lifts that again for the tests here.
 */
#if VX_BUILD_WINDOWS

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"

#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The test program runs headless, as a session without a desktop: message boxes fail, and the messages
// the other tests raise print only. Renewed before every test, since tests reset the layer's hooks; the
// tests below give themselves a display.
void TakeTheDisplayAway()
{
    emuSetFailure("MessageBoxA", ERROR_ACCESS_DENIED);
}

// OnTestStart fires before the fixture's SetUp, so a fixture that resets the emulation has the
// last word on whether boxes can be shown.
class Headless : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(::testing::TestInfo const&) override { TakeTheDisplayAway(); }
};

// The variable exists for its initializer, which registers the listener during static
// initialization. The comma drops Append's result and yields true. GoogleTest owns an appended
// listener and deletes it itself.
[[maybe_unused]] bool const headless =
    (::testing::UnitTest::GetInstance()->listeners().Append(new Headless), true);

struct HookCall
{
    std::string text;
    // Kept for comparing addresses; it points at a local of the calling test.
    vxErrorWarningData* data;
};

std::vector<HookCall> hookCalls;

void RecordingHook(char const* text, vxErrorWarningData* data)
{
    hookCalls.push_back({text, data});
}

class vxMessageBoxWinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        hookCalls.clear();
    }

    void TearDown() override
    {
        // The switch and the hooks are globals of the library, so a value left here would change
        // later tests in the same program.
        vxDoDlgBoxes = 1;
        vxCallBackInfoMsg = nullptr;
        vxCallBackWarning = nullptr;
        vxCallBackError = nullptr;
        emuResetHooks();
        // Must follow emuResetHooks, which would otherwise undo the failure it sets.
        TakeTheDisplayAway();
    }

    // GoogleTest allows one stdout capture at a time, so calls to this cannot be nested or placed
    // inside another capture.
    static std::string Printed(void (*report)(char const*, vxErrorWarningData*), char const* text,
                               vxErrorWarningData* data)
    {
        ::testing::internal::CaptureStdout();
        report(text, data);
        return ::testing::internal::GetCapturedStdout();
    }
};

struct BoxCase
{
    char const* name;
    void (*report)(char const*, vxErrorWarningData*);
    // Address of the global hook variable that belongs to report, so a loop can install a hook for
    // the case at hand.
    vxMessageCallBack* hook;
    char const* prefix;
    UINT type;
};

BoxCase const boxCases[] = {
    {"info", vxInfoMsg, &vxCallBackInfoMsg, "", MB_OK | MB_ICONINFORMATION},
    {"warning", vxWarning, &vxCallBackWarning, "Warning: ", MB_OK | MB_ICONWARNING},
    {"error", vxError, &vxCallBackError, "ERROR: ", MB_OK | MB_ICONERROR},
};

TEST_F(vxMessageBoxWinTest, WithoutAHookEachKindShowsItsBoxAfterPrinting)
{
    for (BoxCase const& c : boxCases)
    {
        emuSetMessageBoxAnswer(IDOK);
        // The reply starts at 13 because a zero could not show that it was cleared.
        vxErrorWarningData data{3, 11, 13};
        std::string const printed = Printed(c.report, "Disk 100% full", &data);
        // The box line comes second in the captured output, so one comparison also proves that
        // printing precedes the box. The prefix is printed but stays out of the box, and the
        // percent sign must survive both.
        EXPECT_EQ(printed, std::string(c.prefix) + "Disk 100% full\nMessageBox \"VXLib\": Disk 100% full\n")
            << c.name;
        // Taking the boxes also empties the list, hence one box per round and not one, two, three.
        std::vector<EmuMessageBox> const boxes = emuTakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, "VXLib");
        EXPECT_EQ(boxes[0].text, "Disk 100% full");
        EXPECT_EQ(boxes[0].type, c.type) << c.name;
        EXPECT_EQ(boxes[0].answer, IDOK);
        // The box was the last stop: the record's reply is cleared, the rest left alone.
        EXPECT_EQ(data.reply, 0u) << c.name;
        EXPECT_EQ(data.guard, 3);
        EXPECT_EQ(data.subject, 11u);
    }
}

TEST_F(vxMessageBoxWinTest, EveryFormReachesTheBox)
{
    ::testing::internal::CaptureStdout();
    vxError("one");
    vxError(vxString("two"));
    vxWarning("three");
    vxWarning(vxString("four"), nullptr);
    vxInfoMsg("five");
    vxInfoMsg(vxString("six"));
    ::testing::internal::GetCapturedStdout();
    std::vector<std::string> texts;
    for (EmuMessageBox const& box : emuTakeMessageBoxes())
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three", "four", "five", "six"}));
}

TEST_F(vxMessageBoxWinTest, AnInstalledHookTakesTheMessageInstead)
{
    for (BoxCase const& c : boxCases)
    {
        hookCalls.clear();
        *c.hook = RecordingHook;
        vxErrorWarningData data{0, 0, 13};
        std::string const printed = Printed(c.report, "hooked", &data);
        EXPECT_EQ(printed, std::string(c.prefix) + "hooked\n") << c.name;
        EXPECT_TRUE(emuTakeMessageBoxes().empty()) << c.name;
        ASSERT_EQ(hookCalls.size(), 1u) << c.name;
        EXPECT_EQ(hookCalls[0].text, "hooked");
        EXPECT_EQ(hookCalls[0].data, &data);
        // A hook may leave an answer in reply, so it stays 13 here, where a box or no display ends
        // in 0.
        EXPECT_EQ(data.reply, 13u) << "the hook owns the record";
    }
    hookCalls.clear();
    ::testing::internal::CaptureStdout();
    // The error hook is still installed from the last round of the loop.
    vxError("no record");
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(hookCalls.size(), 1u);
    EXPECT_EQ(hookCalls[0].data, nullptr);
}

TEST_F(vxMessageBoxWinTest, DialogsOffShowNothingAndClearTheReply)
{
    vxDoDlgBoxes = 0;
    // Only the warning has a hook, so the loop covers the switch both with and without one.
    vxCallBackWarning = RecordingHook;
    for (BoxCase const& c : boxCases)
    {
        vxErrorWarningData data{0, 0, 13};
        EXPECT_EQ(Printed(c.report, "quiet", &data), std::string(c.prefix) + "quiet\n") << c.name;
        EXPECT_EQ(data.reply, 0u) << c.name;
    }
    EXPECT_TRUE(emuTakeMessageBoxes().empty());
    EXPECT_TRUE(hookCalls.empty());
}

TEST_F(vxMessageBoxWinTest, ABoxThatCannotBeShownIsIgnored)
{
    // SetUp has just restored the display, so it has to be taken away again here.
    TakeTheDisplayAway();
    vxErrorWarningData data{0, 0, 13};
    EXPECT_EQ(Printed(vxError, "nobody sees this", &data), "ERROR: nobody sees this\n");
    EXPECT_EQ(data.reply, 0u);
    EXPECT_TRUE(emuTakeMessageBoxes().empty());
}
} // namespace

#endif
