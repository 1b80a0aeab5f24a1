/*
 * Tests how changes to a master control's size and position carry over to controls bound to it.
 * Most tests bind the fixture's control and then resize or move the master; others apply a
 * BRBinder directly with a chosen delta. Bind takes the edge to change on the bound control first
 * and the master's triggering edge last, whereas BRBinder takes the trigger before the action.
 * Results are differences added to the bound control's own rectangle, so the order of steps inside
 * a test matters.
 */
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using Brumm::details::BRBinder;

// Replaces the platform's beep by a counter, so tests can check for the warning.
struct CountingBeeps : details::BRPlatformServices
{
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// A master and a bound control, both headless: the control keeps its own rectangle.
class BRBindingTest : public ::testing::Test
{
protected:
    // BRRect lists top, left, bottom, right: the master is 100 by 100, the bound control 10 high
    // and 50 wide.
    void SetUp() override
    {
        details::BRPlatformServices::Install(&services);
        master.SetBounds(BRRect{0, 0, 100, 100});
        bound.SetBounds(BRRect{0, 0, 10, 50});
    }
    // The services object dies with the fixture, so it must be uninstalled before then.
    void TearDown() override { details::BRPlatformServices::Install(nullptr); }

    CountingBeeps services;
    BRControl master;
    BRControl bound;
};

// Shrinking by 25 from height 10 gives 0 and a debt of -15; growing by 20 first repays 15 and
// leaves 5. Then 5 - 80 owes -75, and growing by 20 reduces that to -55 with the height still 0.
TEST_F(BRBindingTest, AShrinkBelowZeroIsOwedAndPaidBackFirst)
{
    bound.Bind(kBRBindBottom, master, kBRBindBottom);
    master.SetHeight(100 - 25);
    EXPECT_EQ(bound.GetHeight(), 0);
    EXPECT_EQ(bound.GetHeightDeficit(), -15);
    master.SetHeight(75 + 20);
    EXPECT_EQ(bound.GetHeight(), 5);
    EXPECT_EQ(bound.GetHeightDeficit(), 0);

    master.SetHeight(95 - 80);
    master.SetHeight(15 + 20);
    EXPECT_EQ(bound.GetHeight(), 0);
    EXPECT_EQ(bound.GetHeightDeficit(), -55);
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(BRBindingTest, AnExplicitSizeCancelsTheDebtAndAControlWithASizeNeverLosesIt)
{
    bound.Bind(kBRBindBottom, master, kBRBindBottom);
    // The master loses 50 against a height of 10, hence -40. Setting 40 explicitly clears this, so
    // the next growth of 5 counts in full and gives 45.
    master.SetHeight(50);
    EXPECT_EQ(bound.GetHeightDeficit(), -40);
    bound.SetHeight(40);
    EXPECT_EQ(bound.GetHeightDeficit(), 0);
    master.SetHeight(55);
    EXPECT_EQ(bound.GetHeight(), 45);

    // A stale deficit next to a real height does not collapse the control when the master grows.
    bound.SetBindingFlag(true);
    bound.SetHeightDeficit(-30);
    bound.SetBindingFlag(false);
    master.SetHeight(60);
    EXPECT_EQ(bound.GetHeight(), 50);
    EXPECT_EQ(bound.GetHeightDeficit(), 0);
}

// The limit itself is still silent: 4000 does not beep, 4001 does. The beep is just a warning, as
// both deltas are applied in full, and a width change of 5000 passes without one.
TEST_F(BRBindingTest, OnlyAHeightChangeOver4000Beeps)
{
    BRBinder height(bound, kBRBindBottom, kBRBindBottom);
    height.ApplyBinding(4000);
    EXPECT_EQ(services.beeps, 0);
    height.ApplyBinding(4001);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(bound.GetHeight(), 10 + 4000 + 4001);
    BRBinder width(bound, kBRBindRight, kBRBindRight);
    width.ApplyBinding(5000);
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(bound.GetWidth(), 5050);
}

TEST_F(BRBindingTest, EdgesAndPositionsFollowTheirMaster)
{
    struct Case
    {
        BRBindingEdge action;
        long delta;
        BRRect expected;
    };
    // An edge action moves one side and so changes the size; a position action moves both sides
    // and keeps it. The unknown edge 9 must change nothing. The trigger is the same in all cases,
    // so the action alone decides the result.
    Case const cases[] = {
        {kBRBindTop, 5, BRRect{5, 0, 10, 50}},
        {kBRBindLeft, -3, BRRect{0, -3, 10, 50}},
        {kBRBindHorizontalPosition, 7, BRRect{0, 7, 10, 57}},
        {kBRBindVerticalPosition, -4, BRRect{-4, 0, 6, 50}},
        {BRBindingEdge(9), 7, BRRect{0, 0, 10, 50}},
    };
    for (Case const& c : cases)
    {
        BRControl control;
        control.SetBounds(BRRect{0, 0, 10, 50});
        BRBinder(control, kBRBindRight, c.action).ApplyBinding(c.delta);
        EXPECT_EQ(control.GetBounds(), c.expected) << "action " << c.action;
    }
}

// MoveTo and a SetBounds that keeps the size leave the bound control alone, while Move shifts it
// by 12. The wider master then adds 110 - 100, giving 22.
TEST_F(BRBindingTest, MovesFireBindingsButMoveToAndPureMovesOfBoundsDoNot)
{
    bound.Bind(kBRBindHorizontalPosition, master, kBRBindRight);
    master.MoveTo(30, 0);
    EXPECT_EQ(bound.GetBounds().left, 0);
    master.SetBounds(BRRect{0, 40, 100, 140});
    EXPECT_EQ(bound.GetBounds().left, 0);
    master.Move(12, 0);
    EXPECT_EQ(bound.GetBounds().left, 12);
    master.SetWidth(110);
    EXPECT_EQ(bound.GetBounds().left, 22);
}

// Suspensions do not add up: two are undone by one resume. Growth during the suspension is not
// made up later, so the step from 120 to 130 gives 60 and not 80.
TEST_F(BRBindingTest, SuspensionsSkipAndDeadControlsDropOut)
{
    bound.Bind(kBRBindRight, master, kBRBindRight);
    master.GetBindingManager().SuspendBindingFor(&bound);
    master.GetBindingManager().SuspendBindingFor(&bound);
    master.SetWidth(120);
    EXPECT_EQ(bound.GetWidth(), 50);
    master.GetBindingManager().ResumeBindingFor(&bound);
    master.SetWidth(130);
    EXPECT_EQ(bound.GetWidth(), 60);

    auto transient = std::make_unique<BRControl>();
    transient->SetBounds(BRRect{0, 0, 10, 10});
    transient->Bind(kBRBindRight, master, kBRBindRight);
    EXPECT_TRUE(master.GetBindingManager().AreYouBinding(transient.get()));
    transient.reset();
    // The destroyed control has removed its own binding, so the next width change reaches just the
    // surviving one.
    EXPECT_EQ(master.GetBindingManager().Bindings(kBRBindRight).size(), 1u);
    master.SetWidth(140);
    EXPECT_EQ(bound.GetWidth(), 70);

    bound.Unbind(kBRBindRight, master, kBRBindRight);
    EXPECT_FALSE(master.GetBindingManager().AreYouBinding(&bound));
}

// A position is accepted as an action but not as a trigger, so this Bind stores nothing. The two
// binders below differ in their action alone, which is enough to make them unequal.
TEST_F(BRBindingTest, PositionTriggersAreNeverFiledAndBindersCompareAllFields)
{
    bound.Bind(kBRBindRight, master, kBRBindHorizontalPosition);
    EXPECT_FALSE(master.GetBindingManager().AreYouBinding(&bound));
    BRBinder a(bound, kBRBindBottom, kBRBindBottom);
    BRBinder b(bound, kBRBindBottom, kBRBindRight);
    EXPECT_FALSE(a.IsThisYouDetailed(&b));
    EXPECT_TRUE(a.IsThisYouDetailed(&a));
}

// The link is kept on both sides. A dying master must remove itself from the bound control's list,
// or a dangling pointer would remain there.
TEST_F(BRBindingTest, AMasterThatDiesReleasesItsBoundControls)
{
    auto dying = std::make_unique<BRControl>();
    dying->SetBounds(BRRect{0, 0, 10, 10});
    bound.Bind(kBRBindRight, *dying, kBRBindRight);
    EXPECT_EQ(bound.GetBindingManager().Bounders().size(), 1u);
    dying.reset();
    EXPECT_TRUE(bound.GetBindingManager().Bounders().empty());
}

} // namespace
