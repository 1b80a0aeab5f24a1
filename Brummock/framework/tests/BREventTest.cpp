/*
 * Checks the mouse and key event records, the event manager's menu shortcuts and command chain,
 * and how a plain pane deals with events. Events are simple values that can be copied, each with a
 * handled mark. A pane sends its listeners a message with the event, and a listener can set that
 * mark to claim it.
 */
#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREventManager.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;

TEST(BRMouseEventTest, StartsEmptyAndDumpsItsButtonsAsSixteenBinaryDigits)
{
    BRMouseEvent event;
    EXPECT_EQ(event.kind, 0u);
    EXPECT_EQ(event.localPoint, BRPoint(0, 0));
    EXPECT_EQ(event.globalPoint, BRPoint(0, 0));
    EXPECT_EQ(event.wheelAmount, 0u);
    EXPECT_EQ(event.handled, 0u);

    event.kind = kBRMouseDown;
    event.button = kBRLeftButton;
    event.allButtons = kBRLeftButton | kBRRightButton;
    // Bit 16 lies beyond the sixteen digits printed, so only the shift key's bit shows. With the
    // left button as 1 and the right as 4, both together give 101.
    event.modifiers = kBRShiftKey | 0x10000;
    testing::internal::CaptureStdout();
    event.Dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Dumping Mouse Event...\n"
              "Button = 0000000000000001, All buttons = 0000000000000101, Modifiers = 0000000000000001\n");
}

TEST(BRMouseEventTest, CopiesEveryField)
{
    BRMouseEvent event;
    event.kind = kBRMouseWheel;
    event.localPoint = BRPoint(3, 4);
    event.wheelDirection = kBRWheelUp;
    event.wheelAxis = kBRWheelAxisVertical;
    event.wheelAmount = 2;
    event.handled = 1;
    BRMouseEvent copy;
    copy = event;
    EXPECT_EQ(copy.localPoint, BRPoint(3, 4));
    EXPECT_EQ(copy.wheelDirection, kBRWheelUp);
    EXPECT_EQ(copy.wheelAmount, 2u);
    EXPECT_EQ(copy.handled, 1u);
}

TEST(BREventManagerTest, MenuShortcutsMatchOnModifiersAndKeyCode)
{
    BREventManager manager;
    BRKeyEvent stored;
    stored.modifiers = kBRControlKey;
    stored.keyCode = 'S';
    stored.kind = kBRKeyDown;
    EXPECT_FALSE(manager.IsKeyAMenuShortcut(stored));
    manager.AddMenuShortcut(stored);
    // Adding the same shortcut twice does no harm.
    manager.AddMenuShortcut(stored);

    BRKeyEvent up = stored;
    up.kind = kBRKeyUp;
    // The kind plays no part in the match, so releasing the key matches a shortcut stored as a key
    // press. An extra modifier does prevent the match.
    EXPECT_TRUE(manager.IsKeyAMenuShortcut(up));
    BRKeyEvent withCommand = stored;
    withCommand.modifiers |= kBRCommandKey;
    EXPECT_FALSE(manager.IsKeyAMenuShortcut(withCommand));

    BRKeyEvent functionKey;
    functionKey.keyCode = 0x7A;
    // A shortcut needs no modifier.
    manager.AddMenuShortcut(functionKey);
    EXPECT_TRUE(manager.IsKeyAMenuShortcut(functionKey));
}

TEST(BREventManagerTest, ANullTopIsIgnored)
{
    BREventManager manager;
    // The chain's top is a global, and it is about to point to an object on this test's stack. It
    // is put back at the end so that no dangling pointer is left behind.
    BRCommander* const before = gTopCommandChain;
    BRCommander top;
    manager.SetCommandChainTop(&top);
    // Leaves the top set just before in place.
    manager.SetCommandChainTop(nullptr);
    EXPECT_EQ(gTopCommandChain, &top);
    EXPECT_TRUE(manager.VerifyCommandChain());
    gTopCommandChain = before;
}

TEST(BRKeyEventTest, ADefaultKeyEventIsEmptyAndKindDoesNotChangeTheCombination)
{
    BRKeyEvent key;
    EXPECT_EQ(key.kind, 0u);
    EXPECT_EQ(key.modifiers, 0u);
    EXPECT_EQ(key.keyCode, 0u);
    EXPECT_EQ(key.handled, 0u);

    key.modifiers = kBRShiftKey | kBRControlKey;
    key.keyCode = 0x41;
    key.kind = kBRKeyDown;
    BRKeyEvent up = key;
    up.kind = kBRKeyUp;
    EXPECT_TRUE(key.IsSameKeyCombination(up));
    up.modifiers |= kBRCommandKey;
    EXPECT_FALSE(key.IsSameKeyCombination(up));
}

} // namespace

namespace
{

// Records message numbers and, when takeMouse is set, marks the event handled through the
// message's pointer. The mark therefore lands on the sender's own event, not on a copy.
struct KeyTaker : Brumm::BRMessenger
{
    void ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message) override
    {
        ids.push_back(message.GetID());
        if (message.GetID() == Brumm::BRPane::kMouseEventMessage && takeMouse)
            static_cast<Brumm::BRMouseEvent*>(message.GetData())->handled = 1;
    }
    std::vector<unsigned long> ids;
    bool takeMouse = false;
};

TEST(BRPaneTest, APaneThatOverridesNothingHandlesNothing)
{
    using namespace Brumm;
    BRPane pane;
    KeyTaker listener;
    listener.ListenTo(&pane);
    for (std::uint32_t kind : {0u, 1u, 2u})
    {
        BRKeyEvent key;
        key.kind = kind;
        EXPECT_FALSE(pane.HandleKeyEvent(key)) << kind;
    }
    // Kind 0 is reported with the same message as kind 1, and kind 2 with the next one. Listeners
    // hear of each key although the pane handles none.
    EXPECT_EQ(listener.ids, (std::vector<unsigned long>{41, 41, 42}));
    for (std::uint32_t kind : {1u, 2u, 3u, 4u, 5u})
    {
        BRMouseEvent mouse;
        mouse.kind = kind;
        EXPECT_FALSE(pane.HandleMouseEvent(mouse)) << kind;
    }
    listener.takeMouse = true;
    BRMouseEvent taken;
    taken.kind = kBRMouseDown;
    // The pane itself still does nothing; the result is true only because the listener set the
    // mark.
    EXPECT_TRUE(pane.HandleMouseEvent(taken));
    EXPECT_FALSE(pane.GetAcceptsFocus());
}

} // namespace
