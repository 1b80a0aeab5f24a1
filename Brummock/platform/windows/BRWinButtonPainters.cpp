#include "Brummock/platform/windows/BRWinButtonPainters.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRTabs.h"

#include <algorithm>
#include <vector>

namespace Brumm::details
{

namespace
{

BRColour FaceColour(int index)
{
    COLORREF const c = GetSysColor(index);
    return BRColour{GetRValue(c), GetGValue(c), GetBValue(c), 255};
}

// Lines stop one pixel short of their end, as GDI draws them.
void Polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points)
{
    HGDIOBJ const old = SelectObject(dc, pen);
    auto p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
    SelectObject(dc, old);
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

} // namespace

BRWinButtonPainterBase::~BRWinButtonPainterBase() = default;

BRWinEdgePens::BRWinEdgePens()
    : highlight(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT))),
      light(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DLIGHT))),
      darkShadow(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_3DDKSHADOW))),
      shadow(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW)))
{
}

BRWinEdgePens::~BRWinEdgePens()
{
    for (HPEN pen : {highlight, light, darkShadow, shadow})
        if (pen)
            DeleteObject(pen);
}

BRWinButtonPainter::~BRWinButtonPainter()
{
    ReleasePaint();
}

void BRWinButtonPainter::ReleasePaint()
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

int BRWinButtonPainter::Paint(BRControl& control, DRAWITEMSTRUCT const& item)
{
    width = long(control.GetWidth());
    height = long(control.GetHeight());
    if (width <= 0 || height <= 0)
        return 0;
    int const saved = SaveDC(item.hDC);
    if (!saved)
        return 0;
    ReleasePaint();
    memory = CreateCompatibleDC(item.hDC);
    if (!memory)
    {
        RestoreDC(item.hDC, saved);
        return 0;
    }
    SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
    DrawBackground(control, item);
    DrawImage(control, item);
    DrawCaption(control, item);
    DrawFrame(control, item);
    DrawFocus(control, item);
    BitBlt(item.hDC, 0, 0, int(width), int(height), memory, 0, 0, SRCCOPY);
    ReleasePaint();
    RestoreDC(item.hDC, saved);
    return 1;
}

void BRWinButtonPainter::DrawBackground(BRControl& control, DRAWITEMSTRUCT const&)
{
    background = new BRBitmap(static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0);
    background->FillEntireBitmap(FaceColour(COLOR_BTNFACE));
    if (control.GetValue() == 1)
    {
        BRColour const highlight = FaceColour(COLOR_BTNHIGHLIGHT);
        auto const w = static_cast<unsigned long>(width);
        auto const h = static_cast<unsigned long>(height);
        for (unsigned long y = 0; y < h; ++y)
            for (unsigned long x = y % 2; x < w; x += 2)
                background->SetPixel(x, y, highlight);
    }
    if (BRNativeHandle const native = background->GetNativeBitmap())
        previous = SelectObject(memory, static_cast<HBITMAP>(native));
}

POINT BRWinPushButtonPainter::PlaceImage(long imageHeight) const
{
    return POINT{3, LONG(height / 2 - imageHeight / 2)};
}

void BRWinPushButtonPainter::DrawImage(BRControl& control, DRAWITEMSTRUCT const& item)
{
    auto* button = dynamic_cast<BRPushButton*>(&control);
    BRBitmap image;
    if (!button || !button->CopyImage(image) || image.GetWidth() == 0)
        return;
    image.MakeReadWrite();
    long const w = long(image.GetWidth());
    long const h = long(image.GetHeight());
    if (item.itemState & ODS_DISABLED)
    {
        BRBitmap fade(image.GetWidth(), image.GetHeight(), 0);
        fade.FillEntireBitmap(FaceColour(COLOR_BTNFACE));
        fade.CopyInverseAlpha(image, 0.15f);
        BRRect all{0, 0, int(h), int(w)};
        image.BlitIn(fade, all, all);
    }
    HBITMAP const native = static_cast<HBITMAP>(image.GetNativeBitmap());
    if (!native)
        return;
    HDC const source = CreateCompatibleDC(memory);
    HGDIOBJ const old = SelectObject(source, native);
    POINT const at = PlaceImage(h);
    BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(memory, at.x, at.y, int(w), int(h), source, 0, 0, int(w), int(h), blend);
    SelectObject(source, old);
    DeleteDC(source);
    image.ReleaseNativeBitmap();
}

void BRWinPushButtonPainter::DrawCaption(BRControl& control, DRAWITEMSTRUCT const& item)
{
    std::string text;
    control.GetText(text);
    if (text.empty())
        return;
    UINT const format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    SetBkMode(memory, TRANSPARENT);
    RECT r = item.rcItem;
    if (item.itemState & ODS_DISABLED)
    {
        RECT shifted = r;
        OffsetRect(&shifted, 1, 1);
        Text(memory, text, shifted, format, COLOR_BTNHIGHLIGHT);
        Text(memory, text, r, format, COLOR_BTNSHADOW);
        return;
    }
    if (item.itemState & ODS_SELECTED)
        OffsetRect(&r, 1, 1);
    Text(memory, text, r, format, COLOR_BTNTEXT);
}

