/*
 * Draws owner-drawn buttons and the tab strip off screen, then copies the finished picture to the
 * target in one step. A slot picks a painter by button kind and by whether visual themes are
 * active, and passes it each WM_DRAWITEM. Paint then runs fixed steps for background, image,
 * caption, edge or extras, and focus, which share the painter's memory context, background bitmap
 * and size; those resources live only for one paint. Classic painters build their edges from
 * system-colour pens, while themed ones ask the theme and fall back to plain GDI drawing.
 */
#include "Brummock/platform/windows/BRWinButtonPainters.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRTabs.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinSystemInfo.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <algorithm>
#include <array>
#include <vector>

namespace Brumm::details
{

namespace
{

// System colours carry no alpha, so 255 is added to make them opaque in a 32-bit bitmap.
BRColour FaceColour(int index)
{
    COLORREF const c = GetSysColor(index);
    return BRColour{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

// Lines stop one pixel short of their end, as GDI draws them.
void Polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points)
{
    // The earlier pen goes back at the end, because a pen still selected into a context cannot be
    // deleted by its owner.
    HGDIOBJ const old = SelectObject(dc, pen);
    auto p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    SelectObject(dc, old);
}

// Into a fresh memory context with the GUI font, copied to the target in one BitBlt; the target's
// state is saved around it. 0 when the target cannot be saved or no memory context is had.
template <class Release, class Draw>
int PaintThroughMemory(HDC target, long width, long height, HDC& memory, Release release, Draw draw)
{
    int const saved = SaveDC(target);
    if (!saved)
        return 0;
    // Drops whatever an earlier paint left. Release works on the caller's own members, and memory
    // is a reference to one of them, so it must run before the new context is stored.
    release();
    memory = CreateCompatibleDC(target);
    if (!memory)
    {
        RestoreDC(target, saved);
        return 0;
    }
    // A stock font needs no deletion. It is selected before drawing because the captions are laid
    // out with the context's font.
    SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    draw();
    // Must come before the second release, which deletes the context and the bitmap holding the
    // picture.
    BitBlt(target, 0, 0, int(width), int(height), memory, 0, 0, SRCCOPY);
    release();
    RestoreDC(target, saved);
    return 1;
}

// Two loops `inset` pixels in: the outer one's top-left and bottom-right pens, then the inner one's.
void EdgeLoop(HDC dc, long width, long height, LONG inset, std::array<HPEN, 4> const& pens)
{
    for (LONG i = inset; i < inset + 2; ++i)
    {
        // For an 80 by 23 button at inset 0, the first loop has r = 79 and b = 22, the second r =
        // 78 and b = 21.
        LONG const r = LONG(width) - 1 - i;
        LONG const b = LONG(height) - 1 - i;
        // Pens 0 and 1 serve the outer loop, pens 2 and 3 the inner one.
        std::size_t const first = std::size_t(i - inset) * 2;
        Polyline(dc, pens[first], {{i, b}, {i, i}, {r, i}});
        // Starts on the corner (r, i) that the first line left out. Ending at i - 1 makes the last
        // pixel drawn the one at i, so the bottom-left corner takes this pen's colour.
        Polyline(dc, pens[first + 1], {{r, i}, {r, b}, {i - 1, b}});
    }
}

void Frame(HDC dc, RECT const& r, HBRUSH brush)
{
    FrameRect(dc, &r, brush);
}

void Text(HDC dc, std::string const& text, RECT r, UINT format, int colour)
{
    SetTextColor(dc, GetSysColor(colour));
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

// Toward the face colour, as a disabled image shows.
void FadeImage(BRBitmap& image)
{
    // Changes the image in place, so callers pass their own copy and the button's stored image
    // stays as it was.
    BRBitmap fade(image.GetWidth(), image.GetHeight(), 0);
    fade.FillEntireBitmap(FaceColour(COLOR_BTNFACE));
    fade.CopyInverseAlpha(image, 0.15f);
    // The bottom edge comes before the right one in BRRect. The same rectangle serves as source
    // and destination, so nothing is scaled.
    BRRect all{0, 0, int(image.GetHeight()), int(image.GetWidth())};
    image.BlitIn(fade, all, all);
}

// Source over at the image's own size, with its per-pixel alpha; skipped without a native bitmap.
void BlendImage(HDC memory, BRBitmap& image, POINT at)
{
    HBITMAP const native = static_cast<HBITMAP>(image.GetNativeBitmap());
    if (!native)
        return;
    int const w = int(image.GetWidth());
    int const h = int(image.GetHeight());
    HDC const source = CreateCompatibleDC(memory);
    HGDIOBJ const old = SelectObject(source, native);
    // A constant alpha of 255 leaves the blending to the per-pixel alpha alone. AlphaBlend expects
    // colours already multiplied by that alpha.
    BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(memory, at.x, at.y, w, h, source, 0, 0, w, h, blend);
    // The bitmap must leave the context before it is given back, since GDI cannot delete a
    // selected bitmap and the release may free a temporary one. This release matches the
    // GetNativeBitmap above.
    SelectObject(source, old);
    DeleteDC(source);
    image.ReleaseNativeBitmap();
}

// The focus frame is drawn when asked for or while the control's window has the keyboard focus.
bool WantsFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    HWND const native = static_cast<HWND>(control.GetNativeControl());
    // The second test keeps the frame through redraws that have another cause, such as a press or
    // a new image.
    return (item.itemAction & ODA_FOCUS) || (native && GetFocus() == native);
}

void DrawInsetFocus(HDC memory, DRAWITEMSTRUCT const& item)
{
    RECT r = item.rcItem;
    // Four pixels in on each side: an 80 by 23 face gets a frame from (4, 4) to (76, 19).
    InflateRect(&r, -4, -4);
    SetBkMode(memory, OPAQUE);
    DrawFocusRect(memory, &r);
}

// The face colour, with the highlight checkerboard when asked for; selected into the memory context.
BRBitmap* MakeBackground(HDC memory, long width, long height, bool checkerboard, HGDIOBJ& previous)
{
    // Owned by the painter that receives it; ReleaseMemory deletes it after the paint.
    auto* background = new BRBitmap(static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0);
    background->FillEntireBitmap(FaceColour(COLOR_BTNFACE));
    if (checkerboard)
    {
        BRColour const highlight = FaceColour(COLOR_BTNHIGHLIGHT);
        auto const w = static_cast<unsigned long>(width);
        auto const h = static_cast<unsigned long>(height);
        // Each row starts one pixel further in than the row before, in turn: in a 4-pixel-wide
        // face, even rows light x = 0 and 2, odd rows x = 1 and 3.
        for (unsigned long y = 0; y < h; ++y)
            for (unsigned long x = y % 2; x < w; x += 2)
                background->SetPixel(x, y, highlight);
    }
    // A new memory context holds only a 1 by 1 bitmap, so drawing shows up only once this one is
    // selected. Without a native bitmap, previous stays null and nothing is put back later.
    if (BRNativeHandle const native = background->GetNativeBitmap())
        previous = SelectObject(memory, static_cast<HBITMAP>(native));
    return background;
}

// Undoes MakeBackground in reverse: deselect the bitmap, delete the context, then give back and
// delete the bitmap. Everything is set to null at the end, so calling it again, as each paint
// does, has no effect.
void ReleaseMemory(HDC& memory, BRBitmap*& background, HGDIOBJ& previous)
{
    if (memory)
    {
        if (previous)
            SelectObject(memory, previous);
        DeleteDC(memory);
    }
    if (background)
        background->ReleaseNativeBitmap();
    delete background;
    memory = nullptr;
    background = nullptr;
    previous = nullptr;
}

// Embossed when disabled; shifted by one pixel when pressed.
void CaptionText(HDC memory, std::string const& text, RECT r, UINT format, bool disabled, bool shifted)
{
    if (text.empty())
        return;
    SetBkMode(memory, TRANSPARENT);
    if (disabled)
    {
        // The highlight copy one pixel down and right goes first, so the shadow-coloured text lies
        // on top and looks engraved. A disabled caption never shifts for a press.
        RECT moved = r;
        OffsetRect(&moved, 1, 1);
        Text(memory, text, moved, format, COLOR_BTNHIGHLIGHT);
        Text(memory, text, r, format, COLOR_BTNSHADOW);
        return;
    }
    if (shifted)
        OffsetRect(&r, 1, 1);
    Text(memory, text, r, format, COLOR_BTNTEXT);
}

// The caller owns the result. A resource that is missing or empty gives null, which the drawing
// code checks.
BRBitmap* LoadArrow(char const* name)
{
    auto* arrow = new BRBitmap;
    if (arrow->LoadFromResource("Brummock", name, 1) && arrow->GetWidth() > 0)
        return arrow;
    delete arrow;
    return nullptr;
}

} // namespace

BRWinButtonPainterBase::~BRWinButtonPainterBase() = default;

// Pens of width 0 are one pixel wide. The colours are read here, and painters make a new set for
// each paint, so a changed colour scheme shows at the next one.
BRWinEdgePens::BRWinEdgePens()
    : highlight(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT))),
      light(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DLIGHT))),
      darkShadow(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW))),
      shadow(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)))
{
}

