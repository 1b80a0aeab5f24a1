/*
 * Keeps menus and accelerator tables as shared objects behind handles and answers the menu calls
 * from them. An item names its sub-menu by handle, so each step down a menu tree is a fresh
 * lookup, and a destroyed sub-menu is simply not found. The calls hold the user lock while they
 * touch this data, and let it go before they send messages to a window. Pop-up menus are not
 * shown: tests queue the answers beforehand and collect a record of each tracked menu afterwards.
 */
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A type without any bit set is a text item, as MFT_STRING is 0. `subMenu` is a handle and does
// not keep the sub-menu alive.
struct MenuItem
{
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    HMENU subMenu = nullptr;
    ULONG_PTR data = 0;
    std::string text;
    HBITMAP bitmap = nullptr;
};

struct Menu
{
    bool popup = false;
    DWORD style = 0;
    ULONG_PTR data = 0;
    std::vector<MenuItem> items;
};

// Entries stay in the order given, which decides between two that match the same key.
struct AcceleratorTable
{
    std::vector<ACCEL> entries;
};

// Guarded by the user lock: what the test script answers to pop-up menus, and the menus tracked.
std::deque<UINT> popupAnswers;
std::vector<EmuPopupMenu> tracked;

// Sets the last error on a miss, so callers just return their failure value. Code that must leave
// the last error alone, such as IsMenu and the walks through sub-menus, asks the handle table
// directly. The caller holds the user lock.
std::shared_ptr<Menu> FindMenu(HMENU handle)
{
    auto menu = emu::FindHandleOf<Menu>(emu::HandleKind::Menu, handle);
    if (!menu)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

// The item by position or by command; a command also finds items of sub-menus, as the platform does.
MenuItem* FindItem(Menu& menu, UINT item, bool byPosition, Menu** owner = nullptr, size_t* index = nullptr,
                   int depth = 0)
{
    // A position counts only this menu's own items; sub-menus are not searched.
    if (byPosition)
    {
        if (item >= menu.items.size())
            return nullptr;
        if (owner)
            *owner = &menu;
        if (index)
            *index = item;
        return &menu.items[item];
    }
    // A command is sought in three passes: plain items here, then the sub-menus, and last the
    // items that open a sub-menu. The last come late because AppendMenuA derives their id from a
    // handle, which could equal a real command. Separators are passed over, as their id is often
    // 0.
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        MenuItem& entry = menu.items[i];
        if (!(entry.type & MFT_SEPARATOR) && !entry.subMenu && entry.id == item)
        {
            if (owner)
                *owner = &menu;
            if (index)
                *index = i;
            return &entry;
        }
    }
    // Sub-menus are bounded in depth: a menu made its own descendant must not recurse for ever.
    if (depth > 16)
        return nullptr;
    // The result points into the sub-menu's item list. It outlives `sub` because the handle table
    // also owns the menu, but it is good only while the user lock is held and that list does not
    // change.
    for (MenuItem& entry : menu.items)
        if (entry.subMenu)
            if (auto sub = emu::FindHandleOf<Menu>(emu::HandleKind::Menu, entry.subMenu))
                if (MenuItem* found = FindItem(*sub, item, false, owner, index, depth + 1))
                    return found;
    for (size_t i = 0; i < menu.items.size(); ++i)
        if (menu.items[i].subMenu && menu.items[i].id == item)
        {
            if (owner)
                *owner = &menu;
            if (index)
                *index = i;
            return &menu.items[i];
        }
    return nullptr;
}

// The handle table is the menu's lasting owner; the local pointer ends with this call.
HMENU MakeMenu(bool popup)
{
    auto menu = std::make_shared<Menu>();
    menu->popup = popup;
    emu::Guard guard(emu::UserLock());
    return reinterpret_cast<HMENU>(emu::AddHandle(emu::HandleKind::Menu, menu));
}

