/*
 * Gives vxModuleFileIsWhole cut copies of this program and files of other kinds, and expects it to
 * reject only the cut ELF files, with a reason.
 */
#include "vxlib/core/vxModuleFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
// This test program is an ELF file as the modules are; cut copies of it stand for cut modules.
TEST(vxModuleFileTest, AnElfFileCutAnywhereIsNotWhole)
{
    // A Linux path; where it cannot be opened the string stays empty and the test is skipped.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string const whole((std::istreambuf_iterator<char>(in)), {});
    // The magic is split into two literals because \x takes in every hex digit that follows, and E
    // is one.
    if (whole.size() < 1000 || whole.compare(0, 4,
                                             "\x7f"
                                             "ELF") != 0)
        GTEST_SKIP() << "this program is not an ELF file";

    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "vxModuleFileTest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    fs::path const dir = pattern;
    fs::path const path = dir / "module.kxp";
    auto check = [&](std::string const& bytes, std::string& reason)
    {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the check opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return vxModuleFileIsWhole(path.c_str(), reason);
    };

    std::string reason;
    EXPECT_TRUE(check(whole, reason)) << reason;
    EXPECT_EQ(reason, "");
    // From one byte past the magic up to a file that lacks only its last byte.
    for (std::size_t cut : {std::size_t(5), std::size_t(40), std::size_t(64), std::size_t(100),
                            whole.size() / 4, whole.size() / 2, whole.size() - 1})
    {
        EXPECT_FALSE(check(whole.substr(0, cut), reason)) << cut;
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the prefix.
        EXPECT_EQ(reason.rfind("the module file is incomplete: ", 0), 0u) << cut << ": " << reason;
    }

    // What is not an ELF file is left to the system's loader.
    for (std::string const& other : {std::string(), std::string("text, not a library"),
                                     std::string("\x7f"
                                                 "EL")})
    {
        EXPECT_TRUE(check(other, reason)) << other;
    }
    // A missing file also passes, so this check does not report it.
    EXPECT_TRUE(vxModuleFileIsWhole((dir / "missing.kxp").c_str(), reason));
    fs::remove_all(dir);
}
} // namespace
