#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRBindingManager.h"
#include "Brummock/framework/details/BRControlManager.h"

#include <fstream>
#include <memory>
#include <string>

namespace Brumm
{

class BRCommand;
class BRCursor;
class BRDragStartInfo;
class BRToolBar;
class BRWindow;

namespace details
{
class BRControlImp;
class BRControlParams;
} // namespace details

// The portable base of every widget and pane: its signature, size and place, its container tree,
// its edge bindings and the messages that report its changes. A control sits either directly in its
// window or in one container, and owns the controls embedded in it. Main thread only.
class BRControl : public BRMessenger, public BRDragDropClient
{
public:
    // Data: a long* holding the control's current value, from every control that sends it.
    static constexpr unsigned long kValueChangedMessage = 3;
    static constexpr unsigned long kBoundsWillChangeMessage = 5;
    static constexpr unsigned long kBoundsChangedMessage = 6;
    static constexpr unsigned long kDestroyedMessage = 23;
    static constexpr unsigned long kHiddenMessage = 24;
    static constexpr unsigned long kShownMessage = 25;
    static constexpr unsigned long kFocusMessage = 26;
    static constexpr unsigned long kMouseEnteredMessage = 33;
    static constexpr unsigned long kMouseExitedMessage = 34;
    static constexpr unsigned long kDragShouldStartMessage = 36;
    static constexpr unsigned long kDragEnteredMessage = 37;
    static constexpr unsigned long kDragWithinMessage = 38;
    static constexpr unsigned long kDragExitedMessage = 39;
    static constexpr unsigned long kDragDroppedMessage = 40;
    static constexpr unsigned long kKeyMessage = 41;
    static constexpr unsigned long kKeyUpMessage = 42;

    BRControl();
    // Goes into the window's top-level list; the concrete class makes the native control.
    BRControl(BRWindow& window, unsigned char small);
    BRControl(BRControl const&) = delete;
    BRControl& operator=(BRControl const&) = delete;
    // Tells its listeners first (message 23), leaves its list, then deletes its children.
    ~BRControl() override;

