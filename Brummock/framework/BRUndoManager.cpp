/*
 * Keeps undo and redo steps on two stacks whose newest entry is at the back, with a running size
 * for each. Undo and Redo both go through Transfer, which applies a step and moves it to the other
 * stack, while AddUndo pushes a new step and empties the redo stack. Trim holds the undo stack
 * within its limits. Registered edit menus are listened to, so their Undo and Redo items are
 * brought up to date when a menu prepares to show and a destroyed menu is forgotten.
 */
#include "Brummock/framework/BRUndoManager.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRUtilities.h"

#include <algorithm>

namespace Brumm
{

// Copies the description and tag; the base part is built afresh rather than copied from the other
// object.
BRUndoObject::BRUndoObject(BRUndoObject const& other)
    : BRObject(), description(other.description), tag(other.tag)
{
}

BRUndoObject::~BRUndoObject() = default;

BRUndoObject& BRUndoObject::operator=(BRUndoObject const& other)
{
    description = other.description;
    tag = other.tag;
    return *this;
}

bool BRUndoObject::IsThisYou(std::shared_ptr<BRUndoObject> other)
{
    return other && other->description == description && other->tag == tag;
}

BRUndoManager::BRUndoManager() = default;
BRUndoManager::~BRUndoManager() = default;

void BRUndoManager::AddUndo(std::shared_ptr<BRUndoObject> const& object)
{
    if (busy || !object)
        return;
    undoStack.push_back(object);
    undoSize += object->GetSize();
    // The undone steps assumed the state before this new one, so they are dropped along with their
    // size.
    redoStack.clear();
    redoSize = 0;
    // Trimming comes before the messages, so listeners that ask for counts or sizes see the final
    // stack.
    Trim();
    SendAMessage(kUndoAddedMessage, nullptr);
    SendAMessage(kUndoStateChangedMessage, nullptr);
}

void BRUndoManager::Undo()
{
    if (!busy && !undoStack.empty())
        Transfer(undoStack, undoSize, redoStack, redoSize, "Undoing ");
}

void BRUndoManager::UndoToIndex(unsigned long const& index)
{
    if (undoStack.empty() || undoStack.size() < std::size_t(index) + 1)
        return;
    // With five objects and index 2, two are undone and three remain, the object at index 2 being
    // the newest.
    while (undoStack.size() > std::size_t(index) + 1)
    {
        std::size_t const before = undoStack.size();
        Undo();
        // Undo does nothing while busy; without this check the loop would then never end.
        if (undoStack.size() == before)
            break;
    }
}

void BRUndoManager::Redo()
{
    if (busy || redoStack.empty())
        return;
    Transfer(redoStack, redoSize, undoStack, undoSize, "Redoing ");
    // The undo stack has grown again and may exceed limits that were lowered while the step waited
    // on the redo stack.
    Trim();
}

void BRUndoManager::Transfer(Stack& from, std::uint64_t& fromSize, Stack& to, std::uint64_t& toSize,
                             char const* verb)
{
    // This copy of the pointer keeps the object alive once it is off the stack, through Apply and
    // until it is pushed on the other one.
    std::shared_ptr<BRUndoObject> const object = from.back();
    from.pop_back();
    // Measured once, before Apply, so both totals change by the same figure even if applying
    // alters the object's size.
    std::uint64_t const size = object->GetSize();
    // An object may report a larger size now than when it was added; the minimum keeps the
    // unsigned total from wrapping below 0.
    fromSize -= std::min(fromSize, size);
    BRPrintMessage(verb + object->description);
    object->Apply();
    to.push_back(object);
    toSize += size;
    SendAMessage(kUndoStateChangedMessage, nullptr);
}

void BRUndoManager::ClearUndoRedo()
{
    undoStack.clear();
    redoStack.clear();
    undoSize = 0;
    redoSize = 0;
    SendAMessage(kUndoStateChangedMessage, nullptr);
}

void BRUndoManager::SetLimits(unsigned long objects, std::uint64_t stackSize)
{
    maxObjects = objects;
    maxStackSize = stackSize;
    Trim();
}

// Counts how many of the oldest objects must go, then erases them in one step. With a size bound
// of 120 and sizes 100, 50 and 60, the total of 210 is too large; dropping the first leaves 110,
// so two objects stay. The redo stack is neither counted nor trimmed.
void BRUndoManager::Trim()
{
    // The newest step stays even when it alone is over the size bound: it was just made.
    std::size_t drop = 0;
    auto over = [&]
    {
        std::size_t const kept = undoStack.size() - drop;
        return kept > 1 && ((maxObjects && kept > maxObjects) || (maxStackSize && undoSize > maxStackSize));
    };
    while (over())
        undoSize -= std::min<std::uint64_t>(undoSize, undoStack[drop++]->GetSize());
    undoStack.erase(undoStack.begin(), undoStack.begin() + static_cast<long>(drop));
}

std::string BRUndoManager::CopyUndoObjectDescription(unsigned long const& index) const
{
    return index < undoStack.size() ? undoStack[index]->description : std::string();
}

std::string BRUndoManager::CopyRedoObjectDescription(unsigned long const& index) const
{
    // Index 0 is the step undone first; the one Redo would take next is at the highest index.
    return index < redoStack.size() ? redoStack[index]->description : std::string();
}

void BRUndoManager::RegisterEditMenu(BRMenu* menu)
{
    if (!menu || IsManagingEditMenu(menu))
        return;
    BRMessageRouter<BRUndoManager> prepare(this, &BRUndoManager::PrepareMenu);
    ListenTo(menu, BRMenu::kMenuPreparingMessage, prepare);
    BRMessageRouter<BRUndoManager> destroyed(this, &BRUndoManager::HandleMenuDestroyed);
    ListenTo(menu, BRMenu::kMenuDestroyedMessage, destroyed);
    editMenus.push_back(menu);
}

void BRUndoManager::RemoveEditMenu(BRMenu* menu)
{
    if (!IsManagingEditMenu(menu))
        return;
    // Ends both subscriptions made in RegisterEditMenu, so the menu can no longer reach this
    // object.
    StopListeningTo(menu);
    std::erase(editMenus, menu);
}

bool BRUndoManager::IsManagingEditMenu(BRMenu* menu) const
{
    return menu && std::find(editMenus.begin(), editMenus.end(), menu) != editMenus.end();
}

void BRUndoManager::HandleMenuDestroyed(BRMessenger* sender, BRMessage&)
{
    for (BRMenu* menu : editMenus)
        if (static_cast<BRMessenger*>(menu) == sender)
        {
            RemoveEditMenu(menu);
            // Must leave at once: the removal has changed the vector this loop is walking.
            return;
        }
}

void BRUndoManager::PrepareMenu(BRMessenger* sender, BRMessage&)
{
    BRMenu* menu = nullptr;
    for (BRMenu* m : editMenus)
        if (static_cast<BRMessenger*>(m) == sender)
            menu = m;
    if (!menu)
        return;
    // An empty stack gives a disabled item with the bare verb. Otherwise the newest description is
    // added, so a step described as "Typing" shows as "Undo Typing".
    auto update = [menu](BRCommand const& command, char const* verb, Stack const& stack)
    {
        std::string text = verb;
        if (stack.empty())
            menu->DisableMenuItem(command, 0);
        else
        {
            menu->EnableMenuItem(command, 0);
            if (!stack.back()->description.empty())
                text += " " + stack.back()->description;
        }
        menu->SetMenuItemText(command, text, 0);
    };
    update(kUndoCommand, "Undo", undoStack);
    update(kRedoCommand, "Redo", redoStack);
}

// Works by command through the menu manager, so it is not tied to the registered menus, and it
// leaves the item texts alone.
void BRUndoManager::EnableMenuItems()
{
    BRMenuManager* menus = BRSingleton<BRMenuManager>::GetInstance();
    if (undoStack.empty())
        menus->DisableMenuItemsForCommand(kUndoCommand);
    else
        menus->EnableMenuItemsForCommand(kUndoCommand);
    if (redoStack.empty())
        menus->DisableMenuItemsForCommand(kRedoCommand);
    else
        menus->EnableMenuItemsForCommand(kRedoCommand);
}

} // namespace Brumm
