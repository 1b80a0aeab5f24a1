/*
 * Checks text measurement on a push button: on one line, wrapped, in a larger font and with no
 * control at all. Sizes are compared with each other and not with fixed pixel counts, so the font
 * the button starts with does not matter.
 */
#include "Brummock/platform/windows/BRWinTextMeasurementEngineImp.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using Brumm::details::BRWinTextMeasurementEngineImp;

TEST(BRWinTextMeasurement, TextIsMeasuredInTheControlsOwnFontAndWrappedToTheWidth)
{
    BrummWinTest::ResetWindowing();
    auto window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                             "t", nullptr);
    window->Create();
    {
        // The inner scope destroys the button while its window still exists.
        BRPushButton button(BRRect{10, 10, 33, 85}, "OK", *window, 0);
        HWND const native = static_cast<HWND>(button.GetNativeControl());
        ASSERT_NE(native, nullptr);
        BRWinTextMeasurementEngineImp engine(nullptr);
        BRTextMeasurementFlags flags{};
        std::string text = "abcd efgh";
        BRPoint plain;
        ASSERT_TRUE(engine.MeasureText(&button, text, 0, flags, plain));
        EXPECT_GT(plain.x, 0);
        EXPECT_GT(plain.y, 0);

        BRPoint wrapped;
        // Half the one-line width plus 2 has room for one four-letter word but not for both, so
        // the text breaks at the space into two lines.
        ASSERT_TRUE(engine.MeasureText(&button, text, plain.x / 2 + 2, flags, wrapped));
        EXPECT_EQ(wrapped.y, 2 * plain.y);
        EXPECT_LT(wrapped.x, plain.x);

        LOGFONTA spec{};
        spec.lfHeight = -40;
        HFONT const large = CreateFontIndirectA(&spec);
        SendMessageA(native, WM_SETFONT, reinterpret_cast<WPARAM>(large), FALSE);
        BRPoint big;
        ASSERT_TRUE(engine.MeasureText(&button, text, 0, flags, big));
        EXPECT_GT(big.x, plain.x);
        EXPECT_GT(big.y, plain.y);
        // Taken off the button before it is deleted, so the control is not left with a dead
        // handle.
        SendMessageA(native, WM_SETFONT, 0, FALSE);
        DeleteObject(large);

        BRPoint untouched(7, 9);
        EXPECT_FALSE(engine.MeasureText(nullptr, text, 0, flags, untouched));
        EXPECT_EQ(untouched, BRPoint(7, 9));
    }
    window.reset();
    emuResetHooks();
}

} // namespace