BRWinEdgePens::~BRWinEdgePens()
{
    // CreatePen can fail and leave a null handle, which is skipped.
    for (HPEN pen : {highlight, light, darkShadow, shadow})
        if (pen)
            DeleteObject(pen);
}

BRWinButtonPainter::~BRWinButtonPainter()
{
    ReleasePaint();
}

// Called before and after each paint and from the destructor, so it has to cope with members that
// are already null.
void BRWinButtonPainter::ReleasePaint()
{
    ReleaseMemory(memory, background, previous);
}

int BRWinButtonPainter::Paint(BRControl& control, DRAWITEMSTRUCT const& item)
{
    // The size comes from the control and is stored in members, because the drawing steps and the
    // final copy all use it.
    width = long(control.GetWidth());
    height = long(control.GetHeight());
    if (width <= 0 || height <= 0)
        return 0;
    return PaintThroughMemory(
        item.hDC, width, height, memory, [this] { ReleasePaint(); },
        [&]
        {
            // Later steps paint over earlier ones: the background must come first, and the frame
            // comes after image and caption so that neither covers the edge.
            DrawBackground(control, item);
            DrawImage(control, item);
            DrawCaption(control, item);
            DrawFrame(control, item);
            DrawFocus(control, item);
        });
}

void BRWinButtonPainter::DrawBackground(BRControl& control, DRAWITEMSTRUCT const&)
{
    // A value of 1 gives the checkerboard, which marks a button that is switched on even when it
    // is not being pressed.
    background = MakeBackground(memory, width, height, control.GetValue() == 1, previous);
}

