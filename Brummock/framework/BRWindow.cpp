/*
 * Implements the portable side of a window: most calls go to the platform object in imp, and
 * without one they fall back on the stored rectangle and title or on a neutral answer. Create
 * makes the native window, registers it, builds described controls, runs Setup and then announces
 * message 13. Controls report their destruction through ReceiveAMessage, which drops bindings and
 * button pointers that would otherwise dangle. HandleClose serves a requested close and
 * HandleDestroy a native window that is already gone; both may delete the object, so a caller must
 * not touch it afterwards.
 */
#include "Brummock/framework/BRWindow.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRDisplayManager.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWindowImp.h"
#include "Brummock/framework/details/BRWindowReanimator.h"

#include <iostream>
#include <sstream>

namespace Brumm
{

namespace
{

BRWindowManager* Registry()
{
    return BRSingleton<BRWindowManager>::GetInstance();
}

} // namespace

BRWindow::BRWindow()
    : BRCommander(nullptr), controls(std::make_unique<details::BRControlManager>()),
      bindings(std::make_unique<details::BRBindingManager>())
{
    // A virtual call made in a constructor reaches this class's version, even while a BRDialog is
    // being built.
    CreateImplementation();
}

BRWindow::BRWindow(BRCommander* commander, BRWindowType t, unsigned long a, BRRect const& b,
                   std::string const& ti, BRWindow* p)
    : BRCommander(commander), controls(std::make_unique<details::BRControlManager>()),
      bindings(std::make_unique<details::BRBindingManager>()), type(t), attributes(a), bounds(b), title(ti),
      parent(p)
{
    CreateImplementation();
}

// Type, attributes, bounds and title keep their defaults until Create reads them from the
// description.
BRWindow::BRWindow(BRCommander* commander, std::string const& guiFile, std::string const& name, BRWindow* p)
    : BRCommander(commander), controls(std::make_unique<details::BRControlManager>()),
      bindings(std::make_unique<details::BRBindingManager>()), fromDescription(1), descriptionFile(guiFile),
      windowName(name), parent(p)
{
    CreateImplementation();
}

BRWindow::~BRWindow()
{
    // Set first, so that a close handler reached during the teardown does not delete the object
    // again.
    beingDestroyed = 1;
    // While the list deletes them, the controls still find it to leave (and are ignored).
    controls->DestroyControls();
    controls.reset();
    // Controls that are still bound may outlive the window, so each drops its record of it before
    // the bindings go.
    for (BRControl* control : bindings->BoundControls())
        control->GetBindingManager().ForgetWindow(this);
    bindings.reset();
    // CloseNatively has already unregistered the window, but HandleDestroy and a direct delete
    // have not.
    Registry()->RemoveWindow(static_cast<BRWindow const*>(this));
    delete imp;
    imp = nullptr;
    defaultButton = nullptr;
    cancelButton = nullptr;
}

void BRWindow::CreateImplementation()
{
    if (imp)
        return;
    // With no factory imp stays null, and the other methods use their fallbacks.
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateWindowImp(this);
}

void BRWindow::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() != BRControl::kDestroyedMessage)
    {
        BRCommander::ReceiveAMessage(sender, message);
        return;
    }
    // The cast succeeds only while the sender's BRControl part still exists, so a control has to
    // send this message before that part is destroyed.
    auto* control = dynamic_cast<BRControl*>(sender);
    if (!control)
        return;
    bindings->RemoveBindingsForControl(control);
    // A stale pointer here would make the next SetDefaultButton call into a deleted button.
    if (defaultButton == control)
        defaultButton = nullptr;
    if (cancelButton == control)
        cancelButton = nullptr;
}

void BRWindow::Register()
{
    Registry()->AddWindow(this);
}

void BRWindow::Unregister()
{
    Registry()->RemoveWindow(static_cast<BRWindow const*>(this));
}

void BRWindow::Create()
{
    auto* builder = details::BRWindowReanimator::Instance();
    // The description fills the members that CreateNativeWindow takes below, so it has to be read
    // first. On failure the window is neither created nor registered, and Setup and message 13 are
    // skipped.
    if (fromDescription &&
        !builder->GetWindowInfoFromFile(descriptionFile, windowName, type, attributes, bounds, title))
    {
        BRPrintDebugMessage("Couldn't get Window Resource", "Unable to get window info from file.");
        return;
    }
    if (imp)
        imp->CreateNativeWindow(type, attributes, bounds, title, parent);
    Register();
    if (fromDescription)
    {
        builder->CreateWindowControlsFromFile(descriptionFile, windowName, this);
        builder->ReleaseFile(descriptionFile);
    }
    Setup();
    // Sent last, so listeners find the controls built and Setup done.
    SendAMessage(kWindowCreatedMessage, nullptr);
}

