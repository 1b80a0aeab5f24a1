/*
 * Declares the window-manager side of the Win32 API in its ANSI form: message numbers, style bits,
 * structures and function prototypes. A program registers a class that names a WNDPROC, creates
 * windows of that class, then loops over GetMessageA, TranslateMessage and DispatchMessageA.
 * Dispatching calls the WNDPROC, which hands what it does not treat itself to DefWindowProcA. Many
 * constants mean something only beside one function or message, so equal numbers in different
 * groups do not conflict. Values and field order are a binary contract with programs built for
 * Windows and must not be renumbered or reordered.
 */
#pragma once

#include <windef.h>

#ifdef __cplusplus
// C linkage keeps the exported names unmangled, so C and C++ callers resolve to the same
// functions.
extern "C"
{
#endif

// The button set is a number in the low four bits, not a set of flags: 3 is MB_YESNOCANCEL, not
// MB_OKCANCEL joined with MB_ABORTRETRYIGNORE. Mask with MB_TYPEMASK and compare for equality.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L

// Icons are also numbered, in the second hex digit. MB_ICONEXCLAMATION (0x30) contains the bits of
// both MB_ICONHAND and MB_ICONQUESTION, so a plain bit test would match the wrong icon.
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK

// Shifting the masked value right by eight gives a zero-based button index: MB_DEFBUTTON3 is
// 0x200, which becomes 2.
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L

// Zero, so application modality is what a caller gets by naming no mode; it cannot be detected
// with a bit test.
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// These split a style into its independent fields. For 0x134 the type is 4 (MB_YESNO), the icon
// 0x30 (MB_ICONWARNING) and the default 0x100 (the second button). MB_SETFOREGROUND and MB_TOPMOST
// lie above all five masks and are tested on their own.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

// Results of MessageBoxA start at 1, which leaves 0 free to report that no box could be shown.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

    int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
    BOOL WINAPI MessageBeep(UINT uType);

    typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
    typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
    // Returning FALSE from this callback ends the enumeration early; a callback that forgets to
    // return TRUE sees just one window.
    typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

// Carries a 16-bit number inside a string pointer, so the result must not be read as text. The
// WORD cast drops higher bits: 70000 would become 4464.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
// True when nothing is set above the low 16 bits, which is how a callee tells a number from a real
// string. A null pointer passes this test too.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
// Packs a class atom the same way, so the value from RegisterClassA can stand where a class name
// is expected.
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))

// Going through DWORD keeps the upper half of a 64-bit parameter zero. A high word of 0x8000 with
// a low word of 0 gives 0x80000000, with no sign extension. Signed coordinates therefore need each
// 16-bit half cast to short when they are unpacked.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The short cast restores the sign: a high word of 0xFF88 gives -120, one notch of WHEEL_DELTA
// backwards. Finer wheels may report smaller steps, so receivers should add them up.
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))
#define GET_KEYSTATE_WPARAM(wParam) (LOWORD(wParam))
#define WHEEL_DELTA 120

// The smallest int, far outside real coordinates, so it can serve as a marker in the position and
// size arguments of window creation.
#define CW_USEDEFAULT ((int)0x80000000)

// The same null value as HWND_TOP. The parameter decides the meaning: screen coordinates for
// MapWindowPoints, the front of the stacking order for SetWindowPos.
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// The LONG_PTR cast widens the negative number to pointer size first, so all bits of the upper
// half are set and comparisons hold on 64-bit builds.
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)
#define HWND_BROADCAST ((HWND)0xffff)

