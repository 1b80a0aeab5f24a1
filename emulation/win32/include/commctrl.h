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
#define ICC_WIN95_CLASSES 0x000000FF

    typedef struct tagINITCOMMONCONTROLSEX
    {
        DWORD dwSize;
        DWORD dwICC;
    } INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define TRACKBAR_CLASSA "msctls_trackbar32"
#define PROGRESS_CLASSA "msctls_progress32"
#define WC_TABCONTROLA "SysTabControl32"
#define WC_TREEVIEWA "SysTreeView32"
#define WC_LISTVIEWA "SysListView32"
#define TOOLTIPS_CLASSA "tooltips_class32"

    // Tab controls: the item record and the message that reads it (the control answers from stage 4).
#define TCM_FIRST 0x1300
#define TCM_GETITEMA (TCM_FIRST + 5)
#define TCIF_TEXT 0x0001
    typedef struct tagTCITEMA
    {
        UINT mask;
        DWORD dwState;
        DWORD dwStateMask;
        LPSTR pszText;
        int cchTextMax;
        int iImage;
        LPARAM lParam;
    } TCITEMA, *LPTCITEMA;

    void WINAPI InitCommonControls(void);
    BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);

#ifdef __cplusplus
}
#endif