POINT BRWinPushButtonPainter::PlaceImage(long imageHeight) const
{
    // A fixed 3 pixels from the left and centred vertically: height 23 and an image 16 high give
    // 11 - 8 = 3 from the top.
    return POINT{3, LONG(height / 2 - imageHeight / 2)};
}

void BRWinPushButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    auto* button = dynamic_cast<BRPushButton*>(&control);
    BRBitmap image;
    if (!button || !button->CopyImage(image) || image.GetWidth() == 0)
        return;
    // The copy is made writable because fading draws into it.
    image.MakeReadWrite();
    if (item.itemState & ODS_DISABLED)
        FadeImage(image);
    BlendImage(memory, image, PlaceImage(long(image.GetHeight())));
}

void BRWinPushButtonPainter::DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item)
{
    std::string text;
    control.GetText(text);
    CaptionText(memory, text, item.rcItem, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                item.itemState & ODS_DISABLED, item.itemState & ODS_SELECTED);
}

void BRWinPushButtonPainter::DrawFrame(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRWinEdgePens const pens;
    auto* button = dynamic_cast<BRPushButton*>(&control);
    // Being pressed wins over being the default button, so a default button loses its extra black
    // border while held down.
    if (item.itemState & ODS_SELECTED)
        DrawPressedEdge();
    else if (button && button->GetDefaultState() == 1)
        DrawDefaultEdge(pens);
    else
        DrawRaisedEdge(pens);
}

void BRWinPushButtonPainter::DrawRaisedEdge(BRWinEdgePens const& pens)
{
    EdgeLoop(memory, width, height, 0, {pens.highlight, pens.darkShadow, pens.light, pens.shadow});
}

// Two nested one-pixel frames, black outside and shadow inside, with no light side, which makes
// the face look flat and pushed in.
void BRWinPushButtonPainter::DrawPressedEdge()
{
    HBRUSH const black = CreateSolidBrush(RGB(0, 0, 0));
    Frame(memory, RECT{0, 0, LONG(width), LONG(height)}, black);
    DeleteObject(black);
    // GetSysColorBrush returns a brush owned by the system, so unlike the black one it is not
    // deleted.
    Frame(memory, RECT{1, 1, LONG(width) - 1, LONG(height) - 1}, GetSysColorBrush(COLOR_BTNSHADOW));
}

void BRWinPushButtonPainter::DrawDefaultEdge(BRWinEdgePens const& pens)
{
    HBRUSH const black = CreateSolidBrush(RGB(0, 0, 0));
    Frame(memory, RECT{0, 0, LONG(width), LONG(height)}, black);
    DeleteObject(black);
    // The raised edge moves in by one pixel to leave room for the black border.
    EdgeLoop(memory, width, height, 1, {pens.highlight, pens.darkShadow, pens.light, pens.shadow});
}

void BRWinPushButtonPainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    if (WantsFocus(control, item))
        DrawInsetFocus(memory, item);
}

// Shared by image, caption and edge, so they agree. A toggled button and a menu button with its
// menu open look the same as one held down.
bool BRWinPanelLayout::IsOn(BRControl& control, DRAWITEMSTRUCT const& item)
{
    return (item.itemState & ODS_SELECTED) || control.GetValue() == 1;
}

POINT BRWinPanelLayout::PlaceImage(BRControl& control, long controlWidth, long controlHeight, long imageWidth,
                                   long imageHeight)
{
    auto* face = dynamic_cast<BRPanelButtonFace*>(&control);
    if (!face)
        return POINT{0, 0};
    short dx = 0;
    short dy = 0;
    face->GetImageOffsets(dx, dy);
    // Positions are worked out in 16 bits, so sizes must stay within the range of a short.
    auto const w = short(controlWidth);
    auto const h = short(controlHeight);
    auto const iw = short(imageWidth);
    auto const ih = short(imageHeight);
    switch (face->GetImageAlignment())
    {
    // A 32 by 32 image on a 100 by 40 button, with offsets 0, lands at (50 - 16, 20 - 16) = (34,
    // 4). The offsets are added after centring.
    case kBRImageCentre:
        return POINT{short(w / 2 - iw / 2 + dx), short(h / 2 - ih / 2 + dy)};
    // Here the horizontal offset is the distance from the left edge, while the vertical one still
    // moves the image from its centred position.
    case kBRImageLeft:
        return POINT{dx, short(h / 2 - ih / 2 + dy)};
    case kBRImageTopLeft:
        return POINT{dx, dy};
    // An unknown alignment, like a control without a panel face, puts the image in the corner and
    // ignores the offsets.
    default:
        return POINT{0, 0};
    }
}

