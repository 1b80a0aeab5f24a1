/*
 * Emulates the Win32 clipboard in memory, as one process-wide store guarded by a single mutex. A
 * thread must open the clipboard before it may empty, fill or read it, and the other calls check
 * that the opener is the calling thread. Handles stored here belong to the clipboard until they
 * are replaced or emptied. Asking whether a format is present and registering a format name need
 * no open clipboard.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <map>
#include <mutex>
#include <strings.h>
#include <thread>

namespace
{

struct Caseless
{
    // Orders names without regard to case, so names that differ only in case are one key in the
    // map of formats.
    bool operator()(std::string const& a, std::string const& b) const
    {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }
};

std::mutex clipboardLock;
// The thread that has it open, if any.
std::thread::id opener;
bool isOpen = false;
// Simulates another owner: while set, OpenClipboard is refused to any thread, including one that
// already has it open.
bool heldElsewhere = false;
std::map<UINT, HANDLE> contents;
std::map<std::string, UINT, Caseless> formats;
// Registered formats are numbered upwards from 0xC000, the start of the range Win32 keeps for
// them.
UINT nextFormat = 0xC000;

// The caller must hold clipboardLock. The flag is tested as well because opener keeps its old
// value after a close.
bool OpenedHere()
{
    return isOpen && opener == std::this_thread::get_id();
}

void Empty()
{
    for (auto const& entry : contents)
        GlobalFree(entry.second);
    contents.clear();
}

} // namespace

void emu::ResetClipboard()
{
    // Registered names and their numbers outlive the reset, so a format number that a caller has
    // cached stays valid.
    std::lock_guard<std::mutex> guard(clipboardLock);
    Empty();
    isOpen = false;
    heldElsewhere = false;
}

void emuHoldClipboardElsewhere(bool held)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    heldElsewhere = held;
}

BOOL WINAPI OpenClipboard(HWND)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    if (heldElsewhere || (isOpen && opener != std::this_thread::get_id()))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    isOpen = true;
    opener = std::this_thread::get_id();
    return TRUE;
}

BOOL WINAPI CloseClipboard(void)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    if (!OpenedHere())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    isOpen = false;
    return TRUE;
}

BOOL WINAPI EmptyClipboard(void)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    if (!OpenedHere())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Empty();
    return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT uFormat, HANDLE hMem)
{
    if (emu::InjectedFailure("SetClipboardData"))
        return nullptr;
    std::lock_guard<std::mutex> guard(clipboardLock);
    // GlobalSize gives 0 both for an empty block and for a bad handle, and only the last error
    // tells them apart, so a stale error has to be cleared first.
    SetLastError(ERROR_SUCCESS);
    bool const isBlock = hMem && (GlobalSize(hMem) > 0 || GetLastError() != ERROR_INVALID_HANDLE);
    if (!OpenedHere() || !isBlock)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto const found = contents.find(uFormat);
    // Setting the same handle again must not free it, since it is about to be stored once more.
    if (found != contents.end() && found->second != hMem)
        GlobalFree(found->second);
    contents[uFormat] = hMem;
    return hMem;
}

HANDLE WINAPI GetClipboardData(UINT uFormat)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    if (!OpenedHere())
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto const found = contents.find(uFormat);
    return found == contents.end() ? nullptr : found->second;
}

BOOL WINAPI IsClipboardFormatAvailable(UINT format)
{
    std::lock_guard<std::mutex> guard(clipboardLock);
    return contents.count(format) != 0;
}

UINT WINAPI RegisterClipboardFormatA(LPCSTR lpszFormat)
{
    if (emu::InjectedFailure("RegisterClipboardFormatA"))
        return 0;
    if (!lpszFormat || !*lpszFormat)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(clipboardLock);
    // emplace leaves an existing entry alone, and the number advances only for a new one: "Foo"
    // gets 0xC000, "foo" gets 0xC000 again, and "Bar" then gets 0xC001.
    auto [it, added] = formats.emplace(lpszFormat, nextFormat);
    if (added)
        ++nextFormat;
    return it->second;
}
