#pragma once

#include "Brummock/framework/BRCommander.h"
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

class BRControl;
class BRFile;
class BRMenuBar;
class BRPane;
class BRPushButton;
class BRStatusBar;
class BRToolBar;
class BRToolBarDock;

namespace details
{
class BRWindowImp;
}

// 0 centred on the display, 1 the alert position; anything else places the window at (0, 0).
enum BRWindowPosition : std::uint32_t
{
    kBRWindowPositionCentred = 0,
    kBRWindowPositionAlert = 1
};

// 1 top, 2 right, 3 bottom, 4 left.
enum BRDockLocation : std::uint32_t
{
    kBRDockTop = 1,
    kBRDockRight = 2,
    kBRDockBottom = 3,
    kBRDockLeft = 4
};

// The portable window: its native window through the platform, the controls that sit directly in
// it, its place in the command chain, the bindings of controls to its content edges, its size
// constraints, and the close protocol the application may veto. A window deletes itself when it
// closes. Without a platform it keeps its content rectangle itself. Main thread only.
class BRWindow : public BRCommander, public BRDragDropClient
{
public:
    static constexpr unsigned long kWindowCreatedMessage = 13;
    static constexpr unsigned long kWindowClosingMessage = 14;
    static constexpr unsigned long kWindowWillMoveMessage = 15;
    static constexpr unsigned long kWindowMovedMessage = 16;
    static constexpr unsigned long kProxyIconDraggedMessage = 17;
    static constexpr unsigned long kMouseEventMessage = 35;
    static constexpr unsigned long kKeyMessage = 41;
    static constexpr unsigned long kKeyUpMessage = 42;