// Picks the on or the normal image by the same test as the edge, and reports false for a missing
// or empty one. The result is a writable copy that the caller may fade.
bool BRWinPanelLayout::CopyImage(BRControl& control, DRAWITEMSTRUCT const& item, BRBitmap& image)
{
    auto* face = dynamic_cast<BRPanelButtonFace*>(&control);
    if (!face)
        return false;
    BRPanelButtonImageType const type =
        IsOn(control, item) ? kBRPanelButtonImageOn : kBRPanelButtonImageNormal;
    if (!face->CopyImage(image, type) || image.GetWidth() == 0 || image.GetHeight() == 0)
        return false;
    image.MakeReadWrite();
    return true;
}

// Sets both the text rectangle and the DrawText flags for each placement: 0 is bottom centre, 1
// top centre, 2 left and centred vertically, 3 beside the image, and anything else the middle of
// the face.
void BRWinPanelLayout::CaptionRect(BRControl& control, DRAWITEMSTRUCT const& item, long controlWidth,
                                   long controlHeight, RECT& rect, UINT& format)
{
    rect = item.rcItem;
    auto* face = dynamic_cast<BRPanelButtonFace*>(&control);
    // A control without a panel face uses 4, which falls to the default case.
    switch (face ? face->GetTextPlacement() : 4)
    {
    case 0:
        format = DT_SINGLELINE | DT_BOTTOM | DT_CENTER;
        break;
    case 1:
        format = DT_SINGLELINE | DT_CENTER;
        break;
    case 2:
        format = DT_SINGLELINE | DT_VCENTER;
        break;
    case 3:
    {
        // Fetches and places the image again just to find its right edge. With the image at x = 4
        // and 32 pixels wide, the text area starts at 36, and at 40 after the inset below. Without
        // an image the whole face is used.
        BRBitmap image;
        if (CopyImage(control, item, image))
        {
            POINT const at = PlaceImage(control, controlWidth, controlHeight, long(image.GetWidth()),
                                        long(image.GetHeight()));
            rect.left = at.x + LONG(image.GetWidth());
        }
        format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        break;
    }
    default:
        format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        break;
    }
    // The inset and the one-pixel lift apply to every placement: a 100 by 40 face gives left 4,
    // top 3, right 96 and bottom 36.
    InflateRect(&rect, -4, -4);
    rect.top -= 1;
}

void BRWinPanelButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRBitmap image;
    if (!BRWinPanelLayout::CopyImage(control, item, image))
        return;
    if (item.itemState & ODS_DISABLED)
        FadeImage(image);
    BlendImage(memory, image,
               BRWinPanelLayout::PlaceImage(control, width, height, long(image.GetWidth()),
                                            long(image.GetHeight())));
}

void BRWinPanelButtonPainter::DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item)
{
    std::string text;
    control.GetText(text);
    // Leaves early because CaptionRect may have to copy the image.
    if (text.empty())
        return;
    RECT r{};
    UINT format = 0;
    BRWinPanelLayout::CaptionRect(control, item, width, height, r, format);
    // A button that is on shifts its caption just as a pressed one does, matching the sunken edge.
    CaptionText(memory, text, r, format, item.itemState & ODS_DISABLED,
                BRWinPanelLayout::IsOn(control, item));
}

void BRWinPanelButtonPainter::DrawFrame(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRWinEdgePens const pens;
    if (BRWinPanelLayout::IsOn(control, item))
        DrawSunkenEdge(pens);
    else
        DrawRaisedEdge(pens);
}

void BRWinPanelButtonPainter::DrawRaisedEdge(BRWinEdgePens const& pens)
{
    EdgeLoop(memory, width, height, 0, {pens.highlight, pens.darkShadow, pens.light, pens.shadow});
}

void BRWinPanelButtonPainter::DrawSunkenEdge(BRWinEdgePens const& pens)
{
    // The raised edge with each pair of pens swapped, so the dark colours lie at the top left and
    // the light ones at the bottom right.
    EdgeLoop(memory, width, height, 0, {pens.darkShadow, pens.highlight, pens.shadow, pens.light});
}

void BRWinPanelButtonPainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    if (WantsFocus(control, item))
        DrawInsetFocus(memory, item);
}

BRWinMenuArrows const& BRWinMenuArrows::Classic()
{
    // Loaded at the first call and then shared by later callers, so the resources are read once,
    // not at each paint.
    static BRWinMenuArrows const arrows{LoadArrow("mpb_arrow_right"), LoadArrow("mpb_arrow_bottom")};
    return arrows;
}

