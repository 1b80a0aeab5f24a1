#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

// Interface identifiers, as the platform defines them.
extern "C" const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IDropTarget = {
    0x00000122, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace
{

// Guarded by the user lock: drop targets whose windows went while they were
// registered, to be released once the lock is free.
std::vector<IUnknown*> pendingReleases;

} // namespace

void emu::ReleaseDropTarget(Window& window)
{
    if (window.dropTarget)
    {
        pendingReleases.push_back(window.dropTarget);
        window.dropTarget = nullptr;
    }
}

void emu::FlushReleases()
{
    std::vector<IUnknown*> releases;
    {
        Guard guard(UserLock());
        releases.swap(pendingReleases);
    }
    for (IUnknown* target : releases)
    {
        target->Release();
    }
}

HRESULT WINAPI OleInitialize(LPVOID)
{
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = emu::OwnQueue();
    return queue->oleInitialised++ == 0 ? S_OK : S_FALSE;
}

void WINAPI OleUninitialize(void)
{
    emu::Guard guard(emu::UserLock());
    emu::QueuePtr queue = emu::OwnQueue();
    if (queue->oleInitialised > 0)
    {
        --queue->oleInitialised;
    }
}

HRESULT WINAPI RegisterDragDrop(HWND hwnd, LPDROPTARGET pDropTarget)
{
    if (emu::InjectedFailure("RegisterDragDrop"))
    {
        return E_FAIL;
    }
    if (!pDropTarget)
    {
        return E_INVALIDARG;
    }
    {
        emu::Guard guard(emu::UserLock());
        // Without OLE on the calling thread the platform answers this.
        if (emu::OwnQueue()->oleInitialised == 0)
        {
            return E_OUTOFMEMORY;
        }
        emu::WindowPtr window = emu::FindWindowObject(hwnd);
        if (!window)
        {
            return DRAGDROP_E_INVALIDHWND;
        }
        if (window->dropTarget)
        {
            return DRAGDROP_E_ALREADYREGISTERED;
        }
        window->dropTarget = pDropTarget;
    }
    // The registration holds a reference until it is revoked or its window goes.
    pDropTarget->AddRef();
    return S_OK;
}

HRESULT WINAPI RevokeDragDrop(HWND hwnd)
{
    IUnknown* target = nullptr;
    {
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::FindWindowObject(hwnd);
        if (!window)
        {
            return DRAGDROP_E_INVALIDHWND;
        }
        if (!window->dropTarget)
        {
            return DRAGDROP_E_NOTREGISTERED;
        }
        target = window->dropTarget;
        window->dropTarget = nullptr;
    }
    target->Release();
    return S_OK;
}

IDropTarget* emuDropTargetOf(HWND window)
{
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr object = emu::FindWindowObject(window);
    return object ? static_cast<IDropTarget*>(object->dropTarget) : nullptr;
}
