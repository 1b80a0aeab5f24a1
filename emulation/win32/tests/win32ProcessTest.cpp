/*
 * Tests what the emulated layer tells a program about its process: the command line, module file
 * names, the Windows version, system libraries and thread ids. Some tests replace a default
 * through an emu setter and read it back through the Win32 call. The fixture resets the hooks
 * before and after each test, so an override cannot reach the next one. Library functions are
 * fetched by name and cast to their type before the call.
 */
#include "emulation/win32_test.h"

#include <shlwapi.h>
#include <windows.h>

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

class ProcessTest : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }
};

TEST_F(ProcessTest, CommandLineIsTheProgramsOrTheTestsOwn)
{
    // Kept as a copy, so the last comparison does not rest on the returned pointer outliving the
    // override.
    std::string const own = GetCommandLineA();
    EXPECT_NE(own.find("emulation_tests"), std::string::npos) << own;
    emuSetCommandLine("\"C:\\Program Files\\kxd.exe\"  -a \"b c\"");
    EXPECT_STREQ(GetCommandLineA(), "\"C:\\Program Files\\kxd.exe\"  -a \"b c\"");
    // Null takes the override away and brings the test program's own command line back.
    emuSetCommandLine(nullptr);
    EXPECT_EQ(std::string(GetCommandLineA()), own);
}

TEST_F(ProcessTest, ModuleFileNameUsesTheMachinesSeparatorAndIsCutToTheBuffer)
{
    char name[MAX_PATH];
    DWORD const length = GetModuleFileNameA(nullptr, name, sizeof(name));
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(name), length);
    // The build's path separator is "/", which the platform accepts too.
    EXPECT_EQ(std::strchr(name, '\\'), nullptr) << name;
    EXPECT_NE(std::string(name).rfind("/emulation_tests"), std::string::npos) << name;

    emuSetModuleFileName("/tmp/app/kxd.exe");
    // The length leaves out the terminator: the path has 16 characters.
    EXPECT_EQ(GetModuleFileNameA(nullptr, name, sizeof(name)), 16u);
    EXPECT_STREQ(name, "/tmp/app/kxd.exe");
    char small[5];
    SetLastError(0);
    // Five bytes hold "/tmp" and a terminator. On a cut the call answers the buffer size, 5, and
    // not the length of the text, so the caller needs the last error to be sure.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 5u);
    EXPECT_STREQ(small, "/tmp");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(uintptr_t(0x777)), name, sizeof(name)), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(ProcessTest, VersionIsFixedAndTheRecordSizeChecked)
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_EQ(sizeof(info), 148u);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMajorVersion, 6u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 7601u);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(info.szCSDVersion, "Service Pack 1");

    // The longer record goes through the same pointer type; its size field alone says that the
    // service pack numbers may be filled in.
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof(ex);
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
    EXPECT_EQ(ex.wServicePackMajor, 1);

    emuSetWindowsVersion(6, 0, 6002);
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_STREQ(info.szCSDVersion, "");

    // 100 matches neither the plain record of 148 bytes nor the extended one, so nothing can be
    // filled in.
    info.dwOSVersionInfoSize = 100;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(ProcessTest, CommonControlsReportVersionSix)
{
    HMODULE const module = LoadLibraryA("comctl32.dll");
    ASSERT_NE(module, nullptr);
    auto const getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
    ASSERT_NE(getVersion, nullptr);
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_EQ(sizeof(info), 20u);
    EXPECT_EQ(getVersion(&info), S_OK);
    EXPECT_EQ(info.dwMajorVersion, 6u);
    info.cbSize = 4;
    EXPECT_EQ(getVersion(&info), E_INVALIDARG);
    EXPECT_TRUE(FreeLibrary(module));
    char name[MAX_PATH];
    // The module handle still answers after FreeLibrary, so freeing a system library does not
    // retire its handle.
    ASSERT_GT(GetModuleFileNameA(module, name, sizeof(name)), 0u);
    EXPECT_STREQ(name, "/Windows/system32/comctl32.dll");
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(uintptr_t(0x999))));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessTest, VisualStylesAreOff)
{
    HMODULE const module = LoadLibraryA("uxtheme.dll");
    ASSERT_NE(module, nullptr);
    auto const active = reinterpret_cast<BOOL(WINAPI*)(void)>(GetProcAddress(module, "IsThemeActive"));
    ASSERT_NE(active, nullptr);
    EXPECT_FALSE(active());
    auto const open =
        reinterpret_cast<HANDLE(WINAPI*)(HWND, LPCWSTR)>(GetProcAddress(module, "OpenThemeData"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open(nullptr, L"TreeView"), nullptr);
}

TEST_F(ProcessTest, ThreadIdsDifferPerThread)
{
    DWORD const main = GetCurrentThreadId();
    // Starts equal to the main id, so the test fails if the worker stores nothing. The join comes
    // before the read, so the two threads never touch it at once.
    DWORD other = main;
    std::thread worker([&] { other = GetCurrentThreadId(); });
    worker.join();
    EXPECT_NE(other, main);
    EXPECT_EQ(GetCurrentThreadId(), main);
}

} // namespace
