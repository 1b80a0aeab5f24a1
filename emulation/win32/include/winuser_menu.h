/*
 * Declares the flags, records and functions for building menus, showing them and turning key
 * presses into commands. A menu is built from a handle by appending or inserting items, then
 * attached to a window or tracked as a popup. Accelerator tables are made from arrays of ACCEL and
 * applied to messages by TranslateAcceleratorA.
 */
#pragma once

// Menus and keyboard accelerators of the user family.

#include <windef.h>

#ifdef __cplusplus
extern "C"
{
#endif

// The four zero flags cannot be tested with &. They hold when the opposing bit is absent: an item
// is a string when MF_BITMAP, MF_OWNERDRAW and MF_SEPARATOR are clear, and a lookup is by command
// when MF_BYPOSITION is clear.
#define MF_STRING 0x00000000L
#define MF_ENABLED 0x00000000L
#define MF_UNCHECKED 0x00000000L
#define MF_BYCOMMAND 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_BITMAP 0x00000004L
#define MF_CHECKED 0x00000008L
#define MF_POPUP 0x00000010L
#define MF_OWNERDRAW 0x00000100L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_SEPARATOR MF_SEPARATOR
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
// Both MF_GRAYED and MF_DISABLED, 1 | 2 = 3. MFS_DISABLED is the same value, so the two states
// cannot be told apart in fState.
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_DEFAULT 0x00001000L

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

#define MIM_MAXHEIGHT 0x00000001
#define MIM_BACKGROUND 0x00000002
#define MIM_HELPID 0x00000004
#define MIM_MENUDATA 0x00000008
#define MIM_STYLE 0x00000010

#define MNS_CHECKORBMP 0x04000000

// A marker, not a real bitmap: compare against it before handing hbmpItem to any drawing call.
#define HBMMENU_CALLBACK ((HBITMAP)-1)

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// These bits combine in ACCEL.fVirt: Ctrl with a virtual key is 0x01 | 0x08 = 0x09. Without
// FVIRTKEY the key field is a character code.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

    typedef struct tagMENUITEMINFOA
    {
        UINT cbSize;
        // The MIIM_ bits set here name the fields that take part in a call.
        UINT fMask;
        UINT fType;
        UINT fState;
        UINT wID;
        HMENU hSubMenu;
        HBITMAP hbmpChecked;
        HBITMAP hbmpUnchecked;
        ULONG_PTR dwItemData;
        // Stays a pointer to writable text even through LPCMENUITEMINFOA, since that const covers
        // the record and not what it points to.
        LPSTR dwTypeData;
        UINT cch;
        HBITMAP hbmpItem;
    } MENUITEMINFOA, *LPMENUITEMINFOA;
    typedef MENUITEMINFOA const* LPCMENUITEMINFOA;

    typedef struct tagMENUINFO
    {
        DWORD cbSize;
        DWORD fMask;
        DWORD dwStyle;
        UINT cyMax;
        HBRUSH hbrBack;
        DWORD dwContextHelpID;
        ULONG_PTR dwMenuData;
    } MENUINFO, *LPMENUINFO;
    typedef MENUINFO const* LPCMENUINFO;

    typedef struct tagACCEL
    {
        // One byte ahead of a WORD, so natural alignment leaves a padding byte and key sits at
        // offset 2.
        BYTE fVirt;
        WORD key;
        WORD cmd;
    } ACCEL, *LPACCEL;

    HMENU WINAPI CreateMenu(void);
    HMENU WINAPI CreatePopupMenu(void);
    BOOL WINAPI DestroyMenu(HMENU hMenu);
    BOOL WINAPI IsMenu(HMENU hMenu);
    BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
    BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi);
    BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii);
    BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii);
    int WINAPI GetMenuItemCount(HMENU hMenu);
    UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos);
    HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
    int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
    UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
    BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
    BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
    BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
    DWORD WINAPI CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck);
    BOOL WINAPI SetMenuInfo(HMENU hMenu, LPCMENUINFO lpmi);
    BOOL WINAPI GetMenuInfo(HMENU hMenu, LPMENUINFO lpmi);
    BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu);
    BOOL WINAPI DrawMenuBar(HWND hWnd);
    // BOOL is an int, which leaves room for a command id as the result when TPM_RETURNCMD is
    // given.
    BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                               const RECT* prcRect);

    HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel);
    BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel);
    int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
    int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

#ifdef __cplusplus
}
#endif
