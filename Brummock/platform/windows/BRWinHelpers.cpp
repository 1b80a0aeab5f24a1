/*
 * Translates between Win32 values and the framework's own types: points, rectangles, colours,
 * mouse and key events, drag actions and text. The functions keep no state between calls apart
 * from the message name table, and the event builders fill an event the caller supplies, leaving
 * fields they have no value for as they were. Mouse events combine the message's packed words with
 * the point conversions and the modifier query, which key events use too. Opening an address and
 * filling a drag event go through the application and drag manager singletons and cope with either
 * being absent.
 */
#include "Brummock/platform/windows/BRWinHelpers.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRDragManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/framework/details/BRWindowImp.h"
#include "Brummock/platform/windows/BRWinDragDrop.h"

#include <oleidl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <strings.h>

namespace Brumm
{

namespace
{

// Keeps the low 16 bits and reads them as signed, so higher bits are lost: 0xFFF6 gives -10 and
// 40000 gives -25536. Negative results matter because coordinates left of or above the origin are
// ordinary, for example during a captured drag or on a second monitor.
std::int32_t Signed16(LONG value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

bool IsDown(BYTE const* state, int key)
{
    // The high bit says the key is down; the low bit is the toggle state, as for Caps Lock, and
    // must not count.
    return (state[key] & 0x80) != 0;
}

} // namespace

BRPoint BRWPointLocalToGlobal(HWND window, BRPoint const& point)
{
    POINT native{point.x, point.y};
    ClientToScreen(window, &native);
    return BRPoint{native.x, native.y};
}

BRPoint BRWPointGlobalToLocal(HWND window, BRPoint const& point)
{
    POINT native{point.x, point.y};
    // A null source window means screen coordinates, so this maps one point from the screen to the
    // window's client area.
    MapWindowPoints(nullptr, window, &native, 1);
    return BRPoint{native.x, native.y};
}

void BRWRectFromNative(RECT const& native, BRRect& rect)
{
    rect.top = Signed16(native.top);
    rect.left = Signed16(native.left);
    rect.bottom = Signed16(native.bottom);
    rect.right = Signed16(native.right);
}

void BRWRectToNative(BRRect const& rect, RECT& native)
{
    native.left = rect.left;
    native.top = rect.top;
    native.right = rect.right;
    native.bottom = rect.bottom;
}

COLORREF BRWColourToNative(BRColour const& colour)
{
    // COLORREF holds red in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
    return COLORREF(colour.red) | COLORREF(colour.green) << 8 | COLORREF(colour.blue) << 16;
}

void BRWColourToNative(BRColour const& colour, COLORREF& native)
{
    // The top byte of the caller's value survives, so native must be initialised before the call.
    native = (native & 0xFF000000u) | BRWColourToNative(colour);
}

// Combines the flags by bits, so shift with control gives 5. GetKeyboardState follows the messages
// this thread has taken from its queue, so the answer fits the event being handled and not the
// keys' state at this instant.
unsigned long BRWGetCurrentModifierKeys()
{
    BYTE state[256] = {};
    if (!GetKeyboardState(state))
        return 0;
    unsigned long modifiers = 0;
    if (IsDown(state, VK_SHIFT))
        modifiers |= 1;
    if (IsDown(state, VK_CONTROL))
        modifiers |= 4;
    if (IsDown(state, VK_MENU))
        modifiers |= 2;
    return modifiers;
}

// Fills the event in steps: kind, position, the button that changed, the buttons held, the
// modifiers and, for the wheel, its movement. The position step must tell the wheel message apart,
// because it alone carries screen coordinates.
void BRWCreateMouseEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BRMouseEvent& event)
{
    switch (message)
    {
    case WM_MOUSEMOVE:
        event.kind = kBRMouseMoved;
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        event.kind = kBRMouseDown;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        event.kind = kBRMouseUp;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        event.kind = kBRMouseDoubleClick;
        break;
    case WM_MOUSEWHEEL:
        event.kind = kBRMouseWheel;
        break;
    // Other messages leave the kind as the caller set it.
    default:
        break;
    }

    // The low word is x and the high word is y, both signed: 0x0014FFF6 gives x -10 and y 20.
    BRPoint const point{Signed16(LONG(lParam)), Signed16(LONG(lParam >> 16))};
    if (message == WM_MOUSEWHEEL)
    {
        // Wheel messages arrive with a screen position, so here the local point is the derived
        // one; for the other messages it is the reverse.
        event.globalPoint = point;
        event.localPoint = BRWPointGlobalToLocal(window, point);
    }
    else
    {
        event.localPoint = point;
        event.globalPoint = BRWPointLocalToGlobal(window, point);
    }

    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        event.button = 1;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        event.button = 4;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        event.button = 2;
        break;
    // Moves, wheel turns and double-clicks all report button 0; the buttons held are still found
    // in allButtons.
    default:
        event.button = 0;
        break;
    }

