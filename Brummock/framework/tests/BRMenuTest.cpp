/*
 * Exercises menu items, menus, the menu manager and the window menu against a recording platform,
 * so that the framework's own item list can be compared with what reached the native menu. A fired
 * command goes to the top of the command chain, which the fixture points at a recording commander.
 * Item ids come from one counter shared by the whole process, so tests compare ids with each
 * other, or set the counter and put it back. Native calls are logged as text ending in the item's
 * position, counted from 1, and the log must be cleared before the step under test.
 */
#include "BRRecordingPlatform.h"
#include "BRTestApplication.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRGUIObjects.h"
#include "Brummock/framework/details/BRGUIParserManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

using namespace Brumm;
using BrummTest::RecordingMenuImp;
using BrummTest::RecordingPlatform;

constexpr std::uint32_t kTest = BRFourCharCode("test");

RecordingMenuImp& Native(BRMenu& menu)
{
    // Only for menus whose implementation is a RecordingMenuImp: a failed pointer cast gives null,
    // and the result is dereferenced at once.
    return *dynamic_cast<RecordingMenuImp*>(menu.GetImplementation());
}

std::vector<std::string> Texts(BRMenu const& menu)
{
    std::vector<std::string> texts;
    // Separators are shown as "---" so that one list of strings can describe a whole menu.
    for (BRMenuItem const& item : menu.GetMenuItems())
        texts.push_back(item.IsSeparator() ? "---" : item.GetText());
    return texts;
}

struct RecordingCommander : BRCommander
{
    std::vector<BRSignature> seen;
    // The command stops here: it is noted and not passed further up the chain.
    void HandleCommand(BRCommand const& command) override { seen.push_back(command.GetSignature()); }
};

// Puts the command chain's top back after each test.
class BRMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The commander is a member of the fixture, so the global must not go on pointing at it
        // once the test is over. TearDown restores the saved top even when a test made something
        // else the top.
        previousTop = gTopCommandChain;
        gTopCommandChain = &commander;
        RecordingPlatform::Get().ClearCalls();
    }
    void TearDown() override { gTopCommandChain = previousTop; }

    RecordingCommander commander;
    BRCommander* previousTop = nullptr;
};

TEST_F(BRMenuTest, ItemIdsCountOnFrom10001AndCopiesKeepTheirs)
{
    std::uint32_t const start = BRMenuItem::runningMenuItemID;
    // The first id can be checked only if no earlier test in the process has made an item, so the
    // check is conditional.
    if (BRMenuItem::CountIDsInUse() == 0 && start == BRMenuItem::kFirstMenuItemID)
    {
        // A process that has made no item yet.
        BRMenuItem first;
        EXPECT_EQ(first.GetID(), 10001u);
    }
    BRMenuItem a;
    BRMenuItem b;
    EXPECT_EQ(b.GetID(), a.GetID() + 1);
    // A copy or an assignment stands for the same item and takes over its id. Reset makes the item
    // a new one, with an id of its own.
    BRMenuItem copy(a);
    EXPECT_EQ(copy.GetID(), a.GetID());
    BRMenuItem assigned;
    assigned = b;
    EXPECT_EQ(assigned.GetID(), b.GetID());
    assigned.Reset();
    EXPECT_NE(assigned.GetID(), b.GetID());
}

TEST_F(BRMenuTest, AnItemKeepsAReadOnlyImageOfItsOwn)
{
    BRMenuItem item;
    EXPECT_EQ(item.GetImage(), nullptr);
    BRBitmap swatch(4, 3, 0);
    // The item keeps its own read-only copy, so the caller's bitmap stays writable. Copying an
    // item copies the image again, hence the different pointers.
    item.SetImage(swatch);
    ASSERT_NE(item.GetImage(), nullptr);
    EXPECT_TRUE(item.GetImage()->IsReadOnly());
    EXPECT_FALSE(swatch.IsReadOnly());
    BRMenuItem copy(item);
    ASSERT_NE(copy.GetImage(), nullptr);
    EXPECT_NE(copy.GetImage(), item.GetImage());
    EXPECT_EQ(copy.GetImage()->GetWidth(), 4u);
    // An image that can't be found leaves the earlier one in place, so the height is still 3.
    item.SetImage("nosuchgroup", "nosuchimage");
    EXPECT_EQ(item.GetImage()->GetHeight(), 3u);
    item.Reset();
    EXPECT_EQ(item.GetImage(), nullptr);
}