// Window messages.
#define WM_NULL 0x0000
// Numbers do not follow delivery order: WM_NCCREATE (0x0081) reaches a new window before this
// message. Returning -1 here makes the creation fail.
#define WM_CREATE 0x0001
// Sent while the children still exist. WM_NCDESTROY comes after it and is the place to free data
// kept for the window.
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
// Generated while part of the window is invalid rather than stored like a posted message. A
// handler that neither calls BeginPaint nor validates the area will be asked to paint again and
// again.
#define WM_PAINT 0x000F
// A request, not a fact: a window procedure can swallow it to stay open, while default handling
// destroys the window.
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// Ends the message loop by making GetMessageA return 0; it belongs to the thread and is not
// dispatched to a window procedure.
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
// Same number as WM_WININICHANGE, so a switch can hold a case for one of the two names but not
// both.
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
// The reply is one of the HT codes below, and it steers which non-client mouse messages and sizing
// actions follow.
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_SYNCPAINT 0x0088
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
// First and last names exist for the filter arguments of GetMessageA and PeekMessageA. This one
// equals WM_KEYDOWN, so the two cannot both be case labels in one switch.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
// Comes from TranslateMessage, which turns a key press into a character; a loop without that call
// delivers key messages but no characters.
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0109
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// The position in lParam is in screen coordinates here, while button and move messages use the
// client area of the receiving window.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_NEXTMENU 0x0213
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_MOUSEHOVER 0x02A1
// Arrives only after a TME_LEAVE request through TrackMouseEvent, and each request is good for one
// message, so it must be renewed when the mouse returns.
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_THEMECHANGED 0x031A
// Numbers from here up to 0x7FFF are private to a window class and can mean different things to
// different classes. Messages shared across one application start at WM_APP.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER plus WS_DLGFRAME. A caption is present only if both are set, so compare the
// masked style with WS_CAPTION instead of testing for nonzero.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. On a window with a caption
// the bit means a title button; on a dialog control it governs keyboard grouping.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// The combined value is 0x00CF0000. WS_VISIBLE is not part of it, so the window stays hidden until
// it is shown.
#define WS_OVERLAPPEDWINDOW                                                                                  \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
// Zero-valued names such as this one spell out the default and have no bit to test; their
// opposites carry the bit.
#define WS_EX_LEFT 0x00000000L
#define WS_EX_RTLREADING 0x00002000L
#define WS_EX_LTRREADING 0x00000000L
#define WS_EX_LEFTSCROLLBAR 0x00004000L
#define WS_EX_RIGHTSCROLLBAR 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOINHERITLAYOUT 0x00100000L
#define WS_EX_LAYOUTRTL 0x00400000L
#define WS_EX_COMPOSITED 0x02000000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles.
#define CS_VREDRAW 0x0001
// CS_HREDRAW and CS_VREDRAW invalidate the whole client area when its width or height changes.
// Without them only newly exposed parts are repainted.
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000
#define CS_DROPSHADOW 0x00020000

// Window and class value indices; the 32-bit forms of the pointer-sized
// slots do not exist on 64-bit Windows, so neither do they here.
#define GWL_STYLE (-16)
// The named slots are negative so that indices from 0 up stay free as byte offsets into the extra
// bytes reserved by cbWndExtra.
#define GWL_EXSTYLE (-20)
// Holds a pointer, so it goes through the LongPtr functions. Code that replaces the procedure must
// keep the returned old value and forward to it with CallWindowProcA.
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_USERDATA (-21)
#define GWLP_ID (-12)

// The prefix tells the width of the class value: GCL for 32 bits, GCW for 16 and GCLP for pointer
// size. The last kind needs GetClassLongPtrA.
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCLP_WNDPROC (-24)
#define GCLP_HICONSM (-34)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
// The variants with NOACTIVATE, NOACTIVE or NA in their name leave the active window as it is; the
// plain ones may move activation.
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11

// The NO flags switch a change off, so passing 0 moves, resizes, restacks and activates the window
// at once. To have only the frame recalculated, join NOSIZE, NOMOVE, NOZORDER and FRAMECHANGED,
// which is 0x27; add NOACTIVATE to leave activation alone.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
// Next means further back in the stacking order, and GW_HWNDPREV means nearer the front.
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6

#define GA_PARENT 1
#define GA_ROOT 2
// Follows owner links as well as parent links, so a dialog leads back to the main window that owns
// it, where GA_ROOT stops at the dialog.
#define GA_ROOTOWNER 3

#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// Corners are sums of their edges: WMSZ_TOP 3 plus WMSZ_LEFT 1 is WMSZ_TOPLEFT 4. They are not
// bits, since 3 means the top edge and not left with right.
#define WMSZ_LEFT 1
#define WMSZ_RIGHT 2
#define WMSZ_TOP 3
#define WMSZ_TOPLEFT 4
#define WMSZ_TOPRIGHT 5
#define WMSZ_BOTTOM 6
#define WMSZ_BOTTOMLEFT 7
#define WMSZ_BOTTOMRIGHT 8

#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

#define HTERROR (-2)
// Makes the hit test carry on with a window underneath in the same thread. Codes can be negative,
// so keep them in a signed type.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The eight sizing codes from 10 to 17 run in the same order as WMSZ_LEFT to WMSZ_BOTTOMRIGHT, so
// subtracting 9 converts them: HTBOTTOMRIGHT 17 becomes 8.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20

