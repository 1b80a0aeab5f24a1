/*
 * Runs the progress bar control from one ProgressState, with Handle answering messages and Paint
 * drawing, both passed to RunControl by ProgressProc. Every change of position goes through Place,
 * which keeps it within the range and asks for a repaint.
 */
#include "emulation/win32/src/emuControls.h"

#include <algorithm>

// The progress bar: a sunken well filled from the left (the bottom when
// vertical) in the highlight colour as far as the position.

namespace
{

struct ProgressState
{
    int low = 0;
    int high = 100;
    int pos = 0;
    int step = 10;
};

LRESULT Place(HWND hWnd, ProgressState& s, int pos)
{
    int const old = s.pos;
    // std::clamp needs its bounds in order, hence the max: a reversed range of 50 to 10 pins the
    // position at 50.
    s.pos = std::clamp(pos, s.low, std::max(s.low, s.high));
    if (s.pos != old)
    {
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    return old;
}

LRESULT SetRange(HWND hWnd, ProgressState& s, int low, int high)
{
    // Each old bound is cut to 16 bits here: 100000 is returned as 34464.
    LRESULT const old = MAKELONG(WORD(s.low), WORD(s.high));
    s.low = low;
    s.high = high;
    Place(hWnd, s, s.pos);
    // The filled share changes with the range even when the position does not, so Place's own
    // repaint is not enough.
    InvalidateRect(hWnd, nullptr, TRUE);
    return old;
}

void Paint(HWND hWnd, HDC dc, ProgressState const& s)
{
    RECT client{};
    GetClientRect(hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT well = client;
    DrawEdge(dc, &well, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    long const span = long(s.high) - s.low;
    // An empty or reversed range shows just the well, and the divisions below never see zero.
    if (span <= 0)
    {
        return;
    }
    RECT bar = well;
    if (emu::StyleOf(hWnd) & PBS_VERTICAL)
    {
        bar.top = bar.bottom - LONG((bar.bottom - bar.top) * (long(s.pos) - s.low) / span);
    }
    else
    {
        // Multiplying first keeps the fraction: 150 pixels at position 50 of 0 to 100 give 150 *
        // 50 / 100 = 75, where dividing first would give 0.
        bar.right = bar.left + LONG((bar.right - bar.left) * (long(s.pos) - s.low) / span);
    }
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT Handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, std::shared_ptr<ProgressState> const& state)
{
    using namespace emu;
    ProgressState& s = *state;
    switch (msg)
    {
    case PBM_SETRANGE:
        return SetRange(hWnd, s, WORD(LOWORD(lParam)), WORD(HIWORD(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hWnd, s, int(wParam), int(lParam));
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam))
        {
            *range = PBRANGE{s.low, s.high};
        }
        return wParam ? s.low : s.high;
    case PBM_SETPOS:
        return Place(hWnd, s, int(wParam));
    case PBM_GETPOS:
        return s.pos;
    case PBM_DELTAPOS:
        // The cast to int lets a negative delta move the bar back.
        return Place(hWnd, s, s.pos + int(wParam));
    case PBM_SETSTEP:
    {
        int const old = s.step;
        s.step = int(wParam);
        return old;
    }
    case PBM_STEPIT:
    {
        // Stepping past the end starts again from the beginning.
        int next = s.pos + s.step;
        // In 0 to 100, a step of 10 from 95 gives 105 and so 5; landing exactly on 100 stays
        // there.
        if (next > s.high)
        {
            next = s.low + (next - s.high);
        }
        return Place(hWnd, s, next);
    }
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT CALLBACK emu::ProgressProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return RunControl<ProgressState>(hWnd, msg, wParam, lParam, Paint, Handle);
}