void BRWindow::HandleCommand(BRCommand const& command)
{
    if (command.IsThisYou(kCloseWindowCommand.GetSignature()))
    {
        HandleClose();
        // HandleClose may have deleted this object, so nothing after it may use a member.
        return;
    }
    // The focused control's handling does not stop the command: the base class receives it as
    // well.
    if (BRControl* focused = GetFocussedControl())
        focused->ProcessCommand(command);
    BRCommander::HandleCommand(command);
}

void BRWindow::EnableMenuItems()
{
    if (BRControl* focused = GetFocussedControl())
        focused->ProcessEnableMenuItems();
    BRCommander::EnableMenuItems();
}

void BRWindow::Show()
{
    if (imp)
        imp->Show();
}

void BRWindow::Hide()
{
    if (imp)
        imp->Hide();
}

void BRWindow::RequestClose()
{
    if (imp)
        imp->RequestClose();
}

void BRWindow::Activated()
{
    // The command chain follows the active window, so it is set up again on each activation.
    BRSingleton<BREventManager>::GetInstance()->SetupCommandChain();
}

bool BRWindow::HandleKeyEvent(BRKeyEvent& event)
{
    // A listener claims the event by setting handled in the event itself, which is read back after
    // the message is sent.
    SendAMessage(event.kind == kBRKeyUp ? kKeyUpMessage : kKeyMessage, &event);
    return event.handled != 0;
}

bool BRWindow::HandleMouseEvent(BRMouseEvent& event)
{
    SendAMessage(kMouseEventMessage, &event);
    return event.handled != 0;
}

void BRWindow::BringToFront()
{
    if (imp)
        imp->BringToFront();
}

void BRWindow::Move(short dx, short dy)
{
    if (imp)
    {
        imp->Move(dx, dy);
        return;
    }
    bounds = BRRect{bounds.top + dy, bounds.left + dx, bounds.bottom + dy, bounds.right + dx};
}

// The fallback keeps the size: {10, 20, 110, 220} moved to x 5, y 7 becomes {7, 5, 107, 205}.
void BRWindow::MoveTo(short x, short y, unsigned char content)
{
    if (imp)
    {
        imp->MoveTo(x, y, content);
        return;
    }
    // Without a platform the frame is the content.
    bounds = BRRect{y, x, y + (bounds.bottom - bounds.top), x + (bounds.right - bounds.left)};
}

void BRWindow::Position(BRWindowPosition position, unsigned long display)
{
    if (display == 0)
        return;
    BRRect s;
    GetStructureBounds(s);
    BRDisplayManager* displays = BRSingleton<BRDisplayManager>::GetInstance();
    BRRect w;
    bool found = false;
    if (display == 1)
    {
        // The id obtained here is handed back with DisposeDisplayID once its bounds are read. An
        // id of 0 means no display was found for the corner, and display 2 is used instead.
        unsigned long const id = displays->GetDisplayForPoint(BRPoint(s.left, s.top));
        if (id != 0)
        {
            found = displays->GetDisplayWorkingBounds(id, w);
            displays->DisposeDisplayID(id);
        }
        else
            found = displays->GetDisplayWorkingBounds(2, w);
    }
    else
        found = displays->GetDisplayWorkingBounds(display, w);
    if (!found)
        return;
    long top = 0, left = 0;
    // For a working area from 20 to 820 and a frame 300 high, centring gives top 20 + (800 - 300)
    // / 2 = 270. The alert position gives 20 + 800 / 4 = 220 whatever the frame's height. A frame
    // larger than the area gets a negative offset when centred.
    if (position == kBRWindowPositionCentred || position == kBRWindowPositionAlert)
    {
        left = w.left + ((long(w.right) - w.left) - (long(s.right) - s.left)) / 2;
        top = position == kBRWindowPositionCentred
                  ? w.top + ((long(w.bottom) - w.top) - (long(s.bottom) - s.top)) / 2
                  : w.top + (long(w.bottom) - w.top) / 4;
    }
    // The last argument is 0 because the position was worked out from the frame, not from the
    // content.
    MoveTo(static_cast<short>(left), static_cast<short>(top), 0);
}