// The answers to WM_MOUSEACTIVATE. The names ending in EAT also discard the click, so the window
// does not see the press that activated it.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// The low four bits of wParam in WM_SYSCOMMAND may carry extra detail. Mask with 0xFFF0 before
// comparing: 0xF012 then matches SC_MOVE, 0xF010.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120

#define ICON_SMALL 0
#define ICON_BIG 1

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
// Works out to 0x3F. QS_ALLINPUT adds QS_SENDMESSAGE for 0x7F, so only that one also covers
// messages sent from other threads.
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE)

// Periods are in milliseconds, so the range runs from 10 ms to just under 25 days.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
// Joined with the flag of the request to be withdrawn, as in TME_CANCEL with TME_LEAVE, instead of
// being used alone.
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

// Most flags here have an opposite, such as RDW_VALIDATE for this one and RDW_NOERASE for
// RDW_ERASE. Naming neither of a pair leaves that aspect unchanged.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// Buttons.
#define BS_PUSHBUTTON 0x00000000L
// Button kinds are numbers within BS_TYPEMASK: 3 is BS_AUTOCHECKBOX, not a default push button
// joined with a check box. The AUTO kinds change their own check state on a click; the others
// leave that to the parent.
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_PUSHBOX 0x0000000AL
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL

#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5

// The low two bits hold one of three check states, and BST_PUSHED and BST_FOCUS are flags above
// them. A state of 0x000D means checked, pushed and focused.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Notification codes travel in the high word of wParam in WM_COMMAND, with the control id in the
// low word. A menu choice also has 0 there, but its lParam is 0 where a control passes its window
// handle.
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5

// Virtual keys.
#define VK_LBUTTON 0x01
// Letter and digit keys have no names in this list because their codes equal the ASCII characters
// 'A' to 'Z' and '0' to '9'.
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The keypad digits are consecutive, so subtracting VK_NUMPAD0 yields the digit: 0x67 gives 7.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function keys are consecutive too: key n is VK_F1 + n - 1, so F12 is 0x70 + 11 = 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key messages report the general VK_SHIFT, VK_CONTROL and VK_MENU; these left and right codes are
// for asking about key state.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The character on the OEM keys depends on the keyboard layout, so text input should rely on
// WM_CHAR and not on these codes.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2
#define MAPVK_VSC_TO_VK_EX 3

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEPRESENT 19
#define SM_MOUSEWHEELPRESENT 75
// The left edge of the area spanning all monitors. It is negative when a monitor sits left of the
// primary one, so valid screen positions are not always positive.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

// A predefined cursor is loaded by passing a null instance together with this number.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)

// The same number as IDC_ARROW. LoadIconA and LoadCursorA look in separate sets, so the function
// called decides which picture is meant.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ERROR IDI_HAND
#define IDI_INFORMATION IDI_ASTERISK

#define SS_ICON 0x00000003L
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171