BRWinMenuArrows const& BRWinMenuArrows::Themed()
{
    static BRWinMenuArrows const arrows{LoadArrow("mpb_arrow_right"), LoadArrow("mpb_arrow_bottom")};
    return arrows;
}

void BRWinMenuArrows::Draw(HDC memory, BRControl& control, long width, long height) const
{
    auto* button = dynamic_cast<BRMenuPanelButton*>(&control);
    bool const toTheRight = button && button->GetMenuOrientation() != 0;
    BRBitmap* arrow = toTheRight ? right : below;
    // An arrow whose resource did not load is left out and the button is drawn without it.
    if (!arrow)
        return;
    // Placed from the bottom-right corner: on a 100 by 40 button the right arrow goes to (92, 31)
    // and the downward one to (91, 32).
    POINT const at =
        toTheRight ? POINT{LONG(width - 8), LONG(height - 9)} : POINT{LONG(width - 9), LONG(height - 8)};
    BlendImage(memory, *arrow, at);
}

BRWinMenuPanelButtonPainter::BRWinMenuPanelButtonPainter()
{
    // Loads the arrows when the painter is made, so the first paint does not have to.
    BRWinMenuArrows::Classic();
}

void BRWinMenuPanelButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    // The button's own image goes first so that the arrow stays visible where they overlap.
    BRWinPanelButtonPainter::DrawImage(control, item);
    BRWinMenuArrows::Classic().Draw(memory, control, width, height);
}

BRWinHoverSource::~BRWinHoverSource() = default;

namespace
{

// Hover is known to the control's implementation, not to the painter. One that does not offer
// BRWinHoverSource counts as not hovered.
bool ImplementationHovered(BRControl& control)
{
    auto const* source = dynamic_cast<BRWinHoverSource const*>(control.GetImplementation());
    return source && source->IsMouseOver();
}

} // namespace

BRWinXPButtonPainter::~BRWinXPButtonPainter()
{
    // A virtual call in a destructor runs this class's version, which also closes the theme.
    ReleasePaint();
}

// Also closes the theme handle, so each paint opens its own and none is kept across a theme
// change.
void BRWinXPButtonPainter::ReleasePaint()
{
    ReleaseMemory(memory, background, previous);
    if (theme)
        CloseThemeData(theme);
    theme = nullptr;
}

int BRWinXPButtonPainter::Paint(BRControl& control, DRAWITEMSTRUCT const& item)
{
    width = long(control.GetWidth());
    height = long(control.GetHeight());
    if (width <= 0 || height <= 0)
        return 0;
    // Needed before any drawing: the theme is opened for this window, and the parent's background
    // is fetched through it.
    native = static_cast<HWND>(control.GetNativeControl());
    if (!native)
        return 0;
    return PaintThroughMemory(
        item.hDC, width, height, memory, [this] { ReleasePaint(); },
        [&]
        {
            // Has to happen inside the drawing step, since PaintThroughMemory releases first and
            // that would close a theme opened earlier.
            OpenTheme();
            DrawBackground(control, item);
            DrawImage(control, item);
            DrawCaption(control, item);
            DrawExtra(control, item);
            DrawFocus(control, item);
        });
}

void BRWinXPButtonPainter::OpenTheme()
{
    // Gives null when no theme is available; the later steps test for that.
    theme = OpenThemeData(native, L"Button");
}

void BRWinXPButtonPainter::DrawBackground(BRControl& control, DRAWITEMSTRUCT const& item)
{
    // The face colour under the theme's part, and all that shows when no theme opened.
    background = MakeBackground(memory, width, height, false, previous);
    if (!theme)
        return;
    int const state = GetThemeState(control, item);
    RECT const all{0, 0, LONG(width), LONG(height)};
    // Themed buttons have rounded, see-through corners, so the parent's background is drawn
    // underneath first. Otherwise the face colour would show there.
    if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state))
        DrawThemeParentBackground(native, memory, &all);
    DrawThemeBackground(theme, memory, BP_PUSHBUTTON, state, &all, nullptr);
}

// Chooses one state by priority: on or pressed, then disabled, then hot, then default or normal.
// Background and text both ask here, so they match.
int BRWinXPButtonPainter::GetThemeState(BRControl& control, DRAWITEMSTRUCT const& item)
{
    int state = IsDefault(control) ? PBS_DEFAULTED : PBS_NORMAL;
    if (control.GetValue() == 1)
        state = PBS_PRESSED;
    else if (item.itemState & ODS_SELECTED)
        state = PBS_PRESSED;
    else if (item.itemState & ODS_DISABLED)
        state = PBS_DISABLED;
    else if (item.itemState & ODS_HOTLIGHT)
        state = PBS_HOT;
    // Hovering only replaces the two resting states. A default button under the mouse becomes hot,
    // while a disabled or pressed one keeps its look.
    if (IsHot(control) && (state == PBS_NORMAL || state == PBS_DEFAULTED))
        state = PBS_HOT;
    return state;
}

