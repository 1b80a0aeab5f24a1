#include "emulation/win32/src/emuControls.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <mutex>

// The standard control classes. Until their full behaviour is built they are
// plain windows, except the button, which clicks.

namespace
{

struct ButtonState
{
    bool pushed = false;
    WPARAM check = BST_UNCHECKED;
};

std::shared_ptr<ButtonState> StateOf(HWND handle)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr window = emu::FindWindowObject(handle);
    if (!window)
    {
        return nullptr;
    }
    if (!window->controlData)
    {
        window->controlData = std::make_shared<ButtonState>();
    }
    return std::static_pointer_cast<ButtonState>(window->controlData);
}

void Clicked(HWND handle, ButtonState& state)
{
    DWORD const type = DWORD(GetWindowLongA(handle, GWL_STYLE)) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX)
    {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    }
    else if (type == BS_AUTO3STATE)
    {
        state.check = (state.check + 1) % 3;
    }
    else if (type == BS_AUTORADIOBUTTON)
    {
        state.check = BST_CHECKED;
    }
    if (HWND parent = GetParent(handle))
    {
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(handle), BN_CLICKED),
                     reinterpret_cast<LPARAM>(handle));
    }
}

LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT fontResult = 0;
    if (emu::HandleControlFont(hWnd, msg, wParam, lParam, fontResult))
    {
        return fontResult;
    }
    std::shared_ptr<ButtonState> state = StateOf(hWnd);
    if (!state)
    {
        return 0;
    }
    switch (msg)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        state->pushed = true;
        SetCapture(hWnd);
        return 0;
    case WM_LBUTTONUP:
    {
        bool const wasPushed = state->pushed;
        state->pushed = false;
        if (GetCapture() == hWnd)
        {
            ReleaseCapture();
        }
        RECT client{};
        GetClientRect(hWnd, &client);
        POINT const at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (wasPushed && PtInRect(&client, at))
        {
            Clicked(hWnd, *state);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        state->pushed = false;
        return 0;
    case BM_CLICK:
        SendMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(hWnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETCHECK:
        return LRESULT(state->check);
    case BM_SETCHECK:
        state->check = wParam;
        return 0;
    case BM_GETSTATE:
        return LRESULT(state->check | (state->pushed ? BST_PUSHED : 0) |
                       (GetFocus() == hWnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
        state->pushed = wParam != 0;
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK PlainControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT fontResult = 0;
    if (emu::HandleControlFont(hWnd, msg, wParam, lParam, fontResult))
    {
        return fontResult;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

struct SystemClass
{
    char const* name;
    UINT style;
    LPCSTR cursor;
    WNDPROC proc;
};

} // namespace

void emu::RegisterSystemClasses()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       UINT const control = CS_DBLCLKS | CS_PARENTDC;
                       UINT const common = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
                       SystemClass const table[] = {
                           {"BUTTON", control | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, ButtonProc},
                           {"EDIT", control, IDC_IBEAM, PlainControlProc},
                           {"STATIC", control, IDC_ARROW, emu::StaticProc},
                           {"COMBOBOX", control | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, emu::ComboBoxProc},
                           {"ListBox", control, IDC_ARROW, PlainControlProc},
                           {"SCROLLBAR", control | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, emu::ScrollBarProc},
                           {"MDICLIENT", 0, IDC_ARROW, emu::MdiClientProc},
                           {"#32770", CS_SAVEBITS | CS_DBLCLKS, IDC_ARROW, PlainControlProc},
                           {"msctls_trackbar32", common, IDC_ARROW, emu::TrackbarProc},
                           {"msctls_progress32", common, IDC_ARROW, emu::ProgressProc},
                           {"SysTabControl32", common, IDC_ARROW, emu::TabControlProc},
                           {"SysTreeView32", common, IDC_ARROW, PlainControlProc},
                           {"SysListView32", common, IDC_ARROW, PlainControlProc},
                           {"tooltips_class32", common | CS_SAVEBITS, IDC_ARROW, emu::TooltipProc},
                       };
                       for (SystemClass const& entry : table)
                       {
                           WNDCLASSEXA wc{};
                           wc.cbSize = sizeof(wc);
                           wc.style = entry.style;
                           wc.lpfnWndProc = entry.proc;
                           wc.hCursor = LoadCursorA(nullptr, entry.cursor);
                           wc.lpszClassName = entry.name;
                           RegisterSystemClass(wc);
                       }
                   });
}