// Index 0 is a real colour. For that reason a class background given as a colour is written as the
// index plus one; otherwise this entry would look like a null brush.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_HOTLIGHT 26
#define COLOR_GRADIENTACTIVECAPTION 27
#define COLOR_GRADIENTINACTIVECAPTION 28
#define COLOR_MENUHILIGHT 29
#define COLOR_MENUBAR 30
#define COLOR_DESKTOP COLOR_BACKGROUND
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
#define COLOR_3DHILIGHT COLOR_BTNHIGHLIGHT
#define COLOR_BTNHILIGHT COLOR_BTNHIGHLIGHT

    typedef struct tagMSG
    {
        // Null for a message posted to the thread and not to a window; DispatchMessageA has no
        // procedure to call then, so the loop must handle such messages itself.
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        DWORD time;
        POINT pt;
    } MSG, *PMSG, *LPMSG;

    typedef struct tagWNDCLASSA
    {
        UINT style;
        WNDPROC lpfnWndProc;
        // Extra bytes shared by the class, while cbWndExtra reserves bytes separately for each
        // window.
        int cbClsExtra;
        int cbWndExtra;
        HINSTANCE hInstance;
        HICON hIcon;
        HCURSOR hCursor;
        HBRUSH hbrBackground;
        LPCSTR lpszMenuName;
        LPCSTR lpszClassName;
    } WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;

    typedef struct tagWNDCLASSEXA
    {
        // Set to sizeof(WNDCLASSEXA) before registering, as it is how the callee recognises the
        // layout. Apart from this field and hIconSm the structure repeats WNDCLASSA.
        UINT cbSize;
        UINT style;
        WNDPROC lpfnWndProc;
        int cbClsExtra;
        int cbWndExtra;
        HINSTANCE hInstance;
        HICON hIcon;
        HCURSOR hCursor;
        HBRUSH hbrBackground;
        LPCSTR lpszMenuName;
        LPCSTR lpszClassName;
        HICON hIconSm;
    } WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

    typedef struct tagCREATESTRUCTA
    {
        // The lpParam given to CreateWindowExA. WM_NCCREATE and WM_CREATE pass this structure in
        // lParam, which lets a procedure pick up its object pointer and store it in GWLP_USERDATA.
        LPVOID lpCreateParams;
        HINSTANCE hInstance;
        HMENU hMenu;
        HWND hwndParent;
        // Height comes before width and y before x, the reverse of the argument order of
        // CreateWindowExA, so fill this structure by field name.
        int cy;
        int cx;
        int y;
        int x;
        LONG style;
        LPCSTR lpszName;
        LPCSTR lpszClass;
        DWORD dwExStyle;
    } CREATESTRUCTA, *LPCREATESTRUCTA;

    // During WM_WINDOWPOSCHANGING the receiver may edit these fields to alter the move. In
    // WM_WINDOWPOSCHANGED they report what was done.
    typedef struct tagWINDOWPOS
    {
        HWND hwnd;
        HWND hwndInsertAfter;
        int x;
        int y;
        int cx;
        int cy;
        UINT flags;
    } WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

    typedef struct tagNCCALCSIZE_PARAMS
    {
        // On entry these are the proposed window rectangle, the old window rectangle and the old
        // client rectangle. The procedure overwrites the first with the new client rectangle.
        RECT rgrc[3];
        PWINDOWPOS lppos;
    } NCCALCSIZE_PARAMS, *LPNCCALCSIZE_PARAMS;

    typedef struct tagMINMAXINFO
    {
        POINT ptReserved;
        POINT ptMaxSize;
        POINT ptMaxPosition;
        POINT ptMinTrackSize;
        POINT ptMaxTrackSize;
    } MINMAXINFO, *PMINMAXINFO, *LPMINMAXINFO;

    typedef struct tagSTYLESTRUCT
    {
        DWORD styleOld;
        DWORD styleNew;
    } STYLESTRUCT, *LPSTYLESTRUCT;

    typedef struct tagTRACKMOUSEEVENT
    {
        DWORD cbSize;
        DWORD dwFlags;
        HWND hwndTrack;
        DWORD dwHoverTime;
    } TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

    typedef struct tagWINDOWPLACEMENT
    {
        // Set to sizeof(WINDOWPLACEMENT) before either placement call.
        UINT length;
        UINT flags;
        UINT showCmd;
        POINT ptMinPosition;
        POINT ptMaxPosition;
        RECT rcNormalPosition;
    } WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;

    // Stands first in the larger notification structures, so the lParam of WM_NOTIFY can be read
    // as NMHDR and cast further once code is known.
    typedef struct tagNMHDR
    {
        HWND hwndFrom;
        UINT_PTR idFrom;
        UINT code;
    } NMHDR, *LPNMHDR;

    // Rectangles.
    BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
    BOOL WINAPI SetRectEmpty(LPRECT lprc);
    BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
    // Grows the rectangle on both sides, so the width changes by twice dx: 10 to 20 with dx 2
    // becomes 8 to 22. Negative amounts shrink it.
    BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy);
    BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy);
    BOOL WINAPI IsRectEmpty(const RECT* lprc);
    BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2);
    // Left and top count as inside, right and bottom do not: a rectangle from 0 to 10 contains 9
    // but not 10.
    BOOL WINAPI PtInRect(const RECT* lprc, POINT pt);
    BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
    BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

    // Classes.
    ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
    ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpWndClass);
    BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);
    BOOL WINAPI GetClassInfoA(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASSA lpWndClass);
    BOOL WINAPI GetClassInfoExA(HINSTANCE hInstance, LPCSTR lpszClass, LPWNDCLASSEXA lpwcx);
    int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount);
    DWORD WINAPI GetClassLongA(HWND hWnd, int nIndex);
    ULONG_PTR WINAPI GetClassLongPtrA(HWND hWnd, int nIndex);
    // Changes the class, so it affects every window made from it; SetWindowLongPtrA is the call
    // for a single window.
    ULONG_PTR WINAPI SetClassLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

    // Windows.
    HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                                int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                                HINSTANCE hInstance, LPVOID lpParam);
