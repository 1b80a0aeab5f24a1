/*
 * Gives a framework window its native window and turns native messages into calls on the framework
 * window. HandleMessage is the hub: true means that the message is finished, false lets the
 * default processing run. Messages about a child window go to the implementation of the control
 * that owns it, if that control belongs to this window. savedFrame holds the last frame outside
 * the minimised place, and size changes are reported as differences from it; inSizeMove and
 * adjustingFrame keep HandlePositionChanged from reporting changes made by a drag or by the frame
 * adjustment. PreTranslateMessage takes key messages for focus movement, default buttons and
 * mnemonics.
 */
#include "Brummock/platform/windows/BRWinWindowImp.h"

#include "Brummock/platform/windows/BRWinMenuImps.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/platform/windows/BRWinApplicationImp.h"
#include "Brummock/platform/windows/BRWinCheckEditImps.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinDragDrop.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinTooltipImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <vector>

namespace Brumm::details
{

namespace
{

DWORD const clipping = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
DWORD const captioned = clipping | WS_CAPTION;
DWORD const mdiChildExStyle = 0x00000040;
// Shared by the two bounds setters, which change place and size without activating the window or
// changing its depth.
UINT const placeFlags = SWP_NOOWNERZORDER | SWP_NOACTIVATE | SWP_NOZORDER;
// Windows parks a minimised top-level window at -32000 in both directions, so such a coordinate
// marks a frame that must not be taken for a real one.
LONG const minimisedPosition = -32000;
char const* const modifiedMarker = " *";

struct WindowLook
{
    DWORD style;
    DWORD exStyle;
    char const* className;
};

// Attribute bit 1 gives a sizing border, 2 a minimise box, 4 a maximise box and 8 a close box. The
// close box has no style bit and is chosen by window class instead. A document window with
// attributes 9 (1 + 8) gets the thick frame, the system menu and the class with a close box.
WindowLook LookOf(BRWindowType type, unsigned long attributes, bool hasParent)
{
    // Title bar buttons need WS_SYSMENU, so any of the bits 2, 4 and 8 brings it in for the
    // document kinds.
    bool const closeBox = (attributes & 8) != 0;
    // The style constants are long here, wider than the 32-bit fields.
    DWORD const systemMenu = (attributes & (2 | 4 | 8)) != 0 ? DWORD(WS_SYSMENU) : 0;
    DWORD const thickFrame = (attributes & 1) ? DWORD(WS_THICKFRAME) : 0;
    // An owned window stays above its owner by itself; a floating window without a parent needs
    // the topmost style to stay in front.
    DWORD const topmost = hasParent ? 0 : DWORD(WS_EX_TOPMOST);
    WindowLook look{clipping, 0, ""};
    switch (type)
    {
    case kBRDocumentWindow:
        look = {captioned | systemMenu, WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE,
                closeBox ? kBRWinDocumentWindowClass : kBRWinDocumentWindowNoCloseClass};
        break;
    case kBRThemedDocumentWindow:
        look = {captioned | systemMenu, WS_EX_WINDOWEDGE,
                closeBox ? kBRWinControlWindowClass : kBRWinControlWindowNoCloseClass};
        break;
    case kBRMovableModalWindow:
        look = {captioned, WS_EX_DLGMODALFRAME, kBRWinModalDialogClass};
        break;
    case kBRFloatingWindow:
        look = {DWORD(WS_POPUP) | captioned | DWORD(WS_SYSMENU) | thickFrame,
                DWORD(WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW) | topmost,
                closeBox ? kBRWinControlWindowClass : kBRWinControlWindowNoCloseClass};
        break;
    case kBRPlainWindow:
        look = {DWORD(WS_POPUP) | clipping, 0, kBRWinControlWindowNoCloseClass};
        break;
    default:
        break;
    }
    // Applied after the switch because the cases replace the whole look. These three bits
    // therefore count for every window type.
    if (attributes & 1)
        look.style |= WS_THICKFRAME;
    if (attributes & 2)
        look.style |= WS_MINIMIZEBOX;
    if (attributes & 4)
        look.style |= WS_MAXIMIZEBOX;
    return look;
}

BRRect RectFrom(RECT const& native)
{
    BRRect rect{};
    BRWRectFromNative(native, rect);
    return rect;
}

RECT RectTo(BRRect const& rect)
{
    RECT native{};
    BRWRectToNative(rect, native);
    return native;
}

short Short(LONG value)
{
    // The framework's calls take short values, so coordinates and sizes passed through here must
    // fit in 16 bits.
    return static_cast<short>(value);
}

bool EndsWithMarker(std::string const& title)
{
    // The size is tested first, because size() - 2 would wrap round for a shorter title.
    return title.size() >= 2 && title.compare(title.size() - 2, 2, modifiedMarker) == 0;
}

HINSTANCE ApplicationInstance()
{
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    // Works without an application object too: a null pointer stays null through the cast, and the
    // helper's handle is used instead.
    if (auto* imp =
            dynamic_cast<BRWinApplicationImp*>(application ? application->GetImplementation() : nullptr))
        return imp->GetInstanceHandle();
    return BRWGetInstanceHandle();
}

} // namespace

BRWinWindowImp::BRWinWindowImp() : navigator(nullptr) {}

BRWinWindowImp::BRWinWindowImp(BRWindow* window) : BRWindowImp(window), navigator(window) {}

BRWinWindowImp::~BRWinWindowImp()
{
    DestroyNativeWindow();
}

bool BRWinWindowImp::CreateNativeWindow(BRWindowType type, unsigned long attributes, BRRect const& bounds,
                                        std::string const& title, BRWindow* parent)
{
    WindowLook look = LookOf(type, attributes, parent != nullptr);
    HWND parentWindow = BRWNativeWindowOf(parent);
    RECT frame = RectTo(bounds);
    // The bounds describe the content, so the frame is enlarged around it. A window is created
    // without a menu bar, hence FALSE.
    AdjustWindowRectEx(&frame, look.style, FALSE, look.exStyle);

    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    if (application && application->IsWorkspace())
        if (auto* workspace = dynamic_cast<BRWinWorkspaceApplicationImp*>(application->GetImplementation()))
        {
            // In a workspace application the window is made inside the MDI client, whatever parent
            // the caller gave.
            parentWindow = workspace->GetMDIClient();
            look.exStyle |= mdiChildExStyle;
            look.style |= 0x00000001;
        }

    // Windows sends messages during this call, while nativeWindow is still unset and the user data
    // does not yet point to this object.
    nativeWindow = CreateWindowExA(look.exStyle, look.className, title.c_str(), look.style, frame.left,
                                   frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                   parentWindow, nullptr, ApplicationInstance(), nullptr);
    if (!nativeWindow)
    {
        MessageBeep(0xFFFFFFFF);
        GetLastError();
        return false;
    }
    destroyIssued = false;
    // Ties the native window to this object; HandlePositionChanged checks it before it reports a
    // size change.
    SetWindowLongPtrA(nativeWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Drops reach the window, or the control under them that takes drops itself.
    dropTarget = new BRWinCOMDropTarget(GetAbstraction(), nativeWindow);
    // A successful registration holds a reference of its own beside the one kept here. After a
    // failure the own reference is released, and the null pointer tells DestroyNativeWindow that
    // there is nothing to revoke.
    if (RegisterDragDrop(nativeWindow, dropTarget) != S_OK)
    {
        dropTarget->Release();
        dropTarget = nullptr;
    }
    // The frame is worked out again from the styles that the created window really has, so that
    // the content gets the requested size. The top left corner stays where it is.
    if (type == kBRFloatingWindow)
    {
        RECT current{};
        GetNativeWindowRect(current);
        RECT content{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
        SetStructureFromContent(Short(current.left), Short(current.top), content);
    }
    // The first baseline for later size differences; without it the first change would be measured
    // against whatever savedFrame held before.
    RECT saved{};
    GetNativeWindowRect(saved);
    SaveFrame(saved);
    return true;
}

void BRWinWindowImp::DestroyNativeWindow()
{
    if (!nativeWindow)
        return;
    // The member is cleared before anything is torn down, so a call that comes back in during the
    // destruction, or a later one from the destructor, returns at once.
    HWND const old = nativeWindow;
    nativeWindow = nullptr;
    if (dropTarget)
    {
        // Revoking needs a window that still exists, so it comes before DestroyWindow.
        RevokeDragDrop(old);
        dropTarget->Release();
        dropTarget = nullptr;
    }
    // The user data is cleared while the window still exists, so messages sent during its
    // destruction no longer find this object there. A value that is not this object is left alone.
    if (GetWindowLongPtrA(old, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        SetWindowLongPtrA(old, GWLP_USERDATA, 0);
    if (!destroyIssued || closing)
    {
        destroyIssued = true;
        DestroyWindow(old);
    }
}

bool BRWinWindowImp::AreYouActive()
{
    return nativeWindow && GetActiveWindow() == nativeWindow;
}

bool BRWinWindowImp::AreYouVisible()
{
    return IsWindowVisible(nativeWindow) != 0;
}

void BRWinWindowImp::Show()
{
    ShowWindow(nativeWindow, SW_SHOW);
}

void BRWinWindowImp::Hide()
{
    ShowWindow(nativeWindow, SW_HIDE);
}

void BRWinWindowImp::RequestClose()
{
    // Posted, not sent, so the caller returns before the window handles the request. It comes back
    // through HandleMessage as WM_CLOSE.
    PostMessageA(nativeWindow, WM_CLOSE, 0, 0);
}

void BRWinWindowImp::HandleClose()
{
    if (BRWindow* window = GetAbstraction())
        window->HandleClose();
}

void BRWinWindowImp::BringToFront()
{
    // A hidden window is shown and a minimised one restored first, since raising either by itself
    // would not make its content visible.
    if (!IsWindowVisible(nativeWindow))
        ShowWindow(nativeWindow, SW_SHOW);
    if (IsIconic(nativeWindow))
        OpenIcon(nativeWindow);
    BringWindowToTop(nativeWindow);
}

void BRWinWindowImp::Move(short dx, short dy)
{
    RECT frame{};
    GetNativeWindowRect(frame);
    MoveWindow(nativeWindow, frame.left + dx, frame.top + dy, frame.right - frame.left,
               frame.bottom - frame.top, TRUE);
}

void BRWinWindowImp::MoveTo(short x, short y, unsigned char content)
{
    RECT frame{};
    GetNativeWindowRect(frame);
    short left = x;
    short top = y;
    // With content set to 1, x and y are meant for the client area's corner, so the frame's border
    // is subtracted. With the frame at 100, the client area at 108 and x at 200, the frame goes to
    // 200 - 8 = 192.
    if (content == 1)
    {
        POINT origin{0, 0};
        ClientToScreen(nativeWindow, &origin);
        left = Short(x - (origin.x - frame.left));
        top = Short(y - (origin.y - frame.top));
    }
    MoveWindow(nativeWindow, left, top, Short(frame.right - frame.left), Short(frame.bottom - frame.top),
               TRUE);
}

void BRWinWindowImp::GetContentBounds(BRRect& bounds)
{
    RECT client{};
    GetNativeClientRect(client);
    // Treats the rectangle as two corner points and maps both to screen coordinates, the same
    // system that SetContentBounds takes.
    MapWindowPoints(nativeWindow, nullptr, reinterpret_cast<POINT*>(&client), 2);
    bounds = RectFrom(client);
}

void BRWinWindowImp::SetContentBounds(BRRect const& bounds)
{
    RECT frame = RectTo(bounds);
    LONG const style = GetWindowLongA(nativeWindow, GWL_STYLE);
    // GetMenu has no defined result for a child window, so the style is tested first. The menu
    // bar's height counts in the frame calculation below.
    bool const menu = (style & WS_CHILD) == 0 && GetMenu(nativeWindow) != nullptr;
    AdjustWindowRectEx(&frame, DWORD(style), menu ? TRUE : FALSE,
                       DWORD(GetWindowLongA(nativeWindow, GWL_EXSTYLE)));
    SetWindowPos(nativeWindow, nullptr, frame.left, frame.top, Short(frame.right - frame.left),
                 Short(frame.bottom - frame.top), placeFlags);
}

void BRWinWindowImp::GetStructureBounds(BRRect& bounds)
{
    RECT frame{};
    GetNativeWindowRect(frame);
    bounds = RectFrom(frame);
}

void BRWinWindowImp::SetStructureBounds(BRRect const& bounds)
{
    SetWindowPos(nativeWindow, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, placeFlags);
}

std::string BRWinWindowImp::CopyTitle()
{
    return GetBareTitle();
}

void BRWinWindowImp::SetTitle(std::string const& title)
{
    // ApplyModifiedMarker returns without writing for titles under two characters, so this first
    // write is what sets them.
    SetWindowTextA(nativeWindow, title.c_str());
    std::string marked = title;
    ApplyModifiedMarker(marked);
}

void BRWinWindowImp::SetContentsModifiedState(unsigned char state)
{
    modified = state != 0;
    // Starts from the title without its marker, so changing the state repeatedly neither stacks
    // markers nor leaves an old one behind.
    std::string title = GetBareTitle();
    ApplyModifiedMarker(title);
}

std::string BRWinWindowImp::GetBareTitle()
{
    // Room for 511 characters and the terminating zero; a longer title comes back cut to that
    // length.
    std::vector<char> buffer(512, '\0');
    int const length = GetWindowTextA(nativeWindow, buffer.data(), int(buffer.size()));
    std::string title(buffer.data(), length > 0 ? std::size_t(length) : 0);
    if (EndsWithMarker(title))
        title.erase(title.size() - 2);
    return title;
}

void BRWinWindowImp::ApplyModifiedMarker(std::string& title)
{
    if (title.size() < 2)
        return;
    // While modified, "Notes" becomes "Notes *", and a title that already ends in the marker gets
    // no second one. When not modified, an ending marker is removed, even if the caller's title
    // came with it.
    if (EndsWithMarker(title))
    {
        if (!modified)
            title.erase(title.size() - 2);
    }
    else if (modified)
        title += modifiedMarker;
    SetWindowTextA(nativeWindow, title.c_str());
}

BRControl* BRWinWindowImp::OwnControl(HWND native) const
{
    BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get();
    BRControl* control = manager ? manager->FindControlForNativeWindow(native) : nullptr;
    BRWindow* window = GetAbstraction();
    // The manager's lookup is not limited to this window, so a control of another window has to be
    // turned away here.
    return control && window && window->IsThisYours(control) ? control : nullptr;
}

BRControl* BRWinWindowImp::GetFocussedControl()
{
    // The focus can lie in another window of the same thread; OwnControl then gives null.
    HWND const focus = GetFocus();
    return focus ? OwnControl(focus) : nullptr;
}

void BRWinWindowImp::GetNativeClientRect(RECT& rect)
{
    GetClientRect(nativeWindow, &rect);
}

void BRWinWindowImp::GetNativeWindowRect(RECT& rect)
{
    // On failure the rectangle keeps the caller's values; the callers here start from a zeroed
    // one.
    if (!GetWindowRect(nativeWindow, &rect))
        BRPrintDebugMessage("::GetWindowRect() failed", "");
}

void BRWinWindowImp::SetStructureFromContent(short x, short y, RECT& content)
{
    // Moving the window sends position messages before the call returns. While this flag is set,
    // HandlePositionChanged does not report them as a resize.
    adjustingFrame = true;
    RECT frame = content;
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongA(nativeWindow, GWL_STYLE)), hasMenuBar ? TRUE : FALSE,
                       DWORD(GetWindowLongA(nativeWindow, GWL_EXSTYLE)));
    // x and y are the frame's corner, and just the size of the adjusted rectangle is used. If the
    // frame adds 16 across and 39 down, content of 200 by 100 gives a frame of 216 by 139. The
    // fields run top, left, bottom, right.
    BRRect const placed{y, x, static_cast<std::int32_t>(y + (frame.bottom - frame.top)),
                        static_cast<std::int32_t>(x + (frame.right - frame.left))};
    if (BRWindow* window = GetAbstraction())
        window->SetStructureBounds(placed, 1);
    else
        SetStructureBounds(placed);
    adjustingFrame = false;
}

void BRWinWindowImp::Minimised()
{
    // Makes HandlePositionChanged wait for the window to leave the minimised place. The window's
    // bindings are suspended until then.
    minimised = true;
    if (BRWindow* window = GetAbstraction())
        window->GetBindingManager().SetSuspendAll(true);
}

void BRWinWindowImp::Restored()
{
    minimised = false;
    if (BRWindow* window = GetAbstraction())
        window->GetBindingManager().SetSuspendAll(false);
}

void BRWinWindowImp::SaveFrame(RECT const& frame)
{
    // Keeps the last real frame while the window is minimised, so that coming back is not measured
    // against the parking place.
    if (frame.left != minimisedPosition && frame.top != minimisedPosition)
        savedFrame = frame;
}

bool BRWinWindowImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    BRWindow* abstraction = GetAbstraction();
    BRWinWindowManagerImp* windows = BRWinWindowManagerImp::Get();
    switch (message)
    {
    case WM_MOVE:
        if (abstraction)
        {
            // The framework is told where the content now lies on the screen, not where the frame
            // is.
            BRRect bounds{};
            GetContentBounds(bounds);
            abstraction->Moved(bounds);
        }
        return true;
    case WM_SIZE:
    {
        RECT frame{};
        GetNativeWindowRect(frame);
        // This frame is the baseline that the next size change is measured from.
        SaveFrame(frame);
        return false;
    }
    case WM_ACTIVATE:
        if (!abstraction)
            return false;
        if (LOWORD(wParam) == WA_INACTIVE)
            abstraction->Deactivated();
        else
        {
            abstraction->Activated();
            bool const onTop = true;
            // Activating a window brings the floating windows up; WM_ACTIVATEAPP below lowers them
            // when the whole application loses activation.
            if (windows)
                windows->SetFloatingWindowsOnTop(onTop);
        }
        return false;
    case WM_CLOSE:
        HandleClose();
        // Default processing of WM_CLOSE would destroy the native window at once. Returning true
        // leaves the decision to the framework window.
        return true;
    case WM_ACTIVATEAPP:
        if (windows)
        {
            bool const onTop = (wParam & 0xFF) != 0;
            windows->SetFloatingWindowsOnTop(onTop);
        }
        return false;
    case WM_SETCURSOR:
        return HandleSetCursor(window, message, wParam, lParam, result);
    // Sent just before a menu opens, the last moment to prepare it.
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        BRWinMenuManagerImp::PrepareMenu(reinterpret_cast<HMENU>(wParam));
        return false;
    case WM_DRAWITEM:
        return HandleDrawItem(window, message, wParam, lParam, result);
    case WM_MEASUREITEM:
        return HandleMeasureItem(window, message, wParam, lParam, result);
    case WM_WINDOWPOSCHANGING:
        HandlePositionChanging(window, message, wParam, lParam, result);
        return false;
    case WM_WINDOWPOSCHANGED:
        HandlePositionChanged(window, message, wParam, lParam, result);
        return false;
    case WM_NOTIFY:
        return HandleNotify(window, message, wParam, lParam, result);
    case WM_KEYDOWN:
    case WM_KEYUP:
        HandleKeyMessage(window, message, wParam, lParam, result);
        return false;
    case WM_COMMAND:
        return HandleCommandMessage(window, message, wParam, lParam, result);
    case WM_HSCROLL:
    case WM_VSCROLL:
        return HandleScroll(window, message, wParam, lParam, result);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return HandleControlColour(window, message, wParam, lParam, result);
    case WM_SIZING:
        return HandleSizing(window, message, wParam, lParam, result);
    case WM_MOVING:
        return HandleMoving(window, message, wParam, lParam, result);
    case WM_ENTERSIZEMOVE:
    {
        // From here until WM_EXITSIZEMOVE, HandleSizing reports size changes and
        // HandlePositionChanged stays quiet, so a drag is not reported twice.
        inSizeMove = true;
        RECT frame{};
        GetNativeWindowRect(frame);
        SaveFrame(frame);
        return false;
    }
    case WM_EXITSIZEMOVE:
        inSizeMove = false;
        return false;
    default:
        // WM_MOUSELEAVE lies outside the range from move to wheel and is tested separately. The
        // messages go on to the default processing in any case.
        if ((message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSELEAVE)
            HandleMouseMessage(window, message, wParam, lParam, result);
        return false;
    }
}

bool BRWinWindowImp::ForwardTo(HWND control, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result)
{
    BRControl* own = OwnControl(control);
    auto* imp = own ? dynamic_cast<BRWinControlImp*>(own->GetImplementation()) : nullptr;
    // Gives false when the handle belongs to no control of this window, or when its implementation
    // declines, so the message then goes on to the default processing.
    return imp && imp->HandleMessage(window, message, wParam, lParam, result);
}

bool BRWinWindowImp::ForwardToControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result)
{
    return ForwardTo(control, nullptr, message, wParam, lParam, result);
}

bool BRWinWindowImp::HandleNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto const* header = reinterpret_cast<NMHDR const*>(lParam);
    if (!header || !header->hwndFrom)
        return false;
    // This window's controls come first. Their answer is final, and the tooltip manager is asked
    // only about handles that are not theirs.
    if (OwnControl(header->hwndFrom))
        return ForwardTo(header->hwndFrom, window, message, wParam, lParam, result);
    // A tooltip control asking for its text.
    BRWinTooltipManager* tooltips = BRSingleton<BRWinTooltipManager>::GetInstance();
    return tooltips->IsTooltipControl(header->hwndFrom) &&
           tooltips->HandleNotify(window, message, wParam, const_cast<NMHDR*>(header), *result);
}

bool BRWinWindowImp::HandleScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ForwardTo(reinterpret_cast<HWND>(lParam), window, message, wParam, lParam, result);
}

