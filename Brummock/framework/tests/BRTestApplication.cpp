/*
 * Supplies an application whose start-up steps are logged and whose answers a test can set, and a
 * helper that installs it as the application singleton. Instance() and App() give the same object,
 * so a test can set answers through App() before the framework asks for its application.
 */
#include "BRTestApplication.h"

namespace BrummTest
{

bool ScriptedApplication::ShouldStart()
{
    steps.push_back("ShouldStart");
    return shouldStart;
}

void ScriptedApplication::InitFramework()
{
    steps.push_back("InitFramework");
    // The framework's own setup still runs; only the note is added in front of it.
    BRApplication::InitFramework();
}

void ScriptedApplication::ImplementationCreated()
{
    steps.push_back("ImplementationCreated");
}

bool ScriptedApplication::InitApplication(std::vector<std::string>& arguments)
{
    steps.push_back("InitApplication");
    args = arguments;
    // The exit condition is set before a possible Quit() and before the result is returned, so it
    // is in place however the start-up ends.
    Brumm::BRMainSetExitCondition(exitCondition);
    if (quitDuringInit)
        Quit();
    return initResult;
}

bool ScriptedApplication::ShouldQuit()
{
    return shouldQuit;
}

// The installed function is read in the initialiser, before the body replaces it. Afterwards it
// could no longer be found.
FreshApplication::FreshApplication() : previous(Brumm::BRSingleton<Brumm::BRApplication>::GetInstanceFunc())
{
    Brumm::BRSingleton<Brumm::BRApplication>::SetInstanceFunc(this);
    RecordingPlatform::Get().ClearCalls();
}

FreshApplication::~FreshApplication()
{
    Brumm::BRSingleton<Brumm::BRApplication>::SetInstanceFunc(previous);
    // The exit condition lies outside the application object, so a value from this test would
    // otherwise reach the next one.
    Brumm::BRMainSetExitCondition(0);
}

Brumm::BRObject* FreshApplication::Instance()
{
    return &App();
}

ScriptedApplication& FreshApplication::App()
{
    // The application is built on first use, and later calls return the same one until the helper
    // is destroyed.
    if (!app)
        app = std::make_unique<ScriptedApplication>();
    return *app;
}

} // namespace BrummTest
