#pragma once

#include "Brummock/framework/details/BRWindowImp.h"

#include <windows.h>

namespace Brumm::details
{

// What every Windows window implementation adds to the interface: the native messages of its window
// (true: handled, *result goes back to the system) and the first look at each message of the loop.
// The implementation keeps itself in its native window's user data.
class BRWinWindowImp : public BRWindowImp
{
public:
    BRWinWindowImp() = default;
    explicit BRWinWindowImp(BRWindow* window) : BRWindowImp(window) {}

    virtual bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    // True when the message was consumed (keyboard navigation).
    virtual bool PreTranslateMessage(MSG* message) = 0;
};

// The native window of a framework window; null when it has none.
HWND BRWNativeWindowOf(BRWindow const* window);

} // namespace Brumm::details
