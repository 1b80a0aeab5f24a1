/*
 * Checks how the application, plugin and temporary folders are worked out from environment
 * variables, and how folder names and search lists are brought into one form. nuReadAppFolders
 * sets vxAppPath and fills gPluginFolders, either from VELLMARK_PLUGIN_PATH or with defaults built
 * on the application folder. It prints the variables it finds, so the tests capture the standard
 * output around it. Environment and folders belong to the whole process, so the fixture unsets
 * both variables before and after each test.
 */
#include "kxlib/shell/nuAppFolders.h"

#include "vxlib/core/vxSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{

// Stops at the first null entry, or at the table's end, since a full table has no null entry to
// stop at.
std::vector<std::string> Entries(char** table)
{
    std::vector<std::string> out;
    for (int i = 0; i < kPluginFolderCount && table[i]; ++i)
        out.push_back(table[i]);
    return out;
}

// Uses the platform's separator, so the same expectations hold wherever the lists are split
// differently. A separator goes before each piece once there is some text.
std::string Join(std::vector<std::string> const& pieces)
{
    std::string out;
    for (auto const& piece : pieces)
        out += (out.empty() ? "" : std::string(1, kListSeparator)) + piece;
    return out;
}

class nuAppFoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        unsetenv("VELLMARK_PATH");
        unsetenv("VELLMARK_PLUGIN_PATH");
    }
    void TearDown() override
    {
        SetUp();
        // The strings in the table were put there by nuSplitSearchPath, so emptying it is left to
        // the same function.
        nuSplitSearchPath(table, "");
    }
    // Has to start as all null, because nuSplitSearchPath also deals with the entries of an
    // earlier call.
    char* table[kPluginFolderCount] = {};
};

TEST_F(nuAppFoldersTest, FoldersAreNormalised)
{
    EXPECT_EQ(nuNormaliseFolder("C:\\work\\vellmark"), vxString("C:/work/vellmark/"));
    EXPECT_EQ(nuNormaliseFolder("/opt/vellmark/"), vxString("/opt/vellmark/"));
    // 40 pieces of 5 characters make 200; the result has 201, as one closing separator is added.
    std::string longPath;
    for (int i = 0; i < 40; ++i)
        longPath += "\\abcd";
    std::string const normal = nuNormaliseFolder(longPath.c_str()).chars;
    EXPECT_EQ(normal.find('\\'), std::string::npos) << "also past the 127th character";
    EXPECT_EQ(normal.size(), longPath.size() + 1);
}

TEST_F(nuAppFoldersTest, ApplicationFolderFromTheEnvironment)
{
    setenv("VELLMARK_PATH", "\\srv\\vellmark", 1);
    testing::internal::CaptureStdout();
    nuReadAppFolders();
    // The variable is printed as it was given, with its backslashes; only the stored folder is
    // normalised.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VELLMARK_PATH=\\srv\\vellmark\n");
    EXPECT_EQ(vxAppPath, vxString("/srv/vellmark/"));
    EXPECT_EQ(nuGetAppFolder(), vxString("/srv/vellmark/"));

    unsetenv("VELLMARK_PATH");
    nuReadAppFolders();
    // Without the variable the folder depends on where the test runs, so only its form is checked
    // here. It is kept to compare with the empty value below.
    vxString const withoutVariable = vxAppPath;
    EXPECT_EQ(std::string(withoutVariable.chars).back(), kPathSeparator);
    EXPECT_EQ(std::string(withoutVariable.chars).find('\\'), std::string::npos);
    setenv("VELLMARK_PATH", "", 1);
    testing::internal::CaptureStdout();
    nuReadAppFolders();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vxAppPath, withoutVariable) << "an empty value names no folder";
}

TEST_F(nuAppFoldersTest, DefaultPluginFoldersFollowTheApplicationFolder)
{
    setenv("VELLMARK_PATH", "/srv/vm", 1);
    testing::internal::CaptureStdout();
    nuReadAppFolders();
    testing::internal::GetCapturedStdout();
#if defined(VX_BUILD_MAC)
    EXPECT_TRUE(Entries(gPluginFolders).empty());
#else
    // All four are the application folder with text added; the ".." parts stay in the names and
    // are not resolved.
    EXPECT_EQ(Entries(gPluginFolders),
              (std::vector<std::string>{"/srv/vm/", "/srv/vm/plugins/", "/srv/vm/../../kxdplugins/",
                                        "/srv/vm/../../kxdplugins/nt_intel/"}));
#endif
}

