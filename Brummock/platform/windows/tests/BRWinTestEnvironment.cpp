/*
 * Starts the platform once for the whole test program and gives each test clean windowing. An
 * environment registered at load time builds the core objects through a factory that makes the
 * application singleton a TestApplication. The downcast in Application rests on that factory
 * having run first.
 */
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"

#include "Brummock/framework/BRCoreFactory.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

namespace BrummWinTest
{

namespace
{

class TestCoreFactory : public Brumm::BRCoreFactory
{
public:
    void CreateApplication() override
    {
        // Static, so the address handed over stays valid after this call returns.
        static Brumm::BRSingletonInstanceFunc<TestApplication> func;
        Brumm::BRSingleton<Brumm::BRApplication>::SetInstanceFunc(&func);
    }
};

class PlatformEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        TestCoreFactory factory;
        factory.CreateCoreObjects();
    }
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PlatformEnvironment);

} // namespace

void ResetWindowing()
{
    // The reset comes first: the window classes registered below have to go into the emptied
    // emulation, not be wiped with it.
    emuResetHooks();
    Brumm::details::BRWinWindowManagerImp::Get()->RegisterWindowClasses();
    Application().CreateImplementation();
    Brumm::BRSingleton<Brumm::details::BRWinControlSubclassManager>::GetInstance()->RegisterSubclasses();
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

TestApplication& Application()
{
    return *static_cast<TestApplication*>(Brumm::BRSingleton<Brumm::BRApplication>::GetInstance());
}

} // namespace BrummWinTest
