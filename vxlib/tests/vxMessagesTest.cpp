/*
 * Checks that the message functions print a prefixed line to standard output and then, depending
 * on vxDoDlgBoxes and the hook variables, either pass the message on or clear the reply in its
 * record. Recording hooks append to the shared list of calls, which the tests compare with the
 * captured output. Beeps, paint manager registration and the setup of vxErrorWarningData are
 * covered as well. All of it works on process-wide globals, so the fixture puts them back after
 * each test and the tests must not run side by side in one process.
 */
#include "vxlib/core/vxMessages.h"

#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct HookCall
{
    // Tells which of the three hooks ran, since they all record into one list.
    std::string hook;
    std::string text;
    vxErrorWarningData* data;
};

std::vector<HookCall> calls;
int beeps = 0;

void InfoHook(char const* text, vxErrorWarningData* data)
{
    calls.push_back({"info", text, data});
}
void WarningHook(char const* text, vxErrorWarningData* data)
{
    calls.push_back({"warning", text, data});
}
void ErrorHook(char const* text, vxErrorWarningData* data)
{
    calls.push_back({"error", text, data});
}
void BeepHook()
{
    ++beeps;
}

// Every test starts from the state the library has at load and leaves it that way.
class vxMessagesTest : public ::testing::Test
{
protected:
    // Leaves the hook variables alone: a test relies on the TearDown before it to have cleared
    // them.
    void SetUp() override
    {
        calls.clear();
        beeps = 0;
        vxDoDlgBoxes = 1;
    }

    // Runs even when an ASSERT ends the test early, so a failing test does not leave its hooks to
    // the next one.
    void TearDown() override
    {
        vxDoDlgBoxes = 1;
        vxCallBackInfoMsg = nullptr;
        vxCallBackWarning = nullptr;
        vxCallBackError = nullptr;
        vxCallBackBeep = nullptr;
        vxPaintManagerRegisterNodeCallback = nullptr;
        vxPaintManagerUnregisterNodeCallback = nullptr;
    }

    static void SetMessageHooks()
    {
        vxCallBackInfoMsg = InfoHook;
        vxCallBackWarning = WarningHook;
        vxCallBackError = ErrorHook;
    }

    // Whatever report starts must have finished printing when it returns, because the capture ends
    // right after it.
    static std::string Printed(std::function<void()> const& report)
    {
        ::testing::internal::CaptureStdout();
        report();
        return ::testing::internal::GetCapturedStdout();
    }
};

// Holds only while every test that ran earlier in the program has put the hooks back.
TEST_F(vxMessagesTest, LibraryStartsWithDialogsOnAndNoHooks)
{
    EXPECT_EQ(vxDoDlgBoxes, 1);
    EXPECT_EQ(vxCallBackInfoMsg, nullptr);
    EXPECT_EQ(vxCallBackWarning, nullptr);
    EXPECT_EQ(vxCallBackError, nullptr);
    EXPECT_EQ(vxCallBackBeep, nullptr);
    EXPECT_EQ(vxCallBackLoadUserResource, nullptr);
    EXPECT_EQ(vxPaintManagerRegisterNodeCallback, nullptr);
    EXPECT_EQ(vxPaintManagerUnregisterNodeCallback, nullptr);
}

TEST_F(vxMessagesTest, PrintOnlyFormsAddTheirPrefix)
{
    // Hooks are installed and dialogs are on, so the empty list at the end proves that the
    // print-only forms do not forward.
    SetMessageHooks();
    EXPECT_EQ(Printed([] { vxOutMsg("plain"); }), "plain\n");
    EXPECT_EQ(Printed([] { vxOutWarning("careful"); }), "Warning: careful\n");
    EXPECT_EQ(Printed([] { vxOutError("broken"); }), "ERROR: broken\n");
    EXPECT_EQ(Printed([] { vxOutMsg(vxString("s")); }), "s\n");
    EXPECT_EQ(Printed([] { vxOutWarning(vxString("s")); }), "Warning: s\n");
    EXPECT_EQ(Printed([] { vxOutError(vxString("s")); }), "ERROR: s\n");
    EXPECT_TRUE(calls.empty());
}

TEST_F(vxMessagesTest, TextIsPrintedUnchanged)
{
    EXPECT_EQ(Printed([] { vxOutMsg("two\nlines"); }), "two\nlines\n");
    // A break at the end of the text is not merged with the one the function adds, so two come
    // out.
    EXPECT_EQ(Printed([] { vxOutWarning("ends in a break\n"); }), "Warning: ends in a break\n\n");
    // As a format string this text would make the print function read and write through arguments
    // that were not passed.
    EXPECT_EQ(Printed([] { vxOutMsg("100% %s %n"); }), "100% %s %n\n");
    EXPECT_EQ(Printed([] { vxOutMsg(""); }), "\n");
    // A null text counts as empty: the prefix and the line break are still printed.
    EXPECT_EQ(Printed([] { vxOutError(static_cast<char const*>(nullptr)); }), "ERROR: \n");

    // Long enough to show a cut at a fixed-size buffer.
    std::string const longText(200000, 'x');
    EXPECT_EQ(Printed([&] { vxOutMsg(longText.c_str()); }), longText + "\n");
}

