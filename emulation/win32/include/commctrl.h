/*
 * Declares the ANSI slice of the common controls interface: window class names, styles, messages,
 * notification codes and the structures they carry. A program registers the classes through one of
 * the two functions at the end, creates a window by class name and then drives it with messages.
 * Most message numbers are offsets from WM_USER and repeat between controls: WM_USER + 1 is
 * TBM_GETRANGEMIN, PBM_SETRANGE and TTM_ACTIVATE, so a number has meaning only together with the
 * class of the window it is sent to.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_STANDARD_CLASSES 0x00004000
// Covers the low eight bits, so it includes the class flags from 0x01 to 0x20 but not
// ICC_STANDARD_CLASSES, which has to be or-ed in.
#define ICC_WIN95_CLASSES 0x000000FF

    typedef struct tagINITCOMMONCONTROLSEX
    {
        // The caller sets this to the size of the structure before the call.
        DWORD dwSize;
        DWORD dwICC;
    } INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define TRACKBAR_CLASSA "msctls_trackbar32"
#define PROGRESS_CLASSA "msctls_progress32"
#define WC_TABCONTROLA "SysTabControl32"
#define WC_TREEVIEWA "SysTreeView32"
#define WC_LISTVIEWA "SysListView32"
#define TOOLTIPS_CLASSA "tooltips_class32"

#define NM_FIRST 0
#define NM_CLICK (NM_FIRST - 2)

    // Trackbars.
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
// Zero styles are defaults and cannot be tested with &; a horizontal bar is one without TBS_VERT.
// TBS_TOP and TBS_LEFT share 0x0004, and the orientation decides which is meant.
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_NOTHUMB 0x0080
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
// Packs both ends into the 16-bit halves of lParam; wider ranges need TBM_SETRANGEMIN and
// TBM_SETRANGEMAX.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_GETPTICS (WM_USER + 14)
#define TBM_GETTICPOS (WM_USER + 15)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
// Not messages: these arrive in the low word of wParam with the parent's WM_HSCROLL or WM_VSCROLL.
#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

    // Progress bars.
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
// Takes the ends as full integers in wParam and lParam, where PBM_SETRANGE squeezes both into
// lParam.
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
    typedef struct
    {
        int iLow;
        int iHigh;
    } PBRANGE, *PPBRANGE;

    // Tab controls.
#define TCS_SINGLELINE 0x0000
#define TCS_TABS 0x0000
#define TCS_BUTTONS 0x0100
#define TCS_MULTILINE 0x0200
#define TCS_FOCUSNEVER 0x8000
#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCM_SETITEMA (TCM_FIRST + 6)
#define TCM_INSERTITEMA (TCM_FIRST + 7)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_GETCURFOCUS (TCM_FIRST + 47)
#define TCIF_TEXT 0x0001
#define TCIF_IMAGE 0x0002
#define TCIF_PARAM 0x0008
#define TCIF_STATE 0x0010
#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)
// Unsigned wrap-around is intended: 0U - 550U is 0xFFFFFDDA, and TCN_SELCHANGE, one lower, is
// 0xFFFFFDD9. Codes count downwards from here.
#define TCN_FIRST (0U - 550U)
#define TCN_KEYDOWN (TCN_FIRST - 0)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
    typedef struct tagTCITEMA
    {
        // The TCIF_ flags here say which other fields are valid; the rest are ignored.
        UINT mask;
        DWORD dwState;
        DWORD dwStateMask;
        LPSTR pszText;
        // Size of the pszText buffer when an item is read; it plays no part when one is set.
        int cchTextMax;
        int iImage;
        LPARAM lParam;
    } TCITEMA, *LPTCITEMA;
    typedef struct tagTCHITTESTINFO
    {
        POINT pt;
        UINT flags;
    } TCHITTESTINFO, *LPTCHITTESTINFO;

    // Tooltips.
#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3
#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_ADDTOOLA (WM_USER + 4)
#define TTM_DELTOOLA (WM_USER + 5)
#define TTM_NEWTOOLRECTA (WM_USER + 6)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLINFOA (WM_USER + 8)
#define TTM_GETTEXTA (WM_USER + 11)
#define TTM_UPDATETIPTEXTA (WM_USER + 12)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_POP (WM_USER + 28)
#define TTM_POPUP (WM_USER + 34)
#define TTN_FIRST (0U - 520U)
#define TTN_GETDISPINFOA (TTN_FIRST - 0)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_NEEDTEXTA TTN_GETDISPINFOA
// A marker, not an address: all bits set, widened through LONG_PTR to pointer size. It makes the
// tooltip ask for its text with TTN_GETDISPINFOA, so it must not be read as a string.
#define LPSTR_TEXTCALLBACKA ((LPSTR)(LONG_PTR)-1)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKA
    typedef struct tagTOOLINFOA
    {
        UINT cbSize;
        UINT uFlags;
        HWND hwnd;
        // Holds a window handle instead of a plain number when uFlags has TTF_IDISHWND.
        UINT_PTR uId;
        RECT rect;
        HINSTANCE hinst;
        LPSTR lpszText;
        LPARAM lParam;
        void* lpReserved;
    } TTTOOLINFOA, TOOLINFOA, *LPTOOLINFOA, *PTOOLINFOA;
    typedef struct tagNMTTDISPINFOA
    {
        // Has to stay first, because WM_NOTIFY passes a pointer to the header that handlers cast
        // to the whole structure.
        NMHDR hdr;
        LPSTR lpszText;
        // Room for 79 characters and the terminator; longer text goes in a buffer that lpszText
        // points to.
        char szText[80];
        HINSTANCE hinst;
        UINT uFlags;
        LPARAM lParam;
    } NMTTDISPINFOA, *LPNMTTDISPINFOA;

    void WINAPI InitCommonControls(void);
    BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

#ifdef __cplusplus
}
#endif
