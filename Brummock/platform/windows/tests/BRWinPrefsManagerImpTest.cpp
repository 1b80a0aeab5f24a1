/*
 * Checks how preferences are kept in memory, written to an XML file and read back. Each test
 * selects a set by its two names, changes values through the returned number and calls Synchronise
 * to write the file. A second manager then reads that file, which proves that the values came from
 * disk and not from the first one's memory. The fixture points XDG_CONFIG_HOME at a scratch
 * folder, so the file path is known and the user's own settings stay out of the tests.
 */
#include "Brummock/platform/windows/BRWinPrefsManagerImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace Brumm::details;
using namespace BrummWinTest;

namespace
{

class WinPrefs : public testing::Test
{
protected:
    void SetUp() override { emuResetHooks(); }
    void TearDown() override { emuResetHooks(); }
    std::filesystem::path File() const { return root / "org.vellmark" / "Vellmark" / "preferences.xml"; }
    // Synchronise prints where it made the folders.
    bool Sync(BRWinPrefsManagerImp& prefs, unsigned long set)
    {
        // The output is captured before the call and kept in printed, so a test can check the
        // reported path and the normal run stays quiet.
        testing::internal::CaptureStdout();
        bool const done = prefs.Synchronise(set);
        printed = testing::internal::GetCapturedStdout();
        return done;
    }

    ScratchFolder scratch{"BRWinPrefsTest"};
    // The order of these members matters: root is read from scratch, and config needs root. They
    // are destroyed in reverse, so the environment object goes before the folder it points to.
    std::filesystem::path const root = scratch.path;
    ScopedEnvironment config{"XDG_CONFIG_HOME", root.string()};
    std::string printed;
};

TEST_F(WinPrefs, WidthAndGridGiveTheExactFileAndReadBack)
{
    BRWinPrefsManagerImp prefs;
    unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    // Selecting the same names again gives the same number, and another name gives another, so
    // callers need not keep the number themselves.
    EXPECT_EQ(prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1), set);
    EXPECT_NE(prefs.SelectPreferencesSet("org.vellmark", "Other", 1), set);
    ASSERT_TRUE(prefs.SetIntegerValue(set, "Width", 800));
    ASSERT_TRUE(prefs.SetBoolValue(set, "Grid", 1));
    ASSERT_TRUE(Sync(prefs, set));
    EXPECT_NE(printed.find("CreateFileWithDirectories() final path = " + File().string()), std::string::npos);
    // Width was set first but Grid is written first, as the keys are in sorted order. Lines end in
    // a carriage return and line feed, with none after the closing tag.
    EXPECT_EQ(ReadAll(File()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                               "<preferences>\r\n"
                               "<key>Grid</key>\r\n"
                               "<true/>\r\n"
                               "<key>Width</key>\r\n"
                               "<integer>800</integer>\r\n"
                               "</preferences>");

    BRWinPrefsManagerImp again;
    unsigned long const read = again.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    long long width = 0;
    unsigned char grid = 0;
    EXPECT_TRUE(again.GetIntegerValue(read, "Width", width));
    EXPECT_TRUE(again.GetBoolValue(read, "Grid", grid));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(grid, 1);
    // The preferences file is the only entry in its folder, so the write left no helper file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()), {}), 1);
}

TEST_F(WinPrefs, EveryKindAndMarkupInTextReadBackUnchanged)
{
    BRWinPrefsManagerImp prefs;
    unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    // The zero at the front and the values above 127 show that the bytes are not treated as text
    // that ends at a zero.
    unsigned char const blob[] = {0, 1, 2, 250, 255};
    ASSERT_TRUE(prefs.SetString(set, "text", "a < b && c > \"d\"\nline"));
    // Larger than 32 bits can hold, so a value cut down on the way to the file or back would show.
    ASSERT_TRUE(prefs.SetIntegerValue(set, "big", 5000000000LL));
    ASSERT_TRUE(prefs.SetFloatValue(set, "f", 0.25));
    ASSERT_TRUE(prefs.SetBlob(set, "blob", blob, sizeof(blob)));
    ASSERT_TRUE(prefs.SetBoolValue(set, "off", 0));
    // Markup characters must be escaped in keys as well as in values, or the file could not be
    // parsed again.
    ASSERT_TRUE(prefs.SetIntegerValue(set, "a<b&c", 3));
    ASSERT_TRUE(Sync(prefs, set));

    BRWinPrefsManagerImp again;
    unsigned long const read = again.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    std::string text;
    long long big = 0;
    double f = 0;
    // Starts at a value that is neither true nor false, so the 0 checked later must have been
    // written by the read.
    unsigned char off = 9;
    unsigned long size = 0;
    EXPECT_TRUE(again.GetString(read, "text", text));
    EXPECT_EQ(text, "a < b && c > \"d\"\nline");
    EXPECT_TRUE(again.GetIntegerValue(read, "big", big));
    EXPECT_EQ(big, 5000000000LL);
    EXPECT_TRUE(again.GetFloatValue(read, "f", f));
    EXPECT_EQ(f, 0.25);
    // A value is read only as the kind it was stored as: the integer is refused as a float, and f
    // is not checked afterwards.
    EXPECT_FALSE(again.GetFloatValue(read, "big", f));
    EXPECT_TRUE(again.GetBoolValue(read, "off", off));
    EXPECT_EQ(off, 0);
    EXPECT_TRUE(again.GetIntegerValue(read, "a<b&c", big));
    EXPECT_EQ(big, 3);
    EXPECT_TRUE(again.GetBlobDataSize(read, "blob", size));
    ASSERT_EQ(size, sizeof(blob));
    unsigned char back[sizeof(blob)] = {};
    EXPECT_TRUE(again.GetBlob(read, "blob", back));
    EXPECT_EQ(std::memcmp(back, blob, sizeof(blob)), 0);
}

TEST_F(WinPrefs, AFailedWriteKeepsTheOldFile)
{
    BRWinPrefsManagerImp prefs;
    unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    prefs.SetIntegerValue(set, "Width", 800);
    ASSERT_TRUE(Sync(prefs, set));
    std::string const before = ReadAll(File());
    prefs.SetIntegerValue(set, "Width", 1024);
    // From here on the emulated WriteFile fails as if the disk were full. The file must still hold
    // 800, and no half-written file may stay beside it.
    emuSetFailure("WriteFile", ERROR_DISK_FULL);
    EXPECT_FALSE(Sync(prefs, set));
    EXPECT_EQ(ReadAll(File()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()), {}), 1);
    emuSetFailure("WriteFile", 0);
    // 1024 is not set again, so the failed write must have kept the change in memory for the next
    // attempt.
    ASSERT_TRUE(Sync(prefs, set));
    EXPECT_NE(ReadAll(File()).find("<integer>1024</integer>"), std::string::npos);
}

