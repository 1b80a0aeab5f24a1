#include "emulation/win32/src/emuHandles.h"

#include <unordered_map>

namespace
{

struct Entry
{
    emu::HandleKind kind;
    std::shared_ptr<void> object;
};

// Guarded by the user lock.
std::unordered_map<uintptr_t, Entry> handles;
// Even numbers from above 64K: no handle looks like an atom, a resource number,
// HWND_BROADCAST or one of the negative pseudo-handles.
uintptr_t nextHandle = 0x10010;

} // namespace

uintptr_t emu::AddHandle(HandleKind kind, std::shared_ptr<void> object)
{
    uintptr_t const handle = nextHandle;
    nextHandle += 2;
    handles[handle] = Entry{kind, std::move(object)};
    return handle;
}

std::shared_ptr<void> emu::FindHandle(HandleKind kind, uintptr_t handle)
{
    auto const found = handles.find(handle);
    if (found == handles.end() || found->second.kind != kind)
    {
        return nullptr;
    }
    return found->second.object;
}

void emu::RemoveHandle(uintptr_t handle)
{
    handles.erase(handle);
}
