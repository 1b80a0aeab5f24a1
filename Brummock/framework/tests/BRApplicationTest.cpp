/*
 * Tests the start-up sequence of BRMain and the basic answers of the application object.
 * FreshApplication supplies the application under test, whose fields decide what its hooks answer
 * and whose steps list records them, while RecordingPlatform notes the platform calls. A test sets
 * those fields first, then runs BRMain or calls the application, and compares both records.
 */
#include "BRTestApplication.h"

#include "Brummock/framework/BRCommander.h"

#include <gtest/gtest.h>

namespace
{

using BrummTest::FreshApplication;
using BrummTest::RecordingPlatform;
using Steps = std::vector<std::string>;

// An empty vector is passed on as a count of 0 with a null argv, the case NoArgumentsPrintNothing
// relies on.
int RunMain(std::vector<char const*> argv)
{
    return BRMain(static_cast<int>(argv.size()), argv.empty() ? nullptr : argv.data());
}

// The implementation already exists when InitApplication fails, yet the loop must not start. The
// value 3 shows that the result is the application's exit condition and not a fixed error code.
TEST(BRMainTest, AnswersTheExitConditionWhenInitApplicationFails)
{
    FreshApplication fresh;
    fresh.App().exitCondition = 3;
    fresh.App().initResult = false;

    EXPECT_EQ(RunMain({"kxd"}), 3);
    EXPECT_EQ(fresh.App().steps,
              (Steps{"ShouldStart", "InitFramework", "ImplementationCreated", "InitApplication"}));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("InitImplementation"));
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("RunLoop"));
}

TEST(BRMainTest, ShouldStartFalseStopsBeforeTheFramework)
{
    FreshApplication fresh;
    fresh.App().shouldStart = false;

    EXPECT_EQ(RunMain({"kxd"}), 0);
    EXPECT_EQ(fresh.App().steps, Steps{"ShouldStart"});
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("CreateApplicationImp"));
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("RunLoop"));
}

TEST(BRMainTest, RunsTheLoopUntilTheApplicationQuits)
{
    FreshApplication fresh;
    // The quit arrives before the loop runs, so the loop has to honour a pending quit instead of
    // waiting for a new one.
    fresh.App().quitDuringInit = true;

    EXPECT_EQ(RunMain({"kxd"}), 0);
    auto const& calls = RecordingPlatform::Get().Calls();
    auto const quit = std::find(calls.begin(), calls.end(), "QuitLoop");
    auto const run = std::find(calls.begin(), calls.end(), "RunLoop");
    EXPECT_LT(quit, run);
    // Needed beside the order test: if RunLoop were missing, run would equal end() and the
    // comparison above would still hold.
    EXPECT_NE(run, calls.end());
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("RunLoop gave up"));
    EXPECT_FALSE(RecordingPlatform::Get().IsLoopRunning());
}

TEST(BRMainTest, EchoesEachArgumentAndPassesThemInOrder)
{
    FreshApplication fresh;
    // Failing the initialisation ends BRMain before the loop, while the arguments have already
    // been echoed and passed on.
    fresh.App().initResult = false;

    testing::internal::CaptureStdout();
    RunMain({"kxd", "-r", "my scene.kxd"});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "kxd\n-r\nmy scene.kxd\n");
    EXPECT_EQ(fresh.App().args, (Steps{"kxd", "-r", "my scene.kxd"}));
}

TEST(BRMainTest, NoArgumentsPrintNothing)
{
    FreshApplication fresh;
    fresh.App().initResult = false;

    testing::internal::CaptureStdout();
    RunMain({});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(fresh.App().args.empty());
}

TEST(BRApplicationTest, IsTheFirstTopOfTheCommandChainAndIsNamedBrummock)
{
    FreshApplication fresh;
    auto& app = fresh.App();
    EXPECT_EQ(Brumm::gTopCommandChain, &app);
    EXPECT_EQ(app.GetApplicationName(), "Brummock");
    // BRMain has not run here, so no implementation has been created.
    EXPECT_EQ(app.GetImplementation(), nullptr);
    EXPECT_FALSE(app.IsWorkspace());
    EXPECT_FALSE(app.DoYouHaveAMainWindow());
}

TEST(BRApplicationTest, QuitAsksShouldQuitFirst)
{
    FreshApplication fresh;
    fresh.App().shouldQuit = false;
    EXPECT_FALSE(fresh.App().Quit());
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("QuitLoop"));

    fresh.App().shouldQuit = true;
    EXPECT_TRUE(fresh.App().Quit());
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("QuitLoop"));
    // Leave no quit pending for the next loop.
    RecordingPlatform::Get().RunLoop();
}

// Underscores are read from left to right: a pair gives one real underscore, a single one gives a
// blank. In "_a___b" the first becomes a blank, the next two become "_" and the last becomes a
// blank, giving " a_ b".
TEST(BRApplicationTest, DisplayNameShowsUnderscoresAsBlanks)
{
    struct Case
    {
        char const* name;
        char const* shown;
    };
    Case const cases[] = {
        {"", ""},
        {"Vellmark", "Vellmark"},
        {"Vellmark_Studio", "Vellmark Studio"},
        {"Vellmark__Studio", "Vellmark_Studio"},
        {"Vellmark_", "Vellmark "},
        {"_a___b", " a_ b"},
    };
    FreshApplication fresh;
    for (Case const& c : cases)
    {
        fresh.App().SetApplicationName(c.name);
        EXPECT_EQ(fresh.App().GetApplicationNameForDisplay(), c.shown) << "name '" << c.name << "'";
    }
}

} // namespace
