#pragma once

#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"

#include <string>
#include <vector>

namespace BrummTest
{

// A native control that keeps what it is told and records "<kind> <call>" for the calls that
// matter to widgets. Made by the platform only while a test asks for it; otherwise controls run
// without a platform.
class RecordingControlImp : public BRControlImp
{
public:
    // Inside the initialiser the moved name is the parameter, which hides the member of the same
    // name.
    RecordingControlImp(BRControl* control, std::string kind) : BRControlImp(control), kind(std::move(kind))
    {
    }

    void SetupNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool AreYouFocussed() override { return focussed; }
    bool AreYouEnabled() override { return enabled; }
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }
    bool AreYouHidden() override { return hidden; }
    // There is no parent to consider here, so latent visibility is simply the opposite of hidden.
    bool AreYouLatentlyVisible() override { return !hidden; }
    void Enable() override { enabled = true; }
    void Disable() override { enabled = false; }
    // Leaves a line in the log and nothing else, so tests can count redraw requests; the immediate
    // redraw leaves no trace.
    void RequestRedraw() override { Note("RequestRedraw"); }
    void RedrawImmediately() override {}
    void Move(long dx, long dy) override;
    void MoveTo(long x, long y) override;
    BRRect GetBounds() override { return bounds; }
    void GetBounds(BRRect& out) override { out = bounds; }
    void SetBounds(BRRect const& r) override { bounds = r; }
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;
    // The right edge is widened to long first, so the subtraction is not done in 32 bits where
    // long is larger.
    long GetWidth() override { return long(bounds.right) - bounds.left; }
    // Goes through Resize with the current height, so the left and top edges stay where they are.
    void SetWidth(long width) override { Resize(width, GetHeight()); }
    long GetHeight() override { return long(bounds.bottom) - bounds.top; }
    void SetHeight(long height) override { Resize(GetWidth(), height); }
    long GetValue() override { return value; }
    void SetValue(long const& v) override;
    long GetMinValue() override { return minimum; }
    void SetMinValue(long const& v) override { minimum = v; }
    long GetMaxValue() override { return maximum; }
    void SetMaxValue(long const& v) override { maximum = v; }
    // Hands out the current text, which after a SetText differs from the one kept in the setup
    // parameters.
    void GetText(std::string& out) override { out = text; }
    void SetText(std::string const& t) override { text = t; }
    void SetScrollThumbSize(long size) override { Note("SetScrollThumbSize " + std::to_string(size)); }
    void SetImageAlignment(BRPanelButtonImageAlignment const& a, short const& dx, short const& dy) override;
    // The object's own address serves as the handle, so it is never null and differs between
    // living controls. The cast is needed because the method is const and the handle is not.
    BRNativeHandle GetNativeControl() const override { return const_cast<RecordingControlImp*>(this); }
    void SetTextPlacement(unsigned long p) override { Note("SetTextPlacement " + std::to_string(p)); }
    void GetTabContentRect(BRRect& rect) override { rect = tabContent; }
    // The active tab has no field of its own: it is the control's value, so SetValue and an
    // activating AddTab both change it.
    long GetActiveTab() override { return value; }
    void SetTabLabel(unsigned char index, std::string const& label) override;
    bool AddTab(BRTabContentEntry const& entry, unsigned char activate) override;
    bool RemoveTab(unsigned char index) override;
    void SetSliderSmallStep(long step) override { Note("SetSliderSmallStep " + std::to_string(step)); }
    void SetSliderLargeStep(long step) override { Note("SetSliderLargeStep " + std::to_string(step)); }
    void SetFontType(BRControlFontType) override {}
    void SetFontAlignment(unsigned long) override {}
    void SetTextColour(BRColour const& colour) override;
    void SetTooltip(std::string const&) override {}
    // Taking the focus only sets the flag, whereas giving it up is also written to the log.
    void SetKeyboardFocus() override { focussed = true; }
    void ClearKeyboardFocus() override;
    void TrackMouseEnterExit(unsigned char) override {}
    void EnableDragAndDrop(unsigned char on) override { dragAndDrop = on != 0; }
    bool IsDragAndDropEnabled() override { return dragAndDrop; }
    void BringToFront() override {}
    void SetContainer(BRWindow*) override {}
    void SetContainer(BRControl*) override {}
    void DragEntered(BRDragDropEvent&) override {}
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}

    // Can be const because the line goes to the platform's log and not into this object.
    void Note(std::string const& call) const;

    // Put in front of each noted call, followed by a space, so tests can tell controls apart in
    // the common log.
    std::string kind;
    // What setup was given, base part only. Later calls change the fields below and leave this
    // alone.
    BRControlParams params;
    // Stays -1 unless setup receives slider parameters, which tells no slider from a slider with 0
    // ticks.
    long tickCount = -1;
    BRRect bounds{0, 0, 0, 0};
    long value = 0;
    long minimum = 0;
    long maximum = 0;
    std::string text;
    bool hidden = false;
    bool enabled = true;
    bool focussed = false;
    bool dragAndDrop = false;
    // Tabs: the content area and the labels; AddTab fails while refuseTabs is set.
    BRRect tabContent{-1, -1, -1, -1};
    // Position 1 is the first element, so an index from a call is lowered by one before use.
    std::vector<std::string> tabs;
    bool refuseTabs = false;
};