// Tries the theme first and falls back to GDI when there is no theme, the text cannot be converted
// or the theme call fails. The fallback greys only the disabled state.
void BRWinXPButtonPainter::DrawText(BRControl& control, DRAWITEMSTRUCT const& item, std::string const& text,
                                    RECT rect, UINT format)
{
    if (text.empty())
        return;
    int const state = GetThemeState(control, item);
    std::vector<wchar_t> wide;
    if (theme && BRWStringToWide(text, wide) &&
        DrawThemeText(theme, memory, BP_PUSHBUTTON, state, wide.data(), -1, format, 0, &rect) == S_OK)
        return;
    SetBkMode(memory, TRANSPARENT);
    Text(memory, text, rect, format, state == PBS_DISABLED ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
}

void BRWinXPPushButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const&)
{
    auto* button = dynamic_cast<BRPushButton*>(&control);
    BRBitmap image;
    if (!button || !button->CopyImage(image) || image.GetWidth() == 0)
        return;
    image.MakeReadWrite();
    BlendImage(memory, image, POINT{3, LONG(height / 2 - long(image.GetHeight()) / 2)});
}

void BRWinXPPushButtonPainter::DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item)
{
    std::string text;
    control.GetText(text);
    DrawText(control, item, text, item.rcItem, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void BRWinXPPushButtonPainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    if (WantsFocus(control, item))
        DrawInsetFocus(memory, item);
}

bool BRWinXPPushButtonPainter::IsDefault(BRControl& control)
{
    auto* button = dynamic_cast<BRPushButton*>(&control);
    return button && button->GetDefaultState() == 1;
}

bool BRWinXPPushButtonPainter::IsHot(BRControl& control)
{
    // The theme state uses this in addition to the item's hot-light flag.
    return ImplementationHovered(control);
}

void BRWinXPPanelButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRBitmap image;
    if (!BRWinPanelLayout::CopyImage(control, item, image))
        return;
    BlendImage(memory, image,
               BRWinPanelLayout::PlaceImage(control, width, height, long(image.GetWidth()),
                                            long(image.GetHeight())));
}

void BRWinXPPanelButtonPainter::DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item)
{
    std::string text;
    control.GetText(text);
    RECT r{};
    UINT format = 0;
    BRWinPanelLayout::CaptionRect(control, item, width, height, r, format);
    DrawText(control, item, text, r, format);
}

void BRWinXPPanelButtonPainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    // A drag highlight borrows the focus frame, so a button can show it without having the
    // keyboard focus.
    if (WantsFocus(control, item) || control.HasDragHighlight())
        DrawInsetFocus(memory, item);
}

bool BRWinXPPanelButtonPainter::IsHot(BRControl& control)
{
    return ImplementationHovered(control);
}

BRWinXPMenuPanelButtonPainter::BRWinXPMenuPanelButtonPainter()
{
    BRWinMenuArrows::Themed();
}

void BRWinXPMenuPanelButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRWinXPPanelButtonPainter::DrawImage(control, item);
    BRWinMenuArrows::Themed().Draw(memory, control, width, height);
}

// Owns both arrows, unlike the menu painters, which share theirs; the destructor deletes them, and
// a null one is harmless there.
BRWinDisclosureTrianglePainter::BRWinDisclosureTrianglePainter()
    : down(LoadArrow("dtri_arrow_down")), right(LoadArrow("dtri_arrow_right"))
{
}

BRWinDisclosureTrianglePainter::~BRWinDisclosureTrianglePainter()
{
    delete down;
    delete right;
}

void BRWinDisclosureTrianglePainter::DrawBackground(BRControl&, DRAWITEMSTRUCT const&)
{
    // No checkerboard even at value 1: the arrow's direction alone shows that the triangle is
    // open.
    background = MakeBackground(memory, width, height, false, previous);
}

void BRWinDisclosureTrianglePainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const&)
{
    // Both arrows must have loaded; with one missing, neither state draws an arrow.
    if (!down || !right)
        return;
    BlendImage(memory, control.GetValue() == 1 ? *down : *right, POINT{2, 2});
}

void BRWinDisclosureTrianglePainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    if (!WantsFocus(control, item))
        return;
    SetBkMode(memory, OPAQUE);
    // The frame follows the whole item rectangle, not the 4-pixel inset used on the larger
    // buttons.
    DrawFocusRect(memory, &item.rcItem);
}