bool BRWinWindowImp::HandleControlColour(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result)
{
    return ForwardTo(reinterpret_cast<HWND>(lParam), window, message, wParam, lParam, result);
}

bool BRWinWindowImp::HandleDrawItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // An owner-drawn menu item is drawn by its menu; for a control the structure names the window
    // to forward to.
    if (item && item->CtlType == ODT_MENU)
    {
        // A menu item's data is the implementation of its menu.
        auto* menu = reinterpret_cast<BRWinMenuImp*>(item->itemData);
        if (!menu)
            return false;
        menu->DrawOwnerDrawnItem(*item);
        *result = TRUE;
        return true;
    }
    if (!item)
        return false;
    return ForwardTo(item->hwndItem, window, message, wParam, lParam, result);
}

bool BRWinWindowImp::HandleMeasureItem(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result)
{
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item && item->CtlType == ODT_MENU)
    {
        auto* menu = reinterpret_cast<BRWinMenuImp*>(item->itemData);
        if (!menu)
            return false;
        menu->MeasureOwnerDrawnItem(*item);
        *result = TRUE;
        return true;
    }
    if (!item)
        return false;
    // MEASUREITEMSTRUCT carries no window handle, unlike DRAWITEMSTRUCT, so the control is looked
    // up by the window argument.
    return ForwardTo(window, window, message, wParam, lParam, result);
}

