/*
 * Checks the values, steps and messages of sliders, scroll bars, progress bars, disclosure
 * triangles and separator lines. The shared widget fixture supplies the window, and controls
 * report to a ValueLog once it listens to them. Rectangles are given as top, left, bottom, right.
 */
#include "BRWidgetTestSupport.h"

#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;
using BrummTest::ValueLog;

class BRSliderTest : public BrummTest::WidgetTest
{
};

TEST_F(BRSliderTest, ASliderHasTicksOnlyWhenAskedAndStartsWithItsSteps)
{
    // Recording has to start before the sliders are built, because Native() reads the native
    // control each one gets during construction.
    Record();
    // Both sliders name 7 ticks, but the argument before that number decides whether they are
    // used: 0 here gives a tick count of 0, while 1 below gives 7.
    BRSlider plain(BRRect{0, 0, 20, 100}, 0, 100, 40, 0, 7, kBRSliderThumbDown, window, 0);
    EXPECT_EQ(Native(plain).tickCount, 0);
    EXPECT_EQ(Native(plain).params.value, 40);
    EXPECT_EQ(Native(plain).params.maximum, 100);
    BRSlider ticked(BRRect{0, 0, 20, 100}, 0, 100, 40, 1, 7, kBRSliderThumbNoPoint, window, 0);
    EXPECT_EQ(Native(ticked).tickCount, 7);
    EXPECT_EQ(ticked.GetSmallStep(), 1);
    EXPECT_EQ(ticked.GetLargeStep(), 10);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("slider SetSliderSmallStep 1"));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("slider SetSliderLargeStep 10"));
    ticked.SetLargeStep(25);
    EXPECT_EQ(ticked.GetLargeStep(), 25);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("slider SetSliderLargeStep 25"));

    ValueLog log;
    log.ListenTo(&ticked);
    // The log starts listening only after construction and the step changes, so the action's value
    // 40 is its single entry.
    ticked.Action();
    EXPECT_EQ(log.values, std::vector<long>{40});
}

TEST_F(BRSliderTest, ScrollBarsProgressBarsAndTrianglesKeepTheirValues)
{
    BRScrollBar bar(BRRect{0, 0, 200, 15}, 0, 500, 20, window, 0);
    EXPECT_EQ(bar.GetValue(), 20);
    EXPECT_EQ(bar.GetMaxValue(), 500);
    EXPECT_EQ(bar.GetLineStep(), 1);
    EXPECT_EQ(bar.GetPageStep(), 10);
    bar.SetThumbSize(50);

    BRProgressBar progress(BRRect{0, 0, 15, 200}, 0, 10, 3, window, 0);
    EXPECT_EQ(progress.GetTypeName(), "progressbar");
    EXPECT_FALSE(progress.AreYouIndeterminate());
    progress.SetIndeterminateState(1);
    EXPECT_TRUE(progress.AreYouIndeterminate());

    BRDisclosureTriangle triangle(BRRect{0, 0, 12, 12}, 1, window, 0);
    EXPECT_EQ(triangle.GetValue(), 1);
    ValueLog log;
    log.ListenTo(&triangle);
    triangle.SetValue(0, 1);
    EXPECT_EQ(log.values, std::vector<long>{0});
}

TEST_F(BRSliderTest, ResizingASeparatorRunsTheUsualMessages)
{
    BRSeparatorLine line(BRRect{0, 0, 2, 100}, window, 0);
    ValueLog log;
    log.ListenTo(&line);
    line.Resize(150, 2);
    // The list is compared whole, so an extra message or the reverse order would fail as well.
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{5, 6}));
    EXPECT_EQ(line.GetWidth(), 150);
}

} // namespace
