/*
 * Answers message boxes without showing a window: each box takes the next scripted answer, or its
 * default button if there is none, is printed to stdout and is recorded for later collection.
 * Beeps are recorded the same way under a lock of their own. The take functions hand over a record
 * and empty it, while the reset functions throw it away, including any scripted answers left.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

namespace
{

// Guards the scripted answers and the record of boxes shown; boxes may come
// from any thread.
std::mutex boxLock;
// Used up from the front, one per box, in the order emuSetMessageBoxAnswer added them.
std::deque<int> answers;
std::vector<EmuMessageBox> shown;

// The buttons of each MB_ type, in their order on the box.
std::vector<int> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK)
    {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        // An empty list marks an unknown type, which MessageBoxA refuses before it uses up a
        // scripted answer.
        return {};
    }
}

} // namespace

void emu::ResetMessageBoxes()
{
    std::lock_guard<std::mutex> guard(boxLock);
    answers.clear();
    shown.clear();
}

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    if (emu::InjectedFailure("MessageBoxA"))
    {
        return 0;
    }
    std::vector<int> const buttons = ButtonsOf(uType);
    if (buttons.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A default button past the last one falls back to the first.
    size_t const defaultIndex = (uType & MB_DEFMASK) >> 8;
    // MB_DEFBUTTON2 gives index 1, which on a MB_YESNO box is IDNO. MB_DEFBUTTON3 gives index 2,
    // which that box lacks, so the answer is IDYES.
    int answer = buttons[defaultIndex < buttons.size() ? defaultIndex : 0];

    EmuMessageBox box{lpCaption ? lpCaption : "Error", lpText ? lpText : "", uType, 0};
    std::lock_guard<std::mutex> guard(boxLock);
    if (!answers.empty())
    {
        int const scripted = answers.front();
        // The answer is used up even when it does not fit this box, so it cannot shift to the next
        // one. The default button then stands.
        answers.pop_front();
        if (std::find(buttons.begin(), buttons.end(), scripted) != buttons.end())
        {
            answer = scripted;
        }
        else
        {
            std::fprintf(stdout, "MessageBox: scripted answer %d is not a button of this box\n", scripted);
        }
    }
    box.answer = answer;
    std::fputs(("MessageBox \"" + box.caption + "\": " + box.text + "\n").c_str(), stdout);
    std::fflush(stdout);
    shown.push_back(std::move(box));
    return answer;
}

void emuSetMessageBoxAnswer(int answer)
{
    std::lock_guard<std::mutex> guard(boxLock);
    answers.push_back(answer);
}

std::vector<EmuMessageBox> emuTakeMessageBoxes()
{
    std::lock_guard<std::mutex> guard(boxLock);
    std::vector<EmuMessageBox> taken;
    // Swapping under the lock means that a box shown meanwhile lands either in this result or in
    // the next.
    taken.swap(shown);
    return taken;
}

namespace
{

// Guarded by beepLock: every MessageBeep since the last take, oldest first.
std::mutex beepLock;
std::vector<UINT> beeps;

} // namespace

BOOL WINAPI MessageBeep(UINT uType)
{
    std::lock_guard<std::mutex> guard(beepLock);
    beeps.push_back(uType);
    return TRUE;
}

std::vector<UINT> emuTakeBeeps()
{
    std::lock_guard<std::mutex> guard(beepLock);
    std::vector<UINT> taken;
    taken.swap(beeps);
    return taken;
}

void emu::ResetBeeps()
{
    std::lock_guard<std::mutex> guard(beepLock);
    beeps.clear();
}
