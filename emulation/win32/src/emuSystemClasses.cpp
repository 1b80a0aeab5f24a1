/*
 * Registers the standard control classes and gives controls a shared way to store their font.
 * RegisterSystemClasses goes through a table once per process and ties each class name to its
 * window procedure. PlainControlProc serves the classes that need just the font messages and
 * default handling.
 */
#include "emulation/win32/src/emuControls.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <mutex>

// The standard control classes. Those whose behaviour is not built yet are
// plain windows that keep their font.

// Every standard control keeps the font it is given, as the platform's do.
bool emu::HandleControlFont(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // False means the message was not a font message and the caller must handle it; otherwise
    // result holds the answer.
    if (msg != WM_SETFONT && msg != WM_GETFONT)
    {
        return false;
    }
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(hWnd);
        // A window that no longer exists still counts as handled, with a result of 0.
        if (!window)
        {
            result = 0;
            return true;
        }
        if (msg == WM_GETFONT)
        {
            result = reinterpret_cast<LRESULT>(window->font);
            return true;
        }
        // Only the handle is stored, so the font has to outlive its use by the control.
        window->font = reinterpret_cast<HFONT>(wParam);
    }
    // The low word of lParam is WM_SETFONT's redraw flag. The lock's block has ended by now, so
    // the repaint request is made without holding it.
    if (LOWORD(lParam))
    {
        InvalidateRect(hWnd, nullptr, TRUE);
    }
    result = 0;
    return true;
}

namespace
{

LRESULT CALLBACK PlainControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT fontResult = 0;
    if (emu::HandleControlFont(hWnd, msg, wParam, lParam, fontResult))
    {
        return fontResult;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// One row of the registration table: the class name, its CS_ style, the standard cursor and the
// procedure.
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
    // Later calls do nothing, and a thread arriving during the first call waits until the whole
    // table is registered.
    std::call_once(once,
                   []
                   {
                       UINT const control = CS_DBLCLKS | CS_PARENTDC;
                       // CS_GLOBALCLASS makes a class usable from any module, and the two redraw
                       // styles repaint the whole control when its size changes.
                       UINT const common = CS_DBLCLKS | CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
                       SystemClass const table[] = {
                           {"BUTTON", control | CS_HREDRAW | CS_VREDRAW, IDC_ARROW, emu::ButtonProc},
                           {"EDIT", control, IDC_IBEAM, emu::EditProc},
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
                           // Zeroed first, so fields not set below, such as the icon and
                           // background brush, are null.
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