    // Uses the same values as button: 1 left, 2 middle, 4 right. The MK_ flags number them
    // differently, so they cannot be copied across; left and right held together give 5.
    event.allButtons = 0;
    if (wParam & MK_LBUTTON)
        event.allButtons |= 1;
    if (wParam & MK_MBUTTON)
        event.allButtons |= 2;
    if (wParam & MK_RBUTTON)
        event.allButtons |= 4;
    event.modifiers = static_cast<std::uint32_t>(BRWGetCurrentModifierKeys());

    if (message == WM_MOUSEWHEEL)
    {
        // The delta is signed and counted in units of WHEEL_DELTA, which is 120. A delta of -240
        // gives amount 2 and direction down; the division truncates, so 60 gives amount 0 and
        // kBRWheelNone.
        int const notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        event.wheelAmount = static_cast<std::uint32_t>(std::abs(notches));
        event.wheelAxis = kBRWheelAxisVertical;
        event.wheelDirection = notches > 0 ? kBRWheelUp : notches < 0 ? kBRWheelDown : kBRWheelNone;
    }
}

// Only WM_KEYDOWN and WM_KEYUP set the kind. Any other message, such as WM_SYSKEYDOWN, keeps the
// caller's kind but still gets a key code and modifiers.
void BRWCreateKeyEvent(HWND, UINT message, WPARAM wParam, LPARAM, BRKeyEvent& event)
{
    unsigned long const virtualKey = static_cast<unsigned long>(wParam);
    event.keyCode = BRSingleton<details::BRKeyMapper>::GetInstance()->Map(virtualKey);
    if (message == WM_KEYDOWN)
        event.kind = kBRKeyDown;
    else if (message == WM_KEYUP)
        event.kind = kBRKeyUp;
    event.modifiers = static_cast<std::uint32_t>(BRWGetCurrentModifierKeys());
}

void BRWConvertDragActionsBR2W(unsigned long const& actions, unsigned long& dropEffect)
{
    dropEffect = 0;
    if (actions & 2)
        dropEffect |= DROPEFFECT_COPY;
    if (actions & 4)
        dropEffect |= DROPEFFECT_MOVE;
    if (actions & 8)
        dropEffect |= DROPEFFECT_LINK;
    // Action 1 stands for all three effects at once, whatever other bits are set.
    if (actions & 1)
        dropEffect |= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

// Not an exact inverse of the other direction: action 1 becomes copy, move and link together, and
// that comes back as 2, 4 and 8, which is 14, never as 1. Effect bits other than these three are
// dropped.
void BRWConvertDragActionsW2BR(unsigned long const& dropEffect, unsigned long& actions)
{
    actions = 0;
    if (dropEffect & DROPEFFECT_COPY)
        actions |= 2;
    if (dropEffect & DROPEFFECT_MOVE)
        actions |= 4;
    if (dropEffect & DROPEFFECT_LINK)
        actions |= 8;
}

namespace
{

// The shell would run a program or a document handed to it as well: only web and mail addresses
// go, and none holding a quote or a line break.
bool IsWebAddress(std::string const& address)
{
    static char const* const schemes[] = {"http://", "https://", "mailto:"};
    if (address.find_first_of("\"\r\n") != std::string::npos)
        return false;
    for (char const* scheme : schemes)
    {
        std::size_t const length = std::strlen(scheme);
        if (address.size() > length && strncasecmp(address.c_str(), scheme, length) == 0)
            return true;
    }
    return false;
}

} // namespace

void BRWOpenURLInBrowser(std::string const& address)
{
    if (!IsWebAddress(address))
        return;
    // The owner is the parent for any message box the shell shows; it stays null, which
    // ShellExecuteA accepts, when there is no main window or it has no implementation yet.
    HWND owner = nullptr;
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    if (application && application->DoYouHaveAMainWindow())
    {
        BRWindow* mainWindow = application->GetMainWindow();
        if (details::BRWindowImp* imp = mainWindow->GetImplementation())
            owner = static_cast<HWND>(imp->GetNativeWindow());
    }
    ShellExecuteA(owner, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The event is left untouched when there is no drag manager or its implementation is of another
// type. The key state and the effect are not used.
void BRWFillDragDropEvent(IDataObject* data, DWORD, POINTL* point, DWORD*, HWND target,
                          BRDragDropEvent& event)
{
    BRDragManager* manager = BRSingleton<BRDragManager>::GetInstance();
    auto* imp = manager ? dynamic_cast<details::BRWinDragManagerImp*>(manager->GetImplementation()) : nullptr;
    if (imp)
        imp->CreateDragDropEvent(data, point, target, event);
}

bool BRWStringToWide(std::string const& text, std::vector<wchar_t>& wide)
{
    wide.clear();
    if (text.empty())
        return false;
    // Length -1 makes the conversion run up to and include the terminating zero, so this first
    // call returns the size with the terminator: "abc" gives 4.
    int const size = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(size));
    // The second call must write exactly the size measured; otherwise the vector is cleared, so a
    // caller never sees a partial text.
    if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), size) != size)
    {
        wide.clear();
        return false;
    }
    return true;
}

