/*
 * Checks how commands are identified and how they travel from a commander to its superior, up to
 * the application. A counting undo manager and a commander that records what it sees stand at the
 * ends of the chain. The last tests destroy commanders in either order to show that no list,
 * superior or global keeps pointing at a dead one.
 */
#include "BRTestApplication.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindowManager.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using BrummTest::FreshApplication;

// Four asterisks are the code of a default command, 0x2A2A2A2A, and mark it as invalid whatever
// its id is.
constexpr std::uint32_t kStars = BRFourCharCode("****");
constexpr std::uint32_t kTest = BRFourCharCode("test");

TEST(BRCommandTest, ValidityNeedsARealCodeAndANonZeroId)
{
    struct Case
    {
        BRCommand command;
        bool valid;
    };
    Case const cases[] = {
        {BRCommand(), false},         {BRCommand(kStars, 5), false}, {BRCommand(kStars, 0), false},
        {BRCommand(kTest, 0), false}, {BRCommand(kTest, 1), true},   {BRCommand(BRSignature{kTest, 7}), true},
        {kUndoCommand, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(c.command.AreYouValid(), c.valid) << c.command;
    EXPECT_EQ(BRCommand().GetSignature(), (BRSignature{0x2A2A2A2A, 0}));
}

// Adds only a different undo answer, so a comparison that looked at the class would tell it from a
// plain command with the same signature.
struct UndoableCommand : BRCommand
{
    using BRCommand::BRCommand;
    bool CanUndo() override { return true; }
};

TEST(BRCommandTest, CommandsCompareBySignatureWhateverTheirClass)
{
    UndoableCommand undoable(kStandardCommandCode, 10);
    EXPECT_TRUE(kUndoCommand == undoable);
    EXPECT_TRUE(undoable == kUndoCommand);
    EXPECT_FALSE(kUndoCommand == kRedoCommand);
    EXPECT_TRUE(kUndoCommand.IsThisYou(BRCreateSignature(BRFourCharCode("brmm"), 10)));
    EXPECT_FALSE(BRCommand(kTest, 3).CanUndo());

    BRCommand copy;
    copy = kCloseWindowCommand;
    // 0x62726D6D spells "brmm" in ASCII, the code of the standard commands.
    EXPECT_EQ(copy.GetSignature(), (BRSignature{0x62726D6D, 9}));
}

// Shared by all tests here, so the fixture sets both back to zero before each one.
int undos = 0;
int redos = 0;

struct CountingUndoManager : BRUndoManager
{
    void Undo() override { ++undos; }
    void Redo() override { ++redos; }
};

// A window-like commander that handles one command itself and passes the rest on.
struct PaneCommander : BRCommander
{
    using BRCommander::BRCommander;
    std::vector<BRSignature> seen;
    void HandleCommand(BRCommand const& command) override
    {
        // Recorded before the decision to pass on, so the list shows what reached this commander,
        // handled or not.
        seen.push_back(command.GetSignature());
        if (!command.IsThisYou(kCopyCommand.GetSignature()))
            BRCommander::HandleCommand(command);
    }
};

class BRCommandChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the replacement is installed. TearDown puts it back while undoFunc,
        // a member, still exists.
        previousUndo = BRSingleton<BRUndoManager>::GetInstanceFunc();
        BRSingleton<BRUndoManager>::SetInstanceFunc(&undoFunc);
        undos = redos = 0;
    }
    void TearDown() override { BRSingleton<BRUndoManager>::SetInstanceFunc(previousUndo); }

    BRSingletonInstanceFunc<CountingUndoManager> undoFunc;
    BRSingletonInstanceFuncBase* previousUndo = nullptr;
    FreshApplication fresh;
};

TEST_F(BRCommandChainTest, TheUndoCommandTravelsUpToTheApplication)
{
    PaneCommander window(&fresh.App());
    PaneCommander pane(&window);

    pane.HandleCommand(kUndoCommand);
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(window.seen, std::vector<BRSignature>{kUndoCommand.GetSignature()});

    pane.HandleCommand(kRedoCommand);
    EXPECT_EQ(redos, 1);

    // A commander that acts on a command stops it there.
    pane.HandleCommand(kCopyCommand);
    // Still the undo and redo from before: the pane kept the copy command, so the window never saw
    // it.
    EXPECT_EQ(window.seen.size(), 2u);
}

TEST_F(BRCommandChainTest, TheApplicationTogglesFloatingWindowsAndPassesTheRestOn)
{
    BRWindowManager* windows = BRSingleton<BRWindowManager>::GetInstance();
    bool const shown = windows->AreFloatingWindowsShown();
    // Toggled twice, which both proves the two directions and leaves the shared window manager as
    // it was found.
    fresh.App().HandleCommand(kToggleFloatingWindowsCommand);
    EXPECT_NE(windows->AreFloatingWindowsShown(), shown);
    fresh.App().HandleCommand(kToggleFloatingWindowsCommand);
    EXPECT_EQ(windows->AreFloatingWindowsShown(), shown);

    // No superior: an unknown command goes nowhere.
    fresh.App().HandleCommand(BRCommand(kTest, 1));
    EXPECT_EQ(undos + redos, 0);
}

TEST(BRCommanderTest, DestructionLeavesTheSuperiorsListWithEveryDuplicate)
{
    BRCommander top;
    auto* child = new BRCommander(&top);
    // The constructor has already listed the child, so this makes a second entry, while the null
    // below is ignored: size 2. Deleting the child must remove both entries, or one would dangle.
    top.AddSubordinate(child);
    top.AddSubordinate(nullptr);
    EXPECT_EQ(top.GetSubordinates().size(), 2u);
    delete child;
    EXPECT_TRUE(top.GetSubordinates().empty());
}

TEST(BRCommanderTest, ASubordinateThatOutlivesItsSuperiorStopsPassingCommands)
{
    auto* top = new BRCommander;
    BRCommander child(top);
    delete top;
    // The dying superior clears the link in its subordinates; the calls below then end at the
    // child.
    EXPECT_EQ(child.GetSuperior(), nullptr);
    child.HandleCommand(kUndoCommand);
    child.EnableMenuItems();
}

TEST(BRCommanderTest, TheChainTopNeverNamesADeadCommander)
{
    // The global is saved and restored because other tests may rely on it; in between, the
    // destructor of transient has to reset it to null.
    BRCommander* const before = gTopCommandChain;
    {
        BRCommander transient;
        gTopCommandChain = &transient;
    }
    EXPECT_EQ(gTopCommandChain, nullptr);
    gTopCommandChain = before;
}

} // namespace