bool BRWinWindowImp::HandleSetCursor(HWND, UINT, WPARAM wParam, LPARAM, LRESULT* result)
{
    BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get();
    // wParam is the window under the cursor. The manager is asked directly, without OwnControl's
    // check that the control belongs to this window.
    BRControl* control =
        manager ? manager->FindControlForNativeWindow(reinterpret_cast<HWND>(wParam)) : nullptr;
    if (!control || !control->HasAutoCursor())
        return false;
    control->DisplayAutoCursor();
    *result = 1;
    return true;
}

// Gives null unless the focus is in a control of this window that is implemented as an edit field.
static BRWinEditTextImp* FocussedEditText(BRWinWindowImp& window)
{
    BRControl* focussed = window.GetFocussedControl();
    return focussed ? dynamic_cast<BRWinEditTextImp*>(focussed->GetImplementation()) : nullptr;
}

bool BRWinWindowImp::HandleCommandMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result)
{
    WORD const code = HIWORD(wParam);
    if (lParam)
    {
        // A non-null lParam marks a notification from a control. The codes let through include
        // STN_CLICKED (0), STN_DBLCLK (1) and CBN_SELCHANGE (1), which static texts and popup
        // lists turn into actions.
        if (code == 0 || code == 1 || code == 2 || code == EN_CHANGE)
            return ForwardTo(reinterpret_cast<HWND>(lParam), window, message, wParam, lParam, result);
        return false;
    }
    // Without a control, 0 stands for a menu choice and 1 for an accelerator key; both carry the
    // command in the low word.
    if (code != 0 && code != 1)
        return false;
    BRMenuManager* menus = BRSingleton<BRMenuManager>::GetInstance();
    // The edit commands act on the field being edited before the menu's own handling.
    BRCommand command;
    // The tests run in order: a field must have the focus, the identifier must map to a command,
    // and the field must accept it. If any of them fails, the menu manager gets the command.
    if (auto* edit = FocussedEditText(*this);
        edit && menus->GetCommandFromID(LOWORD(wParam), command) && edit->HandleEditCommand(command))
        return true;
    menus->HandleCommand(LOWORD(wParam));
    return true;
}

