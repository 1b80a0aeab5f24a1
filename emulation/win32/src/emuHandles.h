#pragma once

// One table of every handle the user and GDI families give out. A handle is a
// number that is never given out twice, so a stale handle finds nothing
// instead of a newer object.

#include <windows.h>

#include <memory>

namespace emu
{

enum class HandleKind
{
    Window,
    Cursor,
    Icon,
    GdiObject,
    Menu,
    DeviceContext,
    Monitor,
    GlContext,
    Accelerators,
};

// All with the user lock held.
uintptr_t AddHandle(HandleKind kind, std::shared_ptr<void> object);
std::shared_ptr<void> FindHandle(HandleKind kind, uintptr_t handle);
void RemoveHandle(uintptr_t handle);

template <typename T> std::shared_ptr<T> FindHandleOf(HandleKind kind, void const* handle)
{
    return std::static_pointer_cast<T>(FindHandle(kind, reinterpret_cast<uintptr_t>(handle)));
}

} // namespace emu