std::unique_ptr<BRWinButtonPainterBase> BRWinCreateButtonPainter(BRWinPainterKind kind, bool themed)
{
    switch (kind)
    {
    case BRWinPainterKind::PushButton:
        if (themed)
            return std::make_unique<BRWinXPPushButtonPainter>();
        return std::make_unique<BRWinPushButtonPainter>();
    case BRWinPainterKind::PanelButton:
        if (themed)
            return std::make_unique<BRWinXPPanelButtonPainter>();
        return std::make_unique<BRWinPanelButtonPainter>();
    case BRWinPainterKind::MenuPanelButton:
        if (themed)
            return std::make_unique<BRWinXPMenuPanelButtonPainter>();
        return std::make_unique<BRWinMenuPanelButtonPainter>();
    // The triangle has a single painter for both looks, so the themed flag does not matter. It is
    // also what an unlisted kind would get.
    case BRWinPainterKind::DisclosureTriangle:
        break;
    }
    return std::make_unique<BRWinDisclosureTrianglePainter>();
}

std::unique_ptr<BRWinButtonPainterBase> BRWinCreateButtonPainter(BRWinPainterKind kind)
{
    // Themes are checked at the moment of creation, so a painter must be replaced when they
    // change.
    return BRWinCreateButtonPainter(kind, BRWinSystemInfo::Get().AreVisualThemesActive());
}

BRWinButtonPainterBase* BRWinButtonPainterSlot::CreatePainter()
{
    // The old painter and its resources go before the new one is made. The slot keeps ownership,
    // and the returned pointer is valid only until the next call.
    painter.reset();
    painter = BRWinCreateButtonPainter(kind);
    return painter.get();
}

void BRWinButtonPainterSlot::DrawItem(BRControl* control, DRAWITEMSTRUCT const* item)
{
    // Does nothing until CreatePainter has been called.
    if (painter && control && item)
        painter->Paint(*control, *item);
}

bool BRWinButtonPainterSlot::HandleMessage(BRControl* control, UINT message, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM)
    {
        if (lParam)
            DrawItem(control, reinterpret_cast<DRAWITEMSTRUCT const*>(lParam));
        *result = TRUE;
        // With a null item the message counts as unhandled, although the result is already set.
        return lParam != 0;
    }
    if (message == WM_THEMECHANGED)
    {
        // Switching themes on or off may call for the other family of painters, so a new one is
        // chosen.
        CreatePainter();
        *result = 0;
        return true;
    }
    return false;
}

BRWinTabsPainter::~BRWinTabsPainter() = default;

long BRWinTabsPainter::TabWidth(long labelWidth)
{
    // Leaves 12 pixels around the label and never goes below 42: a 20-pixel label gives 42, a
    // 50-pixel one 62.
    return std::max(labelWidth + 12, 42L);
}

// Reads the labels from the native control, then paints the whole strip itself. BeginPaint and
// EndPaint bracket the drawing and mark the area as valid, without which Windows would keep
// sending WM_PAINT.
int BRWinTabsPainter::Paint(BRTabs& tabs)
{
    HWND const native = static_cast<HWND>(tabs.GetNativeControl());
    if (!native)
        return 0;
    std::vector<std::string> labels;
    for (unsigned long i = 0; i < tabs.GetNumTabs(); ++i)
    {
        char buffer[256] = {};
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = buffer;
        tab.cchTextMax = sizeof(buffer);
        SendMessageA(native, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&tab));
        // Forces an end to the text, in case a long label fills the buffer.
        buffer[sizeof(buffer) - 1] = 0;
        labels.emplace_back(buffer);
    }
    PAINTSTRUCT paint{};
    HDC const dc = BeginPaint(native, &paint);
    PaintInto(dc, long(tabs.GetWidth()), long(tabs.GetHeight()), labels.data(), long(labels.size()),
              long(tabs.GetActiveTab()) - 1, tabs.AreYouFocussed());
    EndPaint(native, &paint);
    return 1;
}

