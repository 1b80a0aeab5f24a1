#include "BRRecordingImps.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRCursorManager.h"
#include "Brummock/framework/BRFont.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRTextMeasurementEngine.h"
#include "Brummock/framework/BRTooltip.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRKeyMapper.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

TEST(BRKeyMapperTest, TheUpArrowMapsToItsCodeAndBack)
{
    details::BRKeyMapper& keys = *BRSingleton<details::BRKeyMapper>::GetInstance();
    EXPECT_EQ(keys.Map(0x26ul), 65535u);
    EXPECT_EQ(keys.Map(0xE026ul), 65535u);
    EXPECT_EQ(keys.Map(BRKeyCode(kBRUpArrowKey)), 0x26ul) << "the first platform key recorded";
    EXPECT_EQ(keys.Map(0x1234ul), 0x1234u) << "an unmapped key keeps its number";
    EXPECT_EQ(keys.Map(BRKeyCode(65536)), 65536ul);
    EXPECT_EQ(keys.GetStringForKey(kBRF1Key), "key 112");
}

TEST(BRFontTest, EqualityAndOrder)
{
    BRFont a;
    BRFont b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetName(), "Helvetica");
    EXPECT_EQ(a.GetSize(), 12u);
    BRFont bold("Helvetica", 12, 1);
    EXPECT_FALSE(a == bold);
    BRFont big("Helvetica", 18, 0);
    EXPECT_FALSE(a < big);
    EXPECT_FALSE(big < a);
    EXPECT_TRUE(BRFont("Arial", 40, 0) < a);
}

TEST(BRMetricsTest, FallbackUntilAdded)
{
    BRMetrics& metrics = *BRSingleton<BRMetrics>::GetInstance();
    EXPECT_EQ(metrics.GetMetric(-10000, 3), 20) << "filled by the platform";
    EXPECT_EQ(metrics.GetMetric(-9000, -7), -7);
    EXPECT_EQ(metrics.AddMetric(-9000, 11), 1);
    EXPECT_EQ(metrics.GetMetric(-9000, -7), 11);
    EXPECT_EQ(metrics.AddMetric(-9000, 12), 1);
    EXPECT_EQ(metrics.GetMetric(-9000, -7), 12);
}

TEST(BRCursorTest, SystemAndCustomCursorsReachThePlatformApart)
{
    auto& platform = RecordingPlatform::Get();
    BRCursorManager& cursors = *BRSingleton<BRCursorManager>::GetInstance();
    platform.ClearCalls();
    BRCursor arrow;
    EXPECT_EQ(arrow.GetCursorType(), kBRArrowCursor);
    EXPECT_EQ(cursors.SetCursor(arrow), 1);
    EXPECT_TRUE(platform.WasCalled("cursor 1"));
    EXPECT_EQ(cursors.SetCursor(BRCursorType(kBRNoCursor)), 0);
    EXPECT_EQ(cursors.SetCursor(BRCursorType(kBRCustomCursor)), 0);
    EXPECT_EQ(cursors.SetCursor(BRCursorType(kBRBusyCursor)), 1);
    EXPECT_TRUE(platform.WasCalled("cursor 9"));
    BRCursor none(kBRNoCursor);
    EXPECT_EQ(cursors.SetCursor(none), 0);

    // Custom without an image: the platform is still asked.
    BRCursor custom(kBRCustomCursor);
    EXPECT_EQ(arrow.GetNativeCursor(), nullptr);
    platform.ClearCalls();
    EXPECT_EQ(cursors.SetCursor(custom), 0);
    EXPECT_TRUE(platform.WasCalled("cursor custom 0"));

    BRBitmap image(16, 16, 0);
    BRCursor made;
    EXPECT_EQ(made.CreateFromImage(image, BRPoint(8, 8)), 1);
    EXPECT_EQ(made.GetCursorType(), kBRCustomCursor);
    EXPECT_NE(made.GetNativeCursor(), nullptr);
    BRCursor copy;
    copy = made;
    EXPECT_EQ(cursors.SetCursor(copy), 1);
    EXPECT_TRUE(platform.WasCalled("cursor custom 8"));

    BRCursor unloaded(kBRTextCursor);
    EXPECT_EQ(unloaded.CreateFromResource("cursors", "missing", BRPoint(1, 1)), 0);
    EXPECT_EQ(unloaded.GetCursorType(), kBRTextCursor);
    EXPECT_EQ(cursors.GetCursor(unloaded), 0);
}

TEST(BRTooltipTest, ShowsItsTextAndHidesWhenDestroyed)
{
    auto& platform = RecordingPlatform::Get();
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 100, 100}, "", nullptr);
    BRControl control(window, 0);
    platform.ClearCalls();
    {
        BRTooltip tip;
        tip.SetText("Render");
        tip.SetHotRect(BRRect{1, 2, 3, 4});
        tip.Display(control);
        tip.Display(window);
    }
    std::vector<std::string> const expected{"tooltip control Render " + BRRect{1, 2, 3, 4}.ToString(),
                                            "tooltip window Render", "tooltip hide"};
    std::vector<std::string> calls;
    for (std::string const& call : platform.Calls())
        if (call.rfind("tooltip", 0) == 0)
            calls.push_back(call);
    EXPECT_EQ(calls, expected);
}

TEST(BRTextMeasurementTest, NeedsAControl)
{
    BRTextMeasurementEngine& engine = *BRSingleton<BRTextMeasurementEngine>::GetInstance();
    std::string text = "abcdefghij";
    BRTextMeasurementFlags flags = 0;
    BRPoint size(1, 1);
    EXPECT_EQ(engine.MeasureText(nullptr, text, 0, flags, size), 0);
    EXPECT_EQ(size, BRPoint(1, 1));
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 100, 100}, "", nullptr);
    BRControl control(window, 0);
    EXPECT_EQ(engine.MeasureText(&control, text, 0, flags, size), 1);
    EXPECT_EQ(size, BRPoint(70, 12));
    EXPECT_EQ(engine.MeasureText(&control, text, 30, flags, size), 1);
    EXPECT_EQ(size, BRPoint(30, 36));
}

} // namespace
