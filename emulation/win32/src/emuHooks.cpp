/*
 * Lets tests make named API calls fail, hide exports and redirect the CPU sysfs path. The setters
 * change the tables under hookLock and then recompute anyHook, which the failure and export
 * queries read first without the lock. Names are compared exactly, so a hook works only where the
 * caller asks with the same spelling.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace
{

char const realCpuRoot[] = "/sys/devices/system/cpu";

// Guards every hook below; `anyHook` lets the API skip the lock when no test
// has set one.
std::mutex hookLock;
std::atomic<bool> anyHook{false};
std::map<std::string, DWORD> failures;
std::set<std::string> hiddenExports;
std::string cpuRoot = realCpuRoot;

// Call with hookLock held after each change to the three settings: a stale false would make the
// queries ignore a hook that is set.
void NoteHooks()
{
    anyHook = !failures.empty() || !hiddenExports.empty() || cpuRoot != realCpuRoot;
}

} // namespace

// A hit also sets the last error to the stored code, so the caller need only return its failure
// value.
bool emu::InjectedFailure(char const* function)
{
    if (!anyHook)
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(hookLock);
    auto const found = failures.find(function);
    if (found == failures.end())
    {
        return false;
    }
    SetLastError(found->second);
    return true;
}

bool emu::ExportHidden(char const* function)
{
    if (!anyHook)
    {
        return false;
    }
    std::lock_guard<std::mutex> guard(hookLock);
    return hiddenExports.count(function) != 0;
}

std::string emu::CpuSysfsRoot()
{
    std::lock_guard<std::mutex> guard(hookLock);
    return cpuRoot;
}

void emuSetFailure(char const* function, DWORD error)
{
    std::lock_guard<std::mutex> guard(hookLock);
    if (error == ERROR_SUCCESS)
    {
        failures.erase(function);
    }
    else
    {
        failures[function] = error;
    }
    NoteHooks();
}

void emuSetExportHidden(char const* function, bool hidden)
{
    std::lock_guard<std::mutex> guard(hookLock);
    if (hidden)
    {
        hiddenExports.insert(function);
    }
    else
    {
        hiddenExports.erase(function);
    }
    NoteHooks();
}

void emuSetCpuSysfsRoot(char const* path)
{
    std::lock_guard<std::mutex> guard(hookLock);
    cpuRoot = path ? path : realCpuRoot;
    NoteHooks();
}

void emuResetHooks()
{
    {
        // hookLock is released at the end of this scope, before the resets of the other modules
        // run.
        std::lock_guard<std::mutex> guard(hookLock);
        failures.clear();
        hiddenExports.clear();
        cpuRoot = realCpuRoot;
        NoteHooks();
    }
    emu::ResetMessageBoxes();
    emu::ResetShell();
    emu::ResetFileDialogs();
    emu::ResetColourDialogs();
    emu::ResetClipboard();
    emu::ResetDragSteps();
    emu::ResetIconResources();
    emu::ResetProcess();
    emu::ResetUserState();
    emu::ResetMenus();
}