bool BRWindow::Resizing(short top, short left, short bottom, short right)
{
    // A moved top edge also changes the height, so the bottom bindings get the opposite amount.
    // With top 10 and bottom 10 the height is unchanged, and they receive -10 and then 10, which
    // cancel out. Left and right work the same way.
    if (top != 0)
    {
        bindings->ApplyTopBindings(top);
        bindings->ApplyBottomBindings(-top);
    }
    if (left != 0)
    {
        bindings->ApplyLeftBindings(left);
        bindings->ApplyRightBindings(-left);
    }
    if (bottom != 0)
        bindings->ApplyBottomBindings(bottom);
    if (right != 0)
        bindings->ApplyRightBindings(right);
    // Sent even when all four movements are zero.
    SendAMessage(BRControl::kBoundsChangedMessage, nullptr);
    return true;
}

void BRWindow::AboutToMove(BRRect& newBounds)
{
    // Listeners get the caller's own rectangle, so a change they make reaches the caller.
    SendAMessage(kWindowWillMoveMessage, &newBounds);
}

void BRWindow::Moved(BRRect const& newBounds)
{
    // The message takes a non-const pointer; the copy keeps listeners from altering the caller's
    // rectangle.
    BRRect copy = newBounds;
    SendAMessage(kWindowMovedMessage, &copy);
}

void BRWindow::GetContentBounds(BRRect& content) const
{
    if (imp)
        imp->GetContentBounds(content);
    else
        content = bounds;
}

BRRect BRWindow::GetContentBounds() const
{
    BRRect r;
    GetContentBounds(r);
    return r;
}

void BRWindow::SetContentBounds(BRRect const& content, unsigned char ignoreConstraints)
{
    // The limits work on a copy, and any nonzero ignoreConstraints skips them.
    BRRect r = content;
    if (ignoreConstraints == 0)
        ApplySizeConstraintsToRect(r);
    if (imp)
        imp->SetContentBounds(r);
    else
        bounds = r;
}

short BRWindow::GetContentWidth() const
{
    BRRect const r = GetContentBounds();
    return static_cast<short>(r.right - r.left);
}

short BRWindow::GetContentHeight() const
{
    BRRect const r = GetContentBounds();
    return static_cast<short>(r.bottom - r.top);
}

void BRWindow::SetContentWidth(short width, unsigned char ignoreConstraints)
{
    // The top-left corner stays and the right edge moves. The constraints may still change the
    // requested width.
    BRRect r = GetContentBounds();
    r.right = r.left + width;
    SetContentBounds(r, ignoreConstraints);
}

void BRWindow::SetContentHeight(short height, unsigned char ignoreConstraints)
{
    BRRect r = GetContentBounds();
    r.bottom = r.top + height;
    SetContentBounds(r, ignoreConstraints);
}

void BRWindow::GetStructureBounds(BRRect& frame) const
{
    if (imp)
        imp->GetStructureBounds(frame);
    else
        frame = bounds;
}

void BRWindow::SetStructureBounds(BRRect const& frame, unsigned char ignoreConstraints)
{
    // Only the value 1 bypasses the constraints here; any other value applies them.
    if (ignoreConstraints == 1)
    {
        // The limits are lifted for the length of the call, so that a call back into
        // ApplySizeConstraintsToRect applies none, and are put back afterwards.
        BRRect const saved = constraints;
        constraints = BRRect{-1, -1, -1, -1};
        if (imp)
            imp->SetStructureBounds(frame);
        else
            bounds = frame;
        constraints = saved;
        return;
    }
    BRRect s, c;
    GetStructureBounds(s);
    GetContentBounds(c);
    // The constraints describe the content, so the frame is reduced by its border, limited, and
    // widened again. Take frame {0, 0, 200, 300} with a top inset of 20 and 5 on the other sides:
    // the content is {20, 5, 195, 295}. A minimum height of 200 moves its bottom to 220, and the
    // frame becomes {0, 0, 225, 300}. Without a platform the insets are zero.
    short const insetTop = static_cast<short>(c.top - s.top), insetLeft = static_cast<short>(c.left - s.left);
    short const insetBottom = static_cast<short>(s.bottom - c.bottom),
                insetRight = static_cast<short>(s.right - c.right);
    BRRect r{frame.top + insetTop, frame.left + insetLeft, frame.bottom - insetBottom,
             frame.right - insetRight};
    ApplySizeConstraintsToRect(r);
    r = BRRect{r.top - insetTop, r.left - insetLeft, r.bottom + insetBottom, r.right + insetRight};
    if (imp)
        imp->SetStructureBounds(r);
    else
        bounds = r;
}

