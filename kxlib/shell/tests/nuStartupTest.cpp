/*
 * Tests the command-line parser on its own and then the start-up that calls it. Parser tests go
 * through Parse, which returns 1 on success and 0 on an error, and read the outcome from global
 * settings. Start-up tests call nuMain directly, expect 1 on failure and look for its messages in
 * the captured output. Since the settings are shared by the whole process, the fixture resets them
 * around each test, and loops that change them reset them for each case.
 */
#include "kxlib/shell/nuStartup.h"

#include "kxlib/shell/KX2ContentPathManager.h"
#include "vxlib/core/vxClassPool.h"

#include "kxlib/shell/tests/nuShellTestSupport.h"
#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using nuShellTest::Parse;

class nuStartupTest : public testing::Test
{
protected:
    void SetUp() override { nuShellTest::ResetCommandLine(); }
    // The globals outlive the test, so they are put back for whatever runs next in the process.
    void TearDown() override { nuShellTest::ResetCommandLine(); }
};

// Leading spaces and a sign are accepted and reading stops at the first character that is not a
// digit, so "12x" gives 12. One number sets both ends of the range.
TEST_F(nuStartupTest, FrameNumberReadsTheLeadingInteger)
{
    struct Case
    {
        char const* value;
        long frame;
    };
    for (Case const& c : {Case{"12x", 12}, Case{"  -3", -3}, Case{"+7", 7}, Case{"0", 0}})
    {
        SCOPED_TRACE(c.value);
        nuShellTest::ResetCommandLine();
        ASSERT_EQ(Parse({"prog", "-f", c.value}), 1);
        EXPECT_EQ(gFrameGiven, 1);
        EXPECT_EQ(gFirstFrame, c.frame);
        EXPECT_EQ(gLastFrame, c.frame);
    }
}

// Covers text without digits, a missing word, a lone sign and a number too large for a 32-bit
// long. No reset is needed between cases, because a failed -f must leave gFrameGiven at 0.
TEST_F(nuStartupTest, FrameWithoutANumberIsAParseError)
{
    std::string const message = "ERROR: Command line parse error. Expected frame number after -f.\n";
    for (auto const& words : std::vector<std::vector<std::string>>{
             {"prog", "-f", "abc"}, {"prog", "-f"}, {"prog", "-f", "-"}, {"prog", "-f", "99999999999"}})
    {
        SCOPED_TRACE(words.back());
        testing::internal::CaptureStdout();
        EXPECT_EQ(Parse(words), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), message);
        EXPECT_EQ(gFrameGiven, 0);
    }
}

TEST_F(nuStartupTest, StartUpFailsOnAParseErrorBeforeAnyWindow)
{
    // In the second case -r is accepted before -f fails, so an error after a valid option must
    // still stop the start-up.
    for (auto words : std::vector<std::vector<std::string>>{{"prog", "-f", "abc"}, {"prog", "-r", "-f"}})
    {
        nuShellTest::ResetCommandLine();
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        testing::internal::CaptureStdout();
        EXPECT_EQ(nuMain(static_cast<int>(argv.size()), argv.data()), 1);
        std::string const out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Vellmark 2 v2.0 (build 2.0.3.1)\n"), std::string::npos);
        EXPECT_NE(out.find("ERROR: Command line parse error. Expected frame number after -f.\n"),
                  std::string::npos);
        // The line about processor cores comes with the loading of preferences, so its absence
        // shows that the start-up stopped before that step.
        EXPECT_EQ(out.find("processor cores"), std::string::npos) << "preferences were loaded";
    }
}

TEST_F(nuStartupTest, ValueOptionsTakeTheNextWordAsItStands)
{
    // The word after -o is taken as a file name even though it looks like an option, so "-r"
    // starts no render and leaves dialogs allowed. Both -p and /w set the project file, and the
    // last one wins.
    ASSERT_EQ(Parse({"prog", "-o", "-r", "-ox", "extra.tif", "-p", "a.kxd", "/w", "b.kxd"}), 1);
    EXPECT_EQ(gOutputFileGiven, 1);
    EXPECT_EQ(gOutputFileName, vxString("-r"));
    EXPECT_EQ(gRenderFromCommandLine, 0);
    EXPECT_EQ(gDialogsAllowed, 1);
    EXPECT_EQ(gExtraOutputFileName, vxString("extra.tif"));
    EXPECT_EQ(gProjectFileGiven, 1);
    EXPECT_EQ(gProjectFileName, vxString("b.kxd")) << "a later value overrides";
}