bool BRWinWindowImp::HandleSizing(HWND, UINT, WPARAM, LPARAM lParam, LRESULT* result)
{
    BRWindow* abstraction = GetAbstraction();
    auto* dragged = reinterpret_cast<RECT*>(lParam);
    if (!inSizeMove || !abstraction || !dragged)
        return false;
    BRRect frame{};
    BRRect content{};
    GetStructureBounds(frame);
    GetContentBounds(content);
    // The size limits apply to the content, but Windows drags the frame. The border widths are
    // measured from the present window, taken off the dragged frame before the limits are applied
    // and put back afterwards: with 8 at the left, a dragged left edge of 100 is checked as 108.
    short const insetTop = Short(content.top - frame.top);
    short const insetLeft = Short(content.left - frame.left);
    short const insetBottom = Short(frame.bottom - content.bottom);
    short const insetRight = Short(frame.right - content.right);
    BRRect wanted{dragged->top + insetTop, dragged->left + insetLeft, dragged->bottom - insetBottom,
                  dragged->right - insetRight};
    abstraction->ApplySizeConstraintsToRect(wanted);
    dragged->top = wanted.top - insetTop;
    dragged->left = wanted.left - insetLeft;
    dragged->bottom = wanted.bottom + insetBottom;
    dragged->right = wanted.right + insetRight;
    // Reports how far each edge moved since the last saved frame, in the order top, left, bottom,
    // right. Pulling the right edge out by 12 gives 0, 0, 0, 12.
    abstraction->Resizing(Short(dragged->top - savedFrame.top), Short(dragged->left - savedFrame.left),
                          Short(dragged->bottom - savedFrame.bottom),
                          Short(dragged->right - savedFrame.right));
    // The next step of the drag is measured from here, so each report covers one step and not the
    // whole drag.
    SaveFrame(*dragged);
    *result = TRUE;
    return true;
}