void BRWindow::PositionWithinDisplay(unsigned long& display, unsigned char shrink)
{
    if (display == 0)
        return;
    BRRect w;
    if (!BRSingleton<BRDisplayManager>::GetInstance()->GetDisplayWorkingBounds(display, w))
        return;
    BRRect s;
    GetStructureBounds(s);
    // Kept for comparison, so that a window that already fits is left alone.
    BRRect const before = s;
    if (shrink == 1)
    {
        if (s.right - s.left > w.right - w.left)
        {
            s.left = w.left;
            s.right = w.right;
        }
        if (s.bottom - s.top > w.bottom - w.top)
        {
            s.top = w.top;
            s.bottom = w.bottom;
        }
    }
    auto shift = [&s](std::int32_t dx, std::int32_t dy) {
        s = BRRect{s.top + dy, s.left + dx, s.bottom + dy, s.right + dx};
    };
    // Bottom and right come before top and left, so that a window too large for the area ends up
    // with its top-left corner inside. With an area from 0 to 800, a frame from 100 to 1000 first
    // moves up to -100 and 800, then down to 0 and 900.
    if (s.bottom > w.bottom)
        shift(0, w.bottom - s.bottom);
    if (s.right > w.right)
        shift(w.right - s.right, 0);
    if (s.top < w.top)
        shift(0, w.top - s.top);
    if (s.left < w.left)
        shift(w.left - s.left, 0);
    // Passing 1 keeps the size constraints from undoing the fit.
    if (!(s == before))
        SetStructureBounds(s, 1);
}

void BRWindow::GetMinimumSize(BRPoint& size) const
{
    // Width is stored in left and height in top, so x comes from left and y from top.
    size = BRPoint(constraints.left, constraints.top);
}

void BRWindow::SetMinimumSize(short width, short height)
{
    constraints.left = width;
    constraints.top = height;
}

void BRWindow::GetMaximumSize(BRPoint& size) const
{
    size = BRPoint(constraints.right, constraints.bottom);
}

void BRWindow::SetMaximumSize(short width, short height)
{
    constraints.right = width;
    constraints.bottom = height;
}

void BRWindow::GetSizeConstraints(BRRect& out) const
{
    out = constraints;
}

void BRWindow::ApplySizeConstraintsToRect(BRRect& r) const
{
    // The constraints are tested as one rectangle: if it is rejected, no single limit is applied.
    if (!BRIsRectValid(constraints))
        return;
    long const minHeight = constraints.top, minWidth = constraints.left;
    long const maxHeight = constraints.bottom, maxWidth = constraints.right;
    // Only right and bottom change: with left 10, right 60 and a minimum width of 100, right
    // becomes 110. A limit of -1 is skipped.
    if (minWidth != -1 && long(r.right) - r.left < minWidth)
        r.right = static_cast<std::int32_t>(r.left + minWidth);
    if (minHeight != -1 && long(r.bottom) - r.top < minHeight)
        r.bottom = static_cast<std::int32_t>(r.top + minHeight);
    if (maxWidth != -1 && long(r.right) - r.left > maxWidth)
        r.right = static_cast<std::int32_t>(r.left + maxWidth);
    if (maxHeight != -1 && long(r.bottom) - r.top > maxHeight)
        r.bottom = static_cast<std::int32_t>(r.top + maxHeight);
}

std::string BRWindow::CopyTitle() const
{
    return imp ? imp->CopyTitle() : title;
}

void BRWindow::SetTitle(std::string const& newTitle)
{
    // With a platform the stored title keeps its old value, so GetTitle may differ from CopyTitle,
    // which asks imp.
    if (imp)
        imp->SetTitle(newTitle);
    else
        title = newTitle;
}

bool BRWindow::GetContentsModifiedState() const
{
    return imp ? imp->GetContentsModifiedState() : false;
}

void BRWindow::SetContentsModifiedState(unsigned char modified)
{
    if (imp)
        imp->SetContentsModifiedState(modified);
}

void BRWindow::SetProxyIconFromFile(BRFile& file)
{
    if (imp)
        imp->SetProxyIconFromFile(file);
}

void BRWindow::RemoveProxyIcon()
{
    if (imp)
        imp->RemoveProxyIcon();
}

void BRWindow::HandleProxyIconDragged(BRFile& file)
{
    SendAMessage(kProxyIconDraggedMessage, &file);
}