// Makes a recording control while `RecordingPlatform::Get().recordControls` is set, else null.
BRControlImp* MakeRecordingControlImp(BRControl* control, char const* kind);

// The popup list's native menu as a list of texts.
class RecordingPopupListCoreImp : public BRPopupListCoreImp
{
public:
    explicit RecordingPopupListCoreImp(BRPopupList* list) : BRPopupListCoreImp(list) {}
    void SetupNativeControl() override;
    void AppendAnItem(BRPopupListItem& item) override;
    void InsertAnItem(BRPopupListItem& item, unsigned long index) override;
    void DeleteAnItem(unsigned long index) override;
    void DeleteAllItems() override { texts.clear(); }
    void SetItemText(unsigned long index, std::string const& text) override;

    // Kept apart from the list's own items on purpose of comparison: a test that finds both equal
    // knows each change reached the core. Position 1 of the list is element 0 here.
    std::vector<std::string> texts;
};

class RecordingPushButtonCoreImp : public BRPushButtonCoreImp
{
public:
    explicit RecordingPushButtonCoreImp(BRPushButton* button) : BRPushButtonCoreImp(button) {}
    void SetDefaultState(unsigned char on) override { state = on; }
    // Holds the byte exactly as passed, without reducing it to 0 or 1.
    unsigned char state = 0;
};

class RecordingProgressBarCoreImp : public BRProgressBarCoreImp
{
public:
    explicit RecordingProgressBarCoreImp(BRProgressBar* bar) : BRProgressBarCoreImp(bar) {}
    void SetIndeterminateState(unsigned char on) override { indeterminate = on != 0; }
    bool AreYouIndeterminate() override { return indeterminate; }
    bool indeterminate = false;
};

// Keeps the chosen id and looks up its command in the menu each time it is asked, so a changed
// menu item is seen at once.
class RecordingMenuPanelButtonCoreImp : public BRMenuPanelButtonCoreImp
{
public:
    explicit RecordingMenuPanelButtonCoreImp(BRMenuPanelButton* button) : BRMenuPanelButtonCoreImp(button) {}
    // Only the address is kept, so the menu has to live as long as this core may be asked for a
    // command.
    void SetMenu(BRMenu& m) override { menu = &m; }
    unsigned long GetMenuValueID() override { return selected; }
    BRCommand GetMenuValueCommand() override;
    void SetSelectedItemID(unsigned long const& id) override { selected = id; }

    BRMenu* menu = nullptr;
    // An item id, not a position. It is 0 until a selection is set.
    unsigned long selected = 0;
};

} // namespace BrummTest