// Supplies 0 as the extended style. Each argument is expanded once, so expressions with side
// effects are evaluated a single time.
#define CreateWindowA(className, windowName, style, x, y, width, height, parent, menu, instance, param)      \
    CreateWindowExA(0L, className, windowName, style, x, y, width, height, parent, menu, instance, param)
    BOOL WINAPI DestroyWindow(HWND hWnd);
    BOOL WINAPI IsWindow(HWND hWnd);
    BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd);
    // Yields the owner for an owned popup window; GetAncestor with GA_PARENT looks at the true
    // parent only.
    HWND WINAPI GetParent(HWND hWnd);
    HWND WINAPI SetParent(HWND hWndChild, HWND hWndNewParent);
    HWND WINAPI GetAncestor(HWND hwnd, UINT gaFlags);
    HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
    HWND WINAPI GetTopWindow(HWND hWnd);
    HWND WINAPI GetDesktopWindow(void);
    HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
    int WINAPI GetDlgCtrlID(HWND hWnd);
    // The menu a top-level window was made with; null for a child window.
    HMENU WINAPI GetMenu(HWND hWnd);
    HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
    BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
    BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
    BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
    DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);

    LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex);
    LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong);
    LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
    // Returns the previous value, where 0 can be either an old value of 0 or a failure. Clear the
    // last error beforehand to tell them apart.
    LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

    // nMaxCount includes the terminating zero, so a buffer sized from GetWindowTextLengthA needs
    // one more byte.
    int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
    int WINAPI GetWindowTextLengthA(HWND hWnd);
    BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);

    LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

    // Position, size and state.
    BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
    // Asks about the window and its ancestors: a child with WS_VISIBLE still counts as hidden
    // while its parent is hidden.
    BOOL WINAPI IsWindowVisible(HWND hWnd);
    BOOL WINAPI IsIconic(HWND hWnd);
    BOOL WINAPI IsZoomed(HWND hWnd);
    BOOL WINAPI OpenIcon(HWND hWnd);
    BOOL WINAPI CloseWindow(HWND hWnd);
    BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
    BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);
    BOOL WINAPI BringWindowToTop(HWND hWnd);
    BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
    BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
    BOOL WINAPI GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
    BOOL WINAPI SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
    // Takes the wanted client rectangle and expands it in place to the window rectangle, so left
    // and top usually turn negative when they start at 0.
    BOOL WINAPI AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu);
    BOOL WINAPI AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle);
    BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
    BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
    int WINAPI MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints);
    HWND WINAPI WindowFromPoint(POINT Point);
    HWND WINAPI ChildWindowFromPoint(HWND hWndParent, POINT Point);
    HWND WINAPI ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags);
    // Marks an area for a later WM_PAINT and does not draw. A null rectangle stands for the whole
    // client area.
    BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
    BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect);
    BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
    // Sends WM_PAINT straight to the procedure if something is invalid, ahead of whatever waits in
    // the queue.
    BOOL WINAPI UpdateWindow(HWND hWnd);
    BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);

    // Focus, activation, enabling and the mouse.
    HWND WINAPI GetFocus(void);
    HWND WINAPI SetFocus(HWND hWnd);
    HWND WINAPI GetActiveWindow(void);
    HWND WINAPI SetActiveWindow(HWND hWnd);
    HWND WINAPI GetForegroundWindow(void);
    BOOL WINAPI SetForegroundWindow(HWND hWnd);
    // The result tells whether the window was disabled before the call, not whether the call
    // worked.
    BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
    BOOL WINAPI IsWindowEnabled(HWND hWnd);
    HWND WINAPI GetCapture(void);
    HWND WINAPI SetCapture(HWND hWnd);
    BOOL WINAPI ReleaseCapture(void);
    BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
    BOOL WINAPI GetCursorPos(LPPOINT lpPoint);
    BOOL WINAPI SetCursorPos(int X, int Y);
    UINT WINAPI GetDoubleClickTime(void);

    // Keyboard.
    SHORT WINAPI GetKeyState(int nVirtKey);
    // Reads the key as it is now, whereas GetKeyState matches the message being processed. In
    // both, a key held down sets the top bit, so the SHORT is negative.
    SHORT WINAPI GetAsyncKeyState(int vKey);
    // The buffer must hold 256 bytes, one for each virtual key.
    BOOL WINAPI GetKeyboardState(PBYTE lpKeyState);
    UINT WINAPI MapVirtualKeyA(UINT uCode, UINT uMapType);
    int WINAPI ToAscii(UINT uVirtKey, UINT uScanCode, const BYTE* lpKeyState, LPWORD lpChar, UINT uFlags);
    // The key in the low byte, the shift state in the high one (1 Shift, 2 Control); -1 for none.
    SHORT WINAPI VkKeyScanA(CHAR ch);

    // Messages.
    LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    // Queues the message and returns at once, unlike SendMessageA, which waits for the procedure's
    // result. Pointers in the parameters must therefore outlive the caller's stack frame.
    BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
    void WINAPI PostQuitMessage(int nExitCode);
    // Returns 0 for WM_QUIT and -1 on an error, so a loop that only tests for nonzero keeps
    // running after a failure.
    BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
    // Does not wait, and its result says only whether a message was found. WM_QUIT has to be
    // recognised by comparing the message number.
    BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
    BOOL WINAPI WaitMessage(void);
    BOOL WINAPI TranslateMessage(const MSG* lpMsg);
    LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
    BOOL WINAPI InSendMessage(void);
    LONG WINAPI GetMessageTime(void);
    DWORD WINAPI GetMessagePos(void);
    DWORD WINAPI GetQueueStatus(UINT flags);
    UINT WINAPI RegisterWindowMessageA(LPCSTR lpString);

    // Timers.
    UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
    BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

    // Filled by BeginPaint and passed unchanged to EndPaint. rcPaint bounds the area needing
    // paint, and a nonzero fErase means the background is still to be erased.
    typedef struct tagPAINTSTRUCT
    {
        HDC hdc;
        BOOL fErase;
        RECT rcPaint;
        BOOL fRestore;
        BOOL fIncUpdate;
        BYTE rgbReserved[32];
    } PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_NORESETATTRS 0x00000004L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
