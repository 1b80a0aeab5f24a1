/*
 * Checks the geometry of the focus frame, and what the colour picker and the display manager give
 * back when no native answer is to be had.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRColourPicker.h"
#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BRWindow.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;

TEST(BRDisplayTest, TheFocusFrameRunsTwoPixelsInside)
{
    float corners[4][2];
    // Corners are relative to the rectangle's own origin. It is 200 wide and 100 high, so they lie
    // at 2 and 198 across and at 2 and 98 down.
    BROpenGLCanvasFocusPainter::FrameCorners(BRRect{10, 20, 110, 220}, corners);
    float const expected[4][2] = {{2, 2}, {198, 2}, {198, 98}, {2, 98}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(corners[i][0], expected[i][0]) << i;
        EXPECT_EQ(corners[i][1], expected[i][1]) << i;
    }
}

TEST(BRDisplayTest, ACancelledOrMissingPickerKeepsTheGivenColour)
{
    BRColourPicker picker;
    EXPECT_EQ(picker.GetNewColour(), (BRColour{0, 0, 0, 255}));
    BRWindow parent(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, "", nullptr);
    BRColour colour{10, 20, 30, 40};
    EXPECT_FALSE(picker.Show(parent, colour));
    // Show fails, yet the opaque black starting colour has given way to the one passed in, alpha
    // included.
    EXPECT_EQ(picker.GetNewColour(), colour);
}

TEST(BRDisplayTest, WithoutAPlatformNoDisplayIsKnown)
{
    BRDisplayManager displays;
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, "", nullptr);
    EXPECT_EQ(displays.GetDisplayForWindow(window), displays.GetDisplayForRect(BRRect{0, 0, 10, 10}));
    BRRect bounds{1, 2, 3, 4};
    EXPECT_FALSE(displays.GetDisplayWorkingBounds(2, bounds));
    EXPECT_EQ(bounds, (BRRect{1, 2, 3, 4}));
}

} // namespace
