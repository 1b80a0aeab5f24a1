/*
 * Answers queries about the screen, system metrics and colours from fixed values, so the results
 * do not depend on the host's display. The work area and the full-screen and maximized heights are
 * derived from the same screen and task bar constants, which keeps them in step when one changes.
 * The desktop window is the one piece of state: it is built on first request and its handle is
 * kept for later calls.
 */
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

namespace
{

// One fixed screen with a task bar along its bottom.
LONG const screenWidth = 1920;
LONG const screenHeight = 1080;
LONG const taskBarHeight = 40;

// Guarded by the user lock.
HWND desktop = nullptr;

// The classic scheme's colours, by COLOR_ index.
COLORREF const systemColours[] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200),
};

} // namespace

RECT emu::ScreenRect()
{
    return RECT{0, 0, screenWidth, screenHeight};
}

RECT emu::WorkArea()
{
    return RECT{0, 0, screenWidth, screenHeight - taskBarHeight};
}

// Takes no lock itself, so the caller must already hold the user lock. Without it, two first calls
// could each create a desktop.
HWND emu::DesktopHandle()
{
    if (!desktop)
    {
        auto window = std::make_shared<Window>();
        window->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // A popup style has no border or caption, so the window and client rectangles coincide.
        window->frame = window->client = window->normal = ScreenRect();
        window->handle = reinterpret_cast<HWND>(AddHandle(HandleKind::Window, window));
        desktop = window->handle;
    }
    return desktop;
}

int WINAPI GetSystemMetrics(int nIndex)
{
    switch (nIndex)
    {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN:
        return screenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screenHeight;
    // The work area less one caption: 1080 - 40 - 19 = 1021.
    case SM_CYFULLSCREEN:
        return screenHeight - taskBarHeight - 19;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
    case SM_SWAPBUTTON:
        return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMIN:
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
        return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMAXTRACK:
        return screenWidth + 12;
    case SM_CYMAXTRACK:
        return screenHeight + 12;
    case SM_CXMAXIMIZED:
        return screenWidth + 8;
    // The task bar is taken off, then 8 is added, twice the frame width of 4 reported above: 1080
    // - 40 + 8 = 1048.
    case SM_CYMAXIMIZED:
        return screenHeight - taskBarHeight + 8;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    // An unlisted index gives 0, which a caller cannot tell from a metric that really is 0.
    default:
        return 0;
    }
}

DWORD WINAPI GetSysColor(int nIndex)
{
    // The table has 31 entries, so 0 to 30 are accepted. The 0 returned otherwise is also the
    // value of black, as at index 6.
    if (nIndex < 0 || size_t(nIndex) >= sizeof(systemColours) / sizeof(systemColours[0]))
    {
        return 0;
    }
    return systemColours[nIndex];
}