bool BRWinWindowImp::HandleMoving(HWND window, UINT, WPARAM, LPARAM lParam, LRESULT* result)
{
    BRWindow* abstraction = GetAbstraction();
    auto* moving = reinterpret_cast<RECT*>(lParam);
    if (window != nativeWindow || !abstraction || !moving)
        return false;
    // AboutToMove may change the place, but only its left and top are used. Width and height come
    // from the original rectangle, so a move cannot resize the window.
    LONG const width = moving->right - moving->left;
    LONG const height = moving->bottom - moving->top;
    BRRect bounds = RectFrom(*moving);
    abstraction->AboutToMove(bounds);
    *moving = RECT{bounds.left, bounds.top, bounds.left + width, bounds.top + height};
    *result = TRUE;
    return true;
}

bool BRWinWindowImp::HandlePositionChanging(HWND window, UINT, WPARAM, LPARAM lParam, LRESULT*)
{
    auto const* position = reinterpret_cast<WINDOWPOS const*>(lParam);
    if (window != nativeWindow || !position)
        return false;
    // The window still has its old size at this point. Saving it gives HandlePositionChanged the
    // frame to compare with.
    if ((position->flags & SWP_NOSIZE) == 0)
    {
        RECT frame{};
        GetNativeWindowRect(frame);
        SaveFrame(frame);
    }
    // Both coordinates must match, so a window that merely has one edge there is not taken for
    // minimised.
    if (position->x == minimisedPosition && position->y == minimisedPosition)
        Minimised();
    return false;
}

