/*
 * Hands out cursor and icon handles backed by Image objects, and copies bitmaps. System images and
 * named icons are shared and survive being destroyed, while images from CreateIconIndirect own
 * bitmap copies that go with them. Loading by number runs through LoadSystem, which makes a handle
 * on first request and returns the same one afterwards. The tables are used under the user lock,
 * and CopyBitmapLocked expects its caller to hold it.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <map>
#include <string>

namespace
{

// Cursors and icons: the shared system ones by number, or a program's own made
// from bitmaps.
struct Image
{
    // Marks a shared image: DestroyImage leaves it alone and GetIconInfo gives no bitmaps for it.
    bool system = false;
    WORD id = 0;
    bool icon = false;
    DWORD hotX = 0;
    DWORD hotY = 0;
    // A program's own image always has a mask; colour stays null when the caller gave none.
    HBITMAP mask = nullptr;
    HBITMAP colour = nullptr;
};

// Guarded by the user lock: one handle per system cursor and icon, kept for
// the life of the process as on the platform.
std::map<WORD, HCURSOR> cursors;
std::map<WORD, HICON> icons;
// Named icons of the program's own resources, as tests give them.
std::map<std::string, HICON> programIcons;

// Two separate ranges: a number between them, such as 32600, is refused.
bool IsSystemCursor(WORD id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

// Serves cursors and icons alike; the caller supplies the table, the handle kind and the test for
// known numbers. The table arrives by reference but is not touched until the lock is taken.
template <typename Handle>
Handle LoadSystem(std::map<WORD, Handle>& table, emu::HandleKind kind, HINSTANCE instance, LPCSTR name,
                  bool (*known)(WORD))
{
    // A name may be a small number carried in the pointer. IS_INTRESOURCE must come first, since
    // cutting a real string's address to a WORD could hit a known number by chance.
    if (instance || !IS_INTRESOURCE(name) || !known(WORD(reinterpret_cast<uintptr_t>(name))))
    {
        // Programs here carry no resources of this kind.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    WORD const id = WORD(reinterpret_cast<uintptr_t>(name));
    emu::Guard guard(emu::UserLock());
    // Search and insertion share one guard, so two threads asking for the same number get the same
    // handle.
    auto found = table.find(id);
    if (found == table.end())
    {
        auto object = std::make_shared<Image>();
        object->system = true;
        object->id = id;
        Handle const handle = reinterpret_cast<Handle>(emu::AddHandle(kind, object));
        found = table.emplace(id, handle).first;
    }
    return found->second;
}

} // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    return LoadSystem(cursors, emu::HandleKind::Cursor, hInstance, lpCursorName, IsSystemCursor);
}

void emuAddIconResource(char const* name)
{
    if (!name)
    {
        return;
    }
    auto object = std::make_shared<Image>();
    object->icon = true;
    // Loaded resources are shared: destroying one does nothing.
    object->system = true;
    emu::Guard guard(emu::UserLock());
    // Adding a name again keeps the first handle, and the object just made is dropped.
    if (programIcons.count(name) == 0)
    {
        programIcons.emplace(name, reinterpret_cast<HICON>(emu::AddHandle(emu::HandleKind::Icon, object)));
    }
}

void emu::ResetIconResources()
{
    emu::Guard guard(emu::UserLock());
    // Forgets the names only: handles already given out are not removed here.
    programIcons.clear();
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    // Program icons are looked up by name alone, whatever the instance. A name not found goes on
    // to LoadSystem, which refuses strings and sets the error.
    if (lpIconName && !IS_INTRESOURCE(lpIconName))
    {
        emu::Guard guard(emu::UserLock());
        auto const found = programIcons.find(lpIconName);
        if (found != programIcons.end())
        {
            return found->second;
        }
    }
    return LoadSystem(icons, emu::HandleKind::Icon, hInstance, lpIconName,
                      [](WORD id) { return id >= 32512 && id <= 32518; });
}

namespace
{

HBITMAP CopyBitmapLocked(HBITMAP source)
{
    emu::GdiPtr bitmap = emu::FindGdi(source);
    if (!bitmap || bitmap->type != OBJ_BITMAP)
    {
        return nullptr;
    }
    // Copying the object alone would leave both bitmaps drawing on one surface, so the surface is
    // duplicated too. The pixel pointer then has to move to the new storage, and stays null if the
    // source had none.
    auto copy = std::make_shared<emu::GdiObject>(*bitmap);
    // A copy of a stock bitmap is an ordinary one.
    copy->stock = false;
    copy->surface = std::make_shared<emu::Surface>(*bitmap->surface);
    copy->bits = bitmap->bits ? copy->surface->storage.data() : nullptr;
    return static_cast<HBITMAP>(emu::AddGdi(copy));
}

} // namespace

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int, int, UINT)
{
    // The wanted size and the flags are ignored, so the result is the same shared handle the plain
    // load functions give.
    switch (type)
    {
    case IMAGE_CURSOR:
        return LoadCursorA(hInst, name);
    case IMAGE_ICON:
        return LoadIconA(hInst, name);
    default:
        // Programs here carry no bitmap resources, and files are read by the
        // system's own image readers.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
}

HANDLE WINAPI CopyImage(HANDLE h, UINT type, int, int, UINT)
{
    emu::Guard guard(emu::UserLock());
    // Only bitmaps can be copied, and at their own size: the size and flag arguments are unused.
    if (type != IMAGE_BITMAP)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP const copy = CopyBitmapLocked(static_cast<HBITMAP>(h));
    if (!copy)
    {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return copy;
}

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo)
{
    if (!piconinfo)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    emu::Guard guard(emu::UserLock());
    // The image keeps copies: the caller may delete its bitmaps at once.
    HBITMAP const mask = CopyBitmapLocked(piconinfo->hbmMask);
    // The mask is required, whereas a missing colour bitmap is accepted.
    if (!mask)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP const colour = piconinfo->hbmColor ? CopyBitmapLocked(piconinfo->hbmColor) : nullptr;
    auto image = std::make_shared<Image>();
    image->icon = piconinfo->fIcon != FALSE;
    image->hotX = piconinfo->xHotspot;
    image->hotY = piconinfo->yHotspot;
    image->mask = mask;
    image->colour = colour;
    // The kind follows fIcon, and the destroy functions look under one kind only: DestroyCursor
    // fails on a handle made as an icon.
    return reinterpret_cast<HICON>(
        emu::AddHandle(piconinfo->fIcon ? emu::HandleKind::Icon : emu::HandleKind::Cursor, image));
}

namespace
{

BOOL DestroyImage(HICON handle, emu::HandleKind kind)
{
    emu::Guard guard(emu::UserLock());
    // Holding the image by shared pointer keeps its fields readable while the handles are removed
    // below.
    std::shared_ptr<Image> image = emu::FindHandleOf<Image>(kind, handle);
    // Shared system images stay; destroying them does nothing.
    if (image && image->system)
    {
        return TRUE;
    }
    if (image)
    {
        // The mask and colour are the image's private copies, so they are removed along with it.
        emu::RemoveHandle(reinterpret_cast<uintptr_t>(image->mask));
        if (image->colour)
        {
            emu::RemoveHandle(reinterpret_cast<uintptr_t>(image->colour));
        }
        emu::RemoveHandle(reinterpret_cast<uintptr_t>(handle));
        return TRUE;
    }
    SetLastError(kind == emu::HandleKind::Cursor ? ERROR_INVALID_CURSOR_HANDLE : ERROR_INVALID_ICON_HANDLE);
    return FALSE;
}

} // namespace

BOOL WINAPI DestroyCursor(HCURSOR hCursor)
{
    return DestroyImage(hCursor, emu::HandleKind::Cursor);
}

BOOL WINAPI DestroyIcon(HICON hIcon)
{
    return DestroyImage(hIcon, emu::HandleKind::Icon);
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo)
{
    if (!piconinfo)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    emu::Guard guard(emu::UserLock());
    // The handle may be a cursor or an icon, so both kinds are tried. System images hold no
    // bitmaps and end in the error below.
    for (emu::HandleKind kind : {emu::HandleKind::Cursor, emu::HandleKind::Icon})
    {
        std::shared_ptr<Image> image = emu::FindHandleOf<Image>(kind, hIcon);
        if (image && !image->system)
        {
            // The caller owns the bitmaps it is given.
            *piconinfo = ICONINFO{image->icon, image->hotX, image->hotY, CopyBitmapLocked(image->mask),
                                  image->colour ? CopyBitmapLocked(image->colour) : nullptr};
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_CURSOR_HANDLE);
    return FALSE;
}