// Destroys a menu and the sub-menus below it. The caller holds the user lock. A handle that is
// already gone is skipped without an error.
void DestroyMenuLocked(HMENU handle, int depth)
{
    auto menu = emu::FindHandleOf<Menu>(emu::HandleKind::Menu, handle);
    if (!menu)
        return;
    // The handle goes before the items are visited, so a menu that contains itself is not found a
    // second time and the walk ends. The local pointer keeps the items alive meanwhile.
    emu::RemoveHandle(reinterpret_cast<uintptr_t>(handle));
    if (depth > 16)
        return;
    for (MenuItem const& item : menu->items)
        if (item.subMenu)
            DestroyMenuLocked(item.subMenu, depth + 1);
}

// Tells whether a user could pick this command. An item that opens a sub-menu is never a choice
// itself, and when greyed it closes off everything below it. If an id occurs twice, one enabled
// item is enough.
bool ItemIsChoosable(Menu const& menu, UINT id, int depth)
{
    for (MenuItem const& item : menu.items)
    {
        if (item.type & MFT_SEPARATOR)
            continue;
        if (item.subMenu)
        {
            auto sub = emu::FindHandleOf<Menu>(emu::HandleKind::Menu, item.subMenu);
            if (sub && !(item.state & MFS_GRAYED) && depth < 16 && ItemIsChoosable(*sub, id, depth + 1))
                return true;
            continue;
        }
        // MFS_GRAYED covers both the grey and the disabled bit, so either one rules the item out.
        if (item.id == id && !(item.state & MFS_GRAYED))
            return true;
    }
    return false;
}

} // namespace

HMENU WINAPI CreateMenu(void)
{
    return MakeMenu(false);
}

HMENU WINAPI CreatePopupMenu(void)
{
    return MakeMenu(true);
}

BOOL WINAPI DestroyMenu(HMENU hMenu)
{
    emu::Guard guard(emu::UserLock());
    // Checked here because DestroyMenuLocked does not report a bad handle.
    if (!FindMenu(hMenu))
        return FALSE;
    DestroyMenuLocked(hMenu, 0);
    return TRUE;
}

BOOL WINAPI IsMenu(HMENU hMenu)
{
    emu::Guard guard(emu::UserLock());
    return emu::FindHandleOf<Menu>(emu::HandleKind::Menu, hMenu) ? TRUE : FALSE;
}

