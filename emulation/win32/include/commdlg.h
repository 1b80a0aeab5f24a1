#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_EXPLORER 0x00080000

#define FNERR_BUFFERTOOSMALL 0x3003

    typedef UINT_PTR(WINAPI* LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

    typedef struct tagOFNA
    {
        DWORD lStructSize;
        HWND hwndOwner;
        HINSTANCE hInstance;
        LPCSTR lpstrFilter;
        LPSTR lpstrCustomFilter;
        DWORD nMaxCustFilter;
        DWORD nFilterIndex;
        LPSTR lpstrFile;
        DWORD nMaxFile;
        LPSTR lpstrFileTitle;
        DWORD nMaxFileTitle;
        LPCSTR lpstrInitialDir;
        LPCSTR lpstrTitle;
        DWORD Flags;
        WORD nFileOffset;
        WORD nFileExtension;
        LPCSTR lpstrDefExt;
        LPARAM lCustData;
        LPOFNHOOKPROC lpfnHook;
        LPCSTR lpTemplateName;
    } OPENFILENAMEA, *LPOPENFILENAMEA;

    // Nobody sits at these dialogs: each takes the next answer the test script
    // queued (emuQueueFileDialogAnswer) and is refused, as if cancelled, when
    // none is queued.
    BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn);
    BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA lpofn);
    // 0 after a cancelled dialog.
    DWORD WINAPI CommDlgExtendedError(void);

#define CC_RGBINIT 0x00000001
#define CC_FULLOPEN 0x00000002
#define CC_ENABLEHOOK 0x00000010
#define CC_ANYCOLOR 0x00000100

#define CDERR_STRUCTSIZE 0x0001

    typedef UINT_PTR(WINAPI* LPCCHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

    typedef struct tagCHOOSECOLORA
    {
        DWORD lStructSize;
        HWND hwndOwner;
        HWND hInstance;
        COLORREF rgbResult;
        COLORREF* lpCustColors;
        DWORD Flags;
        LPARAM lCustData;
        LPCCHOOKPROC lpfnHook;
        LPCSTR lpTemplateName;
    } CHOOSECOLORA, *LPCHOOSECOLORA;

    // Takes the next colour answer the test script queued
    // (emuQueueColourDialogAnswer); refused, as if cancelled, when none is
    // queued. A hook hears WM_INITDIALOG and WM_DESTROY on a real dialog window.
    BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc);

#ifdef __cplusplus
}
#endif
