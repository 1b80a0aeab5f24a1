#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brumm
{

class BRMenu;

// One undoable step. Apply carries out the undo and, applied again, the redo.
class BRUndoObject : public BRObject
{
public:
    BRUndoObject() = default;
    BRUndoObject(BRUndoObject const& other);
    ~BRUndoObject() override;

    using BRObject::operator=;
    virtual BRUndoObject& operator=(BRUndoObject const& other);
    // The same description and tag.
    virtual bool IsThisYou(std::shared_ptr<BRUndoObject> other);
    virtual void Apply() {}
    // The object's share of the stack size.
    virtual unsigned long GetSize() const { return 12; }

    std::string description;
    std::uint8_t tag = 0;
};

// The framework's undo and redo stacks and the Undo and Redo items of the edit menus it was told
// about. The application installs its own subclass behind the singleton. Main thread only.
class BRUndoManager : public BRMessenger, public BRSingleton<BRUndoManager>
{
public:
    static constexpr unsigned long kUndoAddedMessage = 51;
    static constexpr unsigned long kUndoStateChangedMessage = 52;
    // Beyond either bound the oldest objects go first.
    static constexpr unsigned long kDefaultMaxObjects = 500;
    static constexpr std::uint64_t kDefaultMaxStackSize = 256ull * 1024 * 1024;

    BRUndoManager();
    BRUndoManager(BRUndoManager const&) = delete;
    BRUndoManager& operator=(BRUndoManager const&) = delete;
    ~BRUndoManager() override;

    // Applies the newest object and keeps it for redo.
    virtual void Undo();
    // Undoes until exactly index + 1 objects remain (0 is the oldest).
    virtual void UndoToIndex(unsigned long const& index);
    // Applies the newest undone object again and puts it back on the undo stack.
    virtual void Redo();
    // A new step: the undone steps cannot be redone after it.
    virtual void AddUndo(std::shared_ptr<BRUndoObject> const& object);
    // While busy, AddUndo, Undo and Redo do nothing.
    virtual bool IsBusy() const { return busy != 0; }
    virtual void SetBusy(unsigned char flag) { busy = flag ? 1 : 0; }
    virtual void ClearUndoRedo();

    unsigned long GetNumUndoObjects() const { return static_cast<unsigned long>(undoStack.size()); }
    unsigned long GetNumRedoObjects() const { return static_cast<unsigned long>(redoStack.size()); }
    // Both totals together.
    std::uint64_t GetStackSize() const { return undoSize + redoSize; }
    std::uint64_t GetUndoStackSize() const { return undoSize; }
    std::uint64_t GetRedoStackSize() const { return redoSize; }
    // Empty when the position is out of range.
    std::string CopyUndoObjectDescription(unsigned long const& index) const;
    std::string CopyRedoObjectDescription(unsigned long const& index) const;

    // A limit of 0 leaves that bound off.
    void SetLimits(unsigned long maxObjects, std::uint64_t maxStackSize);
    unsigned long GetMaxObjects() const { return maxObjects; }
    std::uint64_t GetMaxStackSize() const { return maxStackSize; }

    // Null or an already managed menu is ignored.
    void RegisterEditMenu(BRMenu* menu);
    void RemoveEditMenu(BRMenu* menu);
    bool IsManagingEditMenu(BRMenu* menu) const;
    // Sets Undo and Redo through the menu manager, for the enabling pass before a menu shows.
    void EnableMenuItems();

    void HandleMenuDestroyed(BRMessenger* sender, BRMessage& message);
    void PrepareMenu(BRMessenger* sender, BRMessage& message);

protected:
    using Stack = std::vector<std::shared_ptr<BRUndoObject>>;

    // Drops the oldest undo objects until both bounds hold again.
    void Trim();
    // Applies the newest object of one stack and moves it onto the other.
    void Transfer(Stack& from, std::uint64_t& fromSize, Stack& to, std::uint64_t& toSize, char const* verb);

    Stack undoStack;
    std::uint64_t undoSize = 0;
    Stack redoStack;
    std::uint64_t redoSize = 0;
    std::vector<BRMenu*> editMenus;
    unsigned char busy = 0;
    unsigned long maxObjects = kDefaultMaxObjects;
    std::uint64_t maxStackSize = kDefaultMaxStackSize;
};

} // namespace Brumm
