#include "Brummock/framework/BRControl.h"

#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRControl::BRControl() = default;

BRControl::BRControl(BRWindow& window, unsigned char s) : owningWindow(&window), small(s) {}

BRControl::~BRControl()
{
    SendAMessage(kDestroyedMessage, nullptr);
    delete imp;
    imp = nullptr;
}

void BRControl::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateBaseControlImp(this);
}

BRNativeHandle BRControl::GetNativeControl() const
{
    return imp ? imp->GetNativeControl() : nullptr;
}

void BRControl::GetBounds(BRRect& bounds) const
{
    if (imp)
        imp->GetBounds(bounds);
    else
        bounds = ownBounds;
}

BRRect BRControl::GetBounds() const
{
    BRRect r;
    GetBounds(r);
    return r;
}

void BRControl::SetBounds(BRRect const& bounds)
{
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    BRRect const before = GetBounds();
    if (imp)
        imp->SetBounds(bounds);
    else
        ownBounds = bounds;
    bindings.DoBindingsFromRects(before, bounds);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

long BRControl::GetWidth() const
{
    BRRect const r = GetBounds();
    return imp ? imp->GetWidth() : long(r.right) - r.left;
}

long BRControl::GetHeight() const
{
    BRRect const r = GetBounds();
    return imp ? imp->GetHeight() : long(r.bottom) - r.top;
}

void BRControl::SetWidth(long width)
{
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    long const before = GetWidth();
    if (imp)
        imp->SetWidth(width);
    else
        ownBounds.right = static_cast<std::int32_t>(ownBounds.left + width);
    if (!bindingFlag)
        widthDeficit = 0;
    if (width != before)
        bindings.ApplyRightBindings(width - before);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

void BRControl::SetHeight(long height)
{
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    long const before = GetHeight();
    if (imp)
        imp->SetHeight(height);
    else
        ownBounds.bottom = static_cast<std::int32_t>(ownBounds.top + height);
    if (!bindingFlag)
        heightDeficit = 0;
    if (height != before)
        bindings.ApplyBottomBindings(height - before);
    SendAMessage(kBoundsChangedMessage, nullptr);
}

void BRControl::Resize(long width, long height)
{
    SendAMessage(kBoundsWillChangeMessage, nullptr);
    long const beforeWidth = GetWidth();
    long const beforeHeight = GetHeight();
    if (imp)
        imp->Resize(width, height);
    else
    {
        ownBounds.right = static_cast<std::int32_t>(ownBounds.left + width);
        ownBounds.bottom = static_cast<std::int32_t>(ownBounds.top + height);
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
        ownBounds = BRRect{ownBounds.top + std::int32_t(dy), ownBounds.left + std::int32_t(dx),
                           ownBounds.bottom + std::int32_t(dy), ownBounds.right + std::int32_t(dx)};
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
        imp->MoveTo(x, y);
    else
    {
        long const w = long(ownBounds.right) - ownBounds.left, h = long(ownBounds.bottom) - ownBounds.top;
        ownBounds = BRRect{std::int32_t(y), std::int32_t(x), std::int32_t(y + h), std::int32_t(x + w)};
    }
}

void BRControl::Bind(BRBindingEdge edge, BRControl& other, BRBindingEdge otherEdge)
{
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
    other.RemoveBinding(details::BRBinder(*this, otherEdge, edge));
}

void BRControl::AddBinding(details::BRBinder const& binder)
{
    bindings.AddBinding(binder);
}

bool BRControl::HandleKeyEvent(BRKeyEvent& event)
{
    SendAMessage(event.kind == kBRKeyUp ? kKeyUpMessage : kKeyMessage, &event);
    return event.handled != 0;
}

BRPane::BRPane(BRRect const& bounds, BRWindow& window, unsigned char s) : BRControl(window, s)
{
    typeName = "pane";
    CreateImplementation();
    details::BRControlParams params;
    params.bounds = bounds;
    params.visible = 1;
    params.secondFlag = 1;
    params.small = s;
    if (imp)
        imp->SetupNativeControl(window, params);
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
    acceptsFocus = accepts;
    if (imp)
        imp->SetAcceptsFocus(accepts);
}

bool BRPane::HandleKeyEvent(BRKeyEvent& event)
{
    if (BRControl::HandleKeyEvent(event))
        return true;
    if (event.kind == kBRKeyDown)
        return KeyDown(event);
    if (event.kind == kBRKeyUp)
        return KeyUp(event);
    return false;
}

bool BRPane::HandleMouseEvent(BRMouseEvent& event)
{
    SendAMessage(kMouseEventMessage, &event);
    if (event.handled)
        return true;
    switch (event.kind)
    {
    case kBRMouseDown:
        MouseDown(event);
        break;
    case kBRMouseUp:
        MouseUp(event);
        break;
    case kBRMouseMoved:
        MouseMoved(event);
        break;
    case kBRMouseWheel:
        MouseWheelMoved(event);
        break;
    case kBRMouseDoubleClick:
        MouseDoubleClicked(event);
        break;
    default:
        break;
    }
    return event.handled != 0;
}

} // namespace Brumm
