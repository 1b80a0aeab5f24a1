/*
 * Measures and draws text by arithmetic on a fixed cell size, which CellOf derives from the font's
 * height and weight. Each public drawing or measuring function checks its arguments, takes the
 * user lock and calls Current to find the device context and its metrics. Drawing then goes
 * through DrawLine to Fill, which clips and paints one rectangle at a time. DrawTextA first turns
 * its text into finished lines, then either measures them or draws them. The local helpers take no
 * lock and rely on the caller holding it.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuInternal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// One built-in font: every character cell has the same width for a given
// font height and weight, and each visible character is drawn as a solid ink
// box in its cell. Measurements are therefore exact and the same everywhere.

namespace
{

// All in pixels. The ascent runs from the top of the cell to the baseline, and the rest of the
// height is the descent.
struct Metrics
{
    int height;
    int ascent;
    int width;
};

Metrics MetricsOf(emu::GdiObject const* font)
{
    // The sign of lfHeight is dropped, so -13 and 13 give the same cell. No font gives 0, which
    // CellOf replaces with its default height.
    LONG const asked = font ? std::abs(font->font.lfHeight) : 0;
    emu::TextCell const cell =
        emu::CellOf(int(std::min<LONG>(asked, 1000)), font && font->font.lfWeight >= FW_BOLD);
    return Metrics{cell.height, cell.ascent, cell.width};
}

// On failure the last error is set and `metrics` is left as it was, so callers only have to return
// their own failure value.
bool Current(HDC hdc, emu::DcPtr& dc, Metrics& metrics)
{
    dc = emu::FindDc(hdc);
    if (!dc)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    metrics = MetricsOf(dc->state.font.object.get());
    return true;
}

void Fill(emu::DeviceContext& dc, RECT r, COLORREF colour, RECT const* limit)
{
    int const dx = dc.origin.x + dc.state.viewport.x;
    int const dy = dc.origin.y + dc.state.viewport.y;
    // `limit` is in the same coordinates as `r`, so it must be applied before the offset. The
    // drawable area is applied after it, in the surface's coordinates. With origin 10 and viewport
    // 5, x = 3 lands on 18.
    if (limit && !IntersectRect(&r, &r, limit))
    {
        return;
    }
    OffsetRect(&r, dx, dy);
    RECT const area = emu::DrawableLocked(dc);
    if (!IntersectRect(&r, &r, &area))
    {
        return;
    }
    // A local object with just a type and a colour serves as the brush, so no handle has to be
    // created or released for each box.
    emu::GdiObject brush;
    brush.type = OBJ_BRUSH;
    brush.colour = colour;
    emu::FillLocked(dc, r, brush, PATCOPY);
}

// Draws one line of characters with its top-left at (x, y); `underline` is
// the index of the character to underline, or -1.
void DrawLine(emu::DeviceContext& dc, Metrics const& m, int x, int y, std::string const& text, int underline,
              RECT const* limit)
{
    int const width = int(text.size()) * m.width;
    if (dc.state.backgroundMode == OPAQUE)
    {
        Fill(dc, RECT{x, y, x + width, y + m.height}, dc.state.background, limit);
    }
    // The weight does not affect inkTop, so passing false is enough even for bold text.
    int const inkTop = y + emu::CellOf(m.height, false).inkTop;
    for (size_t i = 0; i < text.size(); ++i)
    {
        int const left = x + int(i) * m.width;
        // The cast matters where char is signed: characters from 0x80 up would be negative and
        // count as blank. Spaces and control characters get no ink but still take up a cell.
        if (static_cast<unsigned char>(text[i]) > ' ')
        {
            // Cells wider than 2 pixels keep a free column on each side. For a 6 by 13 cell the
            // box covers columns 1 to 4 and rows 3 to 10; the max keeps it one pixel wide in the
            // narrowest cell.
            Fill(dc,
                 RECT{left + (m.width > 2 ? 1 : 0), inkTop, left + std::max(1, m.width - 1), y + m.ascent},
                 dc.state.text, limit);
        }
        if (int(i) == underline)
        {
            Fill(dc, RECT{left, y + m.ascent, left + m.width, y + m.ascent + 1}, dc.state.text, limit);
        }
    }
}

// Removes mnemonic marks: "&&" is one ampersand, "&x" underlines x.
std::string StripPrefix(std::string const& text, int& underline)
{
    std::string out;
    underline = -1;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && i + 1 < text.size())
        {
            ++i;
            // Only the first mark sets the underline, and the index counts in the stripped text:
            // "S&ave && &Quit" becomes "Save & Quit" with underline 1. A single ampersand at the
            // very end is dropped.
            if (text[i] != '&' && underline < 0)
            {
                underline = int(out.size());
            }
        }
        else if (text[i] == '&')
        {
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string ExpandTabs(std::string const& text)
{
    std::string out;
    for (char c : text)
    {
        if (c == '\t')
        {
            // At least one space is added, then more up to the next multiple of 8: a tab after
            // "ab" adds 6, and one at column 8 adds 8.
            do
            {
                out += ' ';
            } while (out.size() % 8 != 0);
        }
        else
        {
            out += c;
        }
    }
    return out;
}

// Fills each line with as many words as fit: "one two three" with 7 characters gives "one two" and
// "three". A word longer than the limit is not split and stands on its own line. There is at least
// one line in the result, so an empty line keeps its height.
std::vector<std::string> Wrap(std::string const& line, int maxChars)
{
    std::vector<std::string> out;
    std::string current;
    size_t start = 0;
    // The start may equal the size, after a trailing space or for an empty line; substr then gives
    // an empty word and the loop ends.
    while (start <= line.size())
    {
        size_t end = line.find(' ', start);
        std::string const word =
            line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string const candidate = current.empty() ? word : current + ' ' + word;
        if (!current.empty() && int(candidate.size()) > maxChars)
        {
            out.push_back(current);
            current = word;
        }
        else
        {
            current = candidate;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    out.push_back(current);
    return out;
}

} // namespace

emu::TextCell emu::CellOf(int height, bool bold)
{
    // Width and descent scale from a cell 13 high and 6 wide, rounded to the nearest pixel. Height
    // 26 gives width 12, or 13 in bold, and ascent 26 - 4 = 22. The width never falls below 1.
    height = height <= 0 ? 13 : height;
    int const width = std::max(1, (height * 6 + 6) / 13) + (bold ? 1 : 0);
    int const ascent = height - (height * 2 + 6) / 13;
    return TextCell{height, ascent, width, height / 4};
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl)
{
    if (!psizl || c < 0 || (c > 0 && !lpString))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc;
    Metrics m{};
    if (!Current(hdc, dc, m))
    {
        return FALSE;
    }
    // Line breaks are not interpreted: each character counts as one cell. An empty string has
    // width 0 but still the full height.
    psizl->cx = LONG(c) * m.width;
    psizl->cy = m.height;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm)
{
    if (!lptm)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc;
    Metrics m{};
    if (!Current(hdc, dc, m))
    {
        return FALSE;
    }
    *lptm = TEXTMETRICA{};
    lptm->tmHeight = m.height;
    lptm->tmAscent = m.ascent;
    lptm->tmDescent = m.height - m.ascent;
    lptm->tmAveCharWidth = m.width;
    lptm->tmMaxCharWidth = m.width;
    // Lighter weights are reported as FW_NORMAL, including 0 for a font created without a weight.
    lptm->tmWeight =
        dc->state.font.object ? std::max<LONG>(dc->state.font.object->font.lfWeight, FW_NORMAL) : FW_NORMAL;
    lptm->tmDigitizedAspectX = 96;
    lptm->tmDigitizedAspectY = 96;
    lptm->tmFirstChar = 0x20;
    lptm->tmLastChar = 0xFF;
    lptm->tmDefaultChar = 0x1F;
    lptm->tmBreakChar = 0x20;
    return TRUE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c)
{
    if (c < 0 || (c > 0 && !lpString))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc;
    Metrics m{};
    if (!Current(hdc, dc, m))
    {
        return FALSE;
    }
    // The count decides the length, so the text needs no terminator. A null pointer gets here only
    // with a count of 0.
    DrawLine(*dc, m, x, y, std::string(lpString ? lpString : "", size_t(c)), -1, nullptr);
    return TRUE;
}

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format)
{
    if (!lprc || (!lpchText && cchText != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc;
    Metrics m{};
    if (!Current(hdc, dc, m))
    {
        return 0;
    }
    // A negative count means that the text ends at its terminator; otherwise exactly that many
    // characters are taken.
    std::string const text = cchText < 0 ? std::string(lpchText ? lpchText : "")
                                         : std::string(lpchText ? lpchText : "", size_t(cchText));
    std::vector<std::string> raw;
    if (format & DT_SINGLELINE)
    {
        std::string one = text;
        // Line breaks become spaces, so the whole text stays on one line.
        std::replace(one.begin(), one.end(), '\n', ' ');
        std::erase(one, '\r');
        raw.push_back(one);
    }
    else
    {
        size_t start = 0;
        for (;;)
        {
            size_t const end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            std::erase(line, '\r');
            raw.push_back(line);
            if (end == std::string::npos)
            {
                break;
            }
            start = end + 1;
        }
    }
    struct Line
    {
        std::string text;
        int underline;
    };
    std::vector<Line> lines;
    // A box narrower than one character still counts as one, so wrapping then puts each word on
    // its own line. A box of 100 with 6-pixel cells holds 16 characters.
    int const boxChars = std::max(1, int((lprc->right - lprc->left) / m.width));
    for (std::string line : raw)
    {
        if (format & DT_EXPANDTABS)
        {
            line = ExpandTabs(line);
        }
        int underline = -1;
        if (!(format & DT_NOPREFIX))
        {
            line = StripPrefix(line, underline);
            if (format & DT_HIDEPREFIX)
            {
                underline = -1;
            }
        }
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        {
            for (std::string const& piece : Wrap(line, boxChars))
            {
                // The underline index counts from the start of the unwrapped line and does not fit
                // the pieces, so they carry none.
                lines.push_back(Line{piece, -1});
            }
        }
        else
        {
            lines.push_back(Line{line, underline});
        }
    }
    int const height = int(lines.size()) * m.height;
    int widest = 0;
    for (Line const& line : lines)
    {
        widest = std::max(widest, int(line.text.size()) * m.width);
    }
    if (format & DT_CALCRECT)
    {
        if (!(format & DT_WORDBREAK) || widest < lprc->right - lprc->left)
        {
            lprc->right = lprc->left + widest;
        }
        lprc->bottom = lprc->top + height;
        return height;
    }
    int top = lprc->top;
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
        {
            // A 13-pixel line in a box 21 high starts 4 pixels down. Several lines start at the
            // top whatever the flags.
            top = lprc->top + (lprc->bottom - lprc->top - m.height) / 2;
        }
        else if (format & DT_BOTTOM)
        {
            top = lprc->bottom - m.height;
        }
    }
    // Without a limit, only the device context's drawable area clips the text.
    RECT const* limit = (format & DT_NOCLIP) ? nullptr : lprc;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        int const width = int(lines[i].text.size()) * m.width;
        int left = lprc->left;
        if (format & DT_CENTER)
        {
            // A line wider than the box gets a negative offset and sticks out about equally on
            // both sides.
            left = lprc->left + (lprc->right - lprc->left - width) / 2;
        }
        else if (format & DT_RIGHT)
        {
            left = lprc->right - width;
        }
        DrawLine(*dc, m, left, top + int(i) * m.height, lines[i].text, lines[i].underline, limit);
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
    {
        // Measured from the top of the box to the bottom of the text: 4 + 13 = 17 in the centred
        // example.
        return top - lprc->top + height;
    }
    return height;
}
