#pragma once

// Test interface of the emulated Win32 layer: scripted dialog answers, injected
// failures, a replaceable processor topology, input, the clock and the window
// tree. Not part of the platform.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

struct EmuMessageBox
{
    std::string caption;
    std::string text;
    UINT type;
    int answer;
};

// Queues the answer of the next message box. A box without a matching button,
// or with no answer queued, returns its default button (what Enter would give).
void emuSetMessageBoxAnswer(int answer);
// The boxes shown since the last call, oldest first; empties the record.
std::vector<EmuMessageBox> emuTakeMessageBoxes();

struct EmuPopupMenu
{
    HMENU menu;
    int x;
    int y;
    UINT flags;
    // 0 when the menu was dismissed.
    UINT chosen;
};

// Queues the command the user picks from the next pop-up menu (0 dismisses it). A command that is no
// enabled item of the menu, or no answer queued, dismisses the menu.
void emuQueuePopupMenuAnswer(UINT command);
// The pop-up menus tracked since the last call, oldest first; empties the record.
std::vector<EmuPopupMenu> emuTakePopupMenus();

// Makes every call of the named API function fail with the given error code
// until it is cleared with the code 0.
void emuSetFailure(char const* function, DWORD error);

// Hides a kernel32 or user32 export from GetProcAddress, as on a system that
// lacks it.
void emuSetExportHidden(char const* function, bool hidden);

// Reads processor topology from another folder laid out like
// /sys/devices/system/cpu (its NUMA nodes in the sibling folder "node");
// nullptr restores the real one.
void emuSetCpuSysfsRoot(char const* path);

// The loader's own text for the last failed LoadLibraryA on this thread.
std::string emuLastLoaderMessage();

// What GetCommandLineA answers; nullptr restores the process's own line.
void emuSetCommandLine(char const* line);
// What GetModuleFileNameA answers for the program (a platform path, either
// separator); nullptr restores the program's own file.
void emuSetModuleFileName(char const* path);
// The version GetVersionExA reports (6.1 build 7601 unless set).
void emuSetWindowsVersion(DWORD major, DWORD minor, DWORD build);

// The clock of timers, GetTickCount and message times. It only moves when a
// test moves it, or when a thread waits for messages with nothing but timers
// ahead: the clock then jumps to the next one.
void emuAdvanceTime(DWORD milliseconds);

enum class EmuMouse
{
    Move,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,
};

// Input, as a user would give it. A mouse event happens at a point in the
// window's client area (or on the screen, for no window) and goes to the
// window capturing the mouse or else the one under the point; a wheel turn
// goes to the focus. Keys go to the focus window of the foreground window's
// thread. Each ends in that thread's queue; false when no window takes it.
bool emuInjectMouse(HWND window, int x, int y, EmuMouse action, int wheelDelta = 0);
bool emuInjectKey(UINT virtualKey, bool down);
// Puts any message into a window's input queue, as if it came from a device.
bool emuInjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes a key dead on the keyboard layout, leaving `accent`; 0 undoes it.
void emuSetDeadKey(UINT virtualKey, char accent);

// A user drags a window's frame at `edge` (WMSZ_...) or its caption by
// (dx, dy) in `steps` steps: WM_ENTERSIZEMOVE, then per step WM_SIZING or
// WM_MOVING and the move itself, then WM_EXITSIZEMOVE.
bool emuDragWindowFrame(HWND window, UINT edge, int dx, int dy, int steps = 1);
bool emuDragWindowCaption(HWND window, int dx, int dy, int steps = 1);

// Another program comes to the front: the active window is deactivated, the
// application hears WM_ACTIVATEAPP and any mouse capture ends.
void emuActivateOtherProgram();

// Every window, top-level windows in z-order with their children indented
// below them: handle, class, title, styles, geometry and state, one a line.
std::string emuDumpWindows();

// A window's client area as drawn, rows from the top, pixels 0xAARRGGBB as
// GDI left them (GDI writes no alpha). Children draw into their top-level
// window's pixels, so a grab shows them where they lie.
struct EmuImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
EmuImage emuGrabWindow(HWND window);

// The monitors, the first one primary; until set, one 1920x1080 screen with a
// task bar. Setting them makes new monitor handles.
struct EmuMonitor
{
    RECT bounds;
    RECT work;
};
void emuSetMonitors(std::vector<EmuMonitor> const& monitors);

// The drop target registered for a window, or nullptr.
struct IDropTarget;
IDropTarget* emuDropTargetOf(HWND window);
// A CF_HDROP block naming the paths in order, as the shell drops files
// (ANSI names); the caller owns it.
HGLOBAL emuMakeDropFiles(std::vector<std::string> const& paths);

// The MessageBeep calls since the last call, oldest first; empties the record.
std::vector<UINT> emuTakeBeeps();

// Gives the program an icon resource of that name: LoadIconA finds it with
// any instance handle.
void emuAddIconResource(char const* name);

// What ShellExecuteA was asked to open since the last call, oldest first;
// empties the record. Null arguments are empty texts.
struct EmuShellExecute
{
    HWND owner;
    std::string operation;
    std::string file;
    std::string parameters;
    std::string directory;
    int show;
};
std::vector<EmuShellExecute> emuTakeShellExecutes();

// The answers of the next open, save and folder dialogs, oldest first: a
// platform path, or nullptr for a user who cancels. A dialog with nothing
// queued is refused (it answers as cancelled) and says so on standard error.
void emuQueueFileDialogAnswer(char const* path);
// The dialogs shown since the last call, oldest first; empties the record.
// The filter keeps its zero bytes, up to and including the empty item.
struct EmuFileDialog
{
    std::string kind; // "open", "save" or "folder"
    HWND owner;
    std::string title;
    std::string filter;
    std::string initialFile;
    std::string defaultExtension;
    DWORD flags;
};
std::vector<EmuFileDialog> emuTakeFileDialogs();

// The user's answer to the next colour dialog: the custom colour boxes edited
// (index 0 to 15, new colour) whatever the outcome, then the colour accepted
// or the dialog cancelled.
struct EmuColourDialogAnswer
{
    bool accepted = false;
    COLORREF colour = 0;
    std::vector<std::pair<int, COLORREF>> customEdits;
};
void emuQueueColourDialogAnswer(EmuColourDialogAnswer const& answer);
// The colour dialogs shown since the last call, oldest first; empties the
// record. The custom colours are those the dialog opened with; `ownerEnabled`
// is the owner's state once the hook had seen WM_INITDIALOG.
struct EmuColourDialog
{
    HWND owner;
    COLORREF initial;
    DWORD flags;
    std::vector<COLORREF> customColours;
    bool hooked;
    bool ownerEnabled;
};
std::vector<EmuColourDialog> emuTakeColourDialogs();

// Another program holds the clipboard open: OpenClipboard fails until released.
void emuHoldClipboardElsewhere(bool held);

// The next step of the user's drag: the mouse at a client point of a window
// with the keys and buttons of `keyState` (MK_LBUTTON held while dragging),
// or Escape pressed. DoDragDrop takes the steps in order.
void emuQueueDragStep(HWND window, int x, int y, DWORD keyState, bool escape = false);

// Clears every hook above: answers, records, failures, hidden exports,
// topology, and every window, class, queue, timer and input state.
void emuResetHooks();
