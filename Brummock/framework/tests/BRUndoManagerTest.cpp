/*
 * Tests an undo manager through small steps that only write down that they were applied. AddUndo
 * puts a step on the undo stack, Undo applies the newest and moves it to the redo stack, and Redo
 * applies it again and moves it back. MessageLog listens to the manager, so the tests can also
 * check which messages a change sends. The remaining tests cover the limits on the stacks and the
 * edit menus whose items follow the newest steps.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRUndoManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

// Notes every message it hears.
struct MessageLog : BRMessenger
{
    std::vector<unsigned long> ids;
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override { ids.push_back(message.GetID()); }
};

// Notes when it is applied, in a log that all steps of a test share.
struct Step : BRUndoObject
{
    // The default of 12 bytes equals the size a plain BRUndoObject reports, so the totals in the
    // tests are multiples of 12 unless a size is given.
    Step(std::string text, std::vector<std::string>& log, unsigned long bytes = 12) : log(log), bytes(bytes)
    {
        description = std::move(text);
    }
    void Apply() override { log.push_back(description); }
    unsigned long GetSize() const override { return bytes; }
    // This refers to the fixture's vector, which is destroyed before the manager that may still
    // hold steps. A Step must therefore not write to it from a destructor.
    std::vector<std::string>& log;
    unsigned long bytes;
};

// A manager of its own, so that the process's singleton stays untouched.
class BRUndoManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { log.ListenTo(&manager); }

    std::shared_ptr<Step> Make(std::string const& text, unsigned long bytes = 12)
    {
        return std::make_shared<Step>(text, applied, bytes);
    }
    void AddFive()
    {
        // Adds a to e in this order, so a has index 0 and e, the newest, has index 4.
        for (char c : std::string("abcde"))
            manager.AddUndo(Make(std::string(1, c)));
    }

    BRUndoManager manager;
    MessageLog log;
    std::vector<std::string> applied;
};

TEST_F(BRUndoManagerTest, AddingSendsAddedThenChangedUnlessBusy)
{
    // While the manager is busy a step is dropped, not queued: nothing is stored, no message goes
    // out, and ending the busy state does not bring it back.
    manager.SetBusy(1);
    manager.AddUndo(Make("move"));
    EXPECT_EQ(manager.GetNumUndoObjects(), 0u);
    EXPECT_TRUE(log.ids.empty());
    manager.SetBusy(0);
    manager.AddUndo(Make("move"));
    EXPECT_EQ(log.ids, (std::vector<unsigned long>{51, 52}));
    EXPECT_EQ(manager.GetStackSize(), 12u);
}

TEST_F(BRUndoManagerTest, UndoAppliesTheNewestAndKeepsItForRedo)
{
    // With nothing to undo the call returns without a message.
    manager.Undo();
    EXPECT_TRUE(log.ids.empty());

    manager.AddUndo(Make("first"));
    // The sizes differ, 12 and 20, so that the checks below can tell which step moved between the
    // stacks.
    manager.AddUndo(Make("second", 20));
    log.ids.clear();
    // Undo also prints the description of the step. Capturing it keeps the line out of the test's
    // output and lets it be checked.
    testing::internal::CaptureStdout();
    manager.Undo();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Undoing second"), std::string::npos);
    EXPECT_EQ(applied, std::vector<std::string>{"second"});
    EXPECT_EQ(log.ids, std::vector<unsigned long>{52});
    EXPECT_EQ(manager.GetNumUndoObjects(), 1u);
    EXPECT_EQ(manager.GetNumRedoObjects(), 1u);
    EXPECT_EQ(manager.GetUndoStackSize(), 12u);
    EXPECT_EQ(manager.GetRedoStackSize(), 20u);

    // Redo calls the same Apply as Undo, so "second" is noted twice, and its 20 bytes return to
    // the undo total: 12 + 20 = 32.
    manager.Redo();
    EXPECT_EQ(applied, (std::vector<std::string>{"second", "second"}));
    EXPECT_EQ(manager.GetNumUndoObjects(), 2u);
    EXPECT_EQ(manager.GetNumRedoObjects(), 0u);
    EXPECT_EQ(manager.GetUndoStackSize(), 32u);
    EXPECT_EQ(manager.GetRedoStackSize(), 0u);
    EXPECT_EQ(manager.CopyUndoObjectDescription(1), "second");

    manager.SetBusy(1);
    manager.Undo();
    EXPECT_EQ(manager.GetNumUndoObjects(), 2u);
}

TEST_F(BRUndoManagerTest, ANewStepEndsWhatCouldBeRedone)
{
    manager.AddUndo(Make("first"));
    manager.Undo();
    // The new step discards the undone one, whose 12 bytes leave the total too. The Redo below
    // then has nothing to apply, and the only entry noted is the one from Undo.
    manager.AddUndo(Make("other"));
    EXPECT_EQ(manager.GetNumRedoObjects(), 0u);
    EXPECT_EQ(manager.GetStackSize(), 12u);
    manager.Redo();
    EXPECT_EQ(applied, std::vector<std::string>{"first"});
}

TEST_F(BRUndoManagerTest, UndoToIndexLeavesThatObjectNewest)
{
    struct Case
    {
        unsigned long index;
        std::vector<std::string> undone;
        unsigned long left;
    };
    // Undoing to index 2 applies e and d and leaves a, b and c, so index + 1 steps remain. Index 4
    // is already the newest and 7 is out of range, and both leave the stack as it was.
    Case const cases[] = {{2, {"e", "d"}, 3}, {4, {}, 5}, {0, {"e", "d", "c", "b"}, 1}, {7, {}, 5}};
    for (Case const& c : cases)
    {
        manager.ClearUndoRedo();
        applied.clear();
        AddFive();
        manager.UndoToIndex(c.index);
        EXPECT_EQ(applied, c.undone) << c.index;
        EXPECT_EQ(manager.GetNumUndoObjects(), c.left) << c.index;
        // The total covers both stacks, so moving steps between them keeps it at 5 * 12 = 60.
        EXPECT_EQ(manager.GetStackSize(), 60u) << c.index;
    }
}

TEST_F(BRUndoManagerTest, ClearingEmptiesBothStacksAndTheirTotals)
{
    AddFive();
    manager.Undo();
    log.ids.clear();
    manager.ClearUndoRedo();
    EXPECT_EQ(manager.GetNumUndoObjects() + manager.GetNumRedoObjects(), 0u);
    EXPECT_EQ(manager.GetStackSize(), 0u);
    // Clearing sends one message for the whole change, not one for each step.
    EXPECT_EQ(log.ids, std::vector<unsigned long>{52});
    EXPECT_EQ(manager.CopyUndoObjectDescription(0), "");
}

TEST_F(BRUndoManagerTest, TheStacksAreBoundedByCountAndSize)
{
    // A limit of 0 means no limit. Here only the count is bounded, so a and b, the oldest, are
    // dropped and 3 * 12 = 36 bytes remain.
    manager.SetLimits(3, 0);
    AddFive();
    EXPECT_EQ(manager.GetNumUndoObjects(), 3u);
    EXPECT_EQ(manager.CopyUndoObjectDescription(0), "c");
    EXPECT_EQ(manager.GetStackSize(), 36u);

    manager.ClearUndoRedo();
    manager.SetLimits(0, 100);
    manager.AddUndo(Make("a", 60));
    manager.AddUndo(Make("b", 30));
    // 60 + 30 + 30 = 120 exceeds 100, so the oldest step goes and 60 bytes are left.
    manager.AddUndo(Make("c", 30));
    EXPECT_EQ(manager.GetNumUndoObjects(), 2u);
    EXPECT_EQ(manager.GetStackSize(), 60u);
    // A step over the bound on its own is still kept: it was just made.
    manager.AddUndo(Make("huge", 500));
    EXPECT_EQ(manager.GetNumUndoObjects(), 1u);
    EXPECT_EQ(manager.GetStackSize(), 500u);
    EXPECT_EQ(BRUndoManager().GetMaxObjects(), BRUndoManager::kDefaultMaxObjects);
}

TEST_F(BRUndoManagerTest, ObjectsAreTheSameByDescriptionAndTag)
{
    auto a = Make("move");
    auto b = Make("move");
    EXPECT_TRUE(a->IsThisYou(b));
    b->tag = 3;
    EXPECT_FALSE(a->IsThisYou(b));
    EXPECT_FALSE(a->IsThisYou(nullptr));
    BRUndoObject copy(*b);
    EXPECT_EQ(copy.tag, 3);
    EXPECT_EQ(copy.description, "move");
    EXPECT_EQ(BRUndoObject().GetSize(), 12u);
}

TEST_F(BRUndoManagerTest, AManagedEditMenuShowsTheNewestSteps)
{
    BRMenu edit;
    BRMenuItem undo("Undo", kUndoCommand), redo("Redo", kRedoCommand);
    edit.AppendAMenuItem(undo);
    edit.AppendAMenuItem(redo);
    manager.RegisterEditMenu(&edit);
    // Registering the same menu again or passing null has no effect: the calls expected below list
    // each item just once.
    manager.RegisterEditMenu(&edit);
    manager.RegisterEditMenu(nullptr);
    EXPECT_TRUE(manager.IsManagingEditMenu(&edit));

    RecordingPlatform::Get().ClearCalls();
    edit.PrepareMenu();
    EXPECT_EQ(RecordingPlatform::Get().Calls(),
              (std::vector<std::string>{"menu DisableMenuItem 1", "menu SetMenuItemText 1 Undo",
                                        "menu DisableMenuItem 2", "menu SetMenuItemText 2 Redo"}));

    manager.AddUndo(Make("Move Camera"));
    manager.AddUndo(Make(""));
    // The step without a description moves to the redo stack, so Redo is enabled but keeps its
    // plain text, while Undo names the step below it.
    manager.Undo();
    RecordingPlatform::Get().ClearCalls();
    edit.PrepareMenu();
    EXPECT_EQ(RecordingPlatform::Get().Calls(),
              (std::vector<std::string>{"menu EnableMenuItem 1", "menu SetMenuItemText 1 Undo Move Camera",
                                        "menu EnableMenuItem 2", "menu SetMenuItemText 2 Redo"}));
}

TEST_F(BRUndoManagerTest, ADestroyedEditMenuIsForgotten)
{
    {
        BRMenu edit;
        manager.RegisterEditMenu(&edit);
        EXPECT_TRUE(manager.IsManagingEditMenu(&edit));
        BRMenu other;
        manager.RegisterEditMenu(&other);
        manager.RemoveEditMenu(&other);
        EXPECT_FALSE(manager.IsManagingEditMenu(&other));
    }
    // This menu may be given the address of the destroyed one, and a pointer left behind in the
    // manager would then show up as a match.
    BRMenu later;
    EXPECT_FALSE(manager.IsManagingEditMenu(&later));
}

} // namespace