void BRWinPushButtonPainter::DrawFrame(BRControl& control, DRAWITEMSTRUCT const& item)
{
    BRWinEdgePens const pens;
    auto* button = dynamic_cast<BRPushButton*>(&control);
    if (item.itemState & ODS_SELECTED)
        DrawPressedEdge();
    else if (button && button->GetDefaultState() == 1)
        DrawDefaultEdge(pens);
    else
        DrawRaisedEdge(pens);
}

void BRWinPushButtonPainter::DrawRaisedEdge(BRWinEdgePens const& pens)
{
    LONG const w = LONG(width);
    LONG const h = LONG(height);
    Polyline(memory, pens.highlight, {{0, h - 1}, {0, 0}, {w - 1, 0}});
    Polyline(memory, pens.darkShadow, {{w - 1, 0}, {w - 1, h - 1}, {-1, h - 1}});
    Polyline(memory, pens.light, {{1, h - 2}, {1, 1}, {w - 2, 1}});
    Polyline(memory, pens.shadow, {{w - 2, 1}, {w - 2, h - 2}, {0, h - 2}});
}

void BRWinPushButtonPainter::DrawPressedEdge()
{
    HBRUSH const black = CreateSolidBrush(RGB(0, 0, 0));
    Frame(memory, RECT{0, 0, LONG(width), LONG(height)}, black);
    DeleteObject(black);
    Frame(memory, RECT{1, 1, LONG(width) - 1, LONG(height) - 1}, GetSysColorBrush(COLOR_BTNSHADOW));
}

void BRWinPushButtonPainter::DrawDefaultEdge(BRWinEdgePens const& pens)
{
    LONG const w = LONG(width);
    LONG const h = LONG(height);
    HBRUSH const black = CreateSolidBrush(RGB(0, 0, 0));
    Frame(memory, RECT{0, 0, w, h}, black);
    DeleteObject(black);
    Polyline(memory, pens.highlight, {{1, h - 2}, {1, 1}, {w - 2, 1}});
    Polyline(memory, pens.darkShadow, {{w - 2, 1}, {w - 2, h - 2}, {0, h - 2}});
    Polyline(memory, pens.light, {{2, h - 3}, {2, 2}, {w - 3, 2}});
    Polyline(memory, pens.shadow, {{w - 3, 2}, {w - 3, h - 3}, {1, h - 3}});
}

void BRWinPushButtonPainter::DrawFocus(BRControl& control, DRAWITEMSTRUCT const& item)
{
    HWND const native = static_cast<HWND>(control.GetNativeControl());
    if (!(item.itemAction & ODA_FOCUS) && !(native && GetFocus() == native))
        return;
    RECT r = item.rcItem;
    InflateRect(&r, -4, -4);
    SetBkMode(memory, OPAQUE);
    DrawFocusRect(memory, &r);
}

BRWinTabsPainter::~BRWinTabsPainter() = default;

long BRWinTabsPainter::TabWidth(long labelWidth)
{
    return std::max(labelWidth + 12, 42L);
}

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
    pens = &edgePens;
    memory = CreateCompatibleDC(target);
    if (memory)
    {
        SelectObject(memory, GetStockObject(DEFAULT_GUI_FONT));
        BRBitmap face(static_cast<unsigned long>(width), static_cast<unsigned long>(height), 0);
        face.FillEntireBitmap(FaceColour(COLOR_BTNFACE));
        HGDIOBJ const old = SelectObject(memory, static_cast<HBITMAP>(face.GetNativeBitmap()));
        DrawPanelFrame(width, height);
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
            afterActive = i == activeTab;
            x += tabWidth;
        }
        BitBlt(target, 0, 0, int(width), int(height), memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    memory = nullptr;
    pens = nullptr;
    RestoreDC(target, saved);
}

void BRWinTabsPainter::DrawPanelFrame(long width, long height)
{
    LONG const w = LONG(width);
    LONG const h = LONG(height);
    Polyline(memory, pens->highlight, {{0, h - 1}, {0, 21}, {w - 1, 21}});
    Polyline(memory, pens->darkShadow, {{w - 1, 21}, {w - 1, h - 1}, {-1, h - 1}});
    Polyline(memory, pens->light, {{1, h - 2}, {1, 22}, {w - 2, 22}});
    Polyline(memory, pens->shadow, {{w - 2, 22}, {w - 2, h - 2}, {0, h - 2}});
}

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
    HPEN const face = CreatePen(PS_SOLID, 0, GetSysColor(COLOR_BTNFACE));
    Polyline(memory, face, {{x0 + 2, 20}, {xr - 1, 20}});
    Polyline(memory, face, {{x0 + 1, 21}, {xr, 21}});
    DeleteObject(face);
    SetBkMode(memory, TRANSPARENT);
    Text(memory, label, RECT{x0 + 7, 0, xr, 20}, DT_SINGLELINE | DT_VCENTER, COLOR_BTNTEXT);
    if (focussed)
    {
        RECT r{x0, 0, xr, 20};
        InflateRect(&r, -4, -3);
        SetBkMode(memory, OPAQUE);
        DrawFocusRect(memory, &r);
    }
}

} // namespace Brumm::details