BOOL WINAPI AppendMenuA(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu)
        return FALSE;
    MenuItem item;
    // MF_STRING has no bit of its own: a plain text item ends up with type 0.
    item.type = uFlags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW);
    item.state = uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (uFlags & MF_POPUP)
    {
        // With MF_POPUP the id parameter carries a menu handle, which must be live at this point.
        HMENU const sub = reinterpret_cast<HMENU>(uIDNewItem);
        if (!emu::FindHandleOf<Menu>(emu::HandleKind::Menu, sub))
        {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        item.subMenu = sub;
        // The low 32 bits of the handle serve as the id of a pop-up item.
        item.id = static_cast<UINT>(uIDNewItem);
    }
    else
        item.id = static_cast<UINT>(uIDNewItem);
    // For the other types the last parameter need not point to text, so it is not read as a
    // string.
    if (!(item.type & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && lpNewItem)
        item.text = lpNewItem;
    menu->items.push_back(std::move(item));
    return TRUE;
}

namespace
{

// Applies the masked fields of an item description; false when the description is not valid.
bool ApplyInfo(MenuItem& item, MENUITEMINFOA const& info)
{
    // Both checks come before the first write, so a refused description changes nothing. The size
    // must match exactly.
    if (info.cbSize != sizeof(MENUITEMINFOA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if ((info.fMask & MIIM_SUBMENU) && info.hSubMenu &&
        !emu::FindHandleOf<Menu>(emu::HandleKind::Menu, info.hSubMenu))
    {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    // MIIM_TYPE sets type and text together, while MIIM_FTYPE and MIIM_STRING set one each. The
    // text is left alone for types that carry none.
    if (info.fMask & MIIM_TYPE)
    {
        item.type = info.fType;
        if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
            item.text = info.dwTypeData ? info.dwTypeData : "";
    }
    if (info.fMask & MIIM_FTYPE)
        item.type = info.fType;
    if (info.fMask & MIIM_STRING)
        item.text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE)
        item.state = info.fState;
    if (info.fMask & MIIM_ID)
        item.id = info.wID;
    // A null handle detaches the sub-menu without destroying it.
    if (info.fMask & MIIM_SUBMENU)
        item.subMenu = info.hSubMenu;
    if (info.fMask & MIIM_DATA)
        item.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        item.bitmap = info.hbmpItem;
    return true;
}

} // namespace

BOOL WINAPI InsertMenuItemA(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOA lpmi)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hmenu);
    if (!menu || !lpmi)
        return FALSE;
    MenuItem entry;
    if (!ApplyInfo(entry, *lpmi))
        return FALSE;
    // The new item goes to the end unless a place is found below. A position past the end also
    // appends: with 3 items, position 9 becomes 3.
    size_t at = menu->items.size();
    if (fByPosition)
        at = item < menu->items.size() ? item : menu->items.size();
    else
    {
        Menu* owner = nullptr;
        size_t index = 0;
        // The search can end in a sub-menu, where the index counts another list. It is used only
        // if the item found belongs to this very menu.
        if (FindItem(*menu, item, false, &owner, &index) && owner == menu.get())
            at = index;
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return TRUE;
}

BOOL WINAPI SetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOA lpmii)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hmenu);
    if (!menu || !lpmii)
        return FALSE;
    MenuItem* entry = FindItem(*menu, item, fByPositon != FALSE);
    if (!entry)
    {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Works on a copy and stores it only on success, so the item is never left half changed.
    MenuItem changed = *entry;
    if (!ApplyInfo(changed, *lpmii))
        return FALSE;
    *entry = std::move(changed);
    return TRUE;
}

BOOL WINAPI GetMenuItemInfoA(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOA lpmii)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hmenu);
    if (!menu || !lpmii)
        return FALSE;
    if (lpmii->cbSize != sizeof(MENUITEMINFOA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItem const* entry = FindItem(*menu, item, fByPosition != FALSE);
    if (!entry)
    {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Only the fields named in the mask are written; the rest of the caller's structure stays as
    // it was.
    UINT const mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = entry->type;
    if (mask & MIIM_STATE)
        lpmii->fState = entry->state;
    if (mask & MIIM_ID)
        lpmii->wID = entry->id;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = entry->subMenu;
    if (mask & MIIM_DATA)
        lpmii->dwItemData = entry->data;
    if (mask & MIIM_BITMAP)
        lpmii->hbmpItem = entry->bitmap;
    if (mask & (MIIM_STRING | MIIM_TYPE))
    {
        // Without a buffer the length is reported; with one it is filled, cut to its size.
        UINT const length = static_cast<UINT>(entry->text.size());
        if (lpmii->dwTypeData && lpmii->cch > 0)
        {
            // One place is kept for the terminator. With room for 5, "Paste" is cut to "Past" and
            // `cch` becomes 4. Both this count and the full length leave out the terminator, so a
            // caller must add 1 when it sizes a buffer.
            UINT const copied = length < lpmii->cch - 1 ? length : lpmii->cch - 1;
            std::memcpy(lpmii->dwTypeData, entry->text.data(), copied);
            lpmii->dwTypeData[copied] = '\0';
            lpmii->cch = copied;
        }
        else
            lpmii->cch = length;
    }
    return TRUE;
}

// -1 means a bad handle, which keeps it apart from an empty menu's 0.
int WINAPI GetMenuItemCount(HMENU hMenu)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

// -1 stands for a bad menu, a position out of range and an item that opens a sub-menu alike. Of
// these, only the bad menu sets the last error.
UINT WINAPI GetMenuItemID(HMENU hMenu, int nPos)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return static_cast<UINT>(-1);
    MenuItem const& item = menu->items[static_cast<size_t>(nPos)];
    return item.subMenu ? static_cast<UINT>(-1) : item.id;
}

HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu || nPos < 0 || static_cast<size_t>(nPos) >= menu->items.size())
        return nullptr;
    return menu->items[static_cast<size_t>(nPos)].subMenu;
}

