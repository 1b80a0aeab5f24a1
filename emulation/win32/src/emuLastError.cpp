/*
 * Keeps the last error of each thread, and turns host errno values and Win32 paths into the form
 * the other side expects.
 */
#include "emulation/win32/src/emuInternal.h"

#include <cerrno>

namespace
{
// One value per thread, so a failure on one thread never changes what another reads.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError(void)
{
    return lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    lastError = dwErrCode;
}

DWORD emu::ErrorFromErrno(int err, DWORD notFound)
{
    switch (err)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return notFound;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
    case ESRCH:
        return ERROR_INVALID_PARAMETER;
    case EFAULT:
        return ERROR_NOACCESS;
    default:
        // An errno without an entry still becomes a failure code, never ERROR_SUCCESS.
        return ERROR_INVALID_FUNCTION;
    }
}

// Only separators change, so "C:\a" becomes "C:/a". The path must not be null, as a string is
// built from it.
std::string emu::PosixPath(char const* path)
{
    std::string out(path);
    for (char& c : out)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return out;
}