#define DCX_LOCKWINDOWUPDATE 0x00000400L

#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
// Each edge joins one outer and one inner border. Raised is 1 + 4 = 5 and sunken 2 + 8 = 10, while
// etched (6) and bump (9) mix the two directions.
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
// Vertical centring and DT_BOTTOM take effect only together with DT_SINGLELINE.
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
// Measures instead of drawing: DrawTextA writes the needed size into the rectangle, so pass a copy
// if the original is still wanted.
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_HIDEPREFIX 0x00100000

    HDC WINAPI GetDC(HWND hWnd);
    HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
    HDC WINAPI GetWindowDC(HWND hWnd);
    // Pairs with GetDC, GetDCEx and GetWindowDC. A context from BeginPaint goes back through
    // EndPaint instead.
    int WINAPI ReleaseDC(HWND hWnd, HDC hDC);
    HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
    BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
    HWND WINAPI WindowFromDC(HDC hDC);
    int WINAPI FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
    int WINAPI FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
    BOOL WINAPI DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
    // Draws by inverting, so a second call with the same rectangle removes the first one's mark.
    BOOL WINAPI DrawFocusRect(HDC hDC, const RECT* lprc);
    int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001
#define CCHDEVICENAME 32

    typedef struct tagMONITORINFO
    {
        DWORD cbSize;
        RECT rcMonitor;
        RECT rcWork;
        DWORD dwFlags;
    } MONITORINFO, *LPMONITORINFO;

    typedef struct tagMONITORINFOEXA
    {
        // The fields up to dwFlags match MONITORINFO, so a pointer to this type can be cast for
        // GetMonitorInfoA. The size set here tells the callee whether there is room for szDevice.
        DWORD cbSize;
        RECT rcMonitor;
        RECT rcWork;
        DWORD dwFlags;
        CHAR szDevice[CCHDEVICENAME];
    } MONITORINFOEXA, *LPMONITORINFOEXA;

    typedef BOOL(CALLBACK* MONITORENUMPROC)(HMONITOR, HDC, LPRECT, LPARAM);

    HMONITOR WINAPI MonitorFromPoint(POINT pt, DWORD dwFlags);
    HMONITOR WINAPI MonitorFromRect(LPCRECT lprc, DWORD dwFlags);
    HMONITOR WINAPI MonitorFromWindow(HWND hwnd, DWORD dwFlags);
    BOOL WINAPI GetMonitorInfoA(HMONITOR hMonitor, LPMONITORINFO lpmi);
    BOOL WINAPI EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_COPYDELETEORG 0x00000008
