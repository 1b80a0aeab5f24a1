/*
 * Keeps the entries of a popup list in the items vector and mirrors each edit to the native list
 * behind core. An edit changes the vector first, then the native list, then the maximum, and
 * finally moves the value so that the choice follows its item. SetValue's second argument is 1
 * where the change is to be announced and 0 where only the position shifted.
 */
#include "Brummock/framework/BRPopupList.h"

#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

namespace Brumm
{

unsigned long BRPopupListItem::runningItemID = 1;

BRPopupListItem::BRPopupListItem() : id(runningItemID++) {}

BRPopupListItem::BRPopupListItem(std::string const& t, BRCommand const& c)
    : id(runningItemID++), text(t), command(c)
{
}

BRPopupListItem::~BRPopupListItem() = default;

BRPopupList::BRPopupList(BRRect const& bounds, std::vector<BRPopupListItem> const& list, BRWindow& window,
                         unsigned char s)
    : BRControl(window, s), items(list)
{
    typeName = "popuplist";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s);
    SetupNativeControl(params);
    if (core)
    {
        core->SetupNativeControl();
        // The vector is already filled, so only the native list is fed; this class's own
        // AppendAnItem would add each item a second time.
        for (BRPopupListItem& item : items)
            core->AppendAnItem(item);
    }
    SetMaxValue(static_cast<long>(items.size()));
    if (!items.empty())
        SetValue(1, 0);
}

BRPopupList::~BRPopupList()
{
    delete core;
    core = nullptr;
}

void BRPopupList::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    if (!imp)
        imp = factory->CreatePopupListControlImp(this);
    if (!core)
        core = factory->CreatePopupListCoreImp(this);
}

void BRPopupList::Action()
{
    ValueChanged();
}

bool BRPopupList::CopyItemAtIndex(unsigned long index, BRPopupListItem& out)
{
    // The lower test matters as much as the upper one: with an unsigned index, 0 - 1 would wrap to
    // a huge subscript.
    if (index < 1 || index > items.size())
        return false;
    out = items[index - 1];
    return true;
}

void BRPopupList::AppendAnItem(BRPopupListItem& item)
{
    items.push_back(item);
    if (core)
        core->AppendAnItem(item);
    SetMaxValue(static_cast<long>(items.size()));
    if (items.size() == 1)
        SetValue(1, 1);
}

void BRPopupList::InsertAnItem(BRPopupListItem& item, unsigned long index)
{
    // Appending also handles the empty list, where the new item has to become the chosen one.
    if (index >= items.size())
    {
        AppendAnItem(item);
        return;
    }
    long const chosen = GetValue();
    items.insert(items.begin() + static_cast<long>(index), item);
    if (core)
        core->InsertAnItem(item, index);
    SetMaxValue(static_cast<long>(items.size()));
    // With item 3 chosen, inserting at index 1 puts the new item at position 2 and moves the
    // choice to 4. At index 3 the new item lands behind it and the value stays.
    if (chosen > static_cast<long>(index))
        SetValue(chosen + 1, 0);
}

void BRPopupList::DeleteAnItem(unsigned long index)
{
    if (index < 1 || index > items.size())
        return;
    long const chosen = GetValue();
    items.erase(items.begin() + static_cast<long>(index - 1));
    if (core)
        core->DeleteAnItem(index);
    long const count = static_cast<long>(items.size());
    SetMaxValue(count);
    // With item 3 chosen, deleting item 1 moves the value to 2 without an announcement.
    if (chosen > static_cast<long>(index))
        SetValue(chosen - 1, 0);
    else if (chosen == static_cast<long>(index))
        SetValue(std::min(chosen, count), 1);
}

void BRPopupList::DeleteAllItems()
{
    items.clear();
    if (core)
        core->DeleteAllItems();
    SetMaxValue(0);
    SetValue(0, 0);
}

void BRPopupList::GetItemText(unsigned long index, std::string& text)
{
    text.clear();
    if (index < 1 || index > items.size())
        return;
    // A separator's own text is ignored, so text given to it through SetItemText does not show up
    // here.
    if (items[index - 1].IsSeparator())
        text = "---";
    else
        items[index - 1].GetText(text);
}

void BRPopupList::SetItemText(unsigned long index, std::string const& text)
{
    if (index < 1 || index > items.size())
        return;
    items[index - 1].SetText(text);
    if (core)
        core->SetItemText(index, text);
}

} // namespace Brumm