    BRWindow();
    BRWindow(BRCommander* commander, BRWindowType type, unsigned long attributes, BRRect const& bounds,
             std::string const& title, BRWindow* parent);
    // The window and its controls come from the named window of the description file at Create.
    BRWindow(BRCommander* commander, std::string const& guiFile, std::string const& windowName,
             BRWindow* parent);
    ~BRWindow() override;

    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;
    // The close command closes the window whatever a control would do with it; anything else goes
    // to the focused control, then up the chain.
    void HandleCommand(BRCommand const& command) override;
    void EnableMenuItems() override;
    // Makes the native window, registers the window, builds described controls and calls Setup.
    virtual void Create();
    virtual void Setup() {}
    virtual void Show();
    virtual void Hide();
    virtual void RequestClose();
    virtual bool CanClose() { return true; }
    virtual void Closing() {}
    virtual void Activated();
    virtual void Deactivated() {}
    virtual bool HandleKeyEvent(BRKeyEvent& event);
    virtual bool HandleMouseEvent(BRMouseEvent& event);
    virtual void BringToFront();
    virtual void Move(short dx, short dy);
    // content 1 places the content area's corner at the point, otherwise the frame's.
    virtual void MoveTo(short x, short y, unsigned char content);
    // Display 1 is the display under the window's top-left corner; 0 does nothing.
    virtual void Position(BRWindowPosition position, unsigned long display);
    // The platform's edge movements of a resize in progress, passed to the content-edge bindings.
    virtual bool Resizing(short top, short left, short bottom, short right);
    virtual void AboutToMove(BRRect& bounds);
    virtual void Moved(BRRect const& bounds);
    virtual void GetContentBounds(BRRect& bounds) const;
    virtual BRRect GetContentBounds() const;
    virtual void SetContentBounds(BRRect const& bounds, unsigned char ignoreConstraints);
    virtual short GetContentWidth() const;
    virtual short GetContentHeight() const;
    virtual void SetContentWidth(short width, unsigned char ignoreConstraints);
    virtual void SetContentHeight(short height, unsigned char ignoreConstraints);
    // The frame in screen coordinates.
    virtual void GetStructureBounds(BRRect& frame) const;
    virtual void SetStructureBounds(BRRect const& frame, unsigned char ignoreConstraints);
    // Keeps the window on the display's working area; shrink 1 also fits its size.
    virtual void PositionWithinDisplay(unsigned long& display, unsigned char shrink);
    virtual void GetMinimumSize(BRPoint& size) const;
    virtual void SetMinimumSize(short width, short height);
    virtual void GetMaximumSize(BRPoint& size) const;
    virtual void SetMaximumSize(short width, short height);
    virtual short GetMinimumWidth() const { return static_cast<short>(constraints.left); }
    virtual short GetMinimumHeight() const { return static_cast<short>(constraints.top); }
    virtual short GetMaximumWidth() const { return static_cast<short>(constraints.right); }
    virtual short GetMaximumHeight() const { return static_cast<short>(constraints.bottom); }
    // Stores the sign-extended value; nothing else.
    virtual void SetMinimumWidth(short value) { constraints.left = value; }
    virtual void SetMinimumHeight(short value) { constraints.top = value; }
    virtual void SetMaximumWidth(short value) { constraints.right = value; }
    virtual void SetMaximumHeight(short value) { constraints.bottom = value; }
    // {minimum height, minimum width, maximum height, maximum width}.
    virtual void GetSizeConstraints(BRRect& constraints) const;
    // The top-left corner stays; a maximum below the minimum wins.
    virtual void ApplySizeConstraintsToRect(BRRect& rect) const;
    virtual std::string CopyTitle() const;
    virtual void SetTitle(std::string const& title);
    virtual BRWindowType GetWindowType() const { return type; }
    virtual BRWindow* GetParentWindow() const { return parent; }
    virtual bool GetContentsModifiedState() const;
    virtual void SetContentsModifiedState(unsigned char modified);
    virtual void SetProxyIconFromFile(BRFile& file);
    virtual void RemoveProxyIcon();
    virtual void HandleProxyIconDragged(BRFile& file);
    virtual void SetDefaultButton(BRPushButton* button);
    virtual BRPushButton* GetDefaultButton() const { return defaultButton; }
    virtual void SetCancelButton(BRPushButton* button);
    virtual BRPushButton* GetCancelButton() const { return cancelButton; }
    virtual BRControl* GetFocussedControl() const;
    void DragEntered(BRDragDropEvent&) override {}
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}
    // Returns at once when CanClose says no; otherwise unregisters, destroys the native window and
    // deletes the window.
    virtual void HandleClose();
    // The platform destroyed the native window itself.
    virtual void HandleDestroy();
    virtual void Dump(std::ofstream* out, unsigned long depth) const;
    virtual void DumpBindingsFor(BRControl const* control, std::ofstream* out, unsigned long depth) const;
    // Attaches the native control to the window's content.
    virtual void BecomeContainer(BRControl* control);
    virtual void CreateImplementation();

    bool AreYouActive() const;
    bool AreYouVisible() const;
    BRNativeHandle GetNativeWindow() const;
    bool IsThisYours(BRControl const* control) const { return controls->IsThisYours(control); }
    BRControl* GetControlByID(BRSignature const& signature) const { return controls->FindControl(signature); }
    void AddControl(BRControl* control) { controls->AddControl(control); }
    void RemoveControl(BRControl const* control)
    {
        if (controls)
            controls->RemoveControl(control);
    }
    void AddBinding(details::BRBinder const& binder);
    void RemoveBinding(details::BRBinder const& binder);
    void RemoveBindingFor(BRControl const* control);
    std::shared_ptr<BRMenuBar> PrivateGetMenuBar();
    void PrivateSetMenuBar(std::shared_ptr<BRMenuBar>& menuBar);
    bool ProcessKeyEvent(BRKeyEvent& event) { return HandleKeyEvent(event); }
    bool ProcessMouseEvent(BRMouseEvent& event) { return HandleMouseEvent(event); }

    details::BRWindowImp* GetImplementation() const { return imp; }
    details::BRBindingManager& GetBindingManager() { return *bindings; }
    details::BRControlManager& GetControls() { return *controls; }
    std::string const& GetTitle() const { return title; }