#define LR_LOADFROMFILE 0x00000010
#define LR_DEFAULTSIZE 0x00000040
#define LR_CREATEDIBSECTION 0x00002000
// A shared image belongs to the system and must not be destroyed by the caller.
#define LR_SHARED 0x00008000

    typedef struct _ICONINFO
    {
        BOOL fIcon;
        DWORD xHotspot;
        DWORD yHotspot;
        // When hbmColor is null this bitmap has double height, with the AND mask in the upper half
        // and the XOR mask in the lower.
        HBITMAP hbmMask;
        HBITMAP hbmColor;
    } ICONINFO, *PICONINFO;

    HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);
    HANDLE WINAPI CopyImage(HANDLE h, UINT type, int cx, int cy, UINT flags);
    HICON WINAPI CreateIconIndirect(PICONINFO piconinfo);
    // The bitmaps placed in the structure are new copies that the caller must delete, or each call
    // leaks two handles.
    BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo);
    BOOL WINAPI DestroyCursor(HCURSOR hCursor);
    BOOL WINAPI DestroyIcon(HICON hIcon);

    // Resources and metrics.
    HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
    HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
    HCURSOR WINAPI SetCursor(HCURSOR hCursor);
    HCURSOR WINAPI GetCursor(void);
    int WINAPI GetSystemMetrics(int nIndex);
    // The colour is laid out as 0x00BBGGRR, with red in the lowest byte.
    DWORD WINAPI GetSysColor(int nIndex);
    HBRUSH WINAPI GetSysColorBrush(int nIndex);

#define EN_CHANGE 0x0300

#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_HOTLIGHT 0x0040
#define ODT_STATIC 5

    // Reaches the parent through the lParam of WM_DRAWITEM. itemAction says why drawing is needed
    // and itemState how the item should look; changes made to hDC should be undone before
    // returning.
    typedef struct tagDRAWITEMSTRUCT
    {
        UINT CtlType;
        UINT CtlID;
        UINT itemID;
        UINT itemAction;
        UINT itemState;
        HWND hwndItem;
        HDC hDC;
        RECT rcItem;
        ULONG_PTR itemData;
    } DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

    typedef struct tagMEASUREITEMSTRUCT
    {
        UINT CtlType;
        UINT CtlID;
        UINT itemID;
        // The handler of WM_MEASUREITEM fills in the width and height; the other fields are input.
        UINT itemWidth;
        UINT itemHeight;
        ULONG_PTR itemData;
    } MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

    // Multiple-document windows. The client keeps no children list of its
    // own: the frame sizes it to its client area, the rest is default handling.
    typedef struct tagCLIENTCREATESTRUCT
    {
        HANDLE hWindowMenu;
        UINT idFirstChild;
    } CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

    // Takes the place of DefWindowProcA in a frame window and needs the client window as an extra
    // argument.
    LRESULT WINAPI DefFrameProcA(HWND hWnd, HWND hWndMDIClient, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT WINAPI DefMDIChildProcA(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Call it in the message loop before TranslateMessage, and skip the usual handling when it
    // returns nonzero.
    BOOL WINAPI TranslateMDISysAccel(HWND hWndClient, LPMSG lpMsg);

// The clipboard: one for the process, as for the desktop session.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_UNICODETEXT 13
#define CF_HDROP 15

    // Open, empty, set and close is the order for writing. While one window has the clipboard open
    // others fail to open it, so each success needs a CloseClipboard.
    BOOL WINAPI OpenClipboard(HWND hWndNewOwner);
    BOOL WINAPI CloseClipboard(void);
    BOOL WINAPI EmptyClipboard(void);
    // The block belongs to the clipboard once accepted.
    HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem);
    // The clipboard keeps ownership of the returned handle. Copy the data out before closing, and
    // do not free it.
    HANDLE WINAPI GetClipboardData(UINT uFormat);
    BOOL WINAPI IsClipboardFormatAvailable(UINT format);
    // Names match without regard to case; numbers from 0xC000 up.
    UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat);

#ifdef __cplusplus
}
#endif

#include <winuser_controls.h>
#include <winuser_menu.h>
#include <winuser_buttonedit.h>
