#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"

#include <map>

namespace
{

struct SystemImage
{
    WORD id;
};

// Guarded by the user lock: one handle per system cursor and icon, kept for
// the life of the process as on the platform.
std::map<WORD, HCURSOR> cursors;
std::map<WORD, HICON> icons;

bool IsSystemCursor(WORD id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

template <typename Handle>
Handle LoadSystem(std::map<WORD, Handle>& table, emu::HandleKind kind, HINSTANCE instance, LPCSTR name,
                  bool (*known)(WORD))
{
    if (instance || !IS_INTRESOURCE(name) || !known(WORD(reinterpret_cast<uintptr_t>(name))))
    {
        // Programs here carry no resources of this kind.
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    WORD const id = WORD(reinterpret_cast<uintptr_t>(name));
    emu::Guard guard(emu::UserLock());
    auto found = table.find(id);
    if (found == table.end())
    {
        auto object = std::make_shared<SystemImage>(SystemImage{id});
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

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    return LoadSystem(icons, emu::HandleKind::Icon, hInstance, lpIconName,
                      [](WORD id) { return id >= 32512 && id <= 32518; });
}