struct ForwardCase
{
    char const* name;
    void (*report)(char const*, vxErrorWarningData*);
    char const* prefix;
    // The name expected in HookCall::hook when this case is forwarded.
    char const* hook;
};

ForwardCase const forwardCases[] = {
    {"info", vxInfoMsg, "", "info"},
    {"warning", vxWarning, "Warning: ", "warning"},
    {"error", vxError, "ERROR: ", "error"},
};

TEST_F(vxMessagesTest, ForwardsWhileDialogsAreAllowed)
{
    SetMessageHooks();
    for (ForwardCase const& c : forwardCases)
    {
        // Emptied in each round, so that a count of one and index 0 refer to the current case.
        calls.clear();
        vxErrorWarningData data{-7, 11, 13};
        EXPECT_EQ(Printed([&] { c.report("hello", &data); }), std::string(c.prefix) + "hello\n") << c.name;
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].hook, c.hook);
        EXPECT_EQ(calls[0].text, "hello");
        EXPECT_EQ(calls[0].data, &data);
        // The record belongs to the caller and the hook; a forwarded message leaves it alone.
        EXPECT_EQ(data.guard, -7);
        EXPECT_EQ(data.subject, 11u);
        EXPECT_EQ(data.reply, 13u) << c.name;
    }
}

TEST_F(vxMessagesTest, DialogsOffPrintsOnlyAndClearsTheReply)
{
    SetMessageHooks();
    // The hooks stay installed, so the empty list below shows that the switch takes precedence
    // over them.
    vxDoDlgBoxes = 0;
    for (ForwardCase const& c : forwardCases)
    {
        vxErrorWarningData data{5, 11, 13};
        EXPECT_EQ(Printed([&] { c.report("quiet", &data); }), std::string(c.prefix) + "quiet\n") << c.name;
        EXPECT_EQ(data.guard, 5);
        EXPECT_EQ(data.subject, 11u);
        EXPECT_EQ(data.reply, 0u) << c.name;
    }
    EXPECT_TRUE(calls.empty());
    // The path that clears the reply must cope with a message that has no record.
    EXPECT_EQ(Printed([] { vxError("no record"); }), "ERROR: no record\n");
    EXPECT_TRUE(calls.empty());
}

TEST_F(vxMessagesTest, MissingHookPrintsOnlyAndClearsTheReply)
{
    // Dialogs are on and only the hooks are missing, yet the outcome is the same as with dialogs
    // off: the reply goes from 13 to 0.
    for (ForwardCase const& c : forwardCases)
    {
        vxErrorWarningData data{5, 11, 13};
        EXPECT_EQ(Printed([&] { c.report("alone", &data); }), std::string(c.prefix) + "alone\n") << c.name;
        EXPECT_EQ(data.reply, 0u) << c.name;
    }
}

TEST_F(vxMessagesTest, EachHookReceivesOnlyItsOwnKind)
{
    vxCallBackWarning = WarningHook;
    // The captured text is not needed; the capture keeps the three messages out of the test's own
    // output.
    Printed(
        []
        {
            vxInfoMsg("i");
            vxError("e");
            // Sent last, so an info or error message that strayed into this hook would be listed
            // ahead of it.
            vxWarning("w");
        });
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].hook, "warning");
}

TEST_F(vxMessagesTest, EveryFormReachesTheHook)
{
    SetMessageHooks();
    vxErrorWarningData data;
    vxString const text("via string");
    std::string const printed = Printed(
        [&]
        {
            vxInfoMsg("a");
            vxInfoMsg(text);
            vxInfoMsg("b", &data);
            vxInfoMsg(text, &data);
            vxWarning("a");
            vxWarning(text);
            vxWarning("b", &data);
            vxWarning(text, &data);
            vxError("a");
            vxError(text);
            vxError("b", &data);
            vxError(text, &data);
        });
    EXPECT_EQ(printed, "a\nvia string\nb\nvia string\n"
                       "Warning: a\nWarning: via string\nWarning: b\nWarning: via string\n"
                       "ERROR: a\nERROR: via string\nERROR: b\nERROR: via string\n");
    ASSERT_EQ(calls.size(), 12u);
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // Each kind makes four calls: literal, vxString, literal with record, vxString with
        // record. Call 6 is the third of the warnings: 6 % 4 is 2, so it has the record, and 6 is
        // even, so its text is "b".
        bool const withRecord = i % 4 >= 2;
        EXPECT_EQ(calls[i].data, withRecord ? &data : nullptr) << i;
        EXPECT_EQ(calls[i].text, i % 2 ? "via string" : (withRecord ? "b" : "a")) << i;
    }
}

