/*
 * Checks how a Windows program starts under the framework: the command line is split into
 * arguments, BRMain or BRConsoleMain hands them to the application, and the exit condition set on
 * the way becomes the return value. The tests share one Application() object that records the
 * argument lists it sees and runs an optional onInit callback, so a test plants its behaviour
 * there before calling an entry point. The last test leaves the entry points aside and checks who
 * owns the colour picker file.
 */
#include "Brummock/platform/windows/BRWinMain.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRMain.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

using BrummWinTest::Application;
using Strings = std::vector<std::string>;

class BRWinMain : public testing::Test
{
protected:
    void SetUp() override
    {
        Application().seenArguments.clear();
        Application().onInit = nullptr;
        Brumm::BRMainSetExitCondition(0);
    }
    void TearDown() override
    {
        // The callback and the exit condition outlive a test, so a lambda or code left here would
        // leak into the next one.
        Application().onInit = nullptr;
        Brumm::BRMainSetExitCondition(0);
        emuSetCommandLine(nullptr);
    }
};

TEST(BRWinCommandLine, SplitsAsTheSystemKeepsTheLine)
{
    struct Case
    {
        char const* line;
        Strings expected;
    };
    // One space ends one argument, and further spaces are not merged: in "prog a  b" the second
    // space ends an empty argument. The end of the line adds an argument only if it has text, so
    // "prog a   " gives two empty ones for its three spaces, and a final pair of quotes gives
    // none. A backslash before a quote stays in the text and keeps the quote from opening or
    // closing a section. Tabs do not separate.
    Case const cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"   prog.exe", {"prog.exe"}},
        {"   ", {}},
        {"", {}},
        {"\"C:/Program Files/Vellmark/prog.exe\" -x", {"C:/Program Files/Vellmark/prog.exe", "-x"}},
        {"prog a  b", {"prog", "a", "", "b"}},
        {"prog a ", {"prog", "a"}},
        {"prog a   ", {"prog", "a", "", ""}},
        {"prog a\\\"b c", {"prog", "a\\\"b", "c"}},
        {"prog \"a\\\" b\"", {"prog", "a\\\" b"}},
        {"prog x\"y z\"w", {"prog", "xy zw"}},
        {"prog a\tb", {"prog", "a\tb"}},
        {"prog \"\"", {"prog"}},
        {"prog \"\" x", {"prog", "", "x"}},
        {"\"prog", {"prog"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Brumm::BRWSplitCommandLine(c.line), c.expected) << "line: [" << c.line << "]";
    EXPECT_TRUE(Brumm::BRWSplitCommandLine(nullptr).empty());
}

TEST_F(BRWinMain, BRMainStartsTheApplicationWithTheSplitCommandLine)
{
    // The two spaces before --render must give an empty third argument, which shows that BRMain
    // uses the same splitting rules.
    emuSetCommandLine("\"C:/My Programs/vellmark.exe\" scene.vxs  --render");
    HINSTANCE const instance = reinterpret_cast<HINSTANCE>(INT_PTR(0x4000));
    EXPECT_EQ(BRMain(instance, nullptr, SW_SHOWNORMAL), 0);
    ASSERT_EQ(Application().seenArguments.size(), 1u);
    EXPECT_EQ(Application().seenArguments[0],
              (Strings{"C:/My Programs/vellmark.exe", "scene.vxs", "", "--render"}));
    EXPECT_EQ(Brumm::details::BRWGetInstanceHandle(), instance);
    auto* imp = dynamic_cast<Brumm::details::BRWinApplicationImp*>(Application().GetImplementation());
    ASSERT_NE(imp, nullptr);
}

TEST_F(BRWinMain, BothEntryPointsAnswerTheExitConditionTheApplicationSet)
{
    Application().onInit = [] { Brumm::BRMainSetExitCondition(7); };
    EXPECT_EQ(BRMain(nullptr, nullptr, 0), 7);
    Brumm::BRMainSetExitCondition(0);
    char arg0[] = "prog";
    char* argv[] = {arg0, nullptr};
    // A code other than the earlier 7 shows that the second entry point reports its own run.
    Application().onInit = [] { Brumm::BRMainSetExitCondition(3); };
    EXPECT_EQ(BRConsoleMain(nullptr, 1, argv), 3);
}

TEST_F(BRWinMain, BRConsoleMainPassesItsArgumentsUnchangedAndArgcZeroGivesAnEmptyList)
{
    char a0[] = "C:/prog.exe";
    // Quotes and double spaces would be changed by the splitter, so they show that argv bypasses
    // it.
    char a1[] = "\"quoted\"  x";
    char a2[] = "";
    char* argv[] = {a0, a1, a2, nullptr};
    EXPECT_EQ(BRConsoleMain(nullptr, 3, argv), 0);
    // With argc 0 the entries still present in argv must be ignored.
    EXPECT_EQ(BRConsoleMain(nullptr, 0, argv), 0);
    ASSERT_EQ(Application().seenArguments.size(), 2u);
    EXPECT_EQ(Application().seenArguments[0], (Strings{"C:/prog.exe", "\"quoted\"  x", ""}));
    EXPECT_TRUE(Application().seenArguments[1].empty());
}

TEST_F(BRWinMain, BRConsoleMainReportsAnExceptionAndAnswersFailureNotTheEarlierCode)
{
    Application().onInit = []
    {
        // The stored condition is 0, so a nonzero result can come only from the handling of the
        // exception.
        Brumm::BRMainSetExitCondition(0);
        throw std::runtime_error("render failed");
    };
    char a0[] = "prog";
    char* argv[] = {a0, nullptr};
    testing::internal::CaptureStdout();
    int const result = BRConsoleMain(nullptr, 1, argv);
    std::string const printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(result, 0);
    EXPECT_NE(printed.find("An unhandled exception occurred.\n"), std::string::npos) << printed;
}

TEST_F(BRWinMain, BRMainLetsAnExceptionPass)
{
    Application().onInit = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(BRMain(nullptr, nullptr, 0), std::runtime_error);
}

TEST_F(BRWinMain, TheApplicationRunsItsLoopUntilItQuits)
{
    Application().runLoop = true;
    Application().onInit = []
    {
        Brumm::BRMainSetExitCondition(4);
        Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->Quit();
    };
    EXPECT_EQ(BRMain(nullptr, nullptr, SW_SHOWNORMAL), 4);
    // The fixture does not reset runLoop, so the test has to do it before the shared application
    // is used again.
    Application().runLoop = false;
}

TEST_F(BRWinMain, TheColourPickerFileIsACopyThatCanBeForgotten)
{
    Application().CreateImplementation();
    auto* imp = dynamic_cast<Brumm::details::BRWinApplicationImp*>(Application().GetImplementation());
    ASSERT_NE(imp, nullptr);
    {
        // The inner scope destroys the caller's file while the implementation is still in use; a
        // kept pointer would dangle after it.
        Brumm::BRFile file;
        imp->SetColourPickerFile(&file);
        ASSERT_NE(imp->GetColourPickerFile(), nullptr);
        EXPECT_NE(imp->GetColourPickerFile(), &file);
    }
    // The caller's file is gone; the copy lives on until replaced.
    EXPECT_NE(imp->GetColourPickerFile(), nullptr);
    imp->SetColourPickerFile(nullptr);
    EXPECT_EQ(imp->GetColourPickerFile(), nullptr);
}

} // namespace