    // Message 23 from another control drops that control's bindings here.
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    virtual void Action() {}
    // Message 3 with the current value.
    virtual void ValueChanged();
    virtual void MouseEntered();
    virtual void MouseExited();
    // Message 42 for a key-up event, 41 for any other; answers whether a listener handled it.
    virtual bool HandleKeyEvent(BRKeyEvent& event);
    virtual bool HandleCommand(BRCommand const&) { return false; }
    virtual bool EnableMenuItems() { return false; }
    virtual bool IsThisYou(BRSignature signature) const { return signature == this->signature; }
    virtual bool IsSmall() const { return small != 0; }
    virtual bool AreYouFocussed() const;
    virtual bool AreYouEnabled() const;
    // Message 25 only when it was not latently visible before.
    virtual void Show();
    // Message 24 only when it was latently visible before.
    virtual void Hide();
    virtual bool AreYouHidden() const;
    // Shown, and every container shown too.
    virtual bool AreYouLatentlyVisible() const;
    virtual void Enable();
    virtual void Disable();
    virtual void RequestRedraw();
    virtual void RedrawImmediately();
    virtual BRSignature GetSignature() const { return signature; }
    virtual void SetSignature(BRSignature s) { signature = s; }
    // Fires the left and right bindings with dx, top and bottom with dy.
    virtual void Move(long dx, long dy);
    // Fires nothing.
    virtual void MoveTo(long x, long y);
    // In the container's coordinates. Without a platform the control keeps its rectangle itself.
    virtual void GetBounds(BRRect& bounds) const;
    virtual BRRect GetBounds() const;
    virtual void SetBounds(BRRect const& bounds);
    // Left before top.
    virtual void SetBounds(long left, long top, long bottom, long right);
    // Message 6 only; no bindings.
    virtual void SetBoundsWidthHeight(long left, long top, long width, long height);
    // Every right and bottom binding runs, even for a change of 0.
    virtual void Resize(long width, long height);
    virtual long GetWidth() const;
    virtual long GetHeight() const;
    // Outside a binding it clears the width deficit; fires the right bindings with the change.
    virtual void SetWidth(long width);
    virtual void SetHeight(long height);
    virtual long GetValue() const;
    virtual void SetValue(long const& value, unsigned char notify);
    virtual long GetMinValue() const;
    virtual void SetMinValue(long const& value);
    virtual long GetMaxValue() const;
    virtual void SetMaxValue(long const& value);
    virtual void GetText(std::string& text) const;
    virtual void SetText(std::string const& text);
    virtual BRWindow* GetOwningWindow() const { return owningWindow; }
    virtual BRNativeHandle GetNativeControl() const;
    virtual BRControl* GetContainer() const { return container; }
    // Moves the control into another control of the same window.
    virtual void SetContainer(BRControl* container);
    // Back into the window (a main window puts it into its main pane).
    virtual void SetContainer(BRWindow* window);
    virtual void SetContainer(BRToolBar* bar);
    // The control keeps its place on the screen.
    virtual void SetContainerAdjustingOrigin(BRControl* container);
    virtual BRControl* FindDescendant(BRSignature const& signature) const;
    virtual bool DoYouContainThisControl(BRControl* control) const;
    // The component-wise largest of its own minimum and its descendants'.
    virtual void GetMinimumSize(BRPoint& size) const;
    virtual void SetMinimumSize(BRPoint const& size);
    virtual long GetMinimumWidth() const;
    virtual void SetMinimumWidth(long width);
    virtual long GetMinimumHeight() const;
    virtual void SetMinimumHeight(long height);
    // Its own maximum only.
    virtual void GetMaximumSize(BRPoint& size) const;
    virtual void SetMaximumSize(BRPoint const& size);
    virtual long GetMaximumWidth() const;
    virtual void SetMaximumWidth(long width);
    virtual long GetMaximumHeight() const;
    virtual void SetMaximumHeight(long height);
    virtual void MakeWidthFixed(long width);
    virtual void MakeHeightFixed(long height);
    // The current size when the platform proposes none.
    virtual bool GetBestSize(BRPoint& size) const;
    virtual void SetFontType(BRControlFontType type);
    virtual void SetFontAlignment(unsigned long alignment);
    // The empty text does not reach the platform.
    virtual void SetTooltip(std::string const& text);
    virtual void SetKeyboardFocus();
    virtual void ClearKeyboardFocus();
    virtual bool LoadAndEmbedControlsFromFile(std::string const& guiFile, std::string const& windowName);
    // Shown while the mouse is over the control; asks the platform for enter and exit.
    virtual void SetAutoCursor(BRCursor& cursor);
    // Null until one was set.
    virtual BRCursor* GetAutoCursor() const;
    virtual bool HasAutoCursor() const { return hasAutoCursor != 0; }
    virtual void DisplayAutoCursor();
    // Back to the arrow.
    virtual void StopDisplayingAutoCursor();
    virtual void TrackMouseEnterExit(unsigned char on);
    virtual void FakeClick();
    virtual void EnableDragAndDrop(unsigned char on);
    virtual bool IsDragAndDropEnabled() const;
    // Message 36 with the platform's record of the mouse event.
    virtual void DragShouldStart(BRDragStartInfo& info);
    // Message 37; the highlight shows when a listener accepted the drag.
    void DragEntered(BRDragDropEvent& event) override;
    void DragWithin(BRDragDropEvent& event) override;
    void DragExited(BRDragDropEvent& event) override;
    void DragDropped(BRDragDropEvent& event) override;
    virtual void ShowDragHighlight();
    virtual void HideDragHighlight();
    virtual void BringToFront();