int WINAPI GetMenuStringA(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu)
        return 0;
    MenuItem const* item = FindItem(*menu, uIDItem, (flags & MF_BYPOSITION) != 0);
    if (!item)
        return 0;
    int const length = static_cast<int>(item->text.size());
    // Without a usable buffer nothing is written and the full length is returned, so a caller can
    // ask for the size first.
    if (!lpString || cchMax <= 0)
        return length;
    // With `cchMax` 4, "Open" becomes "Ope" and 3 is returned.
    int const copied = length < cchMax - 1 ? length : cchMax - 1;
    std::memcpy(lpString, item->text.data(), static_cast<size_t>(copied));
    lpString[copied] = '\0';
    return copied;
}

UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu)
        return static_cast<UINT>(-1);
    MenuItem const* item = FindItem(*menu, uId, (uFlags & MF_BYPOSITION) != 0);
    if (!item)
        return static_cast<UINT>(-1);
    UINT state = item->state | item->type;
    if (item->subMenu)
    {
        auto sub = emu::FindHandleOf<Menu>(emu::HandleKind::Menu, item->subMenu);
        // For a sub-menu the low byte holds the flags and the bits above it the number of items: 3
        // items without other flags give 0x310. The mask drops higher type bits, which would mix
        // with that count. A sub-menu that is gone counts 0 items.
        state = MF_POPUP | (state & 0xFF) | (sub ? static_cast<UINT>(sub->items.size()) << 8 : 0);
    }
    return state;
}

namespace
{

// Shared by DeleteMenu and RemoveMenu, which differ only in what becomes of the sub-menu.
BOOL TakeItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroySubMenu)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu)
        return FALSE;
    // A command may be found in a sub-menu, so the item is erased from the menu that holds it, not
    // necessarily from `hMenu`.
    Menu* owner = nullptr;
    size_t index = 0;
    if (!FindItem(*menu, uPosition, (uFlags & MF_BYPOSITION) != 0, &owner, &index))
    {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Read before the erase, which destroys the item.
    HMENU const sub = owner->items[index].subMenu;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (destroySubMenu && sub)
        DestroyMenuLocked(sub, 0);
    return TRUE;
}

} // namespace

BOOL WINAPI DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return TakeItem(hMenu, uPosition, uFlags, true);
}

// The sub-menu stays alive, and its handle can be used in another menu.
BOOL WINAPI RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    return TakeItem(hMenu, uPosition, uFlags, false);
}

BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hMenu);
    if (!menu)
        return -1;
    MenuItem* item = FindItem(*menu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0);
    if (!item)
        return -1;
    // The old bits are the return value, and 0 means the item was enabled. That is why failure is
    // -1.
    UINT const previous = item->state & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the new ones are set, so MF_ENABLED, which is 0, enables the
    // item. Other state, such as a check mark, is kept.
    item->state = (item->state & ~UINT(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

DWORD WINAPI CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck)
{
    emu::Guard guard(emu::UserLock());
    auto menu = FindMenu(hmenu);
    if (!menu)
        return static_cast<DWORD>(-1);
    MenuItem* item = FindItem(*menu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0);
    if (!item)
        return static_cast<DWORD>(-1);
    DWORD const previous = item->state & MF_CHECKED;
    // Only the check mark changes. MF_UNCHECKED is 0, so it just clears the bit.
    item->state = (item->state & ~UINT(MF_CHECKED)) | (uCheck & MF_CHECKED);
    return previous;
}

namespace
{

// The menu a menu description is for; null, with the error set, when either is not valid.
std::shared_ptr<Menu> MenuForInfo(HMENU handle, MENUINFO const* info)
{
    auto menu = FindMenu(handle);
    // The handle is checked first, so a bad handle sets its own error even when the description is
    // bad too.
    if (menu && (!info || info->cbSize != sizeof(MENUINFO)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

} // namespace

BOOL WINAPI SetMenuInfo(HMENU hMenu, LPCMENUINFO lpmi)
{
    emu::Guard guard(emu::UserLock());
    auto menu = MenuForInfo(hMenu, lpmi);
    if (!menu)
        return FALSE;
    // Only style and data are stored; other mask bits have no effect and the call still succeeds.
    if (lpmi->fMask & MIM_STYLE)
        menu->style = lpmi->dwStyle;
    if (lpmi->fMask & MIM_MENUDATA)
        menu->data = lpmi->dwMenuData;
    return TRUE;
}

BOOL WINAPI GetMenuInfo(HMENU hMenu, LPMENUINFO lpmi)
{
    emu::Guard guard(emu::UserLock());
    auto menu = MenuForInfo(hMenu, lpmi);
    if (!menu)
        return FALSE;
    if (lpmi->fMask & MIM_STYLE)
        lpmi->dwStyle = menu->style;
    if (lpmi->fMask & MIM_MENUDATA)
        lpmi->dwMenuData = menu->data;
    return TRUE;
}

BOOL WINAPI SetMenu(HWND hWnd, HMENU hMenu)
{
    {
        // The lock ends with this block, because the SetWindowPos call below can run the window
        // procedure.
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
            return FALSE;
        if (window->style & WS_CHILD)
        {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        // Null is allowed and takes the menu off the window. The previous menu is not destroyed.
        if (hMenu && !FindMenu(hMenu))
            return FALSE;
        window->menu = hMenu;
    }
    // The bar takes its height from the client area, as the frame is kept.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

// Nothing is drawn; the result only tells whether the window is valid.
BOOL WINAPI DrawMenuBar(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    return emu::CheckWindow(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*)
{
    {
        // The handles are checked before the owner gets a message, and the lock is released so
        // that its handler can call the menu functions.
        emu::Guard guard(emu::UserLock());
        if (!FindMenu(hMenu))
            return FALSE;
        if (!emu::CheckWindow(hWnd))
            return FALSE;
    }
    // The owner prepares the menu before it shows.
    SendMessageA(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    UINT chosen = 0;
    {
        emu::Guard guard(emu::UserLock());
        // Looked up again, since the owner's handler may have destroyed the menu. Items it has
        // just greyed or added count when the answer is checked below.
        auto menu = FindMenu(hMenu);
        if (!menu)
            return FALSE;
        if (!popupAnswers.empty())
        {
            // Each tracked menu uses up one answer, even one that does not fit. An answer of 0, an
            // empty queue and an unusable answer all leave `chosen` at 0, as if the menu had been
            // dismissed.
            UINT const scripted = popupAnswers.front();
            popupAnswers.pop_front();
            if (scripted != 0 && ItemIsChoosable(*menu, scripted, 0))
                chosen = scripted;
            else if (scripted != 0)
                std::fprintf(stdout, "TrackPopupMenu: scripted answer %u is no enabled item of the menu\n",
                             scripted);
        }
        // Recorded even when nothing was chosen, so a test can see that the menu was opened.
        tracked.push_back(EmuPopupMenu{hMenu, x, y, uFlags, chosen});
    }
    // With this flag the command is the return value, and no message is posted.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted rather than sent, so the owner sees the command only after this call has returned and
    // it reads its queue.
    if (chosen != 0 && !(uFlags & TPM_NONOTIFY))
        PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0 ? TRUE : FALSE;
}

// Answers are used in the order they were queued, one for each tracked menu.
void emuQueuePopupMenuAnswer(UINT command)
{
    emu::Guard guard(emu::UserLock());
    popupAnswers.push_back(command);
}

std::vector<EmuPopupMenu> emuTakePopupMenus()
{
    emu::Guard guard(emu::UserLock());
    std::vector<EmuPopupMenu> taken;
    // The swap leaves the record empty, so each pop-up menu is handed out once.
    taken.swap(tracked);
    return taken;
}

// Drops the scripted answers and the record only; menus and their handles are not touched here.
void emu::ResetMenus()
{
    emu::Guard guard(emu::UserLock());
    popupAnswers.clear();
    tracked.clear();
}

HACCEL WINAPI CreateAcceleratorTableA(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0 || cAccel > 32767)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto table = std::make_shared<AcceleratorTable>();
    // The entries are copied, so the caller may free its array afterwards.
    table->entries.assign(paccel, paccel + cAccel);
    emu::Guard guard(emu::UserLock());
    return reinterpret_cast<HACCEL>(emu::AddHandle(emu::HandleKind::Accelerators, table));
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL hAccel)
{
    emu::Guard guard(emu::UserLock());
    // RemoveHandle is not told a kind, so this check keeps a menu handle from being removed here.
    if (!emu::FindHandle(emu::HandleKind::Accelerators, reinterpret_cast<uintptr_t>(hAccel)))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    emu::RemoveHandle(reinterpret_cast<uintptr_t>(hAccel));
    return TRUE;
}

int WINAPI CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    emu::Guard guard(emu::UserLock());
    auto table = emu::FindHandleOf<AcceleratorTable>(emu::HandleKind::Accelerators, hAccelSrc);
    if (!table)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    int const count = static_cast<int>(table->entries.size());
    // A null destination asks for the number of entries, so a caller can size its array first.
    if (!lpAccelDst)
        return count;
    int const copied = cAccelEntries < count ? cAccelEntries : count;
    for (int i = 0; i < copied; ++i)
        lpAccelDst[i] = table->entries[static_cast<size_t>(i)];
    // A negative count copies nothing and gives 0.
    return copied > 0 ? copied : 0;
}

int WINAPI TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!lpMsg)
        return 0;
    UINT const message = lpMsg->message;
    bool const keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    bool const character = message == WM_CHAR || message == WM_SYSCHAR;
    if (!keyDown && !character)
        return 0;
    // A copy, so that the lock is free while the command is sent; the handler may even destroy the
    // table.
    std::vector<ACCEL> entries;
    {
        emu::Guard guard(emu::UserLock());
        if (!emu::CheckWindow(hWnd))
            return 0;
        auto table = emu::FindHandleOf<AcceleratorTable>(emu::HandleKind::Accelerators, hAccTable);
        if (!table)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        entries = table->entries;
    }
    // The modifiers held now, in the same bits the entries use. 0x8000 in the key state means the
    // key is down.
    BYTE held = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        held |= FSHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        held |= FCONTROL;
    if (GetKeyState(VK_MENU) & 0x8000)
        held |= FALT;
    for (ACCEL const& entry : entries)
    {
        bool match = false;
        // Virtual keys need exactly the same modifiers: an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S. Character entries compare only Alt, because Shift and Ctrl have already
        // shaped the character.
        if (entry.fVirt & FVIRTKEY)
            match = keyDown && entry.key == (lpMsg->wParam & 0xFFFF) &&
                    (entry.fVirt & (FSHIFT | FCONTROL | FALT)) == held;
        else
            match = character && entry.key == (lpMsg->wParam & 0xFFFF) &&
                    ((entry.fVirt & FALT) != 0) == ((held & FALT) != 0);
        if (match)
        {
            // The 1 in the high word marks the command as coming from an accelerator; a menu
            // choice has 0 there. It is sent, so the window has handled it before this returns.
            SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
            // The first match ends the search. A result of 1 tells the message loop that the
            // message is used up and needs no further dispatch.
            return 1;
        }
    }
    return 0;
}
