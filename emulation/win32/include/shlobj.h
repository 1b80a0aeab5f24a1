#pragma once

#include <windows.h>

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PERSONAL 0x0005
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_FLAG_CREATE 0x8000

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_EDITBOX 0x00000010
#define BIF_NEWDIALOGSTYLE 0x00000040

// The head of a CF_HDROP block: the names follow at pFiles, each ended by a
// zero, the list by one more.
typedef struct _DROPFILES
{
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
} DROPFILES, *LPDROPFILES;

#ifdef __cplusplus
struct IMalloc : public IUnknown
{
    virtual void* STDMETHODCALLTYPE Alloc(SIZE_T cb) = 0;
    virtual void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) = 0;
    virtual void STDMETHODCALLTYPE Free(void* pv) = 0;
    virtual SIZE_T STDMETHODCALLTYPE GetSize(void* pv) = 0;
    virtual int STDMETHODCALLTYPE DidAlloc(void* pv) = 0;
    virtual void STDMETHODCALLTYPE HeapMinimize() = 0;
};
typedef IMalloc* LPMALLOC;

extern "C"
{
#endif

    typedef struct _ITEMIDLIST ITEMIDLIST;
    typedef ITEMIDLIST* LPITEMIDLIST;
    typedef const ITEMIDLIST* LPCITEMIDLIST;
    typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
    typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

    typedef int(WINAPI* BFFCALLBACK)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    typedef struct _browseinfoA
    {
        HWND hwndOwner;
        PCIDLIST_ABSOLUTE pidlRoot;
        LPSTR pszDisplayName;
        LPCSTR lpszTitle;
        UINT ulFlags;
        BFFCALLBACK lpfn;
        LPARAM lParam;
        int iImage;
    } BROWSEINFOA, *LPBROWSEINFOA;

    // Well-known folders live under the XDG locations: application data in
    // $XDG_CONFIG_HOME (or ~/.config), local application data in
    // $XDG_DATA_HOME (or ~/.local/share), shared application data in the
    // first of $XDG_CONFIG_DIRS (or /etc/xdg), documents and the desktop
    // under $HOME. Paths come with slashes.
    BOOL WINAPI SHGetSpecialFolderPathA(HWND hwnd, LPSTR pszPath, int csidl, BOOL fCreate);
    HRESULT WINAPI SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
    // Answered by the test script like the file dialogs; null when nothing is
    // queued or the answer is a cancel.
    PIDLIST_ABSOLUTE WINAPI SHBrowseForFolderA(LPBROWSEINFOA lpbi);
    BOOL WINAPI SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath);
    HRESULT WINAPI SHGetMalloc(IMalloc** ppMalloc);

#ifdef __cplusplus
}
#endif
