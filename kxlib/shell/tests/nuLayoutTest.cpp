/*
 * Checks what a layout shows when it is built, how command-line switches limit its views, and how
 * its network history behaves. Layouts are built without a window on one shared project, and their
 * index decides their starting options. The tests write process-wide switches, so the fixture
 * resets the command line both before and after each test.
 */
#include "kxlib/shell/nuLayout.h"

#include "kxlib/shell/nuProject.h"
#include "kxlib/shell/tests/nuShellTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class nuLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { nuShellTest::ResetCommandLine(); }
    void TearDown() override { nuShellTest::ResetCommandLine(); }

    std::vector<std::unique_ptr<nuLayout>> MakeAll()
    {
        std::vector<std::unique_ptr<nuLayout>> layouts;
        // The layouts refer to the fixture's project, so they must go first; the tests keep them
        // in local variables, which end before the fixture does.
        for (unsigned i = 0; i < nuLayout::kNumLayouts; ++i)
            layouts.push_back(std::make_unique<nuLayout>(nullptr, &project, i));
        return layouts;
    }

    nuProject project;
};

TEST_F(nuLayoutTest, EachLayoutStartsWithTheViewsAndPreviewOptionsOfItsKind)
{
    struct Start
    {
        bool seeView, shaders, atmosphere, lighting;
    };
    // Layouts 2 and 6 start without atmosphere and lighting, 5 without atmosphere alone, and 9
    // without the 3D view; the other indices start with everything on.
    auto const expected = [](unsigned index) -> Start
    {
        switch (index)
        {
        case 2:
        case 6:
            return {true, true, false, false};
        case 5:
            return {true, true, false, true};
        case 9:
            return {false, true, true, true};
        default:
            return {true, true, true, true};
        }
    };
    for (auto const& layout : MakeAll())
    {
        SCOPED_TRACE(layout->Index());
        Start const start = expected(layout->Index());
        EXPECT_EQ(layout->IsSeeViewShown(), start.seeView);
        EXPECT_TRUE(layout->IsNetworkViewShown());
        EXPECT_EQ(layout->IsPreviewShadersEnabled(), start.shaders);
        EXPECT_EQ(layout->IsPreviewAtmosphereEnabled(), start.atmosphere);
        EXPECT_EQ(layout->IsPreviewLightingEnabled(), start.lighting);
        EXPECT_EQ(layout->Node(), nullptr);
        EXPECT_EQ(layout->NetworkHistory()->Count(), 0);
        EXPECT_EQ(layout->NetworkHistory()->Capacity(), 128);
        // Layout 9 alone has a default group, and that is the project itself.
        EXPECT_EQ(layout->DefaultNetworkGroup(), layout->Index() == 9 ? &project : nullptr);
    }
}

TEST_F(nuLayoutTest, CommandLineSwitchesTurnViewsOffButTheNetworkLayoutShowsItsView)
{
    // Both switches are cleared before the layouts are built, because the views must already be
    // off before Activate is called.
    g3DPreviewEnabled = 0;
    gNetworkViewEnabled = 0;
    auto const layouts = MakeAll();
    for (auto const& layout : layouts)
    {
        SCOPED_TRACE(layout->Index());
        EXPECT_FALSE(layout->IsSeeViewShown());
        EXPECT_FALSE(layout->IsNetworkViewShown());
        layout->Activate();
        // Activate overrides the switch for the network view of layout 9, but does not bring back
        // the 3D view.
        EXPECT_EQ(layout->IsNetworkViewShown(), layout->Index() == 9);
        EXPECT_FALSE(layout->IsSeeViewShown());
    }
}

TEST_F(nuLayoutTest, TheHistoryHoldsAHundredAndTwentyEightGroups)
{
    nuLayout layout(nullptr, &project, 9);
    vxStack* history = layout.NetworkHistory();
    // One group more than the capacity of 128. The history stores addresses, so the vector gets
    // its full size at once and must not grow.
    std::vector<vxBase> groups(129);
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(history->Push(&groups[i])) << i;
    // A full history refuses the new entry instead of dropping the oldest; one Pop makes room
    // again.
    EXPECT_FALSE(history->Push(&groups[128]));
    EXPECT_EQ(history->Count(), 128);
    EXPECT_EQ(history->Pop(), &groups[127]);
    EXPECT_TRUE(history->Push(&groups[128]));
    EXPECT_EQ(history->Top(), &groups[128]);
}

TEST_F(nuLayoutTest, AForgottenNodeLeavesTheLayoutAndItsHistory)
{
    nuLayout layout(nullptr, &project, 0);
    vxBase going;
    vxBase staying;
    layout.SetNode(&going);
    vxStack* history = layout.NetworkHistory();
    // The entries alternate, so forgetting a node has to remove several that are not adjacent.
    // Forgetting "staying" leaves two entries for "going", and forgetting that one empties the
    // history.
    history->Push(&staying);
    history->Push(&going);
    history->Push(&staying);
    history->Push(&going);
    layout.ForgetNode(&staying);
    EXPECT_EQ(layout.Node(), &going) << "another node stays shown";
    layout.ForgetNode(&going);
    EXPECT_EQ(layout.Node(), nullptr);
    EXPECT_EQ(history->Count(), 0);

    history->Push(&staying);
    history->Push(&going);
    history->Push(&staying);
    // Removing the middle entry closes the gap: two pops give "staying", and a third, on the empty
    // stack, gives null.
    layout.ForgetNode(&going);
    ASSERT_EQ(history->Count(), 2);
    EXPECT_EQ(history->Pop(), &staying);
    EXPECT_EQ(history->Pop(), &staying);
    EXPECT_EQ(history->Pop(), nullptr);
}

} // namespace
