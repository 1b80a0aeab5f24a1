#pragma once

// What the node tests share: the application's own classes registered first, as the start-up
// registers them, then the standard plug-in; a user-resource hook that finds files where they are;
// and a scratch folder per test.

#include "kxlib/nodes/nuBuiltinClasses.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

inline bool nuTestFileExists(vxString* path)
{
    struct stat info
    {
    };
    return path && stat(path->chars, &info) == 0;
}

// The registry numbers classes in the order they come, so the built-in rows must come first.
inline bool nuTestRegisterClasses()
{
    static bool const registered = []
    {
        testing::internal::CaptureStdout();
        nuRegisterBuiltinClasses();
        long const loaded = vxClasses.LoadPlugins(KXSTD_PLUGIN_DIR, "kxstd.kxp");
        testing::internal::GetCapturedStdout();
        vxCallBackLoadUserResource = nuTestFileExists;
        return loaded == 1;
    }();
    return registered;
}

// Runs f and gives what it printed.
template <class F> std::string nuCaptured(F f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

class nuScratchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nuTestRegisterClasses());
        dir = std::filesystem::temp_directory_path() /
              ("kxnodes_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(char const* name) const { return (dir / name).string(); }

    std::string Write(char const* name, std::string const& text) const
    {
        std::string const path = Path(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir;
};
