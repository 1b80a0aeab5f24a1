#include "Brummock/platform/windows/tests/BRWinTestSupport.h"

#include "Brummock/framework/BRCoreFactory.h"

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

TestApplication& Application()
{
    return *static_cast<TestApplication*>(Brumm::BRSingleton<Brumm::BRApplication>::GetInstance());
}

} // namespace BrummWinTest
