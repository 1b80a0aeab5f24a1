/*
 * Runs FindFirstFileA, FindNextFileA and FindClose against real files in a temporary folder made
 * anew for each test. Tests create entries with Touch, then either gather a whole search through
 * Find or step the handle themselves to look at single fields and errors. Results depend on the
 * thread's last error, so it is read straight after the call it belongs to, before another call
 * can replace it.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

// Attributes (4 bytes), three FILETIMEs (24) and four DWORDs (16) put the name at 44; 44 + 260 +
// 14 = 318, padded to a multiple of four, gives 320.
static_assert(sizeof(WIN32_FIND_DATAA) == 320);
static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == 44);

namespace
{

std::string WithBackslashes(std::string text)
{
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

class FindFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique suffix over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/emuFindXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }

    void TearDown() override
    {
        // Recursive, because tests also create subfolders.
        fs::remove_all(folder);
        emuResetHooks();
    }

    void Touch(std::string const& name, std::string const& content = "")
    {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before a search or stat looks at it.
        std::ofstream(folder + "/" + name) << content;
    }

    // Every name one search yields, after checking that it ends the way the
    // platform ends a search.
    std::vector<std::string> Find(std::string const& search)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE const handle = FindFirstFileA(search.c_str(), &data);
        if (handle == INVALID_HANDLE_VALUE)
        {
            // A search that fails to open gives an empty list and has no handle to close.
            return names;
        }
        // FindFirstFileA has already filled in the first entry, so it is stored before
        // FindNextFileA overwrites data.
        do
        {
            names.push_back(data.cFileName);
        } while (FindNextFileA(handle, &data));
        // Read before FindClose, which may set an error of its own.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(handle));
        return names;
    }

    std::string folder;
};

TEST_F(FindFileTest, PatternsMatchWithEitherSeparator)
{
    // The awkward names matter: "d.kxp.bak" has the extension in the middle and must not match
    // "*.kxp", while "noext" has no dot and must still match "*.*".
    for (char const* name : {"a.kxp", "B.KXP", "c.txt", "d.kxp.bak", "[x].kxp", "x.kxp", "noext"})
    {
        Touch(name);
    }
    fs::create_directory(folder + "/sub.kxp");

    struct Case
    {
        char const* pattern;
        // Compared as a vector, so the order of the names is tested along with the set.
        std::vector<std::string> names;
    };
    std::vector<Case> const cases = {
        // Listed without regard to case, folders included; "[" is a plain character.
        {"*.kxp", {"[x].kxp", "a.kxp", "B.KXP", "sub.kxp", "x.kxp"}},
        {"*.KXP", {"[x].kxp", "a.kxp", "B.KXP", "sub.kxp", "x.kxp"}},
        {"[x].kxp", {"[x].kxp"}},
        {"?.txt", {"c.txt"}},
        {"d.kxp.bak", {"d.kxp.bak"}},
        {"*.*", {".", "..", "[x].kxp", "a.kxp", "B.KXP", "c.txt", "d.kxp.bak", "noext", "sub.kxp", "x.kxp"}},
    };
    for (Case const& c : cases)
    {
        // Three spellings of one folder: slashes throughout, slashes with a final backslash, and
        // backslashes throughout.
        for (std::string const& prefix : {folder + "/", folder + "\\", WithBackslashes(folder) + "\\"})
        {
            EXPECT_EQ(Find(prefix + c.pattern), c.names) << prefix << c.pattern;
        }
    }
}

TEST_F(FindFileTest, EntriesDescribeTheirFiles)
{
    Touch("five.kxp", "12345");
    fs::create_directory(folder + "/dir.kxp");
    struct stat st;
    ASSERT_EQ(stat((folder + "/five.kxp").c_str(), &st), 0);

    WIN32_FIND_DATAA data;
    HANDLE const handle = FindFirstFileA((folder + "/*.kxp").c_str(), &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, "dir.kxp");
    // A folder may carry further attribute bits, so one bit is tested; FILE_ATTRIBUTE_NORMAL is
    // valid only alone, so the file below is compared whole.
    EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);

    ASSERT_TRUE(FindNextFileA(handle, &data));
    EXPECT_STREQ(data.cFileName, "five.kxp");
    EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.nFileSizeLow, 5u);
    // The high half is widened to 64 bits before the shift, which would otherwise overflow a
    // DWORD.
    uint64_t const ticks =
        (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // FILETIME counts 100 ns ticks from 1601: ten million make a second, and 11644473600 seconds
    // lead up to 1970. The division drops the fraction, so whole seconds are compared.
    EXPECT_EQ(int64_t(ticks / 10000000) - 11644473600, int64_t(st.st_mtim.tv_sec));
    EXPECT_TRUE(FindClose(handle));
}

TEST_F(FindFileTest, FailedSearchesSetTheDocumentedError)
{
    Touch("file.kxp");
    fs::create_directory(folder + "/empty");

    struct Case
    {
        std::string search;
        DWORD error;
    };
    // An existing folder without a match gives ERROR_FILE_NOT_FOUND; a folder part that is
    // missing, or is a plain file, gives ERROR_PATH_NOT_FOUND.
    std::vector<Case> const cases = {
        {folder + "/empty/*.kxp", ERROR_FILE_NOT_FOUND},
        {WithBackslashes(folder) + "\\empty\\*.kxp", ERROR_FILE_NOT_FOUND},
        {folder + "/*.cpp", ERROR_FILE_NOT_FOUND},
        {folder + "/empty/", ERROR_FILE_NOT_FOUND},
        {folder + "/missing/*.kxp", ERROR_PATH_NOT_FOUND},
        {folder + "\\missing\\*.kxp", ERROR_PATH_NOT_FOUND},
        {folder + "/file.kxp/*", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
        {folder + "/" + std::string(MAX_PATH, 'a'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (Case const& c : cases)
    {
        // A value no case expects, so a failure that leaves the last error untouched is noticed.
        SetLastError(12345);
        WIN32_FIND_DATAA data;
        EXPECT_EQ(FindFirstFileA(c.search.c_str(), &data), INVALID_HANDLE_VALUE) << c.search;
        EXPECT_EQ(GetLastError(), c.error) << c.search;
    }
}

TEST_F(FindFileTest, ClosedAndForeignHandlesAreRefused)
{
    Touch("only.kxp");
    WIN32_FIND_DATAA data;
    HANDLE const handle = FindFirstFileA((folder + "/*.kxp").c_str(), &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(FindNextFileA(handle, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(handle));

    // A closed handle, the value a failed search returns, and null must be refused alike.
    for (HANDLE stale : {handle, INVALID_HANDLE_VALUE, HANDLE(nullptr)})
    {
        SetLastError(0);
        EXPECT_FALSE(FindNextFileA(stale, &data));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
        // Cleared again so the FindClose check cannot pass on the error left by FindNextFileA.
        SetLastError(0);
        EXPECT_FALSE(FindClose(stale));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
}

TEST_F(FindFileTest, InjectedFailureReportsItsCode)
{
    Touch("a.kxp");
    // A matching file exists, so the failure can come only from the injection.
    emuSetFailure("FindFirstFileA", ERROR_ACCESS_DENIED);
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA((folder + "/*.kxp").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Setting ERROR_SUCCESS lifts the injection, and the same search then finds the file.
    emuSetFailure("FindFirstFileA", ERROR_SUCCESS);
    EXPECT_EQ(Find(folder + "/*.kxp"), std::vector<std::string>{"a.kxp"});
}

} // namespace
