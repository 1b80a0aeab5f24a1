/*
 * Implements the base control and the pane on top of an optional platform object, imp. While imp
 * is null, the basic state such as bounds, value, text and visibility lives in own, so a control
 * still answers without a platform. A control sits in its window's list or in the children of a
 * container, and keys and commands climb that container chain until one control handles them.
 * Changes are announced as messages, and several bounds changes also drive bindings, which let
 * other controls follow an edge. A concrete class creates its implementation first and then calls
 * SetupNativeControl.
 */
#include "Brummock/framework/BRControl.h"

#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRCursorManager.h"
#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRToolBar.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRHookDispatch.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWindowReanimator.h"

#include <iostream>
#include <sstream>

namespace Brumm
{

BRControl::BRControl() = default;

BRControl::BRControl(BRWindow& window, unsigned char s) : owningWindow(&window), small(s)
{
    // A new control starts at the top level of its window; SetContainer moves it into another
    // control later.
    window.AddControl(this);
}

BRControl::~BRControl()
{
    // Sent first, while imp, the window and the container are still in place for listeners that
    // query the sender.
    SendAMessage(kDestroyedMessage, nullptr);
    if (owningWindow)
        owningWindow->RemoveControl(this);
    // Not through the virtual RemoveChild: the container may itself be half destroyed.
    if (container)
        container->children.RemoveControl(this);
    delete imp;
    imp = nullptr;
}

void BRControl::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() == kDestroyedMessage && sender != this)
    {
        // The cast still succeeds for a dying control, because the message leaves from the body of
        // ~BRControl, when the object is still a BRControl. Bindings to it have to go now, before
        // they name a dead object.
        if (auto* control = dynamic_cast<BRControl*>(sender))
            bindings.RemoveBindingsForControl(control);
        return;
    }
    BRMessenger::ReceiveAMessage(sender, message);
}

void BRControl::SetupNativeControl(details::BRControlParams& params)
{
    // The platform object needs both imp and a window. Otherwise the parameters are kept in own,
    // where the getters look as long as imp is null.
    if (imp && owningWindow)
    {
        imp->SetupNativeControl(*owningWindow, params);
        return;
    }
    // Invalid bounds leave the earlier ones standing; the other parameters are stored regardless.
    if (BRIsRectValid(params.bounds))
        own.bounds = params.bounds;
    own.value = params.value;
    own.minimum = params.minimum;
    own.maximum = params.maximum;
    own.text = params.text;
    own.hidden = params.visible == 0;
}

void BRControl::SetupNativeControl(BRRect const& bounds, unsigned char s, std::string const& text)
{
    details::BRControlParams params;
    params.bounds = bounds;
    params.visible = 1;
    params.secondFlag = 1;
    params.small = s;
    params.text = text;
    SetupNativeControl(params);
}

void BRControl::CreateImplementation()
{
    // A second call must not replace imp, since the first object would then never be deleted.
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateBaseControlImp(this);
}

void BRControl::ValueChanged()
{
    // Listeners get a pointer to this local variable, so they must copy the number and not keep
    // the address. It is read back through GetValue, so they see what the control holds, not what
    // a caller asked for.
    long value = GetValue();
    SendAMessage(kValueChangedMessage, &value);
}

void BRControl::MouseEntered()
{
    if (AreYouHidden())
        return;
    DisplayAutoCursor();
    SendAMessage(kMouseEnteredMessage, nullptr);
}

void BRControl::MouseExited()
{
    if (AreYouHidden())
        return;
    StopDisplayingAutoCursor();
    SendAMessage(kMouseExitedMessage, nullptr);
}

void BRControl::SetAutoCursor(BRCursor& cursor)
{
    hasAutoCursor = 1;
    // The control keeps its own copy, so the caller's cursor may go away. A later call assigns
    // into the existing object, and a pointer from GetAutoCursor stays valid.
    if (autoCursor)
        *autoCursor = cursor;
    else
        autoCursor = std::make_unique<BRCursor>(cursor);
    // Tracking asks the platform object for the enter and exit reports that show and remove the
    // cursor. Without imp this does nothing.
    TrackMouseEnterExit(1);
}

BRCursor* BRControl::GetAutoCursor() const
{
    return hasAutoCursor ? autoCursor.get() : nullptr;
}