bool BRWinWindowImp::HandlePositionChanged(HWND window, UINT, WPARAM, LPARAM, LRESULT* result)
{
    *result = 0;
    RECT frame{};
    if (minimised)
    {
        // The minimising itself ends here too: the window is restored only once it has left the
        // minimised place, so bindings never run against its empty client area.
        if (IsIconic(window))
            return false;
        Restored();
        // Leaving the minimised place refreshes the baseline and returns without reporting a size
        // change.
        GetNativeWindowRect(frame);
        SaveFrame(frame);
        return false;
    }
    // Reports just the changes that nothing else does: not those of a drag, which HandleSizing
    // reports, nor those made by SetStructureFromContent, and not those of a window whose user
    // data names another object.
    if (reinterpret_cast<BRWinWindowImp*>(GetWindowLongPtrA(window, GWLP_USERDATA)) != this || inSizeMove ||
        adjustingFrame || window != nativeWindow)
        return false;
    GetNativeWindowRect(frame);
    if (frame.top != minimisedPosition && frame.bottom != minimisedPosition)
    {
        // Growing from 300 by 200 to 320 by 200 gives a width change of 20 and a height change of
        // 0, reported at the right edge. A move without a new size reports nothing.
        short const heightChange = Short((frame.bottom - frame.top) - (savedFrame.bottom - savedFrame.top));
        short const widthChange = Short((frame.right - frame.left) - (savedFrame.right - savedFrame.left));
        if ((heightChange != 0 || widthChange != 0) && GetAbstraction())
            GetAbstraction()->Resizing(0, 0, heightChange, widthChange);
    }
    // Must follow the comparison, which needs the old frame.
    SaveFrame(frame);
    return false;
}