TEST_F(nuAppFoldersTest, PluginPathReplacesTheDefaults)
{
    // The pieces are "a\b", an empty one, "c" and "d/". The empty one is skipped, and "d/" does
    // not get a second slash.
    std::string const list =
        std::string("a\\b") + kListSeparator + kListSeparator + "c" + kListSeparator + "d/";
    setenv("VELLMARK_PLUGIN_PATH", list.c_str(), 1);
    testing::internal::CaptureStdout();
    nuReadAppFolders();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VELLMARK_PLUGIN_PATH=" + list + "\n");
    EXPECT_EQ(Entries(gPluginFolders), (std::vector<std::string>{"a/b/", "c/", "d/"}));
}

TEST_F(nuAppFoldersTest, SplittingSkipsEmptyPiecesAndEmptiesTheRest)
{
    std::string const sep(1, kListSeparator);
    // Fills four slots first, so that the shorter list after it has old entries to clear from
    // slots 2 and 3.
    nuSplitSearchPath(table, Join({"one", "two", "three", "four"}).c_str());
    // Separators at the start, doubled in the middle and at the end each make an empty piece.
    nuSplitSearchPath(table, (sep + "x" + sep + sep + "y" + sep).c_str());
    EXPECT_EQ(Entries(table), (std::vector<std::string>{"x/", "y/"}));
    EXPECT_EQ(table[2], nullptr);
    EXPECT_EQ(table[3], nullptr);
    nuSplitSearchPath(table, sep.c_str());
    EXPECT_TRUE(Entries(table).empty());
}

TEST_F(nuAppFoldersTest, ListsLongerThanTheTableAreCutAtItsEnd)
{
    std::vector<std::string> pieces;
    // Runs from f0 to f299, so the 256 that fit end with f255 and the last 44 are dropped.
    for (int i = 0; i < 300; ++i)
        pieces.push_back(std::string(1, 'f').append(std::to_string(i)));
    testing::internal::CaptureStdout();
    nuSplitSearchPath(table, Join(pieces).c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: More than 256 plugin folders listed; only the first 256 are searched.\n");
    std::vector<std::string> const entries = Entries(table);
    ASSERT_EQ(entries.size(), 256u);
    EXPECT_EQ(entries.back(), "f255/");
}

TEST_F(nuAppFoldersTest, TemporaryFolderIsMadeInsideTMP)
{
    std::filesystem::path const root = std::filesystem::path(testing::TempDir()) / "nuTempFolderTest";
    // Removes what an earlier run left, so that "missing" really is missing and has to be created
    // along with the folders below it.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::path const base = root / "missing";
    setenv("TMP", base.c_str(), 1);
    vxString const folder = nuGetTempFolder();
    // Unlike the plugin folders, this one has no closing separator.
    EXPECT_EQ(std::string(folder.chars), (base / "Oxwell Software" / "Vellmark 2").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder.chars));

    // A base that cannot be made: its parent is a file.
    std::filesystem::path const file = root / "file";
    {
        std::FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    setenv("TMP", (file / "below").c_str(), 1);
    EXPECT_EQ(nuGetTempFolder(), vxString(""));
    unsetenv("TMP");
    std::filesystem::remove_all(root);
}

// A session with none of TMP, TEMP and TMPDIR still gets a temporary folder, under the system's.
TEST_F(nuAppFoldersTest, TemporaryFolderWithoutAnyVariableIsUnderTmp)
{
    // Holds only the variables that were set, so that those absent before are still absent
    // afterwards.
    std::map<std::string, std::string> saved;
    for (char const* name : {"TMP", "TEMP", "TMPDIR"})
        if (char const* value = std::getenv(name))
            saved[name] = value;
    for (char const* name : {"TMP", "TEMP", "TMPDIR"})
        unsetenv(name);
    vxString const folder = nuGetTempFolder();
    // Put back straight after the call, so the checks and later tests run with the session's own
    // values.
    for (auto const& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(std::string(folder.chars), "/tmp/Oxwell Software/Vellmark 2");
    EXPECT_TRUE(std::filesystem::is_directory(folder.chars));
}

} // namespace