void BRWinTabsPainter::PaintInto(HDC target, long width, long height, std::string const* labels, long count,
                                 long activeTab, bool focussed)
{
    if (width <= 0 || height <= 0)
        return;
    int const saved = SaveDC(target);
    if (!saved)
        return;
    BRWinEdgePens edgePens;
    // The drawing helpers reach the pens and the context through members that point at this call's
    // locals, so both are set to null before it returns.
    pens = &edgePens;
    memory = CreateCompatibleDC(target);
    if (memory)
    {
        SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
        BRBitmap face(static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0);
        face.FillEntireBitmap(FaceColour(COLOR_BTNFACE));
        HGDIOBJ const old = SelectObject(memory, static_cast<HBITMAP>(face.GetNativeBitmap()));
        DrawPanelFrame(width, height);
        // Starting at 2 leaves room for an active first tab, which reaches two pixels further
        // left.
        long x = 2;
        bool afterActive = false;
        for (long i = 0; i < count; ++i)
        {
            SIZE extent{};
            GetTextExtentPoint32A(memory, labels[i].c_str(), int(labels[i].size()), &extent);
            long const tabWidth = TabWidth(extent.cx);
            if (i == activeTab)
                DrawActiveTab(x, tabWidth, labels[i], focussed);
            else
                DrawTab(x, tabWidth, labels[i], afterActive);
            // The next tab needs this to leave out its left edge, where the active one overlaps
            // it.
            afterActive = i == activeTab;
            x += tabWidth;
        }
        BitBlt(target, 0, 0, int(width), int(height), memory, 0, 0, SRCCOPY);
        // The bitmap is a local of this block, so it must leave the context before it is
        // destroyed.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    memory = nullptr;
    pens = nullptr;
    RestoreDC(target, saved);
}

// Two nested loops below row 21, light at the top left and dark at the bottom right. The tabs are
// drawn afterwards, which lets the active one open the top line.
void BRWinTabsPainter::DrawPanelFrame(long width, long height)
{
    LONG const w = LONG(width);
    LONG const h = LONG(height);
    Polyline(memory, pens->highlight, {{0, h - 1}, {0, 21}, {w - 1, 21}});
    // Runs to -1 because the last pixel is not drawn; the corner at column 0 is then still
    // covered.
    Polyline(memory, pens->darkShadow, {{w - 1, 21}, {w - 1, h - 1}, {-1, h - 1}});
    Polyline(memory, pens->light, {{1, h - 2}, {1, 22}, {w - 2, 22}});
    Polyline(memory, pens->shadow, {{w - 2, 22}, {w - 2, h - 2}, {0, h - 2}});
}

// A tab at x = 2 with width 42 covers columns 2 to 43, and its top line is at row 2.
void BRWinTabsPainter::DrawTab(long x, long tabWidth, std::string const& label, bool afterActive)
{
    LONG const x0 = LONG(x);
    LONG const xr = LONG(x + tabWidth - 1);
    if (!afterActive)
    {
        Polyline(memory, pens->highlight, {{x0, 20}, {x0, 3}});
        Polyline(memory, pens->highlight, {{x0 + 1, 3}, {x0 + 2, 3}});
        Polyline(memory, pens->highlight, {{x0 + 2, 2}, {xr - 2, 2}});
    }
    else
        Polyline(memory, pens->highlight, {{x0 + 1, 2}, {xr, 2}});
    // A single pixel that steps the top-right corner in, to round it off.
    Polyline(memory, pens->darkShadow, {{xr - 1, 3}, {xr, 3}});
    Polyline(memory, pens->darkShadow, {{xr, 4}, {xr, 21}});
    if (!afterActive)
    {
        Polyline(memory, pens->light, {{x0 + 1, 20}, {x0 + 1, 3}});
        Polyline(memory, pens->light, {{x0 + 2, 3}, {xr - 2, 3}});
    }
    else
        Polyline(memory, pens->light, {{x0 + 1, 3}, {xr - 1, 3}});
    Polyline(memory, pens->shadow, {{xr - 1, 4}, {xr - 1, 21}});
    SetBkMode(memory, TRANSPARENT);
    Text(memory, label, RECT{x0 + 6, 2, xr, 21}, DT_SINGLELINE | DT_VCENTER, COLOR_BTNTEXT);
}

void BRWinTabsPainter::DrawActiveTab(long x, long tabWidth, std::string const& label, bool focussed)
{
    // Two pixels wider on the left and one on the right than a plain tab: x = 2 and width 42 give
    // columns 0 to 44. The left columns cover the previous tab's dark right edge, so tabs must be
    // drawn from left to right.
    LONG const x0 = LONG(x - 2);
    LONG const xr = LONG(x + tabWidth);
    Polyline(memory, pens->highlight, {{x0, 20}, {x0, 1}});
    Polyline(memory, pens->highlight, {{x0 + 1, 1}, {x0 + 2, 1}});
    Polyline(memory, pens->highlight, {{x0 + 2, 0}, {xr - 1, 0}});
    Polyline(memory, pens->darkShadow, {{xr - 1, 1}, {xr, 1}});
    Polyline(memory, pens->darkShadow, {{xr, 2}, {xr, 21}});
    Polyline(memory, pens->light, {{x0 + 1, 20}, {x0 + 1, 1}});
    Polyline(memory, pens->light, {{x0 + 2, 1}, {xr - 1, 1}});
    Polyline(memory, pens->shadow, {{xr - 1, 2}, {xr - 1, 21}});
    // Lines in the face colour wipe out the panel's highlight under the tab, so that tab and panel
    // look like one surface.
    HPEN const face = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE));
    Polyline(memory, face, {{x0 + 2, 20}, {xr - 1, 20}});
    Polyline(memory, face, {{x0 + 1, 21}, {xr, 21}});
    DeleteObject(face);
    SetBkMode(memory, TRANSPARENT);
    Text(memory, label, RECT{x0 + 7, 0, xr, 20}, DT_SINGLELINE | DT_VCENTER, COLOR_BTNTEXT);
    if (focussed)
    {
        RECT r{x0, 0, xr, 20};
        // Keeps the frame inside the tab: for columns 0 to 44 it runs from (4, 3) to (40, 17).
        InflateRect(&r, -4, -3);
        SetBkMode(memory, OPAQUE);
        DrawFocusRect(memory, &r);
    }
}

} // namespace Brumm::details