TEST_F(BRMenuTest, ItemIdsStayWithin16BitsAndNeverAliasALiveItem)
{
    std::uint32_t const saved = BRMenuItem::runningMenuItemID;
    // Held through a pointer so that the item can be destroyed in the middle of the test.
    auto held = std::make_unique<BRMenuItem>();
    std::uint32_t const heldID = held->GetID();

    // Moves the counter to the end of its range: the next item gets 65535, and the one after it
    // wraps round to the range that begins at 10001. Only bounds are checked for the wrapped id,
    // because low ids may be in use by other live items.
    BRMenuItem::runningMenuItemID = BRMenuItem::kLastMenuItemID;
    BRMenuItem last;
    EXPECT_EQ(last.GetID(), 0xFFFFu);
    BRMenuItem wrapped;
    EXPECT_GE(wrapped.GetID(), 10001u);
    EXPECT_LT(wrapped.GetID(), 0xFFFFu);

    // The counter lands on an id a live item still carries: that id is skipped.
    BRMenuItem::runningMenuItemID = heldID;
    // The search goes upwards from the occupied id, so the new id is greater than the held one.
    BRMenuItem skipping;
    std::set<std::uint32_t> const live{heldID, last.GetID(), wrapped.GetID()};
    EXPECT_FALSE(live.contains(skipping.GetID()));
    EXPECT_GT(skipping.GetID(), heldID);

    // Once its last holder is gone the id is free again.
    BRMenuItem copyOfHeld(*held);
    held.reset();
    BRMenuItem::runningMenuItemID = heldID;
    BRMenuItem stillSkipping;
    EXPECT_NE(stillSkipping.GetID(), heldID);
    copyOfHeld.Reset();
    BRMenuItem::runningMenuItemID = heldID;
    BRMenuItem reusing;
    EXPECT_EQ(reusing.GetID(), heldID);
    // The counter is shared by the process, so it goes back to where later tests expect it.
    BRMenuItem::runningMenuItemID = saved;
}

TEST_F(BRMenuTest, ARebuiltWindowMenuUsesNoMoreIds)
{
    BRWindowMenu menu;
    // Each rebuild replaces the menu's items, and the ids of the old ones must be given back.
    // There are only 55535 ids from 10001 to 65535, and a menu that kept its old ones would use
    // them up over time.
    unsigned long const before = BRMenuItem::CountIDsInUse();
    for (int i = 0; i < 100; ++i)
        menu.PrepareMenu();
    EXPECT_EQ(BRMenuItem::CountIDsInUse(), before);
}

TEST_F(BRMenuTest, InsertingPlacesTheItemAfterTheGivenPosition)
{
    struct Case
    {
        unsigned long index;
        std::vector<std::string> expected;
    };
    // The index is the position, counted from 1, after which the item goes. Thus 0 puts it in
    // front, 2 puts it behind both items, and 9, past the end, appends it.
    Case const cases[] = {
        {0, {"new", "a", "b"}}, {1, {"a", "new", "b"}}, {2, {"a", "b", "new"}}, {9, {"a", "b", "new"}}};
    for (Case const& c : cases)
    {
        BRMenu menu;
        BRMenuItem a("a", BRCommand(kTest, 1)), b("b", BRCommand(kTest, 2)), item("new", BRCommand(kTest, 3));
        menu.AppendAMenuItem(a);
        menu.AppendAMenuItem(b);
        EXPECT_TRUE(menu.InsertAMenuItem(item, c.index));
        EXPECT_EQ(Texts(menu), c.expected) << c.index;
        // The native menu must hold the same order as the framework's list, since positions are
        // used to address its items.
        EXPECT_EQ(Native(menu).texts, c.expected) << c.index;
        EXPECT_EQ(menu.FindIndexFromID(item.GetID()), menu.FindIndexFromCommand(BRCommand(kTest, 3)));
    }
}