void BRWindow::SetDefaultButton(BRPushButton* button)
{
    // Null is ignored, so this call cannot take the default button away.
    if (!button)
        return;
    // The old button is switched off before the new one is switched on, so setting the same button
    // again leaves it on.
    if (defaultButton)
        defaultButton->SetDefaultState(0);
    defaultButton = button;
    if (imp)
        imp->SetDefaultButton(button);
    button->SetDefaultState(1);
    // Listening brings the button's destroyed message to ReceiveAMessage, which clears
    // defaultButton.
    ListenTo(button);
}

void BRWindow::SetCancelButton(BRPushButton* button)
{
    if (!button)
        return;
    cancelButton = button;
    if (imp)
        imp->SetCancelButton(button);
}

BRControl* BRWindow::GetFocussedControl() const
{
    // Without a platform no control has the focus, and commands go straight to the base class.
    return imp ? imp->GetFocussedControl() : nullptr;
}

void BRWindow::CloseNatively(bool endModal)
{
    // Set before any hook or listener runs, so that a close they trigger returns at once.
    closingDown = 1;
    if (imp)
        imp->closing = true;
    Closing();
    // The cast is unchecked, so endModal may be true only when this object is a BRDialog.
    if (endModal)
        BRSingleton<BREventManager>::GetInstance()->EndModalLoopForDialog(
            static_cast<BRDialog const&>(*this));
    SendAMessage(kWindowClosingMessage, nullptr);
    Unregister();
    // The native window goes last, so that Closing and the listeners of message 14 can still use
    // it. A destroy notice that arrives during this call ends at the closingDown test in
    // HandleDestroy.
    if (imp)
        imp->DestroyNativeWindow();
}

void BRWindow::HandleClose()
{
    // A close already under way (a listener of 14, the platform's own destroy notice) must not
    // delete the window a second time.
    if (closingDown || !CanClose())
        return;
    CloseNatively(false);
    // During destruction the running destructor finishes the job. The delete is the last step
    // because no member exists after it.
    if (!beingDestroyed)
        delete this;
}

void BRWindow::HandleDestroy()
{
    // CanClose is not asked, since the native window is already gone and the close cannot be
    // refused. The registry entry is removed by the destructor.
    if (closingDown)
        return;
    closingDown = 1;
    if (imp)
        imp->closing = true;
    Closing();
    SendAMessage(kWindowClosingMessage, nullptr);
    if (!beingDestroyed)
        delete this;
}

void BRWindow::Dump(std::ofstream* out, unsigned long depth) const
{
    controls->Dump(out, depth);
}

void BRWindow::DumpBindingsFor(BRControl const* control, std::ofstream* out, unsigned long depth) const
{
    if (bindings->AreYouBinding(control))
    {
        std::ostringstream line;
        // Two spaces for each level of depth.
        for (unsigned long i = 0; i < depth; ++i)
            line << "  ";
        line << "Binding to window\n";
        if (out)
            *out << line.str();
        else
            std::cout << line.str();
    }
    // The search goes on in the controls whether or not the window itself binds this one.
    controls->DumpBindingsFor(control, out, depth);
}

void BRWindow::BecomeContainer(BRControl* control)
{
    // A control without an implementation has nothing to attach and is skipped.
    if (control && control->GetImplementation())
        control->GetImplementation()->SetContainer(this);
}

bool BRWindow::AreYouActive() const
{
    return imp ? imp->AreYouActive() : false;
}

bool BRWindow::AreYouVisible() const
{
    return imp ? imp->AreYouVisible() : false;
}

BRNativeHandle BRWindow::GetNativeWindow() const
{
    return imp ? imp->GetNativeWindow() : nullptr;
}

void BRWindow::AddBinding(details::BRBinder const& binder)
{
    bindings->AddBinding(binder);
}

void BRWindow::RemoveBinding(details::BRBinder const& binder)
{
    bindings->RemoveBinding(binder);
}

void BRWindow::RemoveBindingFor(BRControl const* control)
{
    // Drops the bindings held on this window's side; the control's own binding manager is not
    // touched here.
    bindings->RemoveBindingsForControl(control);
}

std::shared_ptr<BRMenuBar> BRWindow::PrivateGetMenuBar()
{
    // Without a platform the result is an empty shared_ptr, so callers have to test it.
    return imp ? imp->PrivateGetMenuBar() : nullptr;
}

void BRWindow::PrivateSetMenuBar(std::shared_ptr<BRMenuBar>& menuBar)
{
    if (imp)
        imp->PrivateSetMenuBar(menuBar);
}

} // namespace Brumm
