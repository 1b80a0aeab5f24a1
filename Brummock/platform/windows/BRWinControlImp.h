#pragma once

#include "Brummock/framework/details/BRControlImp.h"

#include <windows.h>

#include <string>

namespace Brumm
{
class BRMouseTracker;
}

namespace Brumm::details
{

class BRWinCOMDropSource;
class BRWinCOMDropTarget;

// The base of every control implementation: one native child window, the interface in Win32 terms.
// A plain control (and a picture) makes no native window of its own.
class BRWinControlImp : public BRControlImp
{
public:
    BRWinControlImp() = default;
    explicit BRWinControlImp(BRControl* control) : BRControlImp(control) {}
    ~BRWinControlImp() override;

    void SetupNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool AreYouFocussed() override;
    bool AreYouEnabled() override;
    void Show() override;
    void Hide() override;
    bool AreYouHidden() override;
    bool AreYouLatentlyVisible() override;
    void Enable() override;
    void Disable() override;
    void RequestRedraw() override;
    void RedrawImmediately() override;
    void Move(long dx, long dy) override;
    void MoveTo(long x, long y) override;
    BRRect GetBounds() override;
    void GetBounds(BRRect& bounds) override;
    void SetBounds(BRRect const& bounds) override;
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;
    long GetWidth() override;
    void SetWidth(long width) override;
    long GetHeight() override;
    void SetHeight(long height) override;
    bool GetBestSize(BRPoint& size) override;
    long GetValue() override { return 0; }
    void SetValue(long const&) override {}
    long GetMinValue() override { return 0; }
    void SetMinValue(long const&) override {}
    long GetMaxValue() override { return 0; }
    void SetMaxValue(long const&) override {}
    void GetText(std::string& text) override;
    void SetText(std::string const& text) override;
    void SetAcceptsFocus(unsigned char const& accepts) override;
    BRNativeHandle GetNativeControl() const override { return nativeWindow; }
    void SetFontType(BRControlFontType type) override;
    void SetFontAlignment(unsigned long alignment) override;
    void SetTooltip(std::string const& text) override;
    void SetKeyboardFocus() override;
    void ClearKeyboardFocus() override;
    void TrackMouseEnterExit(unsigned char on) override { reportEnterExit = on; }
    void EnableDragAndDrop(unsigned char on) override;
    bool IsDragAndDropEnabled() override { return dragEnabled != 0; }
    void BringToFront() override;
    void SetContainer(BRWindow* window) override;
    void SetContainer(BRControl* container) override;

    void DragEntered(BRDragDropEvent& event) override;
    void DragWithin(BRDragDropEvent& event) override;
    void DragExited(BRDragDropEvent& event) override;
    void DragDropped(BRDragDropEvent& event) override;

    virtual void SetDefaultFont();
    // True: handled, and *result goes back to the system; false lets the standard procedure run.
    virtual bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // With drag enabled: the control's DragShouldStart, carrying the drop source.
    virtual void BeginDrag();
    virtual bool GetClassicBestSize(BRPoint&) { return false; }
    virtual bool GetThemedBestSize(BRPoint&) { return false; }

    bool HasMnemonic() const { return !mnemonic.empty(); }
    std::string GetMnemonic() const { return mnemonic; }
    // The lower-case character after the first "&" of the label that is neither doubled nor last.
    void SetMnemonicFromText(std::string const& label);

    // Takes a native window made elsewhere (the kinds make their own in CreateNativeControl).
    void SetNativeWindow(HWND window) { nativeWindow = window; }
    // The tracker holding the mouse for this control, offered the control's messages first; not owned.
    BRMouseTracker* GetMouseTracker() const { return mouseTracker; }
    void SetMouseTracker(BRMouseTracker* tracker) { mouseTracker = tracker; }
    void DestroyNativeControl();
    // Revokes the window's drop target and releases the drop source and target.
    void DisableDragAndDrop();
    // More than 10 pixels from the press in x or y.
    bool HasDragMoved(LPARAM point) const;
    BRWinCOMDropSource* GetDropSource() const { return dropSource; }
    BRWinCOMDropTarget* GetDropTarget() const { return dropTarget; }

protected:
    HWND nativeWindow = nullptr;
    unsigned char reportEnterExit = 0;
    std::string mnemonic;
    // Created by SetFontType; the stock font is never owned.
    HFONT ownFont = nullptr;
    unsigned char dragEnabled = 0;
    // One reference each while drag is on.
    BRWinCOMDropSource* dropSource = nullptr;
    BRWinCOMDropTarget* dropTarget = nullptr;
    unsigned char leftButtonDown = 0;
    POINT pressPoint{0, 0};
    BRMouseTracker* mouseTracker = nullptr;
    // Made by the first SetTooltip.
    HWND tooltipWindow = nullptr;

private:
    // Mouse messages of the control reach its own tooltip.
    void RelayToTooltip(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A framework tooltip shown over the control asks it for its text.
    bool AnswerTooltip(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

} // namespace Brumm::details
