#pragma once

#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRMain.h"

#include <memory>
#include <string>
#include <vector>

namespace BrummTest
{

// An application whose start-up answers are set by the test; it notes each step it is asked.
class ScriptedApplication : public Brumm::BRApplication
{
public:
    bool shouldStart = true;
    bool initResult = true;
    long exitCondition = 0;
    bool quitDuringInit = false;
    bool shouldQuit = true;
    std::vector<std::string> steps;
    std::vector<std::string> args;

    bool ShouldStart() override;
    void InitFramework() override;
    void ImplementationCreated() override;
    bool InitApplication(std::vector<std::string>& arguments) override;
    bool ShouldQuit() override;
};

// Makes a new application for each test and puts the installed function back afterwards.
class FreshApplication : public Brumm::BRSingletonInstanceFuncBase
{
public:
    FreshApplication();
    ~FreshApplication() override;

    Brumm::BRObject* Instance() override;
    ScriptedApplication& App();

private:
    std::unique_ptr<ScriptedApplication> app;
    Brumm::BRSingletonInstanceFuncBase* previous;
};

} // namespace BrummTest
