/*
 * Draws pixels, lines, fills, blits, alpha blends and edges straight into the in-memory surfaces
 * held by device contexts. A drawing call takes the user lock, opens a Target for the DC, shifts
 * its logical coordinates by the Target's offset, clips to the Target's area and only then touches
 * rows. Colours go through Store on the way to a surface and Load on the way back, so one-bit and
 * 32-bit surfaces can share the raster operations in Combine. Most fills end in FillLocked, which
 * expects a rectangle that is already clipped. Rectangle, FrameRect and DrawEdge are put together
 * from the smaller calls and hold no lock of their own while they make them.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuInternal.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// A DC opened for drawing. Adding dx and dy to a logical point gives a surface point, and area is
// in surface coordinates, so the offset must be added before a point is tested against it. With
// origin.x 10 and viewport.x 5, logical x 3 lands on surface column 18.
struct Target
{
    emu::DcPtr dc;
    RECT area{};
    int dx = 0;
    int dy = 0;
};

// The DC with its drawable area and the offset from its logical coordinates
// to the surface's.
bool Open(HDC hdc, Target& target)
{
    target.dc = emu::FindDc(hdc);
    // A DC without a surface is refused like an unknown handle, so code after a successful Open
    // may dereference dc->surface without a test.
    if (!target.dc || !target.dc->surface)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Needs the user lock, which every caller of Open takes first and keeps while it uses the
    // Target.
    target.area = emu::DrawableLocked(*target.dc);
    target.dx = target.dc->origin.x + target.dc->state.viewport.x;
    target.dy = target.dc->origin.y + target.dc->state.viewport.y;
    return true;
}

// Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, and an empty one
// holds no point.
bool Inside(RECT const& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A colour as the surface stores it: on one bit a pixel, the background
// colour is 1 and all else 0.
uint32_t Store(emu::Surface const& surface, emu::DcState const& state, COLORREF colour)
{
    if (surface.mono)
    {
        // The top byte is masked off so that only red, green and blue decide the match. The match
        // is exact: a colour one step away from the background is stored as 0.
        return (colour & 0xFFFFFF) == (state.background & 0xFFFFFF) ? 1u : 0u;
    }
    return emu::PixelOf(colour);
}

// A stored pixel as a colour pixel: bits of one-bit surfaces take the text
// colour (0) or the background colour (1).
uint32_t Load(emu::Surface const& surface, emu::DcState const& state, uint32_t value)
{
    if (surface.mono)
    {
        // Store followed by Load therefore does not give back the original colour on a one-bit
        // surface, only whichever of the DC's two colours the bit stands for.
        return emu::PixelOf(value ? state.background : state.text);
    }
    return value;
}

// Gives the brush's colour pixel at a point measured from the DC's origin. A pattern brush repeats
// its surface in both directions, and a one-bit pattern takes its two colours from the DC being
// drawn on. Other brushes, and a pattern brush with no usable surface, give their plain colour.
uint32_t Pattern(emu::GdiObject const& brush, emu::DcState const& state, int x, int y)
{
    if (brush.style == BS_PATTERN && brush.surface && brush.surface->width > 0 && brush.surface->height > 0)
    {
        emu::Surface& pattern = *brush.surface;
        // The remainder of a negative number is negative in C++, so the width is added and the
        // remainder taken again. With width 8 and x -3: -3 % 8 is -3, plus 8 is 5, and column 5 is
        // used.
        int const px = ((x % pattern.width) + pattern.width) % pattern.width;
        int const py = ((y % pattern.height) + pattern.height) % pattern.height;
        return Load(pattern, state, pattern.Row(py)[px]);
    }
    return emu::PixelOf(brush.colour);
}

// The platform's raster operations on pattern P, source S and destination D,
// for the operations the system uses.
bool Combine(DWORD rop, uint32_t p, uint32_t s, uint32_t d, uint32_t& out)
{
    // Inverting sets the unused top byte as well; this mask clears it again. For s = 0, ~s is
    // 0xFFFFFFFF and the stored result is 0xFFFFFF.
    uint32_t const rgb = 0xFFFFFF;
    switch (rop)
    {
    case SRCCOPY:
        out = s;
        return true;
    case SRCPAINT:
        out = s | d;
        return true;
    case SRCAND:
        out = s & d;
        return true;
    case SRCINVERT:
        out = s ^ d;
        return true;
    case SRCERASE:
        out = s & ~d & rgb;
        return true;
    case NOTSRCCOPY:
        out = ~s & rgb;
        return true;
    case NOTSRCERASE:
        out = ~(s | d) & rgb;
        return true;
    case MERGEPAINT:
        out = (~s & rgb) | d;
        return true;
    case PATCOPY:
        out = p;
        return true;
    case PATPAINT:
        out = p | (~s & rgb) | d;
        return true;
    case PATINVERT:
        out = p ^ d;
        return true;
    case DSTINVERT:
        out = ~d & rgb;
        return true;
    case BLACKNESS:
        out = 0;
        return true;
    case WHITENESS:
        out = rgb;
        return true;
    default:
        // An unknown operation leaves `out` alone, so callers must look at the result or know
        // beforehand that the operation is handled.
        return false;
    }
}

// Operations that Combine does not know also count as needing a source. PatBlt thus refuses them
// here, and BitBlt goes on to refuse them with its probe.
bool UsesSource(DWORD rop)
{
    return rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS;
}

// Draws one pen pixel at a logical point under the DC's rop2 mode. Points outside the drawable
// area are dropped silently, so LineTo can run past the edges without clipping first.
void Plot(Target& t, int x, int y, COLORREF colour)
{
    int const sx = x + t.dx;
    int const sy = y + t.dy;
    if (!Inside(t.area, sx, sy))
    {
        return;
    }
    emu::Surface& surface = *t.dc->surface;
    uint32_t& pixel = surface.Row(sy)[sx];
    uint32_t const pen = Store(surface, t.dc->state, colour);
    // Four modes are told apart; any other mode, plain copying included, overwrites the pixel with
    // the pen.
    switch (t.dc->state.rop2)
    {
    case R2_BLACK:
        pixel = 0;
        break;
    case R2_WHITE:
        pixel = surface.mono ? 1 : 0xFFFFFF;
        break;
    case R2_NOT:
        // A one-bit pixel must stay 0 or 1, so it flips its lowest bit instead of all 24.
        pixel = surface.mono ? (pixel ^ 1) : (~pixel & 0xFFFFFF);
        break;
    case R2_XORPEN:
        // Drawing the same pixel twice brings its colour back: 0x112233 with a white pen becomes
        // 0xEEDDCC, then 0x112233 again.
        pixel = (pixel ^ pen) & (surface.mono ? 1 : 0xFFFFFF);
        break;
    default:
        pixel = pen;
        break;
    }
}

// Whether the pixel at step `i` of a line is drawn under the pen's style.
bool StyleDraws(UINT style, int i)
{
    // The step is counted from the start of each LineTo, so the pattern begins afresh on every
    // segment. A dash is 18 steps, a dot 3. PS_DASHDOT repeats after 30 steps: 18 on, 6 off, 3 on,
    // 3 off. PS_DASHDOTDOT adds another dot and gap for 36.
    switch (style)
    {
    case PS_ALTERNATE:
        return i % 2 == 0;
    case PS_DOT:
        return i % 6 < 3;
    case PS_DASH:
        return i % 24 < 18;
    case PS_DASHDOT:
        return i % 30 < 18 || (i % 30 >= 24 && i % 30 < 27);
    case PS_DASHDOTDOT:
        return i % 36 < 18 || (i % 36 >= 24 && i % 36 < 27) || (i % 36 >= 30 && i % 36 < 33);
    default:
        return true;
    }
}

} // namespace

void emu::FillLocked(DeviceContext& dc, RECT r, GdiObject const& brush, DWORD rop)
{
    // A null brush returns before any pixel is touched, which is how Rectangle can draw an outline
    // alone.
    if (brush.style == BS_NULL)
    {
        return;
    }
    // From here on `r` is trusted: it must be in surface coordinates and already clipped, because
    // rows are indexed without a check. The caller also holds the user lock and has made sure
    // there is a surface. An empty rectangle runs no loop.
    Surface& surface = *dc.surface;
    for (int y = r.top; y < r.bottom; ++y)
    {
        uint32_t* row = surface.Row(y);
        for (int x = r.left; x < r.right; ++x)
        {
            // Patterns line up with the DC's origin.
            uint32_t const p = Pattern(brush, dc.state, x - dc.origin.x, y - dc.origin.y);
            // The destination is turned into a colour pixel first, so that the operation works on
            // colours even where the surface holds single bits; Store turns the result back.
            uint32_t const d = Load(surface, dc.state, row[x]);
            uint32_t out = 0;
            // The source is passed as 0, as a fill has none. An operation Combine does not handle
            // leaves the pixel unchanged.
            if (Combine(rop, p, 0, d, out))
            {
                row[x] = Store(surface, dc.state, ColourOf(out));
            }
        }
    }
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    // The order matters: the offsets and area are filled in by Open, so Inside may be evaluated
    // only after it succeeds.
    if (!Open(hdc, t) || !Inside(t.area, x + t.dx, y + t.dy))
    {
        return CLR_INVALID;
    }
    emu::Surface& surface = *t.dc->surface;
    surface.Row(y + t.dy)[x + t.dx] = Store(surface, t.dc->state, color);
    // The pixel is read back rather than echoing `color`, so on a one-bit surface the caller
    // learns which of the DC's two colours it got. The rop2 mode plays no part here, unlike in
    // Plot.
    return emu::ColourOf(Load(surface, t.dc->state, surface.Row(y + t.dy)[x + t.dx]));
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    // Reading is limited to the same drawable area as writing; a point outside it gives
    // CLR_INVALID.
    if (!Open(hdc, t) || !Inside(t.area, x + t.dx, y + t.dy))
    {
        return CLR_INVALID;
    }
    emu::Surface& surface = *t.dc->surface;
    return emu::ColourOf(Load(surface, t.dc->state, surface.Row(y + t.dy)[x + t.dx]));
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    emu::Guard guard(emu::UserLock());
    // The position belongs to the DC's state, so no surface is needed and Open is not used.
    emu::DcPtr dc = emu::FindDc(hdc);
    if (!dc)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (lppt)
    {
        *lppt = dc->state.position;
    }
    // The position stays in logical coordinates; LineTo adds the offset for each pixel it plots.
    dc->state.position = POINT{x, y};
    return TRUE;
}

// Lines leave out their last point, as the platform draws them.
BOOL WINAPI LineTo(HDC hdc, int x, int y)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    if (!Open(hdc, t))
    {
        return FALSE;
    }
    POINT const from = t.dc->state.position;
    // The position moves before the pen is examined, so a line with a null pen draws nothing but
    // still ends at the new point.
    t.dc->state.position = POINT{x, y};
    emu::GdiPtr pen = t.dc->state.pen.object;
    if (!pen || pen->style == PS_NULL)
    {
        return TRUE;
    }
    // One step for each pixel along the longer axis. When both ends coincide there are no steps,
    // so nothing is drawn and the divisions below never see a zero.
    int const steps = std::max(std::abs(x - from.x), std::abs(y - from.y));
    int const half = pen->width / 2;
    for (int i = 0; i < steps; ++i)
    {
        if (!StyleDraws(pen->style, i))
        {
            continue;
        }
        // The point is interpolated from the start each time, so rounding does not build up. From
        // (0,0) to (4,2) the four steps give (0,0), (1,0), (2,1) and (3,1); (4,2) is left out.
        int const px = from.x + (x - from.x) * i / steps;
        int const py = from.y + (y - from.y) * i / steps;
        // Each step stamps a square as wide as the pen. Width 1 gives offset 0 alone, width 3
        // gives -1 to 1, and width 2 gives -1 and 0.
        for (int oy = -half; oy < pen->width - half; ++oy)
        {
            for (int ox = -half; ox < pen->width - half; ++ox)
            {
                Plot(t, px + ox, py + oy, pen->colour);
            }
        }
    }
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    {
        // This block ends the guard's life before the outline is drawn, because MoveToEx and
        // LineTo take the user lock themselves.
        emu::Guard guard(emu::UserLock());
        Target t;
        if (!Open(hdc, t))
        {
            return FALSE;
        }
        if (emu::GdiPtr brush = t.dc->state.brush.object)
        {
            // The fill leaves a one-pixel border for the pen. For (0, 0, 10, 10) it covers 1 to 8
            // and the outline runs along 0 and 9.
            RECT inner{left + 1 + t.dx, top + 1 + t.dy, right - 1 + t.dx, bottom - 1 + t.dy};
            IntersectRect(&inner, &inner, &t.area);
            emu::FillLocked(*t.dc, inner, *brush, PATCOPY);
        }
    }
    POINT saved{};
    // The outline is drawn by moving the DC's position, which the caller must not notice, so it is
    // saved here and put back at the end.
    MoveToEx(hdc, left, top, &saved);
    // The four lines have to chain round the frame: each leaves out its last point, and the next
    // one starts by drawing that corner.
    LineTo(hdc, right - 1, top);
    LineTo(hdc, right - 1, bottom - 1);
    LineTo(hdc, left, bottom - 1);
    LineTo(hdc, left, top);
    MoveToEx(hdc, saved.x, saved.y, nullptr);
    return TRUE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    if (!Open(hdc, t))
    {
        return FALSE;
    }
    // The check comes before any drawing, as FillLocked would otherwise work with a source of 0.
    if (UsesSource(rop))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Negative sizes extend to the left and up.
    RECT r{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    OffsetRect(&r, t.dx, t.dy);
    IntersectRect(&r, &r, &t.area);
    emu::GdiPtr brush = t.dc->state.brush.object;
    // Used when the DC has no brush, so that operations that ignore the pattern, such as
    // DSTINVERT, still get an object to pass along.
    emu::GdiObject solid;
    solid.type = OBJ_BRUSH;
    emu::FillLocked(*t.dc, r, brush ? *brush : solid, rop);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // Source-free operations are handed over before hdcSrc is looked at, so a null source DC is
    // fine for them.
    if (!UsesSource(rop))
    {
        return PatBlt(hdc, x, y, cx, cy, rop);
    }
    emu::Guard guard(emu::UserLock());
    Target t;
    Target s;
    if (!Open(hdc, t) || !Open(hdcSrc, s))
    {
        return FALSE;
    }
    uint32_t probe = 0;
    // A trial run on zeros finds out whether the operation is known before any pixel changes,
    // which is why the result of Combine can be ignored in the loop below. Negative sizes are
    // refused here, although PatBlt accepts them; a size of zero succeeds and draws nothing.
    if (!Combine(rop, 0, 0, 0, probe) || cx < 0 || cy < 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Surface& to = *t.dc->surface;
    emu::Surface& from = *s.dc->surface;
    // Read everything first: source and destination may be one surface.
    std::vector<uint32_t> source(size_t(cx) * size_t(cy), 0);
    // Marks the pixels whose source point lay on the surface. The others leave the destination as
    // it was; without this they would be copied as 0.
    std::vector<bool> present(source.size(), false);
    for (int j = 0; j < cy; ++j)
    {
        for (int i = 0; i < cx; ++i)
        {
            int const sx = x1 + i + s.dx;
            int const sy = y1 + j + s.dy;
            // Reading is bounded by the whole source surface and not by s.area; only writing is
            // held to a drawable area.
            if (from.Contains(sx, sy))
            {
                source[size_t(j) * size_t(cx) + size_t(i)] = Load(from, s.dc->state, from.Row(sy)[sx]);
                present[size_t(j) * size_t(cx) + size_t(i)] = true;
            }
        }
    }
    emu::GdiPtr brush = t.dc->state.brush.object;
    for (int j = 0; j < cy; ++j)
    {
        for (int i = 0; i < cx; ++i)
        {
            int const dx = x + i + t.dx;
            int const dy = y + j + t.dy;
            if (!Inside(t.area, dx, dy) || !present[size_t(j) * size_t(cx) + size_t(i)])
            {
                continue;
            }
            // `pixel` refers into the surface, so its old value must go into Combine before it is
            // assigned below.
            uint32_t& pixel = to.Row(dy)[dx];
            uint32_t const p =
                brush ? Pattern(*brush, t.dc->state, dx - t.dc->origin.x, dy - t.dc->origin.y) : 0;
            uint32_t const src = source[size_t(j) * size_t(cx) + size_t(i)];
            uint32_t out = 0;
            // Both operands lose their top byte first, so alpha cannot leak into the result:
            // 0xFFFF0000 XOR 0x00FF00FF gives 0x000000FF.
            Combine(rop, p, src & 0xFFFFFF, Load(to, t.dc->state, pixel) & 0xFFFFFF, out);
            // A copy keeps the source's alpha; other operations leave none.
            if (rop == SRCCOPY && !to.mono)
            {
                pixel = src;
            }
            else
            {
                pixel = to.mono ? Store(to, t.dc->state, emu::ColourOf(out)) : out;
            }
        }
    }
    return TRUE;
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xoriginDest, int yoriginDest, int wDest, int hDest, HDC hdcSrc,
                       int xoriginSrc, int yoriginSrc, int wSrc, int hSrc, BLENDFUNCTION ftn)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    Target s;
    if (!Open(hdcDest, t) || !Open(hdcSrc, s))
    {
        return FALSE;
    }
    emu::Surface& to = *t.dc->surface;
    emu::Surface& from = *s.dc->surface;
    // The source rectangle must lie inside the source surface.
    RECT const wanted{xoriginSrc + s.dx, yoriginSrc + s.dy, xoriginSrc + s.dx + wSrc,
                      yoriginSrc + s.dy + hSrc};
    // All refusals come before the first write. The bounds check here is what lets the sampling
    // loop read source rows unchecked.
    if (ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || wanted.left < 0 ||
        wanted.top < 0 || wanted.right > from.width || wanted.bottom > from.height || from.mono)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0)
    {
        return TRUE;
    }
    // The source is first scaled into a buffer of the destination's size, so a blend within one
    // surface does not read pixels it has already written.
    std::vector<uint32_t> source(size_t(wDest) * size_t(hDest));
    for (int j = 0; j < hDest; ++j)
    {
        for (int i = 0; i < wDest; ++i)
        {
            // Nearest-pixel scaling. Going from 4 columns to 8, i = 0 to 7 reads 0, 0, 1, 1, 2, 2,
            // 3, 3. As i stays below wDest, the result stays below wSrc.
            int const sx = wanted.left + i * wSrc / wDest;
            int const sy = wanted.top + j * hSrc / hDest;
            source[size_t(j) * size_t(wDest) + size_t(i)] = from.Row(sy)[sx];
        }
    }
    unsigned const constant = ftn.SourceConstantAlpha;
    bool const perPixel = ftn.AlphaFormat & AC_SRC_ALPHA;
    for (int j = 0; j < hDest; ++j)
    {
        for (int i = 0; i < wDest; ++i)
        {
            int const dx = xoriginDest + i + t.dx;
            int const dy = yoriginDest + j + t.dy;
            if (!Inside(t.area, dx, dy))
            {
                continue;
            }
            uint32_t const src = source[size_t(j) * size_t(wDest) + size_t(i)];
            uint32_t& pixel = to.Row(dy)[dx];
            uint32_t out = 0;
            // Premultiplied source: D = S * C + D * (1 - Sa * C), each channel.
            unsigned const alpha = perPixel ? ((src >> 24) * constant + 127) / 255 : constant;
            // The alpha byte is blended like the three colours. Adding 127 before dividing by 255
            // rounds to the nearest value. With constant 128, no pixel alpha, source 200 and
            // destination 100: 25727 / 255 is 100, 12827 / 255 is 50, and the channel becomes 150.
            for (int shift = 0; shift < 32; shift += 8)
            {
                unsigned const sc = (src >> shift) & 0xFF;
                unsigned const dc = (pixel >> shift) & 0xFF;
                unsigned const scaled = (sc * constant + 127) / 255;
                // The limit matters when a source channel is larger than its alpha: 255 with alpha
                // 0 over 255 would add up to 510 and spill into the next channel.
                unsigned const value = std::min(255u, scaled + (dc * (255 - alpha) + 127) / 255);
                out |= uint32_t(value) << shift;
            }
            pixel = out;
        }
    }
    return TRUE;
}

int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    emu::GdiPtr brush = emu::BrushOf(hbr);
    // Every failure ends with ERROR_INVALID_PARAMETER, which also replaces the invalid-handle code
    // set by Open.
    if (!lprc || !brush || !Open(hDC, t))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    RECT r = *lprc;
    OffsetRect(&r, t.dx, t.dy);
    // A rectangle wholly outside the area becomes empty here; the call then paints nothing and
    // still returns 1.
    IntersectRect(&r, &r, &t.area);
    emu::FillLocked(*t.dc, r, *brush, PATCOPY);
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    if (!lprc || IsRectEmpty(lprc))
    {
        return 0;
    }
    RECT const& r = *lprc;
    // Four strips one pixel thick. They overlap at the corners, which does no harm because
    // FillRect copies the brush and a second copy gives the same pixel.
    RECT const sides[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top, r.left + 1, r.bottom},
                          {r.right - 1, r.top, r.right, r.bottom}};
    for (RECT const& side : sides)
    {
        if (!FillRect(hDC, &side, hbr))
        {
            return 0;
        }
    }
    return 1;
}

BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    if (!lprc || !Open(hDC, t))
    {
        return FALSE;
    }
    emu::Surface& surface = *t.dc->surface;
    RECT const& r = *lprc;
    // Every other pixel of the frame is inverted, so a second call undoes it.
    auto flip = [&](int x, int y)
    {
        int const sx = x + t.dx;
        int const sy = y + t.dy;
        // The pattern is counted from the rectangle's own corner, so the same rectangle always
        // hits the same pixels. The XOR leaves the top byte alone: 0x102030 becomes 0xEFDFCF and
        // then 0x102030 again.
        if (((x - r.left) + (y - r.top)) % 2 == 0 && Inside(t.area, sx, sy))
        {
            uint32_t& pixel = surface.Row(sy)[sx];
            pixel = surface.mono ? (pixel ^ 1) : (pixel ^ 0xFFFFFF);
        }
    };
    for (int x = r.left; x < r.right; ++x)
    {
        flip(x, r.top);
        // In a rectangle one row high the top and bottom are the same row; flipping it twice would
        // erase the frame just drawn.
        if (r.bottom - 1 > r.top)
        {
            flip(x, r.bottom - 1);
        }
    }
    // The corners were flipped with the rows above, so the columns start one below the top and
    // stop one above the bottom.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
    {
        flip(r.left, y);
        if (r.right - 1 > r.left)
        {
            flip(r.right - 1, y);
        }
    }
    return TRUE;
}

namespace
{

// Fills a logical rectangle with one colour: the one-pixel strips of DrawEdge and also its middle.
// It takes the user lock on each call and draws nothing if the DC cannot be opened. The brush is a
// local object that never gets a handle.
void Line(HDC hdc, RECT const& r, COLORREF colour)
{
    emu::Guard guard(emu::UserLock());
    Target t;
    if (!Open(hdc, t))
    {
        return;
    }
    emu::GdiObject brush;
    brush.type = OBJ_BRUSH;
    brush.colour = colour;
    RECT area = r;
    OffsetRect(&area, t.dx, t.dy);
    IntersectRect(&area, &area, &t.area);
    emu::FillLocked(*t.dc, area, brush, PATCOPY);
}

} // namespace

// The classic three-dimensional edges: each border one pixel, outer then
// inner, the lower and right sides running the full length.
BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    if (!qrc)
    {
        return FALSE;
    }
    {
        emu::Guard guard(emu::UserLock());
        // Line reports no failure, so an unknown DC has to be caught here, before drawing starts.
        if (!emu::FindDc(hdc))
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    // Drawing works on this copy, which shrinks as borders are drawn; the caller's rectangle
    // changes only under BF_ADJUST.
    RECT r = *qrc;
    struct Border
    {
        UINT raised;
        UINT sunken;
        int light;
        int dark;
        int sunkenLight;
        int sunkenDark;
    };
    // The outer border must come first, since each border drawn moves the rectangle inwards for
    // the next.
    Border const borders[] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW,
         COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW,
         COLOR_3DLIGHT},
    };
    for (Border const& border : borders)
    {
        if (!(edge & (border.raised | border.sunken)))
        {
            continue;
        }
        // If both the raised and the sunken flag of one border are set, raised wins.
        bool const raised = edge & border.raised;
        int topLeft = raised ? border.light : border.sunkenLight;
        int bottomRight = raised ? border.dark : border.sunkenDark;
        if (grfFlags & BF_MONO)
        {
            topLeft = bottomRight = COLOR_WINDOWFRAME;
        }
        else if (grfFlags & BF_FLAT)
        {
            topLeft = bottomRight = COLOR_BTNSHADOW;
        }
        // Bottom and right run the full length, while top and left stop one pixel short where they
        // would meet them, so the shared corners keep the bottom-right colour. For 0 to 10 with
        // all sides, the top covers columns 0 to 8 and the right side all of column 9.
        if (grfFlags & BF_BOTTOM)
        {
            Line(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, GetSysColor(bottomRight));
        }
        if (grfFlags & BF_RIGHT)
        {
            Line(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, GetSysColor(bottomRight));
        }
        if (grfFlags & BF_TOP)
        {
            Line(hdc, RECT{r.left, r.top, r.right - ((grfFlags & BF_RIGHT) ? 1 : 0), r.top + 1},
                 GetSysColor(topLeft));
        }
        if (grfFlags & BF_LEFT)
        {
            Line(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - ((grfFlags & BF_BOTTOM) ? 1 : 0)},
                 GetSysColor(topLeft));
        }
        // Only sides that were asked for move in, and a border that was skipped moves nothing. Two
        // borders on all sides turn (0, 0, 10, 10) into (2, 2, 8, 8).
        r.left += (grfFlags & BF_LEFT) ? 1 : 0;
        r.top += (grfFlags & BF_TOP) ? 1 : 0;
        r.right -= (grfFlags & BF_RIGHT) ? 1 : 0;
        r.bottom -= (grfFlags & BF_BOTTOM) ? 1 : 0;
    }
    if (grfFlags & BF_MIDDLE)
    {
        Line(hdc, r, GetSysColor((grfFlags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    if (grfFlags & BF_ADJUST)
    {
        *qrc = r;
    }
    return TRUE;
}