std::string BRWToHexString(unsigned long value)
{
    // Room for "0x", two digits for each byte of the value and the terminator: 19 characters where
    // unsigned long has 8 bytes. 1025 is written as 0x401.
    char text[2 + 2 * sizeof(unsigned long) + 1];
    std::snprintf(text, sizeof(text), "0x%lx", value);
    return text;
}

std::string BRWGetMessageName(unsigned long const& message)
{
    // Filled on first use, main thread only.
    static std::map<unsigned long, std::string> names;
    static bool built = false;
    if (!built)
    {
        static std::pair<unsigned long, char const*> const known[] = {
            {WM_NULL, "WM_NULL"},
            {WM_CREATE, "WM_CREATE"},
            {WM_DESTROY, "WM_DESTROY"},
            {WM_MOVE, "WM_MOVE"},
            {WM_SIZE, "WM_SIZE"},
            {WM_ACTIVATE, "WM_ACTIVATE"},
            {WM_SETFOCUS, "WM_SETFOCUS"},
            {WM_KILLFOCUS, "WM_KILLFOCUS"},
            {WM_ENABLE, "WM_ENABLE"},
            {0x000B, "WM_SETREDRAW"},
            {WM_SETTEXT, "WM_SETTEXT"},
            {WM_GETTEXT, "WM_GETTEXT"},
            {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
            {WM_PAINT, "WM_PAINT"},
            {WM_CLOSE, "WM_CLOSE"},
            {0x0011, "WM_QUERYENDSESSION"},
            {0x0013, "WM_QUERYOPEN"},
            {0x0016, "WM_ENDSESSION"},
            {WM_QUIT, "WM_QUIT"},
            {WM_ERASEBKGND, "WM_ERASEBKGND"},
            {0x0015, "WM_SYSCOLORCHANGE"},
            {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
            {0x001A, "WM_WININICHANGE"},
            {0x001B, "WM_DEVMODECHANGE"},
            {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
            {0x001D, "WM_FONTCHANGE"},
            {0x001E, "WM_TIMECHANGE"},
            {WM_CANCELMODE, "WM_CANCELMODE"},
            {WM_SETCURSOR, "WM_SETCURSOR"},
            {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
            {0x0022, "WM_CHILDACTIVATE"},
            {0x0023, "WM_QUEUESYNC"},
            {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
            {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
            {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
            {0x007B, "WM_CONTEXTMENU"},
            {WM_STYLECHANGING, "WM_STYLECHANGING"},
            {WM_STYLECHANGED, "WM_STYLECHANGED"},
            {0x007E, "WM_DISPLAYCHANGE"},
            {0x007F, "WM_GETICON"},
            {WM_SETICON, "WM_SETICON"},
            {WM_NCCREATE, "WM_NCCREATE"},
            {WM_NCDESTROY, "WM_NCDESTROY"},
            {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
            {0x0084, "WM_NCHITTEST"},
            {0x0085, "WM_NCPAINT"},
            {WM_NCACTIVATE, "WM_NCACTIVATE"},
            {0x0087, "WM_GETDLGCODE"},
            {0x0088, "WM_SYNCPAINT"},
            {0x0110, "WM_INITDIALOG"},
            {WM_COMMAND, "WM_COMMAND"},
            {0x0112, "WM_SYSCOMMAND"},
            {WM_TIMER, "WM_TIMER"},
            {0x0114, "WM_HSCROLL"},
            {0x0115, "WM_VSCROLL"},
            {0x0200, "WM_MOUSEFIRST"},
            {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
            {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
            {WM_LBUTTONUP, "WM_LBUTTONUP"},
            {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
            {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
            {WM_RBUTTONUP, "WM_RBUTTONUP"},
            {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
            {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
            {WM_MBUTTONUP, "WM_MBUTTONUP"},
            {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
            {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
            {0x0213, "WM_NEXTMENU"},
            {WM_SIZING, "WM_SIZING"},
            {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
            {WM_MOVING, "WM_MOVING"},
        };
        // emplace keeps the first entry for a number, so table order decides between names that
        // share one: 0x0200 is reported as WM_MOUSEFIRST, since that row stands before
        // WM_MOUSEMOVE.
        for (auto const& [id, name] : known)
            names.emplace(id, name);
        built = true;
    }
    // Uses find because indexing the map would add an empty name for each unknown message.
    auto const found = names.find(message);
    return found == names.end() ? BRWToHexString(message) : found->second;
}

} // namespace Brumm
