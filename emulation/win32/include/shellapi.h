#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define SE_ERR_NOASSOC 31

#define FO_MOVE 0x0001
#define FO_COPY 0x0002
#define FO_DELETE 0x0003
#define FO_RENAME 0x0004
#define FOF_SILENT 0x0004
#define FOF_NOCONFIRMATION 0x0010
#define FOF_ALLOWUNDO 0x0040
#define FOF_NOERRORUI 0x0400

    typedef WORD FILEOP_FLAGS;

    typedef struct _SHFILEOPSTRUCTA
    {
        HWND hwnd;
        UINT wFunc;
        LPCSTR pFrom;
        LPCSTR pTo;
        FILEOP_FLAGS fFlags;
        BOOL fAnyOperationsAborted;
        LPVOID hNameMappings;
        LPCSTR lpszProgressTitle;
    } SHFILEOPSTRUCTA, *LPSHFILEOPSTRUCTA;

    // Only FO_DELETE: each path of the list (ended by an empty one) goes with
    // all it holds; links are removed, never followed. 0 on success.
    int WINAPI SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp);

#define SHGFI_DISPLAYNAME 0x000000200

    typedef struct _SHFILEINFOA
    {
        HICON hIcon;
        int iIcon;
        DWORD dwAttributes;
        CHAR szDisplayName[MAX_PATH];
        CHAR szTypeName[80];
    } SHFILEINFOA;

    // SHGFI_DISPLAYNAME only: the last part of the path. 0 when it does not exist.
    DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR pszPath, DWORD dwFileAttributes, SHFILEINFOA* psfi,
                                    UINT cbFileInfo, UINT uFlags);

    // Nothing is opened here: the request is recorded for tests
    // (emuTakeShellExecutes) and answers success, a value above 32.
    HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                                   LPCSTR lpDirectory, INT nShowCmd);

    DECLARE_HANDLE(HDROP);

    // The files of a dropped CF_HDROP block (a DROPFILES record and its names):
    // 0xFFFFFFFF asks for the count, a null buffer for a name's length; else
    // the name, cut to fit, and the characters copied. 0 for a bad block or
    // index. Wide names keep only their ASCII characters.
    UINT WINAPI DragQueryFileA(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
    void WINAPI DragFinish(HDROP hDrop);

#ifdef __cplusplus
}
#endif