TEST_F(BRMenuTest, DeletingOutsideTheItemsChangesNothing)
{
    BRMenu menu;
    BRMenuItem a("a", BRCommand(kTest, 1)), b("b", BRCommand(kTest, 2));
    menu.AppendAMenuItem(a);
    menu.AppendAMenuItem(b);
    // Positions count from 1, so in a menu of two items both 0 and 3 lie outside.
    EXPECT_FALSE(menu.DeleteAMenuItem(0L));
    EXPECT_FALSE(menu.DeleteAMenuItem(3L));
    EXPECT_EQ(menu.CountMenuItems(), 2u);
    EXPECT_TRUE(menu.DeleteAMenuItem(BRCommand(kTest, 1)));
    // The first deletion removed the only item with this command, so a second finds nothing and
    // returns false.
    EXPECT_FALSE(menu.DeleteAMenuItem(BRCommand(kTest, 1)));
    EXPECT_EQ(Texts(menu), std::vector<std::string>{"b"});
    EXPECT_EQ(Native(menu).texts, std::vector<std::string>{"b"});
}

TEST_F(BRMenuTest, ARefusedAppendLeavesTheMenuAsItWas)
{
    BRMenu menu;
    // Makes the native menu turn items away. The framework must then not add the item to its own
    // list either, or positions in the two would no longer agree.
    Native(menu).refuse = true;
    BRMenuItem a("a", BRCommand(kTest, 1));
    a.SetShortcut(0x41, 0);
    EXPECT_FALSE(menu.AppendAMenuItem(a));
    EXPECT_FALSE(menu.InsertAMenuItem(a, 0));
    EXPECT_EQ(menu.CountMenuItems(), 0u);
    std::vector<BRMenuItem> none;
    EXPECT_FALSE(menu.AppendMenuItems(none));
}

TEST_F(BRMenuTest, ShortcutModifiersBecomeKeyEventModifiers)
{
    struct Case
    {
        BRMenuItem::ShortcutModifiers shortcut;
        std::uint32_t event;
    };
    // Command unless excluded; shift and option carried; control dropped.
    Case const cases[] = {{0, 8}, {8, 0}, {5, 9}, {1, 9}, {2, 10}, {4, 8}, {15, 3}};
    BRMenu menu;
    for (Case const& c : cases)
    {
        BRMenuItem item;
        item.SetShortcut(0x41, c.shortcut);
        BRKeyEvent event;
        ASSERT_TRUE(menu.SetupKeyEventFromShortcut(item, event));
        EXPECT_EQ(event.modifiers, c.event) << c.shortcut;
        EXPECT_EQ(event.keyCode, 0x41u);
    }
    BRMenuItem noKey;
    // Key 0 means that the item has no shortcut, whatever its modifiers, so no event is set up.
    noKey.SetShortcut(0, 5);
    BRKeyEvent event;
    EXPECT_FALSE(menu.SetupKeyEventFromShortcut(noKey, event));
}

TEST_F(BRMenuTest, AppendingAnItemRegistersItsShortcutAsAMenuKey)
{
    BREventManager* events = BRSingleton<BREventManager>::GetInstance();
    BRMenu menu;
    BRMenuItem item("Frame", BRCommand(kTest, 9));
    // The event manager is a singleton shared with other tests, so this key is far from the 0x41
    // used elsewhere here.
    item.SetShortcut(0x7A7A1, BRMenuItem::kShortcutNoCommandKey);
    menu.AppendAMenuItem(item);
    BRKeyEvent pressed;
    pressed.keyCode = 0x7A7A1;
    pressed.modifiers = 0;
    EXPECT_TRUE(events->IsKeyAMenuShortcut(pressed));
    // Modifiers must match exactly: the same key with command is a different shortcut.
    pressed.modifiers = kBRCommandKey;
    EXPECT_FALSE(events->IsKeyAMenuShortcut(pressed));
}

TEST_F(BRMenuTest, FiringAnItemSendsOnlyAValidCommandUpTheChain)
{
    BRMenu menu;
    BRMenuItem plain("plain", BRCommand()), real("real", BRCommand(kTest, 4));
    menu.AppendAMenuItem(plain);
    menu.AppendAMenuItem(real);
    // The result says whether the id belongs to the menu, not whether a command was sent. The
    // plain item gives true although its invalid command never reaches the commander.
    EXPECT_TRUE(menu.FireCommand(plain.GetID()));
    EXPECT_TRUE(commander.seen.empty());
    EXPECT_TRUE(menu.FireCommand(real.GetID()));
    EXPECT_EQ(commander.seen, std::vector<BRSignature>{(BRSignature{kTest, 4})});
    EXPECT_FALSE(menu.FireCommand(0));
}

