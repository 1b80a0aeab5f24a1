#include "Brummock/platform/windows/BRWinButtonPainters.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// A memory context over a 32-bit picture the painters draw into.
class Target
{
public:
    Target(int width, int height)
    {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        old = SelectObject(dc, bitmap);
    }
    ~Target()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

class BRWinPainters : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                            "p", nullptr);
        window->Create();
        button = std::make_unique<BRPushButton>(BRRect{10, 10, 33, 85}, "OK", *window, 0);
    }
    void TearDown() override
    {
        button.reset();
        window.reset();
        emuResetHooks();
    }

    DRAWITEMSTRUCT Item(HDC dc, UINT state) const
    {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hDC = dc;
        item.rcItem = RECT{0, 0, 75, 23};
        return item;
    }

    std::unique_ptr<BRWindow> window;
    std::unique_ptr<BRPushButton> button;
};

TEST_F(BRWinPainters, AClassicPushButtonHasARaisedEdge)
{
    Target target(75, 23);
    BRWinPushButtonPainter painter;
    ASSERT_EQ(painter.Paint(*button, Item(target.dc, 0)), 1);
    COLORREF const highlight = GetSysColor(COLOR_BTNHIGHLIGHT), light = GetSysColor(COLOR_3DLIGHT),
                   dark = GetSysColor(COLOR_3DDKSHADOW), shadow = GetSysColor(COLOR_BTNSHADOW),
                   face = GetSysColor(COLOR_BTNFACE);
    struct Expected
    {
        int x, y;
        COLORREF colour;
    };
    Expected const table[] = {
        {0, 0, highlight}, {0, 21, highlight}, {73, 0, highlight}, {74, 0, dark},    {74, 21, dark},
        {0, 22, dark},     {74, 22, dark},     {1, 1, light},      {1, 20, light},   {72, 1, light},
        {73, 1, shadow},   {73, 20, shadow},   {1, 21, shadow},    {73, 21, shadow}, {2, 2, face},
    };
    for (Expected const& e : table)
        EXPECT_EQ(target.At(e.x, e.y), e.colour) << e.x << ", " << e.y;
}

TEST_F(BRWinPainters, PressedAndDefaultButtonsHaveABlackFrame)
{
    Target target(75, 23);
    BRWinPushButtonPainter painter;
    painter.Paint(*button, Item(target.dc, ODS_SELECTED));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.At(74, 22), RGB(0, 0, 0));
    EXPECT_EQ(target.At(1, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(target.At(73, 21), GetSysColor(COLOR_BTNSHADOW));

    button->SetDefaultState(1);
    painter.Paint(*button, Item(target.dc, 0));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(target.At(73, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(target.At(2, 2), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(BRWinPainters, TheFocusFrameIsInsetByFour)
{
    Target target(75, 23);
    BRWinPushButtonPainter painter;
    DRAWITEMSTRUCT item = Item(target.dc, 0);
    item.itemAction = ODA_FOCUS;
    painter.Paint(*button, item);
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    EXPECT_NE(target.At(4, 4), face);
    EXPECT_EQ(target.At(3, 3), face);
    EXPECT_EQ(target.At(5, 5), face);
}

TEST_F(BRWinPainters, AnEmptyButtonLeavesTheTargetAlone)
{
    BRPushButton empty(BRRect{0, 0, 0, 0}, "", *window, 0);
    Target target(4, 4);
    BRWinPushButtonPainter painter;
    EXPECT_EQ(painter.Paint(empty, Item(target.dc, 0)), 0);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
}

TEST(BRWinTabsPainter, TabsAreTheirLabelAndTwelveAtLeastFortyTwo)
{
    EXPECT_EQ(BRWinTabsPainter::TabWidth(10), 42);
    EXPECT_EQ(BRWinTabsPainter::TabWidth(30), 42);
    EXPECT_EQ(BRWinTabsPainter::TabWidth(31), 43);
}

TEST(BRWinTabsPainter, ATabAfterTheActiveOneHasNoLeftEdge)
{
    Target target(200, 60);
    BRWinTabsPainter painter;
    std::string const labels[] = {"A", "B"};
    painter.PaintInto(target.dc, 200, 60, labels, 2, 0, false);
    COLORREF const highlight = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    // The body's top edge, erased under the active tab.
    EXPECT_EQ(target.At(150, 21), highlight);
    EXPECT_EQ(target.At(10, 21), face);
    // The active tab spans x 0 to 44 and reaches the top; the second starts at 44 with no left edge.
    EXPECT_EQ(target.At(10, 0), highlight);
    EXPECT_EQ(target.At(50, 2), highlight);
    EXPECT_EQ(target.At(44, 10), GetSysColor(COLOR_3DDKSHADOW)) << "the active tab's right edge";
    EXPECT_EQ(target.At(45, 10), face);
    EXPECT_EQ(target.At(85, 10), GetSysColor(COLOR_3DDKSHADOW)) << "the second tab's right edge";
}

} // namespace
