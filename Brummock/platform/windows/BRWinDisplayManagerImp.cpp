#include "Brummock/platform/windows/BRWinDisplayManagerImp.h"

#include "Brummock/platform/windows/BRWinHelpers.h"

namespace Brumm::details
{

namespace
{

unsigned long lastDisplayID = 3;

BOOL CALLBACK FindPrimary(HMONITOR monitor, HDC, LPRECT, LPARAM data)
{
    MONITORINFOEXA info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoA(monitor, reinterpret_cast<LPMONITORINFO>(&info)) &&
        (info.dwFlags & MONITORINFOF_PRIMARY) != 0)
        *reinterpret_cast<HMONITOR*>(data) = monitor;
    return TRUE;
}

BOOL CALLBACK CountMonitor(HMONITOR, HDC, LPRECT, LPARAM data)
{
    ++*reinterpret_cast<unsigned long*>(data);
    return TRUE;
}

HMONITOR PrimaryMonitor()
{
    HMONITOR primary = nullptr;
    EnumDisplayMonitors(nullptr, nullptr, FindPrimary, reinterpret_cast<LPARAM>(&primary));
    return primary;
}

} // namespace

BRWinDisplayManagerImp::BRWinDisplayManagerImp(BRDisplayManager* manager) : BRDisplayManagerImp(manager)
{
    if (HMONITOR primary = PrimaryMonitor())
        monitors[kMainDisplayID] = primary;
}

BRWinDisplayManagerImp::~BRWinDisplayManagerImp() = default;

bool BRWinDisplayManagerImp::IsThisTheMainDisplay(unsigned long const& id)
{
    auto const found = monitors.find(id);
    if (found == monitors.end() || !found->second)
        return false;
    return found->second == PrimaryMonitor();
}

unsigned long BRWinDisplayManagerImp::GetNumAvailableDisplays()
{
    unsigned long count = 0;
    if (!EnumDisplayMonitors(nullptr, nullptr, CountMonitor, reinterpret_cast<LPARAM>(&count)))
        return 0;
    return count;
}

unsigned long BRWinDisplayManagerImp::Enter(HMONITOR monitor)
{
    if (!monitor)
        return 0;
    unsigned long const id = ++lastDisplayID;
    monitors[id] = monitor;
    return id;
}

unsigned long BRWinDisplayManagerImp::GetDisplayForPoint(BRPoint const& point)
{
    return Enter(MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONULL));
}

unsigned long BRWinDisplayManagerImp::GetDisplayForRect(BRRect const& rect)
{
    return Enter(MonitorFromPoint(POINT{rect.left, rect.top}, MONITOR_DEFAULTTONULL));
}

bool BRWinDisplayManagerImp::Bounds(unsigned long id, RECT MONITORINFOEXA::*which, BRRect& bounds)
{
    auto const found = monitors.find(id);
    if (found == monitors.end())
        return false;
    MONITORINFOEXA info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoA(found->second, reinterpret_cast<LPMONITORINFO>(&info)))
        return false;
    BRWRectFromNative(info.*which, bounds);
    return true;
}

bool BRWinDisplayManagerImp::GetDisplayBounds(unsigned long const& id, BRRect& bounds)
{
    return Bounds(id, &MONITORINFOEXA::rcMonitor, bounds);
}

bool BRWinDisplayManagerImp::GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds)
{
    return Bounds(id, &MONITORINFOEXA::rcWork, bounds);
}

void BRWinDisplayManagerImp::DisposeDisplayID(unsigned long const& id)
{
    if (id != kMainDisplayID)
        monitors.erase(id);
}

} // namespace Brumm::details
