/*
 * Runs OLE drag and drop from a queue of prepared steps in place of a real mouse. emuQueueDragStep
 * fills the queue, and DoDragDrop takes one step per round, asks the drop source whether to go on,
 * and then tells the target under the point. The queue has its own lock, which is released before
 * any source or target is called.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <deque>
#include <mutex>

extern "C" const IID IID_IDataObject = {
    0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IDropSource = {
    0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
extern "C" const IID IID_IEnumFORMATETC = {
    0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace
{

// The point is relative to the client area of `window`, or to the screen when that is null.
struct DragStep
{
    HWND window;
    POINT point;
    DWORD keyState;
    bool escape;
};

std::mutex stepLock;
std::deque<DragStep> steps;

// On an empty queue `step` stays as it was, so the caller still has the last point.
bool NextStep(DragStep& step)
{
    std::lock_guard<std::mutex> guard(stepLock);
    if (steps.empty())
        return false;
    step = steps.front();
    steps.pop_front();
    return true;
}

// The drop target of the window under the point, or of its nearest ancestor that has one.
IDropTarget* TargetAt(HWND window)
{
    for (HWND at = window; at; at = GetParent(at))
    {
        if (IDropTarget* target = emuDropTargetOf(at))
            return target;
    }
    return nullptr;
}

} // namespace

void emu::ResetDragSteps()
{
    std::lock_guard<std::mutex> guard(stepLock);
    steps.clear();
}

void emuQueueDragStep(HWND window, int x, int y, DWORD keyState, bool escape)
{
    std::lock_guard<std::mutex> guard(stepLock);
    steps.push_back({window, {x, y}, keyState, escape});
}

HRESULT WINAPI DoDragDrop(LPDATAOBJECT pDataObj, LPDROPSOURCE pDropSource, DWORD dwOKEffects,
                          LPDWORD pdwEffect)
{
    if (!pDataObj || !pDropSource || !pdwEffect)
        return E_INVALIDARG;
    *pdwEffect = DROPEFFECT_NONE;
    IDropTarget* current = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    DragStep step{};
    // The targets may go away during the drag: each is held while it is under the mouse.
    auto leave = [&]()
    {
        if (current)
        {
            current->DragLeave();
            current->Release();
            current = nullptr;
        }
    };
    for (;;)
    {
        bool const scripted = NextStep(step);
        // Once the steps run out, Escape is reported as pressed with no keys or buttons down, so a
        // source that cancels on Escape ends the loop.
        HRESULT const decision =
            pDropSource->QueryContinueDrag(scripted ? step.escape : TRUE, scripted ? step.keyState : 0);
        POINT screen = step.point;
        if (scripted && step.window)
            ClientToScreen(step.window, &screen);
        POINTL const at{screen.x, screen.y};
        if (decision == DRAGDROP_S_DROP)
        {
            // Releasing over no target, or over one that refused every effect, is a cancel: the
            // target gets DragLeave and no Drop.
            if (!current || effect == DROPEFFECT_NONE)
            {
                leave();
                return DRAGDROP_S_CANCEL;
            }
            // The effect is passed in and out: the target receives what is allowed and writes its
            // choice, which is masked again below.
            effect = dwOKEffects;
            current->Drop(pDataObj, step.keyState, at, &effect);
            // Drop ends the visit by itself, so the reference is given back without DragLeave.
            current->Release();
            *pdwEffect = effect & dwOKEffects;
            return DRAGDROP_S_DROP;
        }
        if (decision != S_OK)
        {
            leave();
            return decision == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : decision;
        }
        IDropTarget* target = scripted ? TargetAt(step.window) : nullptr;
        effect = dwOKEffects;
        // The old target is left before the new one is entered. Staying on the same target sends
        // DragOver instead.
        if (target != current)
        {
            leave();
            if (target)
            {
                target->AddRef();
                current = target;
                current->DragEnter(pDataObj, step.keyState, at, &effect);
            }
            else
                effect = DROPEFFECT_NONE;
        }
        else if (current)
            current->DragOver(step.keyState, at, &effect);
        else
            effect = DROPEFFECT_NONE;
        pDropSource->GiveFeedback(effect);
    }
}

void WINAPI ReleaseStgMedium(LPSTGMEDIUM pmedium)
{
    if (!pmedium)
        return;
    // A medium with an owner is freed through that owner alone; otherwise only global memory is
    // freed here.
    if (pmedium->pUnkForRelease)
        pmedium->pUnkForRelease->Release();
    else if (pmedium->tymed == TYMED_HGLOBAL && pmedium->hGlobal)
        GlobalFree(pmedium->hGlobal);
    // With the fields cleared, a second call on the same medium frees nothing.
    pmedium->hGlobal = nullptr;
    pmedium->pUnkForRelease = nullptr;
    pmedium->tymed = 0;
}
