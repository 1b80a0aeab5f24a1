/*
 * Declares the interface between a framework control and its native counterpart. State, geometry,
 * value, text and focus are pure and must be supplied by each concrete implementation, while
 * operations for particular kinds of control have base bodies. The control is reached through
 * BRImpBinding, and colour is the one piece of state held here. A new pure operation would have to
 * be added to every concrete implementation.
 */
#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <string>

namespace Brumm
{

// Pointers and references need no full definitions; an implementation that uses these types must
// include their headers.
class BRBitmap;
class BRControl;
class BRTabContentEntry;
class BRWindow;

namespace details
{

class BRControlParams;

// One interface for every kind of control; operations a kind has no use for keep their base bodies.
class BRControlImp : public BRObject, public BRDragDropClient, public BRImpBinding<BRControl>
{
public:
    BRControlImp() = default;
    explicit BRControlImp(BRControl* control) : BRImpBinding(control) {}
    ~BRControlImp() override;

    // Has a base body, as CreateNativeControl does, so an implementation that forgets to override
    // it still compiles.
    virtual void SetupNativeControl(BRWindow& owner, BRControlParams& params);
    virtual bool AreYouFocussed() = 0;
    virtual bool AreYouEnabled() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool AreYouHidden() = 0;
    // Visible once all its containers are shown.
    virtual bool AreYouLatentlyVisible() = 0;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void RequestRedraw() = 0;
    virtual void RedrawImmediately() = 0;
    virtual void Move(long dx, long dy) = 0;
    virtual void MoveTo(long x, long y) = 0;
    virtual BRRect GetBounds() = 0;
    virtual void GetBounds(BRRect& bounds) = 0;
    // Fields go by name here. The overload below goes by position with bottom before right, and
    // swapping those two compiles unnoticed because all four are long.
    virtual void SetBounds(BRRect const& bounds) = 0;
    // Left before top, unlike BRRect.
    virtual void SetBounds(long left, long top, long bottom, long right) = 0;
    virtual void Resize(long width, long height) = 0;
    virtual long GetWidth() = 0;
    virtual void SetWidth(long width) = 0;
    virtual long GetHeight() = 0;
    virtual void SetHeight(long height) = 0;
    // x width, y height; the base proposes nothing and leaves the point alone.
    virtual bool GetBestSize(BRPoint& size);
    virtual long GetValue() = 0;
    virtual void SetValue(long const& value) = 0;
    virtual long GetMinValue() = 0;
    virtual void SetMinValue(long const& value) = 0;
    virtual long GetMaxValue() = 0;
    virtual void SetMaxValue(long const& value) = 0;
    virtual void GetText(std::string& text) = 0;
    virtual void SetText(std::string const& text) = 0;
    virtual void SetScrollThumbSize(long size);
    virtual void SetImage(BRBitmap const& image);
    virtual void SetAcceptsFocus(unsigned char const& accepts);
    virtual void SetImageAlignment(BRPanelButtonImageAlignment const& alignment, short const& dx,
                                   short const& dy);
    virtual BRNativeHandle GetNativeControl() const = 0;
    // None of the operations from here to SetSliderLargeStep is pure. A control with tabs or a
    // slider has to override those it needs, as a missing one silently runs the base body.
    virtual void SetTextPlacement(unsigned long placement);
    virtual void GetTabContentRect(BRRect& rect);
    virtual long GetActiveTab();
    // The index is an unsigned char, so tabs beyond 255 cannot be addressed; a larger number
    // wraps, 256 becoming 0.
    virtual void SetTabLabel(unsigned char index, std::string const& label);
    virtual bool AddTab(BRTabContentEntry const& entry, unsigned char index);
    virtual bool RemoveTab(unsigned char index);
    virtual void SetSliderSmallStep(long step);
    virtual void SetSliderLargeStep(long step);
    virtual void SetFontType(BRControlFontType type) = 0;
    virtual void SetFontAlignment(unsigned long alignment) = 0;
    // The base ignores the colour; implementations that draw it set both fields.
    virtual void SetTextColour(BRColour const& colour);
    virtual bool DoYouHaveATextColour();
    virtual void SetTooltip(std::string const& text) = 0;
    virtual void SetKeyboardFocus() = 0;
    virtual void ClearKeyboardFocus() = 0;
    virtual void TrackMouseEnterExit(unsigned char on) = 0;
    virtual void FakeClick();
    virtual void EnableDragAndDrop(unsigned char on) = 0;
    virtual bool IsDragAndDropEnabled() = 0;
    virtual void BringToFront() = 0;
    // A literal nullptr is ambiguous between these two overloads, so a caller that passes null
    // must cast it to one of the pointer types.
    virtual void SetContainer(BRWindow* window) = 0;
    virtual void SetContainer(BRControl* container) = 0;
    virtual void CreateNativeControl(BRWindow& owner, BRControlParams& params);

protected:
    // Needed beside textColour, whose starting value is itself a colour that could be set on
    // purpose and so cannot stand for "none".
    bool hasTextColour = false;
    BRColour textColour{0, 0, 0, 255};
};

} // namespace details
} // namespace Brumm
