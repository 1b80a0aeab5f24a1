/*
 * Checks how resource files are found and how string tables are parsed, loaded, kept and dropped.
 * The parser tests work on text in memory. The manager tests write real files below the test
 * process's resource base and then ask the manager for paths or strings. The resource manager is
 * one shared instance, so loaded tables outlive a test unless they are disposed of or removed.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

using namespace Brumm;
using Brumm::details::BRStringsResourceManager;
using Brumm::details::BRStringsTable;

// Writes a resource file of the test process's resource folders.
std::string WriteResource(std::string const& group, std::string const& sub, std::string const& file,
                          std::string const& content)
{
    // Group and file are simply joined to the subfolder, so sub has to end with a slash, as
    // "Generic/" does.
    std::string const folder = BrummTest::RecordingPlatform::ResourceBase() + group + ".brr/" + sub;
    std::filesystem::create_directories(folder);
    std::string const path = folder + file;
    // The stream is a temporary that closes at the end of this statement, so the content is on
    // disk before the path is returned. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string Text(BRStringsTable const& table, std::string const& key)
{
    // A table leaves the text alone when it lacks the key, so this marker tells a missing entry
    // from an empty one.
    std::string text = "<missing>";
    table.CopyString(key, text);
    return text;
}

// An entry runs up to the next semicolon, even one inside quotes, and text after the closing quote
// is ignored. Entries without a value or without a final semicolon are dropped. That leaves a,
// tab, quote, lines, twice, open and Key, which are the 7 counted at the end.
TEST(BRStringsFileTest, EntriesQuotesAndEscapes)
{
    BRStringsTable table;
    BRStringsResourceManager::ParseStrings("\"a\" = \"x;y\";\n"
                                           "/* remark */ \"tab\" = \"1\\t2\";\n"
                                           "\"quote\" = \"say \\\"hi\\\" \\\\ \\n\";\n"
                                           "\"lines\" = \"one\ntwo\";\n"
                                           "\"twice\" = \"first\";\"twice\" = \"second\";\n"
                                           "\"novalue\";\n"
                                           "\"open\" = \"runs on;\n"
                                           "\"Key\"=\"case\" trailing;\n"
                                           "\"last\" = \"no semicolon\"",
                                           table);
    // The semicolon between x and y ends the entry before the closing quote, and the value is what
    // was read up to there.
    EXPECT_EQ(Text(table, "a"), "x");
    EXPECT_EQ(Text(table, "tab"), "1\t2");
    EXPECT_EQ(Text(table, "quote"), "say \"hi\" \\ \n");
    EXPECT_EQ(Text(table, "lines"), "one\ntwo");
    // The first entry with a key wins, and a later one neither replaces it nor adds to the size.
    EXPECT_EQ(Text(table, "twice"), "first");
    EXPECT_EQ(Text(table, "novalue"), "<missing>");
    EXPECT_EQ(Text(table, "open"), "runs on");
    EXPECT_EQ(Text(table, "Key"), "case");
    // Keys are compared with their case, so "key" does not find "Key".
    EXPECT_EQ(Text(table, "key"), "<missing>");
    EXPECT_EQ(Text(table, "last"), "<missing>");
    // The rest of the first entry, y and a quote, adds nothing.
    EXPECT_EQ(table.Size(), 7u);
}

TEST(BRStringsFileTest, ABackslashEndingTheEntryIsDropped)
{
    BRStringsTable table;
    // The parser sees a single backslash before the semicolon. It does not protect the semicolon,
    // which still ends the entry, and so it has nothing left to escape.
    BRStringsResourceManager::ParseStrings("\"k\" = \"v\\;", table);
    EXPECT_EQ(Text(table, "k"), "v");
}

TEST(BRResourceManagerTest, PlatformFolderBeforeGenericAndEmptyGroupIsTheApplications)
{
    // The generic file is written and looked up before the platform's own file exists, because
    // afterwards the platform's folder would answer first.
    std::string const generic = WriteResource("Brummock", "Generic/", "Panel.gui", "generic");
    BRResourceManager* resources = BRResourceManager::Instance();
    std::string path;
    EXPECT_TRUE(resources->GetResourcePath("Brummock", "Panel", "gui", path));
    EXPECT_EQ(path, generic);

    std::string const own = WriteResource("Brummock", "Windows/", "Panel.gui", "own");
#if !defined(VX_BUILD_MAC)
    // The empty group finds the file written under "Brummock", so that is the application's group
    // in this process.
    EXPECT_TRUE(resources->GetResourcePath("", "Panel", "gui", path));
    EXPECT_EQ(path, own);
#endif
    EXPECT_FALSE(resources->GetResourcePath("Brummock", "Missing", "gui", path));
    // A failed lookup empties the path, so the result of the earlier lookup does not linger in it.
    EXPECT_EQ(path, "");
}

TEST(BRResourceManagerTest, LocalisedStringsLoadOnDemandAndReloadAfterDisposal)
{
    WriteResource("Strings", "Generic/", "Menus.brs", "\"quit\" = \"Quit\";");
    BRResourceManager* resources = BRResourceManager::Instance();
    std::string text;
    EXPECT_TRUE(resources->CopyLocalisedString("Strings", "Menus", "quit", text));
    EXPECT_EQ(text, "Quit");
    EXPECT_FALSE(resources->CopyLocalisedString("Strings", "Menus", "about", text));
    // When the table or the key is missing, the manager returns false and hands back the key
    // itself, so a caller always has something to display. A bare table leaves the text unchanged
    // instead.
    EXPECT_EQ(text, "about");
    EXPECT_FALSE(resources->CopyLocalisedString("Strings", "NoSuchTable", "quit", text));
    EXPECT_EQ(text, "quit");

    WriteResource("Strings", "Generic/", "Menus.brs", "\"quit\" = \"Leave\";");
    // The table was loaded by the first request, and later requests do not look at the file again.
    // The new content shows only after the table is disposed of and loaded anew.
    resources->CopyLocalisedString("Strings", "Menus", "quit", text);
    EXPECT_EQ(text, "Quit");
    resources->DisposeOfLocalisedStrings("Strings", "Menus");
    resources->CopyLocalisedString("Strings", "Menus", "quit", text);
    EXPECT_EQ(text, "Leave");
}

// Tables are stored under group and name joined without a separator, so "ab" with "c" and "a" with
// "bc" both become "abc". Whichever is loaded first answers for both.
TEST(BRResourceManagerTest, TableKeysRunGroupAndNameTogether)
{
    WriteResource("ab", "Generic/", "c.brs", "\"k\" = \"from ab/c\";");
    WriteResource("a", "Generic/", "bc.brs", "\"k\" = \"from a/bc\";");
    BRStringsResourceManager& strings = BRResourceManager::Instance()->GetStringsManager();
    std::string text;
    EXPECT_TRUE(strings.CopyString("ab", "c", "k", text));
    EXPECT_TRUE(strings.CopyString("a", "bc", "k", text));
    EXPECT_EQ(text, "from ab/c");
    // This counts as loaded although the string above came from the other file, because only the
    // joined key is looked up.
    EXPECT_TRUE(strings.IsFileLoaded("a", "bc"));

    testing::internal::CaptureStdout();
    strings.Dump();
    std::string const dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find("### Dumping Strings Resource Manager...\n"), std::string::npos);
    EXPECT_NE(dump.find("Table key = abc\n"), std::string::npos);
    // RemoveTable() takes the joined key, not a group and a name, and so removes the table for
    // both pairs.
    strings.RemoveTable("abc");
    EXPECT_FALSE(strings.IsFileLoaded("ab", "c"));
}

} // namespace
