#pragma once

// State shared by the user32 families: classes, windows, thread queues and the
// input state. One lock guards all of it; it is never held while a window
// procedure, a timer procedure or an enumeration callback runs, since those
// call back into the API.

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace emu
{

std::mutex& UserLock();
using Guard = std::lock_guard<std::mutex>;

struct WindowClass
{
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtraBytes = 0;
    int windowExtraBytes = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;
    std::string menuNameText;
    ATOM atom = 0;
    bool system = false;
    std::vector<BYTE> extra;
    int windows = 0;
};

struct Window
{
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    // A child's parent, or null for a top-level window; `owner` only for
    // top-level windows.
    HWND parent = nullptr;
    HWND owner = nullptr;
    // Z-order, topmost first.
    std::vector<HWND> children;
    // Both in the parent's client coordinates (the screen for top-level windows).
    RECT frame{};
    RECT client{};
    // Where a minimised or maximised window returns to.
    RECT normal{};
    std::vector<BYTE> extra;
    // What WM_SETFONT gave a standard control (not owned).
    HFONT font = nullptr;
    bool destroying = false;
    bool dead = false;
    bool hasUpdate = false;
    bool erase = false;
    RECT update{};
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HMENU menu = nullptr;
    IUnknown* dropTarget = nullptr;
    // State of the standard control a system class keeps for the window.
    std::shared_ptr<void> controlData;
    // A top-level window's pixels (emu::Surface), made when first drawn into.
    std::shared_ptr<void> surface;
    // The window's pixel format (0: none yet) and what OpenGL renders it into.
    int pixelFormat = 0;
    std::shared_ptr<std::vector<uint32_t>> glBuffer;
};

using WindowPtr = std::shared_ptr<Window>;

// A cross-thread SendMessageA waiting for the owner of its window.
struct SentMessage
{
    DWORD sender = 0;
    MSG msg{};
    LRESULT result = 0;
    bool done = false;
};

struct Timer
{
    HWND window = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    ULONGLONG due = 0;
};

struct MouseTracking
{
    HWND window = nullptr;
    DWORD flags = 0;
    DWORD hoverTime = 0;
    ULONGLONG hoverDue = 0;
    POINT hoverOrigin{};
};

struct Queue
{
    DWORD thread = 0;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    bool quit = false;
    int quitCode = 0;
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    MouseTracking tracking;
    MSG last{};
    int inSend = 0;
    int oleInitialised = 0;
    std::condition_variable wake;
};

using QueuePtr = std::shared_ptr<Queue>;

// All with the lock held.
WindowPtr FindWindowObject(HWND handle);
// As FindWindowObject; sets ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr CheckWindow(HWND handle);
// As CheckWindow, for a window of the calling thread; ERROR_ACCESS_DENIED
// for a window of another.
WindowPtr CheckOwnWindow(HWND handle);
QueuePtr OwnQueue();
QueuePtr QueueOf(DWORD thread);
DWORD CurrentThread();
std::vector<HWND>& TopLevelWindows();
std::vector<HWND>& SiblingsOf(Window const& window);
void WakeQueue(Queue& queue);
void WakeAllQueues();
std::vector<DWORD> QueueThreads();
HWND GetForegroundWindowLocked();
POINT ClientOriginOnScreen(Window const& window);
POINT FrameOriginOnScreen(Window const& window);
bool IsVisibleChain(Window const& window);
HWND TopLevelOf(HWND handle);
void FreeWindowLocked(Window& window);
void KillTimersOfWindow(HWND window);

// Class lookup for window creation: the class object, or null.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name);
void RegisterSystemClasses();
ATOM RegisterSystemClass(WNDCLASSEXA const& wc);
// WM_SETFONT and WM_GETFONT as every standard control answers them; false for other messages.
bool HandleControlFont(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
LRESULT CALLBACK ButtonProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
void ResetClasses();

// The screen, its work area and the desktop window, which has no thread.
RECT ScreenRect();
RECT WorkArea();
HWND DesktopHandle();
bool IsDesktop(HWND handle);
// Puts a top-level window at the top of its band (topmost or not).
void InsertTopLevel(std::vector<HWND>& list, Window const& window);

// Frame thickness on each side of a window with these styles.
RECT FrameInsets(DWORD style, DWORD exStyle, bool menu);
// The default WM_NCCALCSIZE: the client area inside a frame rectangle.
void DefaultClientRect(HWND window, RECT& rect);
// Invalidates a window and its descendants (after it shows or resizes).
void InvalidateTree(HWND window);
// A WM_PAINT for a window of the queue's thread that needs painting.
bool TakePaintMessage(Queue const& queue, HWND filter, MSG& msg);
// The deepest visible window under a screen point.
HWND WindowAtLocked(POINT screen);
// True when `window` is `filter` or one of its descendants.
bool MatchesFilter(HWND window, HWND filter);
// Where a top-level window goes when minimised, and its size there.
inline constexpr int minimisedPosition = -32000;

// SWP_ flags that only the platform sets, in WINDOWPOS records it sends.
inline constexpr UINT swpNoClientSize = 0x0800;
inline constexpr UINT swpNoClientMove = 0x1000;

// Clock of the emulation, in milliseconds.
ULONGLONG Now();
// Earliest due time of the thread's timers and hover tracking, or 0.
ULONGLONG NextDue(Queue const& queue);
void AdvanceClockTo(ULONGLONG when);
// The timer message due for the filter, if any; re-arms the timer.
bool TakeTimerMessage(Queue& queue, HWND filter, UINT low, UINT high, bool remove, MSG& msg);
bool IsTimerProc(Queue const& queue, HWND window, UINT_PTR id, LPARAM proc);
void CheckHover(Queue& queue);

// The cursor position and the button and key bits of mouse messages.
POINT CursorLocked();
// Input: synchronous key state updated as input messages are retrieved.
void NoteInputRetrieved(MSG const& msg);
void ResetInput();
void ResetDeadKeys();
bool IsExtendedKey(UINT vk);
// Posts WM_MOUSELEAVE and restarts hover timing as the mouse moves.
void TrackMouseMoveLocked(Queue& queue, POINT screen);
// Puts a message into a thread's queue (posted or input).
bool PostLocked(Queue& queue, MSG msg, bool input);
// Follows a mouse button press taken from the queue: WM_MOUSEACTIVATE,
// activation and WM_SETCURSOR. False when the press is to be dropped.
bool MouseRetrieved(MSG const& msg);

// Calls a window's procedure, without the lock.
LRESULT CallProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Sends a message (SendMessageA without the broadcast).
LRESULT Send(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Activation, focus and capture after windows vanish or hide.
void WindowHidden(HWND window);
void ResetFocus();
void ActivateWindow(HWND window, WORD how);
// Queues the drop target's release; FlushReleases makes it, outside the lock.
void ReleaseDropTarget(Window& window);
void FlushReleases();

void ResetUser();
void ResetMonitorsLocked();
void ResetTimers();
void ResetBeeps();

} // namespace emu
