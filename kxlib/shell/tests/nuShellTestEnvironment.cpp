/*
 * Brings the process to the state the shell tests need and gives them helpers for the command line
 * and the main loop. A static initialiser registers the environment, so SetUp runs once before the
 * first test. The command-line settings are globals, which ResetCommandLine puts back between
 * parses.
 */
#include "kxlib/shell/tests/nuShellTestSupport.h"

#include "Brummock/framework/BREventManager.h"
#include "kxlib/shell/KXDApplication.h"
#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

namespace nuShellTest
{

namespace
{

class ShellEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Static, so the factory outlives SetUp and lasts until the process ends.
        static KXDCoreFactory factory;
        factory.CreateCoreObjects();
        Brumm::BRApplication* application = Brumm::BRSingleton<Brumm::BRApplication>::GetInstance();
        application->InitFramework();
        application->CreateImplementation();
        application->InitThreadCommunicator();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace

void ResetCommandLine()
{
    gRenderFromCommandLine = gHideMainWindow = gExitWhenDone = 0;
    gDialogsAllowed = gNetworkViewEnabled = g3DPreviewEnabled = 1;
    gFrameGiven = gFirstFrame = gLastFrame = 0;
    gFrameStep = 1;
    gOutputFileGiven = gExtraOutputFileGiven = gProjectFileGiven = 0;
    gOutputFileName = gExtraOutputFileName = gProjectFileName = "";
    vxDoDlgBoxes = 1;
}

// Takes the words by value because argv points into their writable characters, which must live
// until the parser returns.
int Parse(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // No terminating null: the parser must stop at the count.
    return nuParseArgs(static_cast<int>(argv.size()), argv.data());
}

void ProcessEvents(int passes)
{
    for (int i = 0; i < passes; ++i)
        Brumm::BRSingleton<Brumm::BREventManager>::GetInstance()->ProcessEvents();
}

} // namespace nuShellTest
