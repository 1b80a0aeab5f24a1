/*
 * Checks that a singleton object comes from an exchangeable instance function and that each class
 * of function keeps its own object. The three service classes differ in what Kind() answers, so a
 * test can tell which function built the object, and a shared counter shows how many were built.
 * Tests install a local function, ask BRSingleton for the instance and compare. The fixture clears
 * the plain service's object and the installed function between tests, because both are static
 * state.
 */
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/details/BRSystemInfo.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using Brumm::BRObject;
using Brumm::BRSingleton;
using Brumm::BRSingletonInstanceFunc;
using Brumm::BRSingletonInstanceFuncBase;

int constructed = 0;

struct Service : BRObject, BRSingleton<Service>
{
    Service() { ++constructed; }
    virtual char const* Kind() const { return "base"; }
};

struct SpecialService : Service
{
    char const* Kind() const override { return "special"; }
};

struct OtherSpecialService : Service
{
    char const* Kind() const override { return "other"; }
};

// Puts the service's singleton back to its state at load after each test.
class BRSingletonTest : public ::testing::Test
{
protected:
    // Only the plain Service object is dropped here. Objects held by the functions of the two
    // subclasses stay alive from one test to the next, so a test on those must not count
    // constructions.
    void SetUp() override
    {
        constructed = 0;
        delete BRSingletonInstanceFunc<Service>::instance;
        // The pointer must be null after the delete, because a function builds a new object only
        // while it holds none.
        BRSingletonInstanceFunc<Service>::instance = nullptr;
    }
    // Test bodies install local functions, which are already destroyed when this runs, so none may
    // stay installed for the next test.
    void TearDown() override { BRSingleton<Service>::SetInstanceFunc(nullptr); }
};

TEST_F(BRSingletonTest, GetInstanceBuildsOnceAndReturnsTheSameObject)
{
    BRSingletonInstanceFunc<Service> func;
    BRSingleton<Service>::SetInstanceFunc(&func);

    Service* first = BRSingleton<Service>::GetInstance();
    Service* second = BRSingleton<Service>::GetInstance();
    EXPECT_EQ(first, second);
    EXPECT_EQ(constructed, 1);
}

TEST_F(BRSingletonTest, AnInstalledSubclassFunctionReturnsTheSubclass)
{
    BRSingletonInstanceFunc<SpecialService> func;
    BRSingleton<Service>::SetInstanceFunc(&func);

    Service* service = BRSingleton<Service>::GetInstance();
    ASSERT_NE(service, nullptr);
    EXPECT_STREQ(service->Kind(), "special");
    EXPECT_NE(dynamic_cast<SpecialService*>(service), nullptr);
}

TEST_F(BRSingletonTest, ReplacingTheFunctionAfterFirstUseYieldsANewObject)
{
    BRSingletonInstanceFunc<Service> plain;
    BRSingleton<Service>::SetInstanceFunc(&plain);
    Service* before = BRSingleton<Service>::GetInstance();

    // The first object is still held by its own function class here, so the two addresses compared
    // below belong to two living objects.
    BRSingletonInstanceFunc<OtherSpecialService> other;
    BRSingleton<Service>::SetInstanceFunc(&other);
    Service* after = BRSingleton<Service>::GetInstance();
    EXPECT_NE(before, after);
    EXPECT_STREQ(after->Kind(), "other");

    // The instance belongs to the class: another function object of the same class finds it.
    BRSingletonInstanceFunc<OtherSpecialService> sameClass;
    BRSingleton<Service>::SetInstanceFunc(&sameClass);
    EXPECT_EQ(BRSingleton<Service>::GetInstance(), after);
}

TEST_F(BRSingletonTest, ADirectlyBuiltObjectInstallsTheDefaultButIsNotTheSingleton)
{
    // TearDown left no function installed, so this constructor is what installs the default one.
    // It counts as construction 1 and the object made by GetInstance() as number 2.
    Service direct;
    BRSingletonInstanceFuncBase* installed = BRSingleton<Service>::GetInstanceFunc();
    ASSERT_NE(installed, nullptr);

    Service* made = BRSingleton<Service>::GetInstance();
    EXPECT_NE(made, &direct);
    EXPECT_EQ(constructed, 2);

    // A later installer replaces (and frees) the default; a static function is never freed when
    // it is replaced in turn.
    static BRSingletonInstanceFunc<SpecialService> kept;
    BRSingleton<Service>::SetInstanceFunc(&kept);
    BRSingletonInstanceFunc<OtherSpecialService> next;
    BRSingleton<Service>::SetInstanceFunc(&next);
    // Calling the replaced function again shows that it still exists and still hands out its own
    // class's object.
    EXPECT_STREQ(static_cast<Service*>(kept.Instance())->Kind(), "special");
}

struct Fragile : BRObject
{
    // Static, because the object whose constructor throws is gone and could not remember the
    // attempt itself.
    inline static int attempts = 0;
    Fragile()
    {
        if (++attempts == 1)
            throw std::runtime_error("first construction fails");
    }
};

TEST_F(BRSingletonTest, AConstructorThatThrowsLeavesNothingAndTheNextCallTriesAgain)
{
    BRSingletonInstanceFunc<Fragile> func;
    EXPECT_THROW(func.Instance(), std::runtime_error);
    // The pointer may be set only after the constructor has finished. Otherwise the second call
    // would return an object that was never built.
    EXPECT_EQ(BRSingletonInstanceFunc<Fragile>::instance, nullptr);
    EXPECT_NE(func.Instance(), nullptr);
    EXPECT_EQ(Fragile::attempts, 2);
}

TEST(BRSingletonSystemInfo, ThePlatformsFunctionIsInstalledByTheCoreFactory)
{
    // The test platform's system information answers 42; the plain one 0.
    EXPECT_EQ(BRSingleton<Brumm::details::BRSystemInfo>::GetInstance()->PlatformGetOSVersion(), 42);
    // An object built directly does not come from the installed function, so it gives the plain
    // class's answer.
    EXPECT_EQ(Brumm::details::BRSystemInfo().PlatformGetOSVersion(), 0);
}

} // namespace
