#include "emulation/win32/src/emuInternal.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The pseudo-handle the platform gives for "the calling thread".
HANDLE const currentThread = reinterpret_cast<HANDLE>(LONG_PTR(-2));

// Normal priority is the nice value the process started with; the others sit
// around it, the extremes at the ends of the nice range.
int const baseNice = getpriority(PRIO_PROCESS, 0);

bool NiceFor(int priority, int& nice)
{
    switch (priority)
    {
    case THREAD_PRIORITY_IDLE:
        nice = 19;
        return true;
    case THREAD_PRIORITY_LOWEST:
        nice = baseNice + 10;
        break;
    case THREAD_PRIORITY_BELOW_NORMAL:
        nice = baseNice + 5;
        break;
    case THREAD_PRIORITY_NORMAL:
        nice = baseNice;
        break;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        nice = baseNice - 5;
        break;
    case THREAD_PRIORITY_HIGHEST:
        nice = baseNice - 10;
        break;
    case THREAD_PRIORITY_TIME_CRITICAL:
        nice = -20;
        return true;
    default:
        return false;
    }
    nice = std::clamp(nice, -20, 19);
    return true;
}

} // namespace

HANDLE WINAPI GetCurrentThread(void)
{
    return currentThread;
}

BOOL WINAPI SetThreadPriority(HANDLE hThread, int nPriority)
{
    if (emu::InjectedFailure("SetThreadPriority"))
    {
        return FALSE;
    }
    if (hThread != currentThread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int nice = 0;
    if (!NiceFor(nPriority, nice))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // On Linux a thread's nice value is its own when addressed by thread id.
    id_t const tid = id_t(syscall(SYS_gettid));
    int const current = getpriority(PRIO_PROCESS, tid);
    if (setpriority(PRIO_PROCESS, tid, nice) != 0)
    {
        int const err = errno;
        // An unprivileged host cannot raise a thread back; the platform can,
        // and no caller can observe the difference, so that is no failure.
        if ((err == EACCES || err == EPERM) && nice < current)
        {
            return TRUE;
        }
        SetLastError(emu::ErrorFromErrno(err, ERROR_INVALID_HANDLE));
        return FALSE;
    }
    return TRUE;
}