void BRControl::DisplayAutoCursor()
{
    if (hasAutoCursor && autoCursor)
        BRSingleton<BRCursorManager>::GetInstance()->SetCursor(*autoCursor);
}

void BRControl::StopDisplayingAutoCursor()
{
    // A control without an automatic cursor leaves the current one alone, as somebody else may
    // have set it.
    if (!hasAutoCursor)
        return;
    BRCursor arrow(kBRArrowCursor);
    BRSingleton<BRCursorManager>::GetInstance()->SetCursor(arrow);
}

bool BRControl::HandleKeyEvent(BRKeyEvent& event)
{
    // The listener gets the event itself and claims the key by setting handled before SendAMessage
    // returns; the next line reads that field.
    SendAMessage(event.kind == kBRKeyUp ? kKeyUpMessage : kKeyMessage, &event);
    return event.handled != 0;
}

bool BRControl::AreYouFocussed() const
{
    return imp ? imp->AreYouFocussed() : false;
}

bool BRControl::AreYouEnabled() const
{
    return imp ? imp->AreYouEnabled() : own.enabled;
}

void BRControl::Show()
{
    // Taken before the change, so that showing a control that is already visible sends no message.
    bool const before = AreYouLatentlyVisible();
    if (imp)
        imp->Show();
    else
        own.hidden = false;
    if (!before)
        SendAMessage(kShownMessage, nullptr);
}

void BRControl::Hide()
{
    // This counts containers too: without imp, a control inside a hidden container is marked
    // hidden but sends nothing, since it was not visible before.
    bool const before = AreYouLatentlyVisible();
    if (imp)
        imp->Hide();
    else
        own.hidden = true;
    if (before)
        SendAMessage(kHiddenMessage, nullptr);
}

bool BRControl::AreYouHidden() const
{
    return imp ? imp->AreYouHidden() : own.hidden;
}

bool BRControl::AreYouLatentlyVisible() const
{
    if (imp)
        return imp->AreYouLatentlyVisible();
    // Climbs the containers, so one hidden ancestor makes the whole branch invisible although each
    // control keeps its own flag.
    return !own.hidden && (!container || container->AreYouLatentlyVisible());
}

void BRControl::Enable()
{
    if (imp)
        imp->Enable();
    else
        own.enabled = true;
}

void BRControl::Disable()
{
    if (imp)
        imp->Disable();
    else
        own.enabled = false;
}

void BRControl::RequestRedraw()
{
    if (imp)
        imp->RequestRedraw();
}

void BRControl::RedrawImmediately()
{
    if (imp)
        imp->RedrawImmediately();
}

void BRControl::GetBounds(BRRect& bounds) const
{
    if (imp)
        imp->GetBounds(bounds);
    else
        bounds = own.bounds;
}

BRRect BRControl::GetBounds() const
{
    BRRect r;
    GetBounds(r);
    return r;
}