TEST_F(BRMenuTest, TheManagerGivesAChosenIdToTheMenuThatOwnsIt)
{
    BrummTest::FreshApplication fresh;
    BRMenuManager* manager = BRSingleton<BRMenuManager>::GetInstance();
    BRMenu first, second;
    BRMenuItem a("a", BRCommand(kTest, 1)), b("b", BRCommand(kTest, 2));
    first.AppendAMenuItem(a);
    second.AppendAMenuItem(b);
    // The platform names no focused window: the application becomes the top.
    manager->HandleCommand(b.GetID());
    // The top is no longer the fixture's commander: handling an id through the manager sets the
    // chain's top anew.
    EXPECT_EQ(gTopCommandChain, &fresh.App());

    BRCommand found;
    // The manager searches the menus it knows, so the id is found although its item is in the
    // second one.
    EXPECT_TRUE(manager->GetCommandFromID(b.GetID(), found));
    EXPECT_EQ(found.GetSignature(), (BRSignature{kTest, 2}));
    EXPECT_FALSE(manager->GetCommandFromID(0, found));
    BRMenu* gone = nullptr;
    {
        BRMenu temporary;
        // The address is kept only to be compared later and is never followed after the menu has
        // gone. Menus join the manager's list when made and leave it when destroyed.
        gone = &temporary;
        EXPECT_EQ(std::count(manager->GetMenus().begin(), manager->GetMenus().end(), gone), 1);
    }
    EXPECT_EQ(std::count(manager->GetMenus().begin(), manager->GetMenus().end(), gone), 0);
}

TEST_F(BRMenuTest, CheckedItemsAreFoundInSubmenusWhenAsked)
{
    BRMenu parent;
    auto sub = std::make_shared<BRMenu>();
    BRMenuItem inner("inner", BRCommand(kTest, 5));
    sub->AppendAMenuItem(inner);
    BRMenuItem holder("holder", BRCommand());
    // The submenu is shared, not copied: items changed in it after the holder was appended are
    // still seen through the parent.
    holder.SetSubmenu(sub);
    BRMenuItem outer("outer", BRCommand(kTest, 5));
    parent.AppendAMenuItem(holder);
    parent.AppendAMenuItem(outer);

    // Only the inner item is checked. The outer one has the same command but stays unchecked, so
    // the parent reports a check only when the last argument, 1, lets it look into submenus.
    sub->CheckMenuItem(BRCommand(kTest, 5), 0);
    EXPECT_TRUE(parent.IsMenuItemChecked(BRCommand(kTest, 5), 1));
    EXPECT_FALSE(parent.IsMenuItemChecked(BRCommand(kTest, 5), 0));
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("menu CheckMenuItem 1"));

    // Plain items of the menu itself come before its submenus.
    EXPECT_EQ(parent.FindIDFromCommand(BRCommand(kTest, 5), 1), outer.GetID());
    EXPECT_EQ(parent.FindCommandFromID(inner.GetID(), 0).AreYouValid(), false);
    EXPECT_EQ(parent.FindCommandFromID(inner.GetID(), 1).GetSignature(), (BRSignature{kTest, 5}));

    // Only the first match is renamed, even when submenus are searched, so the inner item keeps
    // its text.
    parent.SetMenuItemText(BRCommand(kTest, 5), "renamed", 1);
    EXPECT_EQ(Texts(parent)[1], "renamed");
    EXPECT_EQ(Texts(*sub)[0], "inner");
}

TEST_F(BRMenuTest, EnablingTellsTheNativeMenuButKeepsTheStoredFlag)
{
    BRMenu menu;
    BRMenuItem a("a", BRCommand(kTest, 1));
    menu.AppendAMenuItem(a);
    menu.DisableMenuItem(BRCommand(kTest, 1), 0);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("menu DisableMenuItem 1"));
    // The stored flag is what the item was given; disabling goes to the native menu alone. Code
    // that reads the flag does not learn the state on screen.
    EXPECT_TRUE(menu.GetMenuItems()[0].IsEnabled());
    menu.EnableMenuItem(a.GetID(), 0);
    EXPECT_TRUE(RecordingPlatform::Get().WasCalled("menu EnableMenuItem 1"));
}

