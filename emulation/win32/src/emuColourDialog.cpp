/*
 * Stands in for the common colour dialog by answering from a script instead of a user. Tests queue
 * answers beforehand; each valid ChooseColorA call takes the oldest one and records what it was
 * asked, and the records are collected afterwards. Both queues share one mutex, which is held only
 * for the queue operations and not while the caller's hook runs.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <commdlg.h>

#include <cstdio>
#include <deque>
#include <mutex>

namespace
{

std::mutex dialogLock;
std::deque<EmuColourDialogAnswer> answers;
std::vector<EmuColourDialog> shown;

bool TakeAnswer(EmuColourDialogAnswer& answer)
{
    std::lock_guard<std::mutex> guard(dialogLock);
    if (answers.empty())
        return false;
    answer = answers.front();
    answers.pop_front();
    return true;
}

void Record(EmuColourDialog dialog)
{
    std::lock_guard<std::mutex> guard(dialogLock);
    shown.push_back(std::move(dialog));
}

} // namespace

void emu::ResetColourDialogs()
{
    std::lock_guard<std::mutex> guard(dialogLock);
    answers.clear();
    shown.clear();
}

void emuQueueColourDialogAnswer(EmuColourDialogAnswer const& answer)
{
    std::lock_guard<std::mutex> guard(dialogLock);
    answers.push_back(answer);
}

std::vector<EmuColourDialog> emuTakeColourDialogs()
{
    std::lock_guard<std::mutex> guard(dialogLock);
    std::vector<EmuColourDialog> taken;
    // Swapping empties the shared list in the same step, so each record is handed out once.
    taken.swap(shown);
    return taken;
}

BOOL WINAPI ChooseColorA(LPCHOOSECOLORA lpcc)
{
    // The real dialog insists on its custom colours as well as the size.
    if (!lpcc || lpcc->lStructSize != sizeof(CHOOSECOLORA) || !lpcc->lpCustColors)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The custom colours are copied here, before the scripted edits, so the record shows what the
    // caller passed in. The initial colour counts only with CC_RGBINIT and is otherwise recorded
    // as 0.
    EmuColourDialog dialog{
        lpcc->hwndOwner, (lpcc->Flags & CC_RGBINIT) ? lpcc->rgbResult : 0,
        lpcc->Flags,     std::vector<COLORREF>(lpcc->lpCustColors, lpcc->lpCustColors + 16),
        false,           lpcc->hwndOwner ? IsWindowEnabled(lpcc->hwndOwner) != FALSE : false};
    LPCCHOOKPROC const hook = (lpcc->Flags & CC_ENABLEHOOK) ? lpcc->lpfnHook : nullptr;
    HWND window = nullptr;
    if (hook)
    {
        window = CreateWindowExA(WS_EX_DLGMODALFRAME, "#32770", "Color", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                 0, 0, 446, 330, lpcc->hwndOwner, nullptr, nullptr, nullptr);
        if (window)
        {
            dialog.hooked = true;
            hook(window, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(lpcc));
            // Read again because the hook may have enabled or disabled the owner while handling
            // WM_INITDIALOG.
            if (lpcc->hwndOwner)
                dialog.ownerEnabled = IsWindowEnabled(lpcc->hwndOwner) != FALSE;
        }
    }
    EmuColourDialogAnswer answer;
    // Taken after the hook has run, so an answer queued from inside the hook can still serve this
    // call.
    bool const answered = TakeAnswer(answer);
    if (!answered)
        std::fprintf(stderr, "emulation: colour dialog has no scripted answer and is refused\n");
    // Edits to the custom colours are applied even when the answer is a cancel; only rgbResult
    // depends on acceptance. Slots outside 0 to 15 are ignored, and the mask clears the byte above
    // the three colour components.
    for (auto const& edit : answer.customEdits)
        if (edit.first >= 0 && edit.first < 16)
            lpcc->lpCustColors[edit.first] = edit.second & 0x00FFFFFF;
    bool const accepted = answered && answer.accepted;
    if (accepted)
        lpcc->rgbResult = answer.colour & 0x00FFFFFF;
    if (window)
    {
        // The hook must see WM_DESTROY while its window handle is still valid, hence before
        // DestroyWindow.
        hook(window, WM_DESTROY, 0, 0);
        DestroyWindow(window);
    }
    Record(std::move(dialog));
    return accepted ? TRUE : FALSE;
}
