#pragma once

#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BRDragDropClient.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRBindingManager.h"

#include <memory>
#include <string>

namespace Brumm
{

class BRControl;
class BRPane;
class BRPushButton;
class BRStatusBar;

namespace details
{
class BRWindowImp;
}

// The portable window: its native window through the platform, its place in the command chain, the
// bindings of controls to its content edges, and the close protocol the application may veto.
// Main thread only.
class BRWindow : public BRCommander, public BRDragDropClient
{
public:
    static constexpr unsigned long kWindowCreatedMessage = 13;
    static constexpr unsigned long kWindowClosingMessage = 14;

    BRWindow(BRCommander* commander, BRWindowType type, unsigned long attributes, BRRect const& bounds,
             std::string const& title, BRWindow* parent);
    ~BRWindow() override;

    virtual void CreateImplementation();
    // Makes the native window, registers the window and calls Setup.
    virtual void Create();
    virtual void Setup() {}
    virtual bool CanClose() { return true; }
    virtual void Closing() {}
    // Returns at once when CanClose says no; otherwise unregisters, destroys the native window and
    // deletes the window.
    virtual void HandleClose();
    // The close command closes the window; anything else goes on up the chain.
    void HandleCommand(BRCommand const& command) override;
    virtual void Activated();
    virtual void Show();
    virtual void Hide();
    // The frame in screen coordinates; the bounds the window was made with when there is no platform.
    virtual void GetStructureBounds(BRRect& frame) const;

    virtual short GetMinimumWidth() const { return static_cast<short>(constraints.left); }
    virtual short GetMinimumHeight() const { return static_cast<short>(constraints.top); }
    virtual short GetMaximumWidth() const { return static_cast<short>(constraints.right); }
    virtual short GetMaximumHeight() const { return static_cast<short>(constraints.bottom); }
    // Stores the sign-extended value; nothing else.
    virtual void SetMinimumWidth(short value) { constraints.left = value; }
    virtual void SetMinimumHeight(short value) { constraints.top = value; }
    virtual void SetMaximumWidth(short value) { constraints.right = value; }
    virtual void SetMaximumHeight(short value) { constraints.bottom = value; }
    virtual BRWindowType GetWindowType() const { return type; }
    virtual BRWindow* GetParentWindow() const { return parent; }
    virtual BRPushButton* GetDefaultButton() const { return defaultButton; }
    virtual BRPushButton* GetCancelButton() const { return cancelButton; }

    void DragEntered(BRDragDropEvent&) override {}
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}

    void AddBinding(details::BRBinder const& binder);
    void RemoveBinding(details::BRBinder const& binder);
    void RemoveBindingFor(BRControl const* control);
    // The edge movements of a resize in progress, applied to the controls bound to the content edges.
    void Resizing(short top, short left, short bottom, short right);

    details::BRWindowImp* GetImplementation() const { return imp; }
    details::BRBindingManager& GetBindingManager() { return *bindings; }
    std::string const& GetTitle() const { return title; }

protected:
    virtual void Register();
    virtual void Unregister();

    details::BRWindowImp* imp = nullptr;
    std::unique_ptr<details::BRBindingManager> bindings;
    BRWindowType type;
    unsigned long attributes;
    BRRect bounds;
    std::string title;
    BRWindow* parent;
    // {minimum height, minimum width, maximum height, maximum width}; -1 means none.
    BRRect constraints{-1, -1, -1, -1};
    BRPushButton* defaultButton = nullptr;
    BRPushButton* cancelButton = nullptr;
    unsigned char beingDestroyed = 0;
};

// The application's main window; the registry keeps it apart.
class BRMainWindow : public BRWindow
{
public:
    BRMainWindow(BRCommander* commander, BRWindowType type, unsigned long attributes, BRRect const& bounds,
                 std::string const& title);

    virtual BRStatusBar* GetStatusBar() const { return statusBar; }
    virtual BRPane* GetMainPane() const { return mainPane; }

protected:
    void Register() override;
    void Unregister() override;

    BRStatusBar* statusBar = nullptr;
    BRPane* mainPane = nullptr;
};

} // namespace Brumm