TEST_F(nuStartupTest, ValueOptionAsTheLastWordIsAParseError)
{
    for (char const* option : {"-o", "-ox", "-w", "/w", "-p"})
    {
        SCOPED_TRACE(option);
        nuShellTest::ResetCommandLine();
        testing::internal::CaptureStdout();
        EXPECT_EQ(Parse({"prog", option}), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("ERROR: Command line parse error. Expected file name after ") + option + ".\n");
        // The three flags are summed, so a single check shows that none was set by the option that
        // failed.
        EXPECT_EQ(gOutputFileGiven + gExtraOutputFileGiven + gProjectFileGiven, 0);
    }
}

// Each row gives the words and the six settings they must leave. Either -hide or -exit also turns
// dialogs off, and -r does the work of both besides asking for a render, so the order of -r and
// -hide makes no difference. Options are case-sensitive: "-HIDE" and "/Hide" parse without error
// but change nothing.
TEST_F(nuStartupTest, FlagsTable)
{
    struct Case
    {
        std::vector<std::string> words;
        long render, hide, exitWhenDone, dialogs, network, preview;
    };
    std::vector<Case> const cases = {
        {{"prog"}, 0, 0, 0, 1, 1, 1},
        {{"prog", "-r"}, 1, 1, 1, 0, 1, 1},
        {{"prog", "-hide"}, 0, 1, 0, 0, 1, 1},
        {{"prog", "/hide"}, 0, 1, 0, 0, 1, 1},
        {{"prog", "-HIDE", "/Hide", "document.kxd"}, 0, 0, 0, 1, 1, 1},
        {{"prog", "-exit"}, 0, 1, 1, 0, 1, 1},
        {{"prog", "/exit"}, 0, 1, 1, 0, 1, 1},
        {{"prog", "-hide", "-r"}, 1, 1, 1, 0, 1, 1},
        {{"prog", "-r", "-hide"}, 1, 1, 1, 0, 1, 1},
        {{"prog", "-nonetworkview", "-no3dpreview"}, 0, 0, 0, 1, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.words.back());
        nuShellTest::ResetCommandLine();
        ASSERT_EQ(Parse(c.words), 1);
        EXPECT_EQ(gRenderFromCommandLine, c.render);
        EXPECT_EQ(gHideMainWindow, c.hide);
        EXPECT_EQ(gExitWhenDone, c.exitWhenDone);
        EXPECT_EQ(gDialogsAllowed, c.dialogs);
        // The library's own dialog switch must follow gDialogsAllowed.
        EXPECT_EQ(vxDoDlgBoxes, c.dialogs);
        EXPECT_EQ(gNetworkViewEnabled, c.network);
        EXPECT_EQ(g3DPreviewEnabled, c.preview);
    }
}

// Runs the whole start-up once: the built-in classes can be registered only once per process.
TEST_F(nuStartupTest, ExitWithNothingToDoFailsWithItsMessage)
{
    std::vector<std::string> words = {"prog", "-exit"};
    std::vector<char*> argv = {words[0].data(), words[1].data()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(nuMain(2, argv.data()), 1);
    std::string const out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\nERROR: -exit specified and nothing to do! Exiting now.\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Loaded a total of "), std::string::npos);
    EXPECT_NE(gStartTimeText, vxString("1"));
    // Start-up must have installed the shell's resource loader as the library's callback, even
    // though the run ends in failure.
    EXPECT_EQ(vxCallBackLoadUserResource, &nuLoadUserResource);
    // The built-in classes stand in their table's order, one after the other.
    char const* const rows[] = {
        "group", "null", "camera", "render", "lwo_micro_exporter", "object_part", "heightfield_load"};
    // Real ids are taken to be 0 or more, so -1 marks the first row, which has nothing to compare
    // with. From there each id must be one higher: if "group" has id 4, "null" must have 5.
    long previous = -1;
    for (char const* name : rows)
    {
        long id = -1;
        ASSERT_TRUE(vxClasses.FindClassIdFromClassName(id, vxString(name))) << name;
        if (previous >= 0)
            EXPECT_EQ(id, previous + 1) << name;
        previous = id;
    }
}

} // namespace
