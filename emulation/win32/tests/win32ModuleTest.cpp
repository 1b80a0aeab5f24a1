/*
 * Checks loading modules and looking up functions in them, using a small test library built beside
 * the program. The tests take a handle from LoadLibraryA or GetModuleHandleA, look up names
 * through it and compare the last error after a failure. The last error is set to 0 before many of
 * these calls, so that an old value cannot pass for a new one. Tear-down resets the hooks, which
 * keeps an injected failure from reaching the next test.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The build supplies the path of the test library.
std::string const modulePath = EMU_TEST_MODULE_PATH;

// The cast checks nothing, so the caller must name the signature the function really has.
template <typename Function> Function* As(FARPROC proc)
{
    return reinterpret_cast<Function*>(proc);
}

class ModuleTest : public testing::Test
{
protected:
    void TearDown() override { emuResetHooks(); }
};

TEST_F(ModuleTest, FindsTheModulesOwnExportsOnly)
{
    HMODULE const module = LoadLibraryA(modulePath.c_str());
    ASSERT_NE(module, nullptr) << emuLastLoaderMessage();

    FARPROC const answer = GetProcAddress(module, "emuTestAnswer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(As<int()>(answer)(), 42);

    // The name this compiler gives long vxPluginStartup(vxPluginStartupInfo*).
    FARPROC const entry = GetProcAddress(module, "_Z15vxPluginStartupP19vxPluginStartupInfo");
    ASSERT_NE(entry, nullptr);
    // The library's entry point is expected to answer 7 when given no start-up information.
    EXPECT_EQ(As<long(void*)>(entry)(nullptr), 7);

    // "getpid" is there through the module's dependencies, not its exports.
    for (char const* absent : {"emuNoSuchFunction", "vxPluginStartup", "getpid"})
    {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, absent), nullptr) << absent;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND)) << absent;
    }
    SetLastError(0);
    // A name pointer this small is an ordinal on Windows, not a string; here an ordinal finds
    // nothing.
    EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(uintptr_t(1))), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
}

TEST_F(ModuleTest, EveryNameOfALoadedModuleGivesItsHandle)
{
    HMODULE const module = LoadLibraryA(modulePath.c_str());
    ASSERT_NE(module, nullptr) << emuLastLoaderMessage();
    std::string backslashed = modulePath;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');

    // Loading a module again by another spelling of its path gives the same handle, not a second
    // copy.
    EXPECT_EQ(LoadLibraryA(backslashed.c_str()), module);
    EXPECT_EQ(GetModuleHandleA(modulePath.c_str()), module);
    EXPECT_EQ(GetModuleHandleA(backslashed.c_str()), module);
    std::string const fileName = fs::path(modulePath).filename().string();
    // The file name without its folder is enough once the module is loaded.
    EXPECT_EQ(GetModuleHandleA(fileName.c_str()), module);

    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("emuNeverLoaded.kxp"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, FailedLoadsSetTheDocumentedError)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char name[] = "/tmp/emuModuleXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string const folder = name;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the load is tried.
    std::ofstream(folder + "/text.kxp") << "not a library\n";
    fs::create_directory(folder + "/folder.kxp");

    struct Case
    {
        std::string path;
        DWORD error;
    };
    // A path that leads nowhere gives "not found", whichever part is missing. A file that exists
    // but is no library gives a bad format, and a folder gives access denied.
    std::vector<Case> const cases = {
        {folder + "/missing.kxp", ERROR_MOD_NOT_FOUND},
        {folder + "\\missing.kxp", ERROR_MOD_NOT_FOUND},
        {folder + "/nofolder/missing.kxp", ERROR_MOD_NOT_FOUND},
        {"emuNoSuchLibrary.kxp", ERROR_MOD_NOT_FOUND},
        {"", ERROR_MOD_NOT_FOUND},
        {folder + "/text.kxp", ERROR_BAD_EXE_FORMAT},
        {folder + "/folder.kxp", ERROR_ACCESS_DENIED},
    };
    for (Case const& c : cases)
    {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(c.path.c_str()), nullptr) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_FALSE(emuLastLoaderMessage().empty()) << c.path;
    }
    fs::remove_all(folder);
}

TEST_F(ModuleTest, SystemModulesAnswerForTheirOwnFunctions)
{
    HMODULE const kernel32 = GetModuleHandleA("kernel32");
    HMODULE const user32 = GetModuleHandleA("user32");
    ASSERT_NE(kernel32, nullptr);
    ASSERT_NE(user32, nullptr);
    EXPECT_NE(kernel32, user32);
    // Neither upper case nor the ".DLL" ending makes a difference to the handle.
    EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), kernel32);
    EXPECT_EQ(LoadLibraryA("kernel32.dll"), kernel32);

    // The lookup gives the same address that the program itself is linked to.
    EXPECT_EQ(GetProcAddress(kernel32, "GetLogicalProcessorInformation"),
              reinterpret_cast<FARPROC>(&GetLogicalProcessorInformation));
    EXPECT_EQ(GetProcAddress(user32, "MessageBoxA"), reinterpret_cast<FARPROC>(&MessageBoxA));
    SetLastError(0);
    // A system module answers for its own functions: MessageBoxA belongs to user32, so kernel32
    // does not find it.
    EXPECT_EQ(GetProcAddress(kernel32, "MessageBoxA"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

    // Hiding makes the lookup fail as if the system lacked the function; showing it again restores
    // the lookup.
    emuSetExportHidden("GetLogicalProcessorInformation", true);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(kernel32, "GetLogicalProcessorInformation"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    emuSetExportHidden("GetLogicalProcessorInformation", false);
    EXPECT_NE(GetProcAddress(kernel32, "GetLogicalProcessorInformation"), nullptr);
}

TEST_F(ModuleTest, MainProgramAndForeignHandles)
{
    HMODULE const program = GetModuleHandleA(nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(LoadLibraryA(modulePath.c_str()), nullptr);
    // The main program does not see into the modules it loaded.
    EXPECT_EQ(GetProcAddress(program, "emuTestAnswer"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "emuTestAnswer"), nullptr);

    // The address is readable memory but no module handle, and the lookup must report that instead
    // of using it.
    int notAModule = 0;
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "emuTestAnswer"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(ModuleTest, InjectedFailureReportsItsCode)
{
    // The other tests load this same path with success, so the failure and its code come from the
    // hook.
    emuSetFailure("LoadLibraryA", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(LoadLibraryA(modulePath.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

} // namespace
