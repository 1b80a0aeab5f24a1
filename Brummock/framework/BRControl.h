#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRBindingManager.h"

#include <string>

namespace Brumm
{

class BRWindow;

namespace details
{
class BRControlImp;
}

// The portable base of every widget and pane: its signature, size and place, its edge bindings and
// the messages that report its changes. Main thread only.
class BRControl : public BRMessenger, public BRDragDropClient
{
public:
    static constexpr unsigned long kBoundsWillChangeMessage = 5;
    static constexpr unsigned long kBoundsChangedMessage = 6;
    static constexpr unsigned long kDestroyedMessage = 23;
    static constexpr unsigned long kKeyMessage = 41;
    static constexpr unsigned long kKeyUpMessage = 42;

    BRControl();
    BRControl(BRWindow& window, unsigned char small);
    BRControl(BRControl const&) = delete;
    BRControl& operator=(BRControl const&) = delete;
    // Tells its listeners first (message 23), so that bindings on it go.
    ~BRControl() override;

    virtual void CreateImplementation();
    virtual void Action() {}
    virtual bool IsThisYou(BRSignature signature) const { return signature == this->signature; }
    virtual bool IsSmall() const { return small != 0; }
    virtual BRSignature GetSignature() const { return signature; }
    virtual void SetSignature(BRSignature s) { signature = s; }
    virtual BRWindow* GetOwningWindow() const { return owningWindow; }
    virtual BRNativeHandle GetNativeControl() const;
    virtual bool HasAutoCursor() const { return hasAutoCursor != 0; }
    // Message 42 for a key-up event, 41 for any other; answers whether a listener handled it.
    virtual bool HandleKeyEvent(BRKeyEvent& event);

    // Without a platform the control keeps its rectangle itself.
    virtual void GetBounds(BRRect& bounds) const;
    virtual BRRect GetBounds() const;
    virtual void SetBounds(BRRect const& bounds);
    virtual long GetWidth() const;
    // Outside a binding it clears the width deficit; fires the right bindings with the change.
    virtual void SetWidth(long width);
    virtual long GetHeight() const;
    virtual void SetHeight(long height);
    virtual void Resize(long width, long height);
    // Fires the left and right bindings with dx, top and bottom with dy.
    virtual void Move(long dx, long dy);
    // Fires nothing.
    virtual void MoveTo(long x, long y);

    virtual void Bind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge);
    // Follows an edge of the owning window's content; nothing without a window.
    virtual void BindToOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge);
    virtual void UnbindFromOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge);
    virtual void SuspendBindingFor(BRControl* control) { bindings.SuspendBindingFor(control); }
    virtual void ResumeBindingFor(BRControl const* control) { bindings.ResumeBindingFor(control); }
    virtual void Unbind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge);
    virtual void AddBinding(details::BRBinder const& binder);
    virtual void RemoveBinding(details::BRBinder const& binder) { bindings.RemoveBinding(binder); }
    void RemoveBindingFor(BRControl const* control) { bindings.RemoveBindingsForControl(control); }

    bool GetBindingFlag() const { return bindingFlag != 0; }
    void SetBindingFlag(bool flag) { bindingFlag = flag ? 1 : 0; }
    long GetHeightDeficit() const { return heightDeficit; }
    void SetHeightDeficit(long deficit) { heightDeficit = deficit; }
    long GetWidthDeficit() const { return widthDeficit; }
    void SetWidthDeficit(long deficit) { widthDeficit = deficit; }
    long GetBindingExtra() const { return bindingExtra; }
    void SetBindingExtra(long extra) { bindingExtra = extra; }

    void DragEntered(BRDragDropEvent&) override {}
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}

    details::BRControlImp* GetImplementation() const { return imp; }
    details::BRBindingManager& GetBindingManager() { return bindings; }
    std::string const& GetTypeName() const { return typeName; }

protected:
    BRSignature signature{0, 0};
    details::BRControlImp* imp = nullptr;
    details::BRBindingManager bindings{this};
    BRWindow* owningWindow = nullptr;
    BRPoint minimumSize{0, 0};
    BRPoint maximumSize{32000, 32000};
    unsigned char small = 0;
    unsigned char hasAutoCursor = 0;
    std::string typeName = "base";
    unsigned char bindingFlag = 0;
    long heightDeficit = 0;
    long widthDeficit = 0;
    long bindingExtra = 0;

private:
    BRRect ownBounds{0, 0, 0, 0};
};

// The container control with the key, mouse and focus hooks that application panes override.
class BRPane : public BRControl
{
public:
    static constexpr unsigned long kFocusMessage = 26;
    static constexpr unsigned long kMouseEventMessage = 35;

    BRPane() = default;
    explicit BRPane(BRWindow& window) : BRControl(window, 0) {}
    BRPane(BRRect const& bounds, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
    virtual bool GetAcceptsFocus() const { return acceptsFocus != 0; }
    virtual void SetAcceptsFocus(unsigned char const& accepts);
    virtual void GainedFocus() { SendAMessage(kFocusMessage, nullptr); }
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

private:
    unsigned char acceptsFocus = 0;
};

} // namespace Brumm