struct TitledWindow : BRWindow
{
    explicit TitledWindow(std::string const& title)
        : BRWindow(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 10, 10}, title, nullptr)
    {
    }
};

TEST_F(BRMenuTest, TheWindowMenuListsWindowsInTheOrderLastAdded)
{
    BRWindowMenu menu;
    menu.PrepareMenu();
    // The label depends on the state of a shared window manager, which other tests may have
    // changed, so either wording is accepted.
    bool const shown = BRSingleton<BRWindowManager>::GetInstance()->AreFloatingWindowsShown();
    std::string const floating = shown ? "Hide Floating Windows" : "Show Floating Windows";
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Close Window", floating}));
    // With no window listed there is nothing to close, so the command reports false.
    EXPECT_FALSE(menu.FireCommand(menu.GetMenuItems()[0].GetID()));

    TitledWindow one("One"), two("Two");
    menu.AddWindowToWindowMenu(&one);
    menu.AddWindowToWindowMenu(&two);
    menu.AddWindowToWindowMenu(nullptr);
    menu.PrepareMenu();
    // The separator appears only once there are windows to list, and the null window added above
    // leaves no entry.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Close Window", floating, "---", "One", "Two"}));
    // The command's number is the window's place in the list, counted from 0. Three fixed entries
    // come first, so item 4 is window 4 - 3 = 1.
    EXPECT_EQ(menu.GetMenuItems()[4].GetCommand().GetSignature(),
              BRCreateSignature(BRFourCharCode("brwm"), 1));

    // Adding a listed window again moves it to the end instead of listing it twice.
    menu.AddWindowToWindowMenu(&one);
    menu.PrepareMenu();
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Close Window", floating, "---", "Two", "One"}));

    // A closing window leaves the list.
    two.SendAMessage(BRWindow::kWindowClosingMessage, nullptr);
    EXPECT_EQ(menu.GetWindows(), std::vector<BRWindow*>{&one});
    // The menu has not been prepared again, so item 4 is still "One", though the window has moved
    // up in the list.
    EXPECT_TRUE(menu.FireCommand(menu.GetMenuItems()[4].GetID()));
}

TEST_F(BRMenuTest, AWindowDeletedWithoutClosingIsNotListedAgain)
{
    BRWindowMenu menu;
    auto gone = std::make_unique<TitledWindow>("Gone");
    TitledWindow kept("Kept");
    menu.AddWindowToWindowMenu(gone.get());
    menu.AddWindowToWindowMenu(&kept);
    menu.PrepareMenu();
    // The id is taken while the window is alive, because the test fires it after the window is
    // destroyed. The menu still holds the item then, so firing it gives true.
    unsigned long const goneItem = menu.GetMenuItems()[3].GetID();
    gone.reset();
    // Chosen from the menu as it was shown: nothing happens to the window that went.
    EXPECT_TRUE(menu.FireCommand(goneItem));
    menu.PrepareMenu();
    // The destroyed window sent no closing message, yet it is dropped from the list, so its
    // pointer must not be used by later rebuilds.
    EXPECT_EQ(menu.GetWindows(), std::vector<BRWindow*>{&kept});
    EXPECT_EQ(menu.GetMenuItems().back().GetText(), "Kept");
}

TEST_F(BRMenuTest, TheStandardEditItemsAreSixWithASeparatorSecond)
{
    std::vector<BRMenuItem> items;
    BRSingleton<BRMenuManager>::GetInstance()->GetStandardEditMenuItems(items);
    // Stops the test here on a wrong count, as the lines below index the items directly.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_TRUE(items[1].IsSeparator());
    EXPECT_TRUE(items[0].IsThisYou(kUndoCommand));
    BRKeyCode key = 0;
    // Starts at a value other than the expected 0, so that the check proves GetShortcut wrote to
    // it. The key is tested likewise by the last item, which has to replace 65593 with 0.
    BRMenuItem::ShortcutModifiers modifiers = 9;
    items[4].GetShortcut(key, modifiers);
    EXPECT_EQ(key, 65593u);
    EXPECT_EQ(modifiers, 0u);
    items[5].GetShortcut(key, modifiers);
    EXPECT_EQ(key, 0u);
    EXPECT_TRUE(items[5].IsThisYou(kDeleteCommand));
}

