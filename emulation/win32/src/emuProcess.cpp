/*
 * Reports the process's command line and Windows version, from values a test may set and otherwise
 * from the host's /proc entry and a fixed default. The command line is read on first request and
 * then kept. All of this state sits behind processLock, and ResetProcess puts it back to its
 * starting values.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32/src/emuUser.h"
#include "emulation/win32_test.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// Guarded by processLock. The command line is built once, or set by a test;
// the pointer handed out stays valid until the next change.
std::mutex processLock;
std::string commandLine;
// Kept apart from the text, so that an empty line set by a test is not taken for one still to be
// built.
bool commandLineSet = false;

struct Version
{
    DWORD major;
    DWORD minor;
    DWORD build;
};
// Windows 7 with its first service pack.
Version const defaultVersion{6, 1, 7601};
Version version = defaultVersion;

// The platform's command line: arguments joined by blanks, those holding a
// blank or a tab (or nothing) in double quotes.
std::string HostCommandLine()
{
    // Linux ends each argument here with a zero byte. The arguments app, a b and an empty one come
    // out as: app "a b" "".
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string const raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    size_t start = 0;
    while (start < raw.size())
    {
        size_t end = raw.find('\0', start);
        // A last argument without its zero byte runs to the end of the data.
        if (end == std::string::npos)
        {
            end = raw.size();
        }
        std::string const argument = raw.substr(start, end - start);
        if (!line.empty())
        {
            line += ' ';
        }
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos)
        {
            line += '"' + argument + '"';
        }
        else
        {
            line += argument;
        }
        start = end + 1;
    }
    return line;
}

} // namespace

LPSTR WINAPI GetCommandLineA(void)
{
    std::lock_guard<std::mutex> guard(processLock);
    if (!commandLineSet)
    {
        commandLine = HostCommandLine();
        commandLineSet = true;
    }
    return commandLine.data();
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA lpVersionInformation)
{
    if (emu::InjectedFailure("GetVersionExA"))
    {
        return FALSE;
    }
    if (!lpVersionInformation)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // The caller states which structure it passed; any other size is refused before a field is
    // written.
    DWORD const size = lpVersionInformation->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(processLock);
    lpVersionInformation->dwMajorVersion = version.major;
    lpVersionInformation->dwMinorVersion = version.minor;
    lpVersionInformation->dwBuildNumber = version.build;
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
    // All three numbers must match the default: 6.1.7601 reports the service pack, 6.1.7600 an
    // empty string.
    bool const servicePack = version.major == defaultVersion.major && version.minor == defaultVersion.minor &&
                             version.build == defaultVersion.build;
    if (servicePack)
    {
        std::strcpy(lpVersionInformation->szCSDVersion, "Service Pack 1");
    }
    // These fields exist only in the larger structure, which begins with the same members as the
    // smaller one.
    if (size == sizeof(OSVERSIONINFOEXA))
    {
        auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(lpVersionInformation);
        ex->wServicePackMajor = servicePack ? 1 : 0;
        ex->wServicePackMinor = 0;
        ex->wSuiteMask = 0x0100;
        ex->wProductType = VER_NT_WORKSTATION;
        ex->wReserved = 0;
    }
    return TRUE;
}

void emuSetCommandLine(char const* line)
{
    std::lock_guard<std::mutex> guard(processLock);
    // Null drops the set line, and the next GetCommandLineA reads the host's again.
    commandLineSet = line != nullptr;
    commandLine = line ? line : "";
}

void emuSetWindowsVersion(DWORD major, DWORD minor, DWORD build)
{
    std::lock_guard<std::mutex> guard(processLock);
    version = Version{major, minor, build};
}

void emu::ResetProcess()
{
    std::lock_guard<std::mutex> guard(processLock);
    commandLineSet = false;
    commandLine.clear();
    version = defaultVersion;
    // Called with processLock held: the callee must not take that lock, as std::mutex is not
    // recursive.
    emuSetModuleFileName(nullptr);
}