void BRControl::SetBounds(BRRect const& bounds)
{
    // Listeners hear this while the old bounds can still be read. The old rectangle is taken
    // afterwards, so a change made by a listener is included in it.
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    BRRect const before = GetBounds();
    if (imp)
        imp->SetBounds(bounds);
    else
        own.bounds = bounds;
    // Bindings need both rectangles to work out how far the edges moved, and they run before the
    // final message so that followers are handled by the time listeners hear of it.
    bindings.DoBindingsFromRects(before, bounds);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

// The order is left, top, bottom, right, with bottom before right, while BRRect is filled top,
// left, bottom, right. SetBounds(10, 20, 80, 110) makes a control 100 wide and 60 high.
void BRControl::SetBounds(long left, long top, long bottom, long right)
{
    SetBounds(BRRect{std::int32_t(top), std::int32_t(left), std::int32_t(bottom), std::int32_t(right)});
}

void BRControl::SetBoundsWidthHeight(long left, long top, long width, long height)
{
    // Left 10, top 20, width 100 and height 60 give right 110 and bottom 80.
    if (imp)
        imp->SetBounds(left, top, top + height, left + width);
    else
        own.bounds = BRRect{std::int32_t(top), std::int32_t(left), std::int32_t(top + height),
                            std::int32_t(left + width)};
    SendAMessage(kBoundsChangedMessage, nullptr);
}

long BRControl::GetWidth() const
{
    if (imp)
        return imp->GetWidth();
    // Widened before subtracting: edges at 2000000000 and -2000000000 are 4000000000 apart, which
    // does not fit 32 bits but does fit a 64-bit long.
    return long(own.bounds.right) - own.bounds.left;
}

long BRControl::GetHeight() const
{
    if (imp)
        return imp->GetHeight();
    return long(own.bounds.bottom) - own.bounds.top;
}

void BRControl::SetWidth(long width)
{
    // Must be computed before the width changes, or it would be 0. With left 10 and right 110,
    // SetWidth(150) gives a change of 50 and a new right edge of 160, and the right-edge bindings
    // receive 50.
    long const change = width - GetWidth();
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    if (imp)
        imp->SetWidth(width);
    else
        own.bounds.right = static_cast<std::int32_t>(own.bounds.left + width);
    // The deficit survives only while bindingFlag is set; any other width change starts again from
    // 0.
    if (!bindingFlag)
        widthDeficit = 0;
    bindings.ApplyRightBindings(change);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

void BRControl::SetHeight(long height)
{
    long const change = height - GetHeight();
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    if (imp)
        imp->SetHeight(height);
    else
        own.bounds.bottom = static_cast<std::int32_t>(own.bounds.top + height);
    if (!bindingFlag)
        heightDeficit = 0;
    bindings.ApplyBottomBindings(change);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

void BRControl::Resize(long width, long height)
{
    // Both old sizes are read before either changes, because the bindings below need the
    // differences. The left and top edges stay put, so only right and bottom bindings run.
    long const beforeWidth = GetWidth();
    long const beforeHeight = GetHeight();
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    if (imp)
        imp->Resize(width, height);
    else
    {
        own.bounds.right = static_cast<std::int32_t>(own.bounds.left + width);
        own.bounds.bottom = static_cast<std::int32_t>(own.bounds.top + height);
    }
    bindings.ApplyRightBindings(width - beforeWidth);
    bindings.ApplyBottomBindings(height - beforeHeight);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

void BRControl::Move(long dx, long dy)
{
    if (imp)
        imp->Move(dx, dy);
    else
        own.bounds = BRRect{own.bounds.top + std::int32_t(dy), own.bounds.left + std::int32_t(dx),
                            own.bounds.bottom + std::int32_t(dy), own.bounds.right + std::int32_t(dx)};
    // A horizontal move shifts the left and right edges by the same amount, so both sets of
    // bindings get dx. A move by (5, 0) runs these two and skips the vertical ones.
    if (dx)
    {
        bindings.ApplyLeftBindings(dx);
        bindings.ApplyRightBindings(dx);
    }
    if (dy)
    {
        bindings.ApplyTopBindings(dy);
        bindings.ApplyBottomBindings(dy);
    }
}

void BRControl::MoveTo(long x, long y)
{
    if (imp)
    {
        imp->MoveTo(x, y);
        return;
    }
    // The size is measured first so that it survives the move: a 100 by 20 control sent to (50,
    // 60) ends with right 150 and bottom 80.
    long const w = long(own.bounds.right) - own.bounds.left, h = long(own.bounds.bottom) - own.bounds.top;
    own.bounds = BRRect{std::int32_t(y), std::int32_t(x), std::int32_t(y + h), std::int32_t(x + w)};
}

long BRControl::GetValue() const
{
    return imp ? imp->GetValue() : own.value;
}

void BRControl::SetValue(long const& value, unsigned char notify)
{
    if (imp)
        imp->SetValue(value);
    else
        own.value = value;
    // Only the exact value 1 notifies; other nonzero values count as no.
    if (notify == 1)
        ValueChanged();
}

long BRControl::GetMinValue() const
{
    return imp ? imp->GetMinValue() : own.minimum;
}

void BRControl::SetMinValue(long const& value)
{
    if (imp)
        imp->SetMinValue(value);
    else
        own.minimum = value;
}

long BRControl::GetMaxValue() const
{
    return imp ? imp->GetMaxValue() : own.maximum;
}

void BRControl::SetMaxValue(long const& value)
{
    if (imp)
        imp->SetMaxValue(value);
    else
        own.maximum = value;
}

void BRControl::GetText(std::string& text) const
{
    if (imp)
        imp->GetText(text);
    else
        text = own.text;
}

void BRControl::SetText(std::string const& text)
{
    if (imp)
        imp->SetText(text);
    else
        own.text = text;
}

BRNativeHandle BRControl::GetNativeControl() const
{
    return imp ? imp->GetNativeControl() : nullptr;
}

void BRControl::SetContainer(BRControl* newContainer)
{
    // A control inside this one cannot take it in: the tree would own itself. Nor can a control of
    // another window, which could outlive this control's window.
    if (!newContainer || newContainer == this || DoYouContainThisControl(newContainer))
        return;
    if (owningWindow && newContainer->GetOwningWindow() && newContainer->GetOwningWindow() != owningWindow)
        return;
    if (imp)
        imp->SetContainer(newContainer);
    // A control is listed either by its container or by its window, so it leaves the old list
    // before it joins the new one. A stay in both would make walks over the tree meet it twice.
    if (container)
        container->RemoveChild(this);
    else if (owningWindow)
        owningWindow->RemoveControl(this);
    container = newContainer;
    newContainer->AddChild(this);
}

void BRControl::SetContainer(BRWindow* window)
{
    // A control cannot change windows here; null or a foreign window is ignored.
    if (!window || window != owningWindow)
        return;
    // Only a control that was inside a container goes back into the window's list; one already at
    // the top level is listed there and must not be added twice.
    if (container)
    {
        container->RemoveChild(this);
        container = nullptr;
        window->AddControl(this);
    }
    window->BecomeContainer(this);
}

void BRControl::SetContainer(BRToolBar* bar)
{
    if (bar)
        bar->AddToBar(this);
}

void BRControl::SetContainerAdjustingOrigin(BRControl* newContainer)
{
    if (!newContainer || newContainer == this)
        return;
    // Both origins are converted to screen coordinates, and their difference is the position
    // inside the new container. A container at (300, 200) and a control at (340, 260) on screen
    // give MoveTo(40, 60), which leaves the control in the same place to the eye.
    BRPoint origin(0, 0);
    BRPoint const containerOnScreen = BRPointLocalToGlobal(newContainer, origin);
    BRRect const r = GetBounds();
    BRPoint corner(r.left, r.top);
    BRPoint const selfOnScreen = BRPointLocalToGlobal(owningWindow, corner);
    MoveTo(long(selfOnScreen.x) - containerOnScreen.x, long(selfOnScreen.y) - containerOnScreen.y);
    SetContainer(newContainer);
}

BRControl* BRControl::FindDescendant(BRSignature const& s) const
{
    return children.FindControl(s);
}

bool BRControl::DoYouContainThisControl(BRControl* control) const
{
    return children.IsThisYours(control);
}

void BRControl::GetMinimumSize(BRPoint& size) const
{
    // Takes the larger of the control's own minimum and each child's, separately for width and
    // height and down through all levels. An own minimum of (50, 20) and a child's of (80, 10)
    // give (80, 20). Positions of children are not counted.
    size = minimumSize;
    for (BRControl* child : children.Controls())
    {
        BRPoint c;
        child->GetMinimumSize(c);
        size.x = std::max(size.x, c.x);
        size.y = std::max(size.y, c.y);
    }
}

void BRControl::SetMinimumSize(BRPoint const& size)
{
    minimumSize = size;
}

long BRControl::GetMinimumWidth() const
{
    BRPoint p;
    GetMinimumSize(p);
    return p.x;
}

void BRControl::SetMinimumWidth(long width)
{
    // Uses the stored height, not GetMinimumHeight, so that a child's larger minimum does not
    // become this control's own.
    SetMinimumSize(BRPoint(static_cast<std::int32_t>(width), minimumSize.y));
}

long BRControl::GetMinimumHeight() const
{
    BRPoint p;
    GetMinimumSize(p);
    return p.y;
}

void BRControl::SetMinimumHeight(long height)
{
    SetMinimumSize(BRPoint(minimumSize.x, static_cast<std::int32_t>(height)));
}

void BRControl::GetMaximumSize(BRPoint& size) const
{
    size = maximumSize;
}

void BRControl::SetMaximumSize(BRPoint const& size)
{
    maximumSize = size;
}

long BRControl::GetMaximumWidth() const
{
    BRPoint p;
    GetMaximumSize(p);
    return p.x;
}

void BRControl::SetMaximumWidth(long width)
{
    SetMaximumSize(BRPoint(static_cast<std::int32_t>(width), maximumSize.y));
}

long BRControl::GetMaximumHeight() const
{
    BRPoint p;
    GetMaximumSize(p);
    return p.y;
}

void BRControl::SetMaximumHeight(long height)
{
    SetMaximumSize(BRPoint(maximumSize.x, static_cast<std::int32_t>(height)));
}

void BRControl::MakeWidthFixed(long width)
{
    // The limits are in place before the width changes, so listeners to the bounds messages
    // already see them.
    SetMinimumWidth(width);
    SetMaximumWidth(width);
    SetWidth(width);
}

void BRControl::MakeHeightFixed(long height)
{
    SetMinimumHeight(height);
    SetMaximumHeight(height);
    SetHeight(height);
}

bool BRControl::GetBestSize(BRPoint& size) const
{
    bool const proposed = imp && imp->GetBestSize(size);
    // A false result still fills size, with the current size, so callers can use it either way.
    if (!proposed)
        size = BRPoint(static_cast<std::int32_t>(GetWidth()), static_cast<std::int32_t>(GetHeight()));
    return proposed;
}

void BRControl::SetFontType(BRControlFontType type)
{
    if (imp)
        imp->SetFontType(type);
}

void BRControl::SetFontAlignment(unsigned long alignment)
{
    if (imp)
        imp->SetFontAlignment(alignment);
}

void BRControl::SetTooltip(std::string const& text)
{
    if (!text.empty() && imp)
        imp->SetTooltip(text);
}

void BRControl::SetKeyboardFocus()
{
    if (imp)
        imp->SetKeyboardFocus();
    SendAMessage(kFocusMessage, nullptr);
}

void BRControl::ClearKeyboardFocus()
{
    if (imp)
        imp->ClearKeyboardFocus();
}

bool BRControl::LoadAndEmbedControlsFromFile(std::string const& guiFile, std::string const& windowName)
{
    return details::BRWindowReanimator::Instance()->CreateAndEmbedControlsFromFile(guiFile, windowName, this);
}

void BRControl::TrackMouseEnterExit(unsigned char on)
{
    if (imp)
        imp->TrackMouseEnterExit(on);
}

void BRControl::FakeClick()
{
    if (imp)
        imp->FakeClick();
}

void BRControl::EnableDragAndDrop(unsigned char on)
{
    if (imp)
        imp->EnableDragAndDrop(on);
    else
        own.dragAndDrop = on != 0;
}

bool BRControl::IsDragAndDropEnabled() const
{
    return imp ? imp->IsDragAndDropEnabled() : own.dragAndDrop;
}

void BRControl::DragShouldStart(BRDragStartInfo& info)
{
    SendAMessage(kDragShouldStartMessage, &info);
}

void BRControl::DragEntered(BRDragDropEvent& event)
{
    SendAMessage(kDragEnteredMessage, &event);
    // The highlight depends on a listener setting accepted to 1 during the message above; leaving
    // or dropping removes it.
    if (event.accepted == 1)
        ShowDragHighlight();
}

void BRControl::DragWithin(BRDragDropEvent& event)
{
    SendAMessage(kDragWithinMessage, &event);
}

void BRControl::DragExited(BRDragDropEvent& event)
{
    SendAMessage(kDragExitedMessage, &event);
    HideDragHighlight();
}

void BRControl::DragDropped(BRDragDropEvent& event)
{
    SendAMessage(kDragDroppedMessage, &event);
    HideDragHighlight();
}

void BRControl::ShowDragHighlight()
{
    dragHighlight = 1;
    RequestRedraw();
}

void BRControl::HideDragHighlight()
{
    dragHighlight = 0;
    RequestRedraw();
}

void BRControl::BringToFront()
{
    if (imp)
        imp->BringToFront();
}

void BRControl::Bind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge)
{
    // A binding has two halves: this control notes whom it follows, and the other one stores a
    // binder pointing back here. The binder belongs to the other control because its bounds
    // changes are what must move this one. Note that the binder names the other's edge first.
    bindings.AddBounder(details::BRBounder(nullptr, &other));
    other.AddBinding(details::BRBinder(*this, otherEdge, edge));
}

void BRControl::BindToOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge)
{
    if (!owningWindow)
        return;
    bindings.AddBounder(details::BRBounder(owningWindow, nullptr));
    owningWindow->AddBinding(details::BRBinder(*this, windowEdge, edge));
}

void BRControl::UnbindFromOwningWindow(BRBindingEdge edge, BRBindingEdge windowEdge)
{
    if (owningWindow)
        owningWindow->RemoveBinding(details::BRBinder(*this, windowEdge, edge));
}

void BRControl::Unbind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge)
{
    // Builds the same binder as Bind, with the edges in the same order, and takes it from the
    // control that stores it.
    other.RemoveBinding(details::BRBinder(*this, otherEdge, edge));
}

void BRControl::AddBinding(details::BRBinder const& binder)
{
    bindings.AddBinding(binder);
}

void BRControl::AddChild(BRControl* child)
{
    // A control listed among its own children would send GetMinimumSize into endless recursion.
    if (child != this)
        children.AddControl(child);
}

void BRControl::RemoveChild(BRControl* child)
{
    children.RemoveControl(child);
}

bool BRControl::ProcessKeyEvent(BRKeyEvent& event)
{
    // Remembers the outermost control, since c is null after the loop. Its window gets the key
    // only when no control on the way up handled it.
    BRControl* last = this;
    for (BRControl* c = this; c; c = c->container)
    {
        if (c->HandleKeyEvent(event))
            return true;
        last = c;
    }
    return last->owningWindow ? last->owningWindow->ProcessKeyEvent(event) : false;
}

bool BRControl::ProcessCommand(BRCommand const& command)
{
    // The innermost control is asked first and the first to return true ends the climb. Unlike
    // keys, a command is not handed to the window here; the caller learns from false that it is
    // still open.
    for (BRControl* c = this; c; c = c->container)
        if (c->HandleCommand(command))
            return true;
    return false;
}

bool BRControl::ProcessEnableMenuItems()
{
    for (BRControl* c = this; c; c = c->container)
        if (c->EnableMenuItems())
            return true;
    return false;
}

namespace
{

void Indent(std::ostream& line, unsigned long depth)
{
    for (unsigned long i = 0; i < depth; ++i)
        line << "  ";
}

void Emit(std::ofstream* out, std::string const& text)
{
    // A null stream means standard output.
    if (out)
        *out << text;
    else
        std::cout << text;
}

} // namespace

void BRControl::Dump(std::ofstream* out, unsigned long depth, unsigned char recurse) const
{
    std::ostringstream line;
    Indent(line, depth);
    BRRect const r = GetBounds();
    std::string text;
    GetText(text);
    line << "Control " << typeName << " ; Bounds (tlbr): " << r.top << ", " << r.left << ", " << r.bottom
         << ", " << r.right << " w = " << GetWidth() << ", h = " << GetHeight() << " ; Text = \"" << text
         << "\" ; Sig = " << signature.code << ", " << signature.id << "\n";
    Emit(out, line.str());
    if (recurse == 1)
        children.Dump(out, depth);
}

void BRControl::DumpIfBinding(BRControl const* control, std::ofstream* out, unsigned long depth) const
{
    if (bindings.AreYouBinding(control))
    {
        // The prefix ends without a newline and Dump is called with depth 0, so the control's
        // description continues on the same line. Recursion is off because the children are
        // searched separately below.
        std::ostringstream line;
        Indent(line, depth);
        line << "Binding : ";
        Emit(out, line.str());
        Dump(out, 0, 0);
    }
    children.DumpBindingsFor(control, out, depth);
}

BRPane::BRPane(BRRect const& bounds, BRWindow& window, unsigned char s) : BRControl(window, s)
{
    typeName = "pane";
    // Must come before SetupNativeControl, which would otherwise only fill own and create nothing
    // native. Within this constructor the call runs the BRPane version even for a derived class,
    // and that class then finds imp already set.
    CreateImplementation();
    SetupNativeControl(bounds, s);
}

void BRPane::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreatePaneControlImp(this);
}

void BRPane::SetAcceptsFocus(unsigned char const& accepts)
{
    // Kept in the field as well, so the choice is recorded even without a platform object.
    acceptsFocus = accepts;
    if (imp)
        imp->SetAcceptsFocus(accepts);
}

bool BRPane::HandleKeyEvent(BRKeyEvent& event)
{
    return details::DispatchKeyToHooks<BRPane, BRControl>(*this, event);
}

bool BRPane::HandleMouseEvent(BRMouseEvent& event)
{
    return details::DispatchMouseToHooks(*this, kMouseEventMessage, event);
}

} // namespace Brumm
