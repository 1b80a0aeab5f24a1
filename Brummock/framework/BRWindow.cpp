#include "Brummock/framework/BRWindow.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWindowImp.h"

namespace Brumm
{

BRWindow::BRWindow(BRCommander* commander, BRWindowType t, unsigned long a, BRRect const& b,
                   std::string const& ti, BRWindow* p)
    : BRCommander(commander), bindings(std::make_unique<details::BRBindingManager>()), type(t), attributes(a),
      bounds(b), title(ti), parent(p)
{
    CreateImplementation();
}

BRWindow::~BRWindow()
{
    beingDestroyed = 1;
    for (BRControl* control : bindings->BoundControls())
        control->GetBindingManager().ForgetWindow(this);
    BRSingleton<BRWindowManager>::GetInstance()->RemoveWindow(static_cast<BRWindow const*>(this));
    delete imp;
    imp = nullptr;
}

void BRWindow::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateWindowImp(this);
}

void BRWindow::Register()
{
    BRSingleton<BRWindowManager>::GetInstance()->AddWindow(this);
}

void BRWindow::Unregister()
{
    BRSingleton<BRWindowManager>::GetInstance()->RemoveWindow(static_cast<BRWindow const*>(this));
}

void BRWindow::Create()
{
    if (imp)
        imp->CreateNativeWindow(type, attributes, bounds, title, parent);
    Register();
    Setup();
    SendAMessage(kWindowCreatedMessage, nullptr);
}

void BRWindow::HandleClose()
{
    if (!CanClose())
        return;
    if (imp)
        imp->closing = true;
    Closing();
    SendAMessage(kWindowClosingMessage, nullptr);
    Unregister();
    if (imp)
        imp->DestroyNativeWindow();
    if (!beingDestroyed)
        delete this;
}

void BRWindow::HandleCommand(BRCommand const& command)
{
    if (command.IsThisYou(kCloseWindowCommand.GetSignature()))
    {
        HandleClose();
        return;
    }
    BRCommander::HandleCommand(command);
}

void BRWindow::Activated()
{
    BRSingleton<BREventManager>::GetInstance()->SetupCommandChain();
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

void BRWindow::GetStructureBounds(BRRect& frame) const
{
    if (imp)
        imp->GetStructureBounds(frame);
    else
        frame = bounds;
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
    bindings->RemoveBindingsForControl(control);
}

void BRWindow::Resizing(short top, short left, short bottom, short right)
{
    bindings->ApplyTopBindings(top);
    bindings->ApplyBottomBindings(-top);
    bindings->ApplyLeftBindings(left);
    bindings->ApplyRightBindings(-left);
    bindings->ApplyBottomBindings(bottom);
    bindings->ApplyRightBindings(right);
}

BRMainWindow::BRMainWindow(BRCommander* commander, BRWindowType t, unsigned long a, BRRect const& b,
                           std::string const& ti)
    : BRWindow(commander, t, a, b, ti, nullptr)
{
}

void BRMainWindow::Register()
{
    BRSingleton<BRWindowManager>::GetInstance()->AddWindow(this);
}

void BRMainWindow::Unregister()
{
    BRSingleton<BRWindowManager>::GetInstance()->RemoveWindow(static_cast<BRMainWindow const*>(this));
}

} // namespace Brumm
