#pragma once

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRControl.h"

#include <string>
#include <vector>

namespace Brumm
{

namespace details
{
class BRPopupListCoreImp;
}

// An entry of a popup list, copied into the list. Copies answer to the same id.
class BRPopupListItem : public BRObject
{
public:
    // The next id; the first item made gets 1. Main thread only.
    static unsigned long runningItemID;

    BRPopupListItem();
    explicit BRPopupListItem(std::string const& text, BRCommand const& command = BRCommand());
    BRPopupListItem(BRPopupListItem const& other) = default;
    ~BRPopupListItem() override;

    using BRObject::operator=;
    BRPopupListItem& operator=(BRPopupListItem const& other) = default;

    virtual void Select() {}
    bool IsThisYou(BRCommand const& other) const { return command.IsThisYou(other.GetSignature()); }
    bool IsThisYouID(unsigned long other) const { return id == other; }
    void MakeSeparator() { separator = 1; }
    bool IsSeparator() const { return separator != 0; }
    void GetText(std::string& out) const { out = text; }
    void SetText(std::string const& newText) { text = newText; }
    unsigned long GetID() const { return id; }
    BRCommand const& GetCommand() const { return command; }
    void SetCommand(BRCommand const& newCommand) { command = newCommand; }

private:
    unsigned long id;
    std::string text;
    BRCommand command;
    unsigned char separator = 0;
};

// The drop-down choice: its value is the 1-based position of the chosen item (0 for none), its
// maximum the number of items. Every change of the items reaches the native list as well.
class BRPopupList : public BRControl
{
public:
    // Items given here reach the native list too; the first is chosen.
    BRPopupList(BRRect const& bounds, std::vector<BRPopupListItem> const& items, BRWindow& window,
                unsigned char small);
    ~BRPopupList() override;

    // The user chose an item: message 3 with the chosen position.
    void Action() override;
    void CreateImplementation() override;

    virtual unsigned long GetNumItems() const { return static_cast<unsigned long>(items.size()); }
    // False, and out unchanged, outside 1 to the count.
    virtual bool CopyItemAtIndex(unsigned long index, BRPopupListItem& out);
    // The first item appended is chosen, with message 3.
    virtual void AppendAnItem(BRPopupListItem& item);
    // After position index: 0 puts it first, the count or more last. The chosen item stays chosen.
    virtual void InsertAnItem(BRPopupListItem& item, unsigned long index);
    // Outside 1 to the count nothing happens. Deleting the chosen item chooses its successor (or
    // the new last item), with message 3.
    virtual void DeleteAnItem(unsigned long index);
    // Nothing is chosen afterwards.
    virtual void DeleteAllItems();
    // "---" for a separator; empty outside 1 to the count.
    virtual void GetItemText(unsigned long index, std::string& text);
    virtual void SetItemText(unsigned long index, std::string const& text);

    details::BRPopupListCoreImp* GetCoreImplementation() const { return core; }

private:
    details::BRPopupListCoreImp* core = nullptr;
    std::vector<BRPopupListItem> items;
};

} // namespace Brumm
