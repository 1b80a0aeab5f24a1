/*
 * Answers monitor queries from one in-memory list, which a test may replace and which otherwise
 * gets a single screen-sized entry when a query first needs it. A query takes the user lock, makes
 * sure the list has an entry, then searches it; the helpers in the anonymous namespace take no
 * lock and rely on their caller holding it. Point and rectangle lookups share Fallback for a miss.
 * List order matters: entry 0 is the primary, and the earlier entry wins a tie.
 */
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <cstdio>
#include <cstring>

namespace
{

struct Monitor
{
    RECT bounds;
    RECT work;
    HMONITOR handle;
};

// Guarded by the user lock: the monitors, the first one primary. Handles are
// made afresh whenever a test sets the list, so old ones go stale.
std::vector<Monitor> monitors;

void Add(RECT const& bounds, RECT const& work)
{
    HMONITOR const handle =
        reinterpret_cast<HMONITOR>(emu::AddHandle(emu::HandleKind::Monitor, std::make_shared<int>(0)));
    monitors.push_back(Monitor{bounds, work, handle});
}

void Ensure()
{
    // Setting an empty list therefore brings the default monitor back at the next query.
    if (monitors.empty())
    {
        Add(emu::ScreenRect(), emu::WorkArea());
    }
}

// Squared distance, fit only for comparing; 0 means the point is inside. Right and bottom are
// exclusive, hence the + 1: with a right edge of 100, x = 100 gives dx = 1.
LONG Distance(RECT const& r, POINT p)
{
    LONG const dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    LONG const dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

LONG Overlap(RECT const& a, RECT const& b)
{
    RECT both{};
    if (!IntersectRect(&both, &a, &b))
    {
        return 0;
    }
    return (both.right - both.left) * (both.bottom - both.top);
}

// Needs a filled list, so callers run Ensure first. Any flag other than the two tested here means
// the nearest monitor.
HMONITOR Fallback(DWORD flags, POINT p)
{
    if (flags == MONITOR_DEFAULTTONULL)
    {
        return nullptr;
    }
    if (flags == MONITOR_DEFAULTTOPRIMARY)
    {
        return monitors.front().handle;
    }
    Monitor const* nearest = &monitors.front();
    for (Monitor const& m : monitors)
    {
        if (Distance(m.bounds, p) < Distance(nearest->bounds, p))
        {
            nearest = &m;
        }
    }
    return nearest->handle;
}

HMONITOR ForRect(RECT const& r, DWORD flags)
{
    Ensure();
    Monitor const* best = nullptr;
    LONG bestArea = 0;
    for (Monitor const& m : monitors)
    {
        LONG const area = Overlap(m.bounds, r);
        // Starting from 0 with a strict comparison, a rectangle without area picks nothing here
        // and is placed by its centre instead.
        if (area > bestArea)
        {
            best = &m;
            bestArea = area;
        }
    }
    return best ? best->handle : Fallback(flags, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

} // namespace

// The caller holds the user lock.
void emu::ResetMonitorsLocked()
{
    for (Monitor const& m : monitors)
    {
        RemoveHandle(reinterpret_cast<uintptr_t>(m.handle));
    }
    monitors.clear();
}

void emuSetMonitors(std::vector<EmuMonitor> const& list)
{
    emu::Guard guard(emu::UserLock());
    emu::ResetMonitorsLocked();
    for (EmuMonitor const& m : list)
    {
        Add(m.bounds, m.work);
    }
}

HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags)
{
    emu::Guard guard(emu::UserLock());
    Ensure();
    for (Monitor const& m : monitors)
    {
        if (PtInRect(&m.bounds, pt))
        {
            return m.handle;
        }
    }
    return Fallback(dwFlags, pt);
}

HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags)
{
    if (!lprc)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    return ForRect(*lprc, dwFlags);
}

HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags)
{
    // A window without a frame gives null whatever dwFlags asks for.
    RECT frame{};
    if (!GetWindowRect(hwnd, &frame))
    {
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    return ForRect(frame, dwFlags);
}

BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi)
{
    // The size tells which of the two structures the caller passed, so it is checked before
    // anything is written.
    if (!lpmi || (lpmi->cbSize != sizeof(MONITORINFO) && lpmi->cbSize != sizeof(MONITORINFOEXA)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    Ensure();
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        if (monitors[i].handle != hMonitor)
        {
            continue;
        }
        lpmi->rcMonitor = monitors[i].bounds;
        lpmi->rcWork = monitors[i].work;
        lpmi->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
        if (lpmi->cbSize == sizeof(MONITORINFOEXA))
        {
            // Names count from 1: the primary, entry 0, is DISPLAY1.
            std::snprintf(reinterpret_cast<LPMONITORINFOEXA>(lpmi)->szDevice, CCHDEVICENAME,
                          "\\\\.\\DISPLAY%zu", i + 1);
        }
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL WINAPI EnumDisplayMonitors(HDC, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData)
{
    if (!lpfnEnum)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The callback runs on a copy with this guard released, so it may query or replace the
    // monitors without disturbing the loop.
    std::vector<Monitor> list;
    {
        emu::Guard guard(emu::UserLock());
        Ensure();
        list = monitors;
    }
    for (Monitor const& m : list)
    {
        // The callback gets the clipped part: bounds 0..1920 with a clip of 1900..2000 give
        // 1900..1920.
        RECT shown = m.bounds;
        if (lprcClip && !IntersectRect(&shown, &shown, lprcClip))
        {
            continue;
        }
        if (!lpfnEnum(m.handle, nullptr, &shown, dwData))
        {
            return FALSE;
        }
    }
    return TRUE;
}