bool BRWinWindowImp::HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    BRWindow* abstraction = GetAbstraction();
    if (!abstraction)
        return false;
    BRKeyEvent event;
    BRWCreateKeyEvent(window, message, wParam, lParam, event);
    // Menu shortcuts are left to the menus, so a control or the window does not act on the same
    // key as well.
    if (BRSingleton<BREventManager>::GetInstance()->IsKeyAMenuShortcut(event))
        return false;
    // The focused control gets the key if it belongs to this window; otherwise the window itself
    // does.
    if (BRControl* control = OwnControl(GetFocus()))
        control->HandleKeyEvent(event);
    else
        abstraction->HandleKeyEvent(event);
    return false;
}

bool BRWinWindowImp::HandleMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result)
{
    // Moves and leaves are offered first to the control that owns the message's window. If it
    // takes them, the framework window does not get the event.
    if ((message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) &&
        ForwardTo(window, window, message, wParam, lParam, result))
        return false;
    BRWindow* abstraction = GetAbstraction();
    if (!abstraction)
        return false;
    BRMouseEvent event;
    BRWCreateMouseEvent(window, message, wParam, lParam, event);
    abstraction->HandleMouseEvent(event);
    return false;
}

// Returns true when the key has been used up here. In every other case it returns false, so that
// the key can still reach the focused control.
bool BRWinWindowImp::PreTranslateMessage(MSG* message)
{
    BRWindow* abstraction = GetAbstraction();
    if (!message || !abstraction)
        return false;
    if (message->message == WM_KEYDOWN)
    {
        BRKeyEvent event;
        BRWCreateKeyEvent(message->hwnd, message->message, message->wParam, message->lParam, event);
        if (event.keyCode == kBRTabKey)
        {
            // Tab without modifiers moves the focus forward and with modifier value 1 backward.
            // Any other combination is left to others.
            if (event.modifiers == 0)
            {
                navigator.FocusNext();
                return true;
            }
            if (event.modifiers == 1)
            {
                navigator.FocusPrevious();
                return true;
            }
            return false;
        }
        if (event.keyCode == kBRReturnKey || event.keyCode == kBREscapeKey)
        {
            BRPushButton* button = event.keyCode == kBRReturnKey ? abstraction->GetDefaultButton()
                                                                 : abstraction->GetCancelButton();
            // In a window without a default or cancel button the key passes on, so the focused
            // control can still use it.
            if (!button)
                return false;
            button->FakeClick();
            return true;
        }
        return false;
    }
    // Bit 29 of lParam is set while Alt is held down. Without it, as with F10 pressed alone, the
    // key is not a mnemonic.
    if (message->message == WM_SYSKEYDOWN && (message->lParam & (LPARAM(1) << 29)))
    {
        UINT const character = MapVirtualKeyA(UINT(message->wParam), MAPVK_VK_TO_CHAR);
        // Keys that have no character, such as the arrow keys, map to 0 and cannot be mnemonics.
        if (character == 0)
            return false;
        std::string const key(1, static_cast<char>(character));
        BRPrintMessage("Mnemonic = " + key);
        return navigator.HandleMnemonic(key);
    }
    return false;
}

} // namespace Brumm::details