TEST_F(BRMenuTest, TheEnablingPassDisablesPlainItemsAndLetsTheChainEnable)
{
    BrummTest::FreshApplication fresh;
    BRMenu menu;
    BRMenuItem a("a", BRCommand(kTest, 1)), quit("Quit", kQuitCommand);
    menu.AppendAMenuItem(a);
    menu.AppendAMenuItem(quit);
    // Building the menu may log calls too; only those of the enabling pass should be searched.
    RecordingPlatform::Get().ClearCalls();
    // No focused window: the application tops the chain and enables what it handles.
    BRSingleton<BRMenuManager>::GetInstance()->ProcessEnableMenuItems(&menu);
    auto const& calls = RecordingPlatform::Get().Calls();
    auto const disabledQuit = std::find(calls.begin(), calls.end(), "menu DisableMenuItem 2");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "menu DisableMenuItem 1"), calls.end());
    ASSERT_NE(disabledQuit, calls.end());
    // The search starts at the disabling call, which proves the order: everything is disabled
    // first, then the chain enables what it handles. The other way round, Quit would end up
    // disabled.
    EXPECT_NE(std::find(disabledQuit, calls.end(), "menu EnableMenuItem 2"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "menu EnableMenuItem 1"), calls.end());

    BRContextualMenu popup;
    BRMenuItem c("c", BRCommand(kTest, 3));
    popup.AppendAMenuItem(c);
    EXPECT_TRUE(popup.IsContextual());
    RecordingPlatform::Get().ClearCalls();
    BRSingleton<BRMenuManager>::GetInstance()->ProcessEnableMenuItems(&popup);
    // Contextual menus are left out of the disabling pass, so their items keep the state they were
    // given.
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("menu DisableMenuItem 1"));
}

TEST_F(BRMenuTest, AContextualMenuHasItsOwnNativeFormAndReportsTheChoice)
{
    BRContextualMenu popup;
    EXPECT_TRUE(Native(popup).contextual);
    // Sets what the native menu will report as the user's choice; Show passes that id back to its
    // caller.
    Native(popup).chosen = 10123;
    EXPECT_EQ(popup.Show(BRPoint{5, 5}), 10123u);
    auto const& menus = BRSingleton<BRMenuManager>::GetInstance()->GetMenus();
    EXPECT_EQ(std::count(menus.begin(), menus.end(), &popup), 1);
}

TEST_F(BRMenuTest, AMenuDescriptionGivesItsItemsInFileOrder)
{
    std::string const text = "<gui><menu key=\"mnus\" id=\"3\">"
                             "<menuItem text=\"Fine\" commandSig=\"abcd\" commandID=\"2\"/>"
                             "<menuItem text=\"Coarse\" commandSig=\"abcd\" commandID=\"0\"/>"
                             "<menuItem text=\"Bare\" equivalent=\"B\"/>"
                             "</menu></gui>";
    std::string const path = "menu_items.gui";
    auto* parser = details::BRGUIParserManager::Instance();
    unsigned long const tree = parser->CreateTreeFromBuffer(path, text.data(), text.size());
    ASSERT_NE(tree, 0u);
    details::BRGUITree* found = parser->FindTree(tree);
    ASSERT_NE(found, nullptr);
    details::BRGUIMenuObject* menu = found->FindMenu(BRCreateSignature(BRFourCharCode("mnus"), 3));
    ASSERT_NE(menu, nullptr);
    std::vector<BRMenuItem> items;
    EXPECT_TRUE(menu->GetMenuItems(items));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].GetText(), "Fine");
    // The first character of the signature goes into the lowest byte: "abcd" has 'a', 0x61, at the
    // bottom and 'd', 0x64, at the top.
    EXPECT_EQ(items[0].GetCommand().GetSignature(), (BRSignature{0x64636261, 2}));
    // A command id of 0 makes the command invalid even with a signature, just as when neither
    // attribute is present.
    EXPECT_FALSE(items[1].GetCommand().AreYouValid());
    EXPECT_FALSE(items[2].GetCommand().AreYouValid());
    EXPECT_NE(items[0].GetID(), items[1].GetID());
    // The parser manager is shared, so the tree is removed under the path it was registered with.
    parser->DestroyTree(path);
}

} // namespace
