#pragma once

// Shared by the Windows platform tests: the process starts as a launcher does (core objects first),
// with an application whose start-up records its arguments and stops before the loop.

#include "Brummock/framework/BRApplication.h"

#include <functional>
#include <string>
#include <vector>

namespace BrummWinTest
{

class TestApplication : public Brumm::BRApplication
{
public:
    bool InitApplication(std::vector<std::string>& args) override
    {
        seenArguments.push_back(args);
        if (onInit)
            onInit();
        return runLoop;
    }

    std::vector<std::vector<std::string>> seenArguments;
    std::function<void()> onInit;
    // When set, StartMeUp goes on into the event loop.
    bool runLoop = false;
};

TestApplication& Application();

} // namespace BrummWinTest