    virtual void Bind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge);
    // Follows an edge of the owning window's content; nothing without a window.
    virtual void BindToOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge);
    virtual void UnbindFromOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge);
    virtual void SuspendBindingFor(BRControl* control) { bindings.SuspendBindingFor(control); }
    virtual void ResumeBindingFor(BRControl const* control) { bindings.ResumeBindingFor(control); }
    virtual void Unbind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge);
    virtual void AddBinding(details::BRBinder const& binder);
    virtual void RemoveBinding(details::BRBinder const& binder) { bindings.RemoveBinding(binder); }

    virtual void CreateImplementation();
    // Ignored for the control itself.
    virtual void AddChild(BRControl* child);
    virtual void RemoveChild(BRControl* child);
    // A radio button of exactly that group switches itself off without telling anyone; the base
    // is no radio button.
    virtual void ToggleOffForRadioGroup(unsigned long) {}

    bool GetBindingFlag() const { return bindingFlag != 0; }
    void SetBindingFlag(bool flag) { bindingFlag = flag ? 1 : 0; }
    long GetHeightDeficit() const { return heightDeficit; }
    void SetHeightDeficit(long deficit) { heightDeficit = deficit; }
    long GetWidthDeficit() const { return widthDeficit; }
    void SetWidthDeficit(long deficit) { widthDeficit = deficit; }
    long GetBindingExtra() const { return bindingExtra; }
    void SetBindingExtra(long extra) { bindingExtra = extra; }

    // Up the container chain until one answers true; the window gets a key nobody took.
    bool ProcessKeyEvent(BRKeyEvent& event);
    bool ProcessCommand(BRCommand const& command);
    bool ProcessEnableMenuItems();
    void RemoveBindingFor(BRControl const* control) { bindings.RemoveBindingsForControl(control); }
    // One line: kind, bounds, size, text and signature; to standard output when out is null.
    void Dump(std::ofstream* out, unsigned long depth, unsigned char recurse = 1) const;
    void DumpIfBinding(BRControl const* control, std::ofstream* out, unsigned long depth) const;

    details::BRControlImp* GetImplementation() const { return imp; }
    details::BRBindingManager& GetBindingManager() { return bindings; }
    details::BRControlManager& Children() { return children; }
    details::BRControlManager const& Children() const { return children; }
    std::string const& GetTypeName() const { return typeName; }
    bool HasDragHighlight() const { return dragHighlight != 0; }

protected:
    // Hands the parameters to the implementation, which makes the native control; without a
    // platform the control takes the rectangle, value, limits, text and visibility itself.
    void SetupNativeControl(details::BRControlParams& params);
    // The record every control fills: visible, the second flag set, with its bounds, small flag and text.
    void SetupNativeControl(BRRect const& bounds, unsigned char small,
                            std::string const& text = std::string());

    BRSignature signature{0, 0};
    details::BRControlImp* imp = nullptr;
    details::BRBindingManager bindings{this};
    BRWindow* owningWindow = nullptr;
    BRPoint minimumSize{0, 0};
    BRPoint maximumSize{32000, 32000};
    unsigned char small = 0;
    BRControl* container = nullptr;
    details::BRControlManager children;
    unsigned char hasAutoCursor = 0;
    // Made when one is set, so that controls without one make no platform cursor.
    std::unique_ptr<BRCursor> autoCursor;
    unsigned char dragHighlight = 0;
    std::string typeName = "base";
    unsigned char bindingFlag = 0;
    long heightDeficit = 0;
    long widthDeficit = 0;
    long bindingExtra = 0;

private:
    // What a control without a platform keeps itself.
    struct Headless
    {
        BRRect bounds{0, 0, 0, 0};
        long value = 0;
        long minimum = 0;
        long maximum = 0;
        std::string text;
        bool hidden = false;
        bool enabled = true;
        bool dragAndDrop = false;
    };
    Headless own;
};

// The container control with the key, mouse and focus hooks that application panes override.
class BRPane : public BRControl
{
public:
    static constexpr unsigned long kMouseEventMessage = 35;

    BRPane() = default;
    // For subclasses that make their own kind of implementation.
    explicit BRPane(BRWindow& window) : BRControl(window, 0) {}
    BRPane(BRRect const& bounds, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
    virtual bool GetAcceptsFocus() const { return acceptsFocus != 0; }
    virtual void SetAcceptsFocus(unsigned char const& accepts);
    // The control's own handling first, then KeyDown or KeyUp by kind.
    bool HandleKeyEvent(BRKeyEvent& event) override;
    // Message 35 first; a listener that sets handled stops it, else the hook of its kind runs.
    virtual bool HandleMouseEvent(BRMouseEvent& event);
    // The key travels on to the container and the window.
    virtual bool KeyDown(BRKeyEvent&) { return false; }
    virtual bool KeyUp(BRKeyEvent&) { return false; }
    virtual void MouseDown(BRMouseEvent&) {}
    virtual void MouseDoubleClicked(BRMouseEvent&) {}
    virtual void MouseUp(BRMouseEvent&) {}
    virtual void MouseMoved(BRMouseEvent&) {}
    virtual void MouseWheelMoved(BRMouseEvent&) {}
    // The platform calls it when the native pane gets the keyboard focus: message 26.
    virtual void GainedFocus() { SendAMessage(kFocusMessage, nullptr); }

private:
    unsigned char acceptsFocus = 0;
};

} // namespace Brumm