TEST_F(WinPrefs, LongKeysAreRefusedWithAMessage)
{
    BRWinPrefsManagerImp prefs;
    unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    testing::internal::CaptureStdout();
    // The longest key taken is 259 characters; one more is refused and reported on the standard
    // output.
    EXPECT_FALSE(prefs.SetIntegerValue(set, std::string(260, 'k'), 1));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Preference key refused"), std::string::npos);
    EXPECT_TRUE(prefs.SetIntegerValue(set, std::string(259, 'k'), 1));
    EXPECT_FALSE(prefs.SetString(set, "empty", ""));
    // No set with this number was selected, so the call fails instead of making one.
    EXPECT_FALSE(prefs.SetIntegerValue(999, "x", 1));
}

TEST_F(WinPrefs, ReadingTakesEveryLineEndAndSkipsStrayValues)
{
    // No manager has written yet, so the folder must be made before the file can be put there by
    // hand.
    std::filesystem::create_directories(File().parent_path());
    for (std::string const end : {"\r\r\n", "\r\n", "\n"})
    {
        // Binary mode keeps the line ends as given. Key A takes 7, and the 8 after it has no key
        // of its own, so it is skipped. B is followed by another key and so gets no value. The key
        // of 300 characters is over the limit and is dropped together with its 9.
        std::ofstream(File(), std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << end << "<preferences>" << end << "<key>A</key>"
            << end << "<integer>7</integer>" << end << "<integer>8</integer>" << end << "<key>B</key>" << end
            << "<key>C</key>" << end << "<string>x</string>" << end << "<key>" << std::string(300, 'L')
            << "</key>" << end << "<integer>9</integer>" << end << "</preferences>";
        // A new manager for each line end, so every pass reads the file just written.
        BRWinPrefsManagerImp prefs;
        unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
        long long a = 0;
        std::string c;
        unsigned long size = 0;
        EXPECT_TRUE(prefs.GetIntegerValue(set, "A", a));
        EXPECT_EQ(a, 7);
        // Asking for the size serves as a test for whether a key exists at all, whatever the kind
        // of its value.
        EXPECT_FALSE(prefs.GetBlobDataSize(set, "B", size));
        EXPECT_TRUE(prefs.GetString(set, "C", c));
        EXPECT_EQ(c, "x");
        EXPECT_EQ(prefs.FileText(set).find("LLL"), std::string::npos);
    }
}

TEST_F(WinPrefs, PrefixRemovalMatchesExactBytes)
{
    BRWinPrefsManagerImp prefs;
    unsigned long const set = prefs.SelectPreferencesSet("org.vellmark", "Vellmark", 1);
    for (char const* key : {"colour_a", "colour_b", "Colour_c", "other"})
        prefs.SetIntegerValue(set, key, 1);
    // Takes colour_a and colour_b but not Colour_c, since upper and lower case differ as bytes.
    EXPECT_TRUE(prefs.RemoveAllPreferencesWithPrefix(set, "colour_"));
    unsigned long size = 0;
    EXPECT_FALSE(prefs.GetBlobDataSize(set, "colour_a", size));
    EXPECT_TRUE(prefs.GetBlobDataSize(set, "Colour_c", size));
    EXPECT_TRUE(prefs.RemoveAllPreferencesWithPrefix(set, ""));
    // With no key left, the text still has its header and an empty preferences element.
    EXPECT_EQ(prefs.FileText(set),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<preferences>\r\n</preferences>");
}

} // namespace
