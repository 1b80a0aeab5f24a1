/*
 * Records ShellExecuteA requests in a shared list instead of launching anything. A test collects
 * them with emuTakeShellExecutes, which also empties the list, and ResetShell discards them; each
 * access holds shellLock.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <shellapi.h>

#include <mutex>
#include <vector>

namespace
{

// Requests may come from any thread.
std::mutex shellLock;
std::vector<EmuShellExecute> requests;

// A null argument is recorded as an empty string, since std::string cannot be built from null.
std::string TextOf(LPCSTR text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

void emu::ResetShell()
{
    std::lock_guard<std::mutex> guard(shellLock);
    requests.clear();
}

std::vector<EmuShellExecute> emuTakeShellExecutes()
{
    std::lock_guard<std::mutex> guard(shellLock);
    std::vector<EmuShellExecute> taken;
    taken.swap(requests);
    return taken;
}

HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd)
{
    if (emu::InjectedFailure("ShellExecuteA"))
    {
        return reinterpret_cast<HINSTANCE>(INT_PTR(SE_ERR_NOASSOC));
    }
    if (!lpFile || !*lpFile)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return reinterpret_cast<HINSTANCE>(INT_PTR(ERROR_FILE_NOT_FOUND));
    }
    {
        std::lock_guard<std::mutex> guard(shellLock);
        requests.push_back(
            {hwnd, TextOf(lpOperation), TextOf(lpFile), TextOf(lpParameters), TextOf(lpDirectory), nShowCmd});
    }
    // ShellExecute signals success with a value above 32, and lower ones are error codes.
    return reinterpret_cast<HINSTANCE>(INT_PTR(42));
}