protected:
    virtual void Register();
    virtual void Unregister();
    // The close steps every kind of window shares once it may close: the closing mark, the hook,
    // message 14, unregistering and the native window.
    void CloseNatively(bool endModal);

    details::BRWindowImp* imp = nullptr;
    std::unique_ptr<details::BRControlManager> controls;
    std::unique_ptr<details::BRBindingManager> bindings;
    unsigned char fromDescription = 0;
    std::string descriptionFile;
    std::string windowName;
    BRWindowType type = kBRWindowTypeNone;
    unsigned long attributes = 0;
    BRRect bounds{-1, -1, -1, -1};
    std::string title;
    BRWindow* parent = nullptr;
    // {minimum height, minimum width, maximum height, maximum width}; -1 means none.
    BRRect constraints{-1, -1, -1, -1};
    BRPushButton* defaultButton = nullptr;
    BRPushButton* cancelButton = nullptr;
    unsigned char beingDestroyed = 0;
    // Set once a close has begun: a second close (a listener of 14, the platform's own destroy
    // notice) must not delete the window again.
    unsigned char closingDown = 0;
};

// The application's main window: a status bar at the bottom, four tool bar docks and a main pane
// that fills the rest, tied together by edge bindings. Closing it ends the application.
class BRMainWindow : public BRWindow
{
public:
    BRMainWindow();
    BRMainWindow(BRCommander* commander, BRWindowType type, unsigned long attributes, BRRect const& bounds,
                 std::string const& title);
    BRMainWindow(BRCommander* commander, std::string const& guiFile, std::string const& windowName);

    void Create() override;
    void Closing() override;
    void HandleClose() override;
    void HandleDestroy() override;
    // Controls put into the main window land in its main pane.
    void BecomeContainer(BRControl* control) override;
    virtual BRStatusBar* GetStatusBar() const { return statusBar; }
    virtual BRPane* GetMainPane() const { return mainPane; }
    virtual void DockToolBar(BRToolBar* bar, BRDockLocation location);
    virtual void SetupData();

    void SetupStatusBar();
    void SetupDocks();
    void SetupApplication();

    BRToolBarDock* GetDock(BRDockLocation location) const;

protected:
    void Register() override;
    void Unregister() override;

    BRStatusBar* statusBar = nullptr;
    BRToolBarDock* topDock = nullptr;
    BRToolBarDock* leftDock = nullptr;
    BRToolBarDock* bottomDock = nullptr;
    BRToolBarDock* rightDock = nullptr;
    BRPane* mainPane = nullptr;
};

// A window shown modally. A dialog that closes while its modal loop runs is deleted only once Show
// has returned.
class BRDialog : public BRWindow
{
public:
    BRDialog();
    BRDialog(BRCommander* commander, BRWindow* owner, std::string const& guiFile,
             std::string const& windowName);
    // A movable modal dialog.
    BRDialog(BRCommander* commander, BRWindow* owner, unsigned long attributes, BRRect const& bounds,
             std::string const& title);
    BRDialog(BRCommander* commander, BRWindow* owner, BRWindowType type, unsigned long attributes,
             BRRect const& bounds, std::string const& title);

    // Shows the window and runs the modal loop until the dialog ends it.
    void Show() override;
    void Hide() override;
    void HandleClose() override;
    void HandleDestroy() override;
    // Replaces the implementation with the platform's dialog kind; the constructors do not call it.
    void CreateImplementation() override;

    BRWindow* GetOwnerWindow() const { return owner; }

private:
    // Deletes the dialog now, or once Show returns when its modal loop is running.
    void DeleteWhenFree();

    BRWindow* owner = nullptr;
    unsigned char inModalLoop = 0;
    unsigned char deletePending = 0;
};

} // namespace Brumm
