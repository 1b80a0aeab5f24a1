/*
 * Implements the recording controls: calls change plain fields that tests can read, and some also
 * leave a line in the shared recording platform. Setup copies the starting state out of the
 * parameters, and later calls work on those fields alone. Tabs and popup items are addressed from
 * 1, with 0 and positions past the end ignored or refused. Insertion into the popup list is the
 * exception, as its index counts from 0 and is clamped to the end.
 */
#include "BRRecordingControls.h"

#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRPopupList.h"

namespace BrummTest
{

void RecordingControlImp::Note(std::string const& call) const
{
    RecordingPlatform::Get().Record(kind + " " + call);
}

void RecordingControlImp::SetupNativeControl(BRWindow&, BRControlParams& p)
{
    // The assignment keeps only the base part of the parameters, so what sliders and tabs add has
    // to be fetched by the casts below.
    params = p;
    if (auto* slider = dynamic_cast<BRSliderControlParams*>(&p))
        tickCount = slider->tickCount;
    if (auto* tab = dynamic_cast<BRTabControlParams*>(&p); tab && tab->tabs)
        for (BRTabContentEntry const& entry : *tab->tabs)
            tabs.push_back(entry.label);
    bounds = p.bounds;
    value = p.value;
    minimum = p.minimum;
    maximum = p.maximum;
    text = p.text;
    hidden = p.visible == 0;
    Note("SetupNativeControl");
}

void RecordingControlImp::Move(long dx, long dy)
{
    bounds = BRRect{bounds.top + std::int32_t(dy), bounds.left + std::int32_t(dx),
                    bounds.bottom + std::int32_t(dy), bounds.right + std::int32_t(dx)};
}

// Works out the distance and leaves the rest to Move, which shifts all four edges and so keeps the
// size. From left 10 to x 30 the shift is 20.
void RecordingControlImp::MoveTo(long x, long y)
{
    Move(x - bounds.left, y - bounds.top);
}

// The arguments come as left, top, bottom, right, but the rectangle is filled as top, left,
// bottom, right.
void RecordingControlImp::SetBounds(long left, long top, long bottom, long right)
{
    bounds = BRRect{std::int32_t(top), std::int32_t(left), std::int32_t(bottom), std::int32_t(right)};
}

// The top left corner stays put; only the right and bottom edges move.
void RecordingControlImp::Resize(long width, long height)
{
    bounds.right = static_cast<std::int32_t>(bounds.left + width);
    bounds.bottom = static_cast<std::int32_t>(bounds.top + height);
}

void RecordingControlImp::SetValue(long const& v)
{
    value = v;
    Note("SetValue " + std::to_string(v));
}

void RecordingControlImp::SetImageAlignment(BRPanelButtonImageAlignment const& a, short const& dx,
                                            short const& dy)
{
    Note("SetImageAlignment " + std::to_string(a) + " " + std::to_string(dx) + " " + std::to_string(dy));
}

void RecordingControlImp::SetTabLabel(unsigned char index, std::string const& label)
{
    // Recorded before the range check, so a call with a bad index still shows up in the log.
    Note("SetTabLabel " + std::to_string(index) + " " + label);
    if (index >= 1 && index <= tabs.size())
        tabs[index - 1] = label;
}

bool RecordingControlImp::AddTab(BRTabContentEntry const& entry, unsigned char activate)
{
    if (refuseTabs)
        return false;
    tabs.push_back(entry.label);
    // The new tab is last, so its position equals the new count: a third tab sets the value to 3.
    if (activate)
        value = static_cast<long>(tabs.size());
    return true;
}

// Only the label goes; the value that names the active tab is left as it was.
bool RecordingControlImp::RemoveTab(unsigned char index)
{
    if (index < 1 || index > tabs.size())
        return false;
    tabs.erase(tabs.begin() + (index - 1));
    return true;
}

void RecordingControlImp::SetTextColour(BRColour const& colour)
{
    hasTextColour = true;
    textColour = colour;
}

void RecordingControlImp::ClearKeyboardFocus()
{
    focussed = false;
    Note("ClearKeyboardFocus");
}

BRControlImp* MakeRecordingControlImp(BRControl* control, char const* kind)
{
    if (!RecordingPlatform::Get().recordControls)
        return nullptr;
    return new RecordingControlImp(control, kind);
}

void RecordingPopupListCoreImp::SetupNativeControl()
{
    RecordingPlatform::Get().Record("popup SetupNativeControl");
}

void RecordingPopupListCoreImp::AppendAnItem(BRPopupListItem& item)
{
    std::string text;
    item.GetText(text);
    // Separators are kept as dashes, the same text the popup list gives for them, so both sides
    // can be compared directly.
    texts.push_back(item.IsSeparator() ? "---" : text);
}

void RecordingPopupListCoreImp::InsertAnItem(BRPopupListItem& item, unsigned long index)
{
    std::string text;
    item.GetText(text);
    // With three texts, index 0 inserts at the front and 99 is cut down to 3, the end. Without the
    // limit the iterator would run past the vector.
    texts.insert(texts.begin() + static_cast<long>(std::min<std::size_t>(index, texts.size())), text);
}

void RecordingPopupListCoreImp::DeleteAnItem(unsigned long index)
{
    if (index >= 1 && index <= texts.size())
        texts.erase(texts.begin() + static_cast<long>(index - 1));
}

void RecordingPopupListCoreImp::SetItemText(unsigned long index, std::string const& text)
{
    if (index >= 1 && index <= texts.size())
        texts[index - 1] = text;
}

BRCommand RecordingMenuPanelButtonCoreImp::GetMenuValueCommand()
{
    BRMenuItem item;
    // Without a menu, or when the menu has no item for the selected id, the answer is a default
    // command.
    return menu && menu->CopyMenuItem(selected, item) ? item.GetCommand() : BRCommand();
}

} // namespace BrummTest