TEST_F(vxMessagesTest, BeepIgnoresTheDialogSwitch)
{
    // Without a hook a beep does nothing, and it must not crash.
    vxBeep();
    EXPECT_EQ(beeps, 0);
    vxCallBackBeep = BeepHook;
    vxDoDlgBoxes = 0;
    EXPECT_EQ(Printed([] { vxBeep(); }), "");
    EXPECT_EQ(beeps, 1);
}

TEST_F(vxMessagesTest, LinesFromManyThreadsStayWhole)
{
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 200;
    std::string const printed = Printed(
        []
        {
            // The threads are joined inside the captured function, so no line can be printed after
            // the capture has ended.
            std::vector<std::thread> threads;
            for (int t = 0; t < threadCount; ++t)
                threads.emplace_back(
                    [t]
                    {
                        // The length differs from thread to thread, 100 marks for thread 0 and 107
                        // for thread 7, so a line mixed from two threads matches none of the
                        // expected ones.
                        std::string const text = "thread " + std::to_string(t) + std::string(100 + t, '#');
                        for (int i = 0; i < linesPerThread; ++i)
                            vxOutWarning(text.c_str());
                    });
            for (std::thread& thread : threads)
                thread.join();
        });
    std::set<std::string> expected;
    for (int t = 0; t < threadCount; ++t)
        expected.insert("Warning: thread " + std::to_string(t) + std::string(100 + t, '#'));
    std::istringstream lines(printed);
    int count = 0;
    // Torn or merged lines fail the lookup, while lost lines show in the count, which must reach 8
    // * 200 = 1600.
    for (std::string line; std::getline(lines, line); ++count)
        ASSERT_TRUE(expected.count(line)) << "torn line: " << line;
    EXPECT_EQ(count, threadCount * linesPerThread);
}

TEST(vxErrorWarningDataTest, InitClearsUnlessGuardIsNegative)
{
    // With a guard of 0, init clears subject and reply. A negative guard makes init leave the
    // record as it is.
    vxErrorWarningData kept{0, 4, 5};
    vxInitErrorWarningData(&kept);
    EXPECT_EQ(kept.guard, 0);
    EXPECT_EQ(kept.subject, 0u);
    EXPECT_EQ(kept.reply, 0u);

    vxErrorWarningData guarded{-1, 4, 5};
    vxInitErrorWarningData(&guarded);
    EXPECT_EQ(guarded.guard, -1);
    EXPECT_EQ(guarded.subject, 4u);
    EXPECT_EQ(guarded.reply, 5u);

    vxErrorWarningData reset{-1, 4, 5};
    // Reset ignores the guard: even at -1 the reply goes from 5 to 0, while the subject keeps its
    // 4.
    vxResetErrorWarningData(&reset);
    EXPECT_EQ(reset.guard, -1);
    EXPECT_EQ(reset.subject, 4u);
    EXPECT_EQ(reset.reply, 0u);

    // Both functions accept a null record.
    vxInitErrorWarningData(nullptr);
    vxResetErrorWarningData(nullptr);
}

vxBase* registeredNode = nullptr;
KX2PaintManagerCallbacks* registeredCallbacks = nullptr;
// The fixture does not reset these counters; the zeros expected below hold because one test alone
// uses them.
int registrations = 0;
int unregistrations = 0;

void RegisterHook(vxBase* node, KX2PaintManagerCallbacks& callbacks)
{
    ++registrations;
    registeredNode = node;
    registeredCallbacks = &callbacks;
}
// Writes to the same variable as RegisterHook, so a test must clear registeredNode between the two
// to tell them apart.
void UnregisterHook(vxBase* node)
{
    ++unregistrations;
    registeredNode = node;
}

TEST_F(vxMessagesTest, PaintRegistrationNeedsAHookAndANode)
{
    // Both types belong to layers above this library; only their addresses pass through.
    int nodeStorage = 0;
    int callbackStorage = 0;
    vxBase* node = reinterpret_cast<vxBase*>(&nodeStorage);
    KX2PaintManagerCallbacks& callbacks = *reinterpret_cast<KX2PaintManagerCallbacks*>(&callbackStorage);

    // No hook is installed yet, so both calls have nothing to do but return.
    vxPaintManagerRegisterNode(node, callbacks);
    vxPaintManagerUnregisterNode(node);

    vxPaintManagerRegisterNodeCallback = RegisterHook;
    vxPaintManagerUnregisterNodeCallback = UnregisterHook;
    // With hooks in place a null node still must not reach them.
    vxPaintManagerRegisterNode(nullptr, callbacks);
    vxPaintManagerUnregisterNode(nullptr);
    EXPECT_EQ(registrations, 0);
    EXPECT_EQ(unregistrations, 0);

    // The dialog switch governs messages; registration must go through with it off.
    vxDoDlgBoxes = 0;
    vxPaintManagerRegisterNode(node, callbacks);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(registeredNode, node);
    EXPECT_EQ(registeredCallbacks, &callbacks);
    registeredNode = nullptr;
    vxPaintManagerUnregisterNode(node);
    EXPECT_EQ(unregistrations, 1);
    EXPECT_EQ(registeredNode, node);
}
} // namespace
