/*
 * Draws buttons and tabs into memory pictures and compares single pixels with the system colours,
 * so a wrong edge, inset or image position shows as a wrong colour. The fixture supplies a window
 * and a push button, Item fills in the request Windows sends for an owner-drawn control, a painter
 * draws it into a Target, and At reads the result back. Other tests ask the layout and state
 * functions directly for positions, text formats and theme states. The last two check which
 * painter is created for a kind of button, and that a draw message to the parent window reaches
 * it.
 */
#include "Brummock/platform/windows/BRWinButtonPainters.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinPushButtonImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"
#include <vssym32.h>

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
        // Keeps the bitmap the context came with, because the destructor has to put it back.
        old = SelectObject(dc, bitmap);
    }
    ~Target()
    {
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // in first and the context is deleted last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
};

// Gives each test a fresh window with one 75 x 23 push button in it. Tests of other controls build
// their own on the same window.
class BRWinPainters : public testing::Test
{
protected:
    void SetUp() override
    {
        BrummWinTest::ResetWindowing();
        window = std::make_unique<BRWindow>(nullptr, kBRDocumentWindow, 1 | 8, BRRect{100, 100, 300, 400},
                                            "p", nullptr);
        window->Create();
        // BRRect takes top, left, bottom, right: 10 to 33 is a height of 23 and 10 to 85 a width
        // of 75, the size that Item puts in its rectangle.
        button = std::make_unique<BRPushButton>(BRRect{10, 10, 33, 85}, "OK", *window, 0);
    }
    void TearDown() override
    {
        // The button was built on the window, so it goes before the window does. The hooks are
        // reset last, when neither is left to use them.
        button.reset();
        window.reset();
        emuResetHooks();
    }

    // A request to draw the whole button at the origin of the given context, with state holding
    // the ODS_ flags. Tests with another size or action change the copy they get; hwndItem stays
    // null unless a test sets it.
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

// The edge is two rings, each one pixel wide. In the outer ring the dark bottom row and right
// column own the shared corners, so highlight ends at x 73 and y 21. The inner ring repeats this
// one pixel further in with light and shadow, and the face begins at 2, 2.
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
    // Reads the ends of each line rather than its middle, where an error of one pixel would show.
    for (Expected const& e : table)
        EXPECT_EQ(target.At(e.x, e.y), e.colour) << e.x << ", " << e.y;
}

