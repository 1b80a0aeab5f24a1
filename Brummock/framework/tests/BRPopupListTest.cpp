/*
 * Follows a popup list through appending, inserting, deleting and choosing, and compares the
 * list's own items with the texts held by its recording native core. Reading, setting and deleting
 * use positions from 1, while an insertion index counts the items that stay in front. The value is
 * the position of the chosen item and must follow that item when others move around it. A ValueLog
 * attached to the list shows which changes reach listeners, so it matters whether it is attached
 * before or after a step.
 */
#include "BRWidgetTestSupport.h"

#include "Brummock/framework/BRPopupList.h"

namespace
{

using namespace Brumm;
using BrummTest::RecordingPopupListCoreImp;
using BrummTest::ValueLog;

class BRPopupListTest : public BrummTest::WidgetTest
{
protected:
    // Reads through the public getter from 1 up to and including the item count, so it shows what
    // callers see and not what the core holds.
    std::vector<std::string> Texts(BRPopupList& list)
    {
        std::vector<std::string> texts;
        for (unsigned long i = 1; i <= list.GetNumItems(); ++i)
        {
            std::string text;
            list.GetItemText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    // Valid only for a list whose core was made by the recording platform, as the cast result is
    // used unchecked.
    static RecordingPopupListCoreImp& Core(BRPopupList& list)
    {
        return *dynamic_cast<RecordingPopupListCoreImp*>(list.GetCoreImplementation());
    }
    void Append(BRPopupList& list, std::vector<std::string> const& texts)
    {
        for (std::string const& text : texts)
        {
            // The item dies at the end of each pass, so the list has to keep a copy of its own.
            BRPopupListItem item(text);
            list.AppendAnItem(item);
        }
    }
};

TEST_F(BRPopupListTest, TheFirstItemAppendedIsChosen)
{
    BRPopupList list(BRRect{0, 0, 20, 100}, {}, window, 0);
    EXPECT_EQ(list.GetTypeName(), "popuplist");
    ValueLog log;
    log.ListenTo(&list);
    Append(list, {"Low"});
    EXPECT_EQ(list.GetValue(), 1);
    // The first append moves the choice to 1 and is heard once. The two later appends raise the
    // maximum to 3 but leave the choice and the log alone.
    EXPECT_EQ(log.values, std::vector<long>{1});
    Append(list, {"Medium", "High"});
    EXPECT_EQ(list.GetValue(), 1);
    EXPECT_EQ(list.GetMaxValue(), 3);
    EXPECT_EQ(log.ids.size(), 1u);
    EXPECT_EQ(Core(list).texts, (std::vector<std::string>{"Low", "Medium", "High"}));

    // Running the action reports the current value again although nothing changed, so the log
    // grows from {1} to {1, 1}.
    list.Action();
    EXPECT_EQ(log.values, (std::vector<long>{1, 1}));
}

TEST_F(BRPopupListTest, ItemTextsOutsideTheListAreEmptyAndSeparatorsShowDashes)
{
    BRPopupList list(BRRect{0, 0, 20, 100}, {}, window, 0);
    Append(list, {"A"});
    BRPopupListItem separator;
    separator.MakeSeparator();
    list.AppendAnItem(separator);
    std::string text = "x";
    // With two items, 0 and 3 are the nearest positions outside the list. The old text must be
    // cleared, or the caller would mistake the leftover x for an item.
    list.GetItemText(0, text);
    EXPECT_EQ(text, "");
    list.GetItemText(3, text);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "---"}));
    list.SetItemText(5, "nowhere");
    list.SetItemText(1, "B");
    EXPECT_EQ(Texts(list)[0], "B");
    EXPECT_EQ(Core(list).texts[0], "B");
    BRPopupListItem out("unchanged");
    // A failed copy leaves the caller's item alone, in contrast to GetItemText, which empties its
    // output.
    EXPECT_FALSE(list.CopyItemAtIndex(3, out));
    std::string kept;
    out.GetText(kept);
    EXPECT_EQ(kept, "unchanged");
}

TEST_F(BRPopupListTest, ItemIdsKeepGrowingAndCopiesKeepTheirs)
{
    BRPopupListItem a, b;
    EXPECT_EQ(b.GetID(), a.GetID() + 1);
    BRPopupListItem copy(a);
    EXPECT_TRUE(copy.IsThisYouID(a.GetID()));
    BRPopupList first(BRRect{0, 0, 20, 100}, {}, window, 0);
    first.AppendAnItem(a);
    BRPopupListItem fromList;
    ASSERT_TRUE(first.CopyItemAtIndex(1, fromList));
    EXPECT_EQ(fromList.GetID(), a.GetID());
    BRPopupListItem later;
    // Only a greater id is asked for, not the next one, because more items have been built since
    // b.
    EXPECT_GT(later.GetID(), b.GetID());
}

TEST_F(BRPopupListTest, InsertingAndDeletingKeepListNativeMenuAndChoiceInStep)
{
    BRPopupList list(BRRect{0, 0, 20, 100}, {}, window, 0);
    Append(list, {"a", "b", "c"});
    list.SetValue(2, 0);
    ValueLog log;
    log.ListenTo(&list);

    BRPopupListItem top("top");
    // The choice was b at position 2. With top in front, b sits at 3, so the value moves with it,
    // and listeners hear nothing because the same item is still chosen.
    list.InsertAnItem(top, 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"top", "a", "b", "c"}));
    EXPECT_EQ(Core(list).texts, Texts(list));
    EXPECT_EQ(list.GetMaxValue(), 4);
    EXPECT_EQ(list.GetValue(), 3);
    BRPopupListItem end("end");
    // An index beyond the end appends.
    list.InsertAnItem(end, 99);
    EXPECT_EQ(Texts(list).back(), "end");
    EXPECT_TRUE(log.ids.empty());

    // The list holds five items here, so 0 and 6 both miss it and must delete nothing.
    list.DeleteAnItem(0);
    list.DeleteAnItem(6);
    EXPECT_EQ(list.GetNumItems(), 5u);
    // Removing top shifts b from 3 back to 2, again silently.
    list.DeleteAnItem(1);
    EXPECT_EQ(list.GetValue(), 2);
    EXPECT_TRUE(log.ids.empty());
    // The chosen item goes: its successor is chosen and the listeners hear of it.
    list.DeleteAnItem(2);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "c", "end"}));
    EXPECT_EQ(Core(list).texts, Texts(list));
    // The number is still 2 but now means c, which is why listeners have to be told even though
    // the value looks unchanged.
    EXPECT_EQ(list.GetValue(), 2);
    EXPECT_EQ(list.GetMaxValue(), 3);
    EXPECT_EQ(log.values, std::vector<long>{2});

    list.DeleteAllItems();
    EXPECT_EQ(list.GetMaxValue(), 0);
    EXPECT_EQ(list.GetNumItems(), 0u);
    EXPECT_TRUE(Core(list).texts.empty());
}

TEST_F(BRPopupListTest, ItemsGivenAtConstructionReachTheNativeMenu)
{
    // Items handed to the constructor must end up as appended ones do: in the core, counted in the
    // maximum, and with the first one chosen.
    std::vector<BRPopupListItem> items{BRPopupListItem("one"), BRPopupListItem("two")};
    BRPopupList list(BRRect{0, 0, 20, 100}, items, window, 0);
    EXPECT_EQ(Core(list).texts, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(list.GetMaxValue(), 2);
    EXPECT_EQ(list.GetValue(), 1);
}

} // namespace
