/*
 * Checks the thread calls against the real operating system: a lowered priority must show up as a
 * higher nice value on the calling thread alone. Further tests cover refused handles and levels,
 * an injected failure, and the last error being kept per thread. Work that must not touch the main
 * thread runs in a std::thread, joined before its results are read.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace
{

int OwnNice()
{
    // Linux keeps a nice value per thread, so the kernel's thread id is passed in place of a
    // process id.
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

class ThreadTest : public testing::Test
{
protected:
    void TearDown() override { emuResetHooks(); }
};

TEST_F(ThreadTest, BelowNormalLowersOnlyTheCallingThread)
{
    int const mainBefore = OwnNice();
    int before = 0;
    int after = 0;
    BOOL done = FALSE;
    // The lowered priority ends with this worker, so the thread running the tests keeps its own.
    std::thread worker(
        [&]
        {
            before = OwnNice();
            done = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
            after = OwnNice();
        });
    worker.join();
    EXPECT_TRUE(done);
    // Below normal adds 5, capped at 19, the highest nice value: 0 becomes 5, 17 becomes 19.
    EXPECT_EQ(after, std::min(before + 5, 19));
    EXPECT_EQ(OwnNice(), mainBefore);
}

TEST_F(ThreadTest, OtherHandlesAndLevelsAreRefused)
{
    EXPECT_EQ(GetCurrentThread(), reinterpret_cast<HANDLE>(LONG_PTR(-2)));
    // -1 is the process pseudo-handle, not a thread.
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(INVALID_HANDLE_VALUE, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ThreadTest, InjectedFailureReportsItsCode)
{
    // The arguments below would be accepted otherwise, so the failure and its code come from the
    // injection.
    emuSetFailure("SetThreadPriority", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(ThreadTest, LastErrorBelongsToEachThread)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    DWORD seen = 0;
    std::thread worker(
        [&]
        {
            seen = GetLastError();
            SetLastError(ERROR_PATH_NOT_FOUND);
        });
    worker.join();
    // A new thread starts with no error rather than inheriting the creator's, and what it sets
    // does not leak back.
    EXPECT_EQ(seen, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

} // namespace