// Both states have a black outer ring but differ inside it: pressed has a flat ring of shadow on
// both sides, while the default button keeps its raised edge, moved in by one pixel.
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
    // Draws over the pressed picture in the same target, so the new colours also show that the
    // whole edge is painted again.
    painter.Paint(*button, Item(target.dc, 0));
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(target.At(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    // The dark column that a plain button has at x 74 is at 73 here, as the black frame took the
    // outermost pixel.
    EXPECT_EQ(target.At(73, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(target.At(2, 2), GetSysColor(COLOR_3DLIGHT));
}

TEST_F(BRWinPainters, TheFocusFrameIsInsetByFour)
{
    Target target(75, 23);
    BRWinPushButtonPainter painter;
    DRAWITEMSTRUCT item = Item(target.dc, 0);
    // Only the focus is said to have changed, yet the face is expected around the frame in a fresh
    // picture: the painter draws the button for this action too.
    item.itemAction = ODA_FOCUS;
    painter.Paint(*button, item);
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    // The frame is one pixel wide, so its neighbours on the diagonal, 3, 3 and 5, 5, still show
    // the face.
    EXPECT_NE(target.At(4, 4), face);
    EXPECT_EQ(target.At(3, 3), face);
    EXPECT_EQ(target.At(5, 5), face);
}

TEST_F(BRWinPainters, AnEmptyButtonLeavesTheTargetAlone)
{
    BRPushButton empty(BRRect{0, 0, 0, 0}, "", *window, 0);
    Target target(4, 4);
    BRWinPushButtonPainter painter;
    // The request still carries the 75 x 23 rectangle from Item, so the painter has to see from
    // the button itself that there is nothing to draw. It answers 0 instead of 1, and the fresh
    // picture stays black.
    EXPECT_EQ(painter.Paint(empty, Item(target.dc, 0)), 0);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0));
}

TEST(BRWinTabsPainter, TabsAreTheirLabelAndTwelveAtLeastFortyTwo)
{
    EXPECT_EQ(BRWinTabsPainter::TabWidth(10), 42);
    // The two rules meet here: 30 + 12 is exactly the minimum of 42, so one pixel more of label
    // gives 43.
    EXPECT_EQ(BRWinTabsPainter::TabWidth(30), 42);
    EXPECT_EQ(BRWinTabsPainter::TabWidth(31), 43);
}

// The active tab is drawn larger than the others: it is two pixels wider and starts two pixels
// higher. It covers the place where the next tab's left edge would be.
TEST(BRWinTabsPainter, ATabAfterTheActiveOneHasNoLeftEdge)
{
    Target target(200, 60);
    BRWinTabsPainter painter;
    std::string const labels[] = {"A", "B"};
    // Two labels with the first, index 0, active. One letter is far narrower than 30 pixels, so
    // both tabs have the minimum width of 42.
    painter.PaintInto(target.dc, 200, 60, labels, 2, 0, false);
    COLORREF const highlight = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    // The body's top edge, erased under the active tab.
    EXPECT_EQ(target.At(150, 21), highlight);
    EXPECT_EQ(target.At(10, 21), face);
    // The active tab spans x 0 to 44 and reaches the top; the second starts at 44 with no left edge.
    EXPECT_EQ(target.At(10, 0), highlight);
    // An inactive tab has its top edge at y 2, where the active one has it at y 0.
    EXPECT_EQ(target.At(50, 2), highlight);
    EXPECT_EQ(target.At(44, 10), GetSysColor(COLOR_3DDKSHADOW)) << "the active tab's right edge";
    EXPECT_EQ(target.At(45, 10), face);
    // 44 + 42 - 1 = 85, the last column of a tab of minimum width that starts at 44.
    EXPECT_EQ(target.At(85, 10), GetSysColor(COLOR_3DDKSHADOW)) << "the second tab's right edge";
}

// A square picture of one colour, so that any pixel inside it tells which image was drawn.
BRBitmap Solid(unsigned long size, BRColour colour)
{
    BRBitmap image(size, size, 0);
    image.FillEntireBitmap(colour);
    return image;
}

// Converts for comparison with GetPixel, which returns a COLORREF. The alpha is dropped, as a
// COLORREF has no place for it.
COLORREF Native(BRColour c)
{
    return RGB(c.red, c.green, c.blue);
}

BRColour const kRed{255, 0, 0, 255};
BRColour const kBlue{0, 0, 255, 255};

TEST_F(BRWinPainters, AToggledPanelButtonIsSunkenCheckeredAndShowsItsOnImage)
{
    BRPanelButton panel(BRRect{0, 0, 40, 40}, kBRPanelButtonToggles, "", *window, 0);
    // The 8 x 8 image covers 10 to 17 both ways. So 12, 12 lies inside it, and 30, 30 lies on the
    // bare face.
    panel.SetImageAlignment(kBRImageTopLeft, 10, 10);
    panel.SetImage(Solid(8, kRed));
    panel.SetImage(Solid(8, kBlue), kBRPanelButtonImageOn, 0);
    Target target(40, 40);
    BRWinPanelButtonPainter painter;
    DRAWITEMSTRUCT item = Item(target.dc, 0);
    item.rcItem = RECT{0, 0, 40, 40};

    painter.Paint(panel, item);
    EXPECT_EQ(target.At(12, 12), Native(kRed));
    EXPECT_EQ(target.At(0, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised";
    // These neighbours differ in the parity of x + y, so a checkerboard would give them different
    // colours.
    EXPECT_EQ(target.At(30, 30), target.At(31, 30)) << "no checkerboard while off";

    panel.SetValue(1, 0);
    painter.Paint(panel, item);
    EXPECT_EQ(target.At(12, 12), Native(kBlue));
    // A sunken edge swaps the sides of the raised one: the dark ring is now at the top left and
    // the highlight at the bottom right.
    EXPECT_EQ(target.At(0, 0), GetSysColor(COLOR_3DDKSHADOW)) << "sunken";
    EXPECT_EQ(target.At(39, 39), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(target.At(1, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(target.At(30, 30), GetSysColor(COLOR_BTNHIGHLIGHT)) << "x + y even";
    EXPECT_EQ(target.At(31, 30), GetSysColor(COLOR_BTNFACE));

    BRPanelButton plain(BRRect{0, 0, 40, 40}, kBRPanelButtonToggles, "", *window, 0);
    plain.SetImageAlignment(kBRImageTopLeft, 10, 10);
    plain.SetImage(Solid(8, kRed));
    plain.SetValue(1, 0);
    // The target still shows blue at 12, 12 from the panel before, so red proves that the normal
    // image was drawn for a button that is on.
    painter.Paint(plain, item);
    EXPECT_EQ(target.At(12, 12), Native(kRed)) << "no on image: the normal one";
}

// Tests the arithmetic alone, without a picture: PlaceImage gets the sizes of button and image and
// returns the image's top left corner.
TEST_F(BRWinPainters, PanelImagesArePlacedByTheirAlignment)
{
    BRPanelButton panel(BRRect{0, 0, 30, 40}, kBRPanelButtonNormal, "", *window, 0);
    struct Case
    {
        BRPanelButtonImageAlignment alignment;
        short dx, dy;
        LONG x, y;
    };
    // A 40 x 30 button, a 10 x 6 image.
    Case const cases[] = {
        {kBRImageCentre, 0, 0, 15, 12}, {kBRImageCentre, 2, -3, 17, 9}, {kBRImageLeft, 4, 1, 4, 13},
        {kBRImageTopLeft, 5, 6, 5, 6},  {kBRImageTop, 5, 6, 0, 0},      {kBRImageBottomRight, 5, 6, 0, 0},
    };
    for (Case const& c : cases)
    {
        panel.SetImageAlignment(c.alignment, c.dx, c.dy);
        POINT const at = BRWinPanelLayout::PlaceImage(panel, 40, 30, 10, 6);
        EXPECT_EQ(at.x, c.x) << c.alignment;
        EXPECT_EQ(at.y, c.y) << c.alignment;
    }
}

// CaptionRect returns both the rectangle and the DrawText format. DT_VCENTER and DT_BOTTOM only
// work together with DT_SINGLELINE, so each format includes it.
TEST_F(BRWinPainters, PanelTitlesArePlacedByTheirTextPlacement)
{
    BRPanelButton panel(BRRect{0, 0, 30, 60}, kBRPanelButtonNormal, "T", *window, 0);
    panel.SetImage(Solid(10, kRed));
    panel.SetImageAlignment(kBRImageLeft, 5, 0);
    // No context is needed, as these placements are worked out without measuring the title.
    DRAWITEMSTRUCT item = Item(nullptr, 0);
    item.rcItem = RECT{0, 0, 60, 30};
    struct Case
    {
        unsigned long placement;
        UINT format;
        RECT rect;
    };
    // Inset by 4 and one pixel higher; right of a 10-wide image at x 5, the title starts past it.
    Case const cases[] = {
        {0, DT_SINGLELINE | DT_BOTTOM | DT_CENTER, {4, 3, 56, 26}},
        {1, DT_SINGLELINE | DT_CENTER, {4, 3, 56, 26}},
        {2, DT_SINGLELINE | DT_VCENTER, {4, 3, 56, 26}},
        {3, DT_SINGLELINE | DT_VCENTER | DT_CENTER, {19, 3, 56, 26}},
        {9, DT_SINGLELINE | DT_VCENTER | DT_CENTER, {4, 3, 56, 26}},
    };
    for (Case const& c : cases)
    {
        panel.SetTextPlacement(c.placement);
        RECT r{};
        UINT format = 0;
        BRWinPanelLayout::CaptionRect(panel, item, 60, 30, r, format);
        EXPECT_EQ(format, c.format) << c.placement;
        EXPECT_EQ(r.left, c.rect.left) << c.placement;
        EXPECT_EQ(r.top, c.rect.top) << c.placement;
        EXPECT_EQ(r.right, c.rect.right) << c.placement;
        EXPECT_EQ(r.bottom, c.rect.bottom) << c.placement;
    }
}

TEST_F(BRWinPainters, ADisabledPushButtonShowsItsImageFadedAndItsTextEmbossed)
{
    button->SetImage(Solid(8, kRed));
    Target target(75, 23);
    BRWinPushButtonPainter painter;
    painter.Paint(*button, Item(target.dc, 0));
    // 23 / 2 - 4 is 7 in whole numbers, so the image covers x 3 to 10 and y 7 to 14.
    EXPECT_EQ(target.At(5, 10), Native(kRed)) << "at x 3, y 23 / 2 - 4";

    painter.Paint(*button, Item(target.dc, ODS_DISABLED));
    COLORREF const faded = target.At(5, 10);
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    EXPECT_NE(faded, Native(kRed));
    // Faded means a mix: neither the image's own colour nor the face alone. Pure red has no blue,
    // so any blue in the pixel has come from the face.
    EXPECT_NE(faded, face);
    EXPECT_LT(GetRValue(faded), 255);
    EXPECT_GT(GetBValue(faded), 0) << "toward the face's blue";

    bool shadow = false;
    bool highlight = false;
    // Columns 20 to 54 leave out the image, which ends at x 10.
    for (int y = 0; y < 23; ++y)
        for (int x = 20; x < 55; ++x)
        {
            shadow |= target.At(x, y) == GetSysColor(COLOR_BTNSHADOW);
            highlight |= target.At(x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
        }
    EXPECT_TRUE(shadow && highlight) << "the title in shadow over highlight";
}

// Hovering is the implementation's to tell; here the test's.
class HoverPushPainter : public BRWinXPPushButtonPainter
{
public:
    // Replaces the question about the mouse, so a test can combine hovering with any other state
    // without moving a pointer.
    bool IsHot(BRControl&) override { return hot; }
    bool hot = false;
};

TEST_F(BRWinPainters, ThemedPushButtonStatesFollowDefaultHoverAndTheRequest)
{
    HoverPushPainter painter;
    struct Case
    {
        unsigned char isDefault;
        bool hot;
        UINT itemState;
        int state;
    };
    // The order of precedence is pressed, disabled, hot, default, normal. A default button under
    // the mouse is hot, a disabled one stays disabled under it, and pressed wins even over
    // disabled. ODS_HOTLIGHT in the request counts as hovering although IsHot says no.
    Case const cases[] = {
        {0, false, 0, PBS_NORMAL},
        {1, false, 0, PBS_DEFAULTED},
        {1, true, 0, PBS_HOT},
        {0, true, 0, PBS_HOT},
        {0, false, ODS_SELECTED, PBS_PRESSED},
        {1, true, ODS_SELECTED, PBS_PRESSED},
        {0, true, ODS_DISABLED, PBS_DISABLED},
        {0, false, ODS_HOTLIGHT, PBS_HOT},
        {0, false, ODS_SELECTED | ODS_DISABLED, PBS_PRESSED},
    };
    Target target(75, 23);
    for (Case const& c : cases)
    {
        // The button and the painter serve all cases, so both settings are written on every pass,
        // even when they are off.
        button->SetDefaultState(c.isDefault);
        painter.hot = c.hot;
        EXPECT_EQ(painter.GetThemeState(*button, Item(target.dc, c.itemState)), c.state)
            << int(c.isDefault) << c.hot << c.itemState;
    }
}

TEST_F(BRWinPainters, WithoutAThemeTheThemedButtonShowsItsFaceAndTitle)
{
    Target target(75, 23);
    BRWinXPPushButtonPainter painter;
    ASSERT_EQ(painter.Paint(*button, Item(target.dc, 0)), 1);
    // The classic painter has highlight and dark in these corners. The face colour there shows
    // that the themed painter does not fall back to the classic edge.
    EXPECT_EQ(target.At(0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(target.At(74, 22), GetSysColor(COLOR_BTNFACE));
    int text = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 75; ++x)
            text += target.At(x, y) == GetSysColor(COLOR_BTNTEXT);
    // The exact count depends on the font, so one pixel in the text colour is enough.
    EXPECT_GT(text, 0) << "the title";
}

TEST_F(BRWinPainters, ADisclosureTriangleHasNoCheckerboardAndFramesItsWholeItem)
{
    // Created with value 1, the state in which a toggling panel button would show the
    // checkerboard.
    BRDisclosureTriangle triangle(BRRect{0, 0, 16, 16}, 1, *window, 0);
    Target target(16, 16);
    BRWinDisclosureTrianglePainter painter;
    DRAWITEMSTRUCT item = Item(target.dc, 0);
    item.rcItem = RECT{0, 0, 16, 16};
    ASSERT_EQ(painter.Paint(triangle, item), 1);
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    // 8 + 8 is even and 9 + 8 is odd, so a checkerboard would colour these two pixels differently.
    EXPECT_EQ(target.At(8, 8), face);
    EXPECT_EQ(target.At(9, 8), face);
    EXPECT_EQ(target.At(0, 0), face);

    item.itemAction = ODA_FOCUS;
    painter.Paint(triangle, item);
    // A push button has this frame four pixels in; here it runs along the edge of the item.
    EXPECT_NE(target.At(0, 0), face) << "the focus frame on the item itself";
    EXPECT_EQ(target.At(1, 1), face);
}

TEST_F(BRWinPainters, AMenuPanelButtonWithoutItsArrowDrawsNone)
{
    BRMenuPanelButton menuButton(BRRect{0, 0, 30, 30}, "", nullptr, 0, kBRPanelButtonMenuBelow, *window, 0);
    Target target(30, 30);
    BRWinMenuPanelButtonPainter painter;
    DRAWITEMSTRUCT item = Item(target.dc, 0);
    item.rcItem = RECT{0, 0, 30, 30};
    ASSERT_EQ(painter.Paint(menuButton, item), 1);
    // Skips the two edge pixels on each side and checks all of the 26 x 26 inside. ASSERT ends the
    // test at the first wrong pixel instead of reporting hundreds.
    for (int y = 2; y < 28; ++y)
        for (int x = 2; x < 28; ++x)
            ASSERT_EQ(target.At(x, y), GetSysColor(COLOR_BTNFACE)) << x << ", " << y;
}

// Each case asks the factory for a painter and tests its class with a small function. These
// functions capture nothing, which lets them be stored as plain function pointers in the table.
TEST_F(BRWinPainters, ThemedOrClassicPaintersByKind)
{
    struct Case
    {
        BRWinPainterKind kind;
        bool themed;
        bool (*is)(BRWinButtonPainterBase*);
    };
    Case const cases[] = {
        {BRWinPainterKind::PushButton, false,
         [](BRWinButtonPainterBase* p) { return dynamic_cast<BRWinPushButtonPainter*>(p) != nullptr; }},
        {BRWinPainterKind::PushButton, true,
         [](BRWinButtonPainterBase* p) { return dynamic_cast<BRWinXPPushButtonPainter*>(p) != nullptr; }},
        {BRWinPainterKind::PanelButton, false,
         [](BRWinButtonPainterBase* p) {
             // dynamic_cast also accepts derived classes, so the menu painter is ruled out by
             // name.
             return dynamic_cast<BRWinPanelButtonPainter*>(p) &&
                    !dynamic_cast<BRWinMenuPanelButtonPainter*>(p);
         }},
        {BRWinPainterKind::PanelButton, true,
         [](BRWinButtonPainterBase* p) {
             // The same exclusion for the themed pair.
             return dynamic_cast<BRWinXPPanelButtonPainter*>(p) &&
                    !dynamic_cast<BRWinXPMenuPanelButtonPainter*>(p);
         }},
        {BRWinPainterKind::MenuPanelButton, false,
         [](BRWinButtonPainterBase* p) { return dynamic_cast<BRWinMenuPanelButtonPainter*>(p) != nullptr; }},
        {BRWinPainterKind::MenuPanelButton, true,
         [](BRWinButtonPainterBase* p)
         { return dynamic_cast<BRWinXPMenuPanelButtonPainter*>(p) != nullptr; }},
        {BRWinPainterKind::DisclosureTriangle, true,
         [](BRWinButtonPainterBase* p)
         { return dynamic_cast<BRWinDisclosureTrianglePainter*>(p) != nullptr; }},
    };
    for (Case const& c : cases)
    {
        auto painter = BRWinCreateButtonPainter(c.kind, c.themed);
        EXPECT_TRUE(c.is(painter.get())) << int(c.kind) << c.themed;
    }
    // The slot is not told about themes; it finds out by itself and has to arrive at the classic
    // painter.
    BRWinButtonPainterSlot slot(BRWinPainterKind::PushButton);
    EXPECT_NE(dynamic_cast<BRWinPushButtonPainter*>(slot.CreatePainter()), nullptr) << "themes are off here";
}

// Covers the way from a window message to the pixels, where the tests above call a painter
// directly.
TEST_F(BRWinPainters, APushButtonIsPaintedWhenItsWindowIsAskedToDrawIt)
{
    auto* imp = dynamic_cast<BRWinPushButtonImp*>(button->GetImplementation());
    ASSERT_NE(imp, nullptr);
    ASSERT_NE(imp->GetPainter(), nullptr);
    Target target(75, 23);
    DRAWITEMSTRUCT item = Item(target.dc, ODS_SELECTED);
    // Windows sends WM_DRAWITEM to the parent of an owner-drawn control, not to the control. This
    // handle tells the parent which button is meant.
    item.hwndItem = static_cast<HWND>(button->GetNativeControl());
    HWND const parent = static_cast<HWND>(window->GetNativeWindow());
    // TRUE is the answer for a handled WM_DRAWITEM.
    EXPECT_EQ(SendMessageA(parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
    EXPECT_EQ(target.At(0, 0), RGB(0, 0, 0)) << "pressed";
    EXPECT_EQ(target.At(1, 1), GetSysColor(COLOR_BTNSHADOW));
}

} // namespace
