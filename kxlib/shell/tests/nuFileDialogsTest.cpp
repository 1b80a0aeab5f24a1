/*
 * Checks the file filter items and the functions that ask for an open or a save filename.
 * Terrain() builds the two-extension item the tests share, and the dialog tests pass such items on
 * as filters. Dialogs are either kept away by a command-line option or, in Windows builds,
 * answered from a queue that is filled just before the call. The command line is state shared by
 * the whole process, so the dialog tests reset it before they rely on it.
 */
#include "kxlib/shell/nuFileDialogs.h"

#include "kxlib/shell/tests/nuShellTestSupport.h"

#include <gtest/gtest.h>

#if defined(VX_BUILD_WINDOWS)
#include "emulation/win32_test.h"
#endif

namespace
{

nuFileFilterItem Terrain()
{
    nuFileFilterItem item;
    item.SetID(3);
    item.SetDescription("Terragen terrain");
    item.AddExtension("ter");
    // The upper-case entry shows that spelling is kept as given: it is read back below as "TER2".
    item.AddExtension("TER2");
    return item;
}

TEST(nuFileDialogsTest, FilterItemsAnswerForTheirExtensions)
{
    nuFileFilterItem const item = Terrain();
    EXPECT_EQ(item.GetNumExtensions(), 2);
    // Starts non-empty so that the out-of-range read further down shows the string being cleared,
    // not merely left alone.
    vxString extension("left over");
    EXPECT_EQ(item.GetExtension(1, extension), 1);
    EXPECT_EQ(extension, vxString("TER2"));
    EXPECT_EQ(item.GetExtension(5, extension), 0);
    EXPECT_EQ(extension, vxString(""));
    EXPECT_EQ(item.GetExtension(-1, extension), 0);
    EXPECT_TRUE(item.IsThisYou("ter"));
    // Matching is exact: "TER" differs in case from "ter" and is only the beginning of "TER2".
    EXPECT_FALSE(item.IsThisYou("TER"));
    EXPECT_FALSE(item.IsThisYou("*"));
    EXPECT_FALSE(item.AreYouGeneric());
}

TEST(nuFileDialogsTest, CopiesAreIndependent)
{
    nuFileFilterItem const first = Terrain();
    nuFileFilterItem copy = first;
    copy.AddExtension("hf");
    copy.SetDescription("Other");
    EXPECT_EQ(first.GetNumExtensions(), 2);
    EXPECT_EQ(first.GetDescription(), vxString("Terragen terrain"));
    // Self-assignment must not lose the list: two extensions from Terrain() plus "hf" stay three.
    copy = copy;
    EXPECT_EQ(copy.GetNumExtensions(), 3);
    copy = first;
    EXPECT_EQ(copy.GetNumExtensions(), 2);
    EXPECT_EQ(copy.GetID(), 3);
    copy.ClearExtensions();
    EXPECT_EQ(copy.GetNumExtensions(), 0);
}

TEST(nuFileDialogsTest, GenericItemListsEverything)
{
    nuFileFilterItem item = Terrain();
    // MakeGeneric replaces what was there: ID 3 becomes 9, and the two extensions give way to the
    // single "*".
    item.MakeGeneric(9);
    EXPECT_EQ(item.GetID(), 9);
    EXPECT_EQ(item.GetDescription(), vxString("All Files"));
    EXPECT_EQ(item.GetNumExtensions(), 1);
    EXPECT_TRUE(item.AreYouGeneric());
    EXPECT_TRUE(item.IsThisYou("*"));

    std::vector<nuFileFilterItem> items = {Terrain(), item};
    std::vector<Brumm::BRFileFilterItem> list;
    nuFileFilterItem::CreateImplementationArray(items, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].extensions[0], "ter");
    EXPECT_TRUE(list[1].AreYouGeneric());
    // The array holds separate objects, so changing an entry does not reach the item it came from.
    EXPECT_NE(&list[0], items[0].Implementation());
}

TEST(nuFileDialogsTest, DialogsAnswerNothingWithoutDialogs)
{
    for (char const* option : {"-hide", "-exit", "-r"})
    {
        SCOPED_TRACE(option);
        nuShellTest::ResetCommandLine();
        nuShellTest::Parse({"prog", option});
        std::vector<nuFileFilterItem> filters = {Terrain()};
        nuFileFilterItem chosen;
        // The only filter has ID 3, so 42 still being there proves that nothing was chosen.
        chosen.SetID(42);
        EXPECT_EQ(nuGetOpenFilename(nullptr, "Open", filters), vxString(""));
        EXPECT_EQ(nuGetSaveFilename(nullptr, "a\\b.ter", filters, chosen), vxString(""));
        EXPECT_EQ(chosen.GetID(), 42);
    }
    nuShellTest::ResetCommandLine();
}

#if defined(VX_BUILD_WINDOWS)
TEST(nuFileDialogsTest, SavedNameChoosesTheFilterListingItsExtension)
{
    nuShellTest::ResetCommandLine();
    emuResetHooks();
    nuFileFilterItem generic;
    generic.MakeGeneric(1);
    std::vector<nuFileFilterItem> filters = {Terrain(), generic};
    struct Case
    {
        char const* answer;
        char const* path;
        long chosenID;
    };
    // The dot in "work.d" belongs to the folder, so "land" has no extension and 42 stays.
    // "land.TER" does not match "ter" and does not fall back to the generic filter either. A null
    // answer gives an empty path.
    Case const cases[] = {
        {"\\work\\land.ter", "/work/land.ter", 3},
        {"\\work\\land", "/work/land", 42},
        {"\\work.d\\land", "/work.d/land", 42},
        {"\\work\\land.TER", "/work/land.TER", 42},
        {nullptr, "", 42},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.path);
        nuFileFilterItem chosen;
        chosen.SetID(42);
        emuQueueFileDialogAnswer(c.answer);
        EXPECT_EQ(nuGetSaveFilename(nullptr, "terrains/old\\land.ter", filters, chosen), vxString(c.path));
        EXPECT_EQ(chosen.GetID(), c.chosenID);
        std::vector<EmuFileDialog> const shown = emuTakeFileDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, "save");
        // The name passed in mixes both kinds of slash; the dialog must be given one without
        // forward slashes.
        EXPECT_EQ(shown[0].initialFile.find('/'), std::string::npos) << shown[0].initialFile;
    }
}

TEST(nuFileDialogsTest, OpenAnswersTheChosenPath)
{
    nuShellTest::ResetCommandLine();
    emuResetHooks();
    std::vector<nuFileFilterItem> filters = {Terrain()};
    emuQueueFileDialogAnswer("\\data\\hill.ter");
    EXPECT_EQ(nuGetOpenFilename(nullptr, "Open a terrain", filters), vxString("/data/hill.ter"));
    emuQueueFileDialogAnswer(nullptr);
    EXPECT_EQ(nuGetOpenFilename(nullptr, "Open a terrain", filters), vxString(""));
    // The dialog answered with null counts as shown too.
    EXPECT_EQ(emuTakeFileDialogs().size(), 2u);
}
#endif

} // namespace
