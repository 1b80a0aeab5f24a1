#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRPlacard.h"
#include "Brummock/framework/BRToolBar.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWindowImp.h"

namespace Brumm
{

namespace
{

long StatusBarHeight()
{
    return BRSingleton<BRMetrics>::GetInstance()->GetMetric(-9981, 25);
}

} // namespace

BRMainWindow::BRMainWindow()
{
    SetupData();
    Register();
}

BRMainWindow::BRMainWindow(BRCommander* commander, BRWindowType t, unsigned long a, BRRect const& b,
                           std::string const& ti)
    : BRWindow(commander, t, a, b, ti, nullptr)
{
    SetupData();
    Register();
}

BRMainWindow::BRMainWindow(BRCommander* commander, std::string const& guiFile, std::string const& name)
    : BRWindow(commander, guiFile, name, nullptr)
{
    SetupData();
    Register();
}

void BRMainWindow::SetupData()
{
    statusBar = nullptr;
    topDock = leftDock = bottomDock = rightDock = nullptr;
    mainPane = nullptr;
}

void BRMainWindow::Register()
{
    BRSingleton<BRWindowManager>::GetInstance()->AddWindow(this);
}

void BRMainWindow::Unregister()
{
    BRSingleton<BRWindowManager>::GetInstance()->RemoveWindow(static_cast<BRMainWindow const*>(this));
}

void BRMainWindow::Create()
{
    if (imp)
        imp->CreateNativeWindow(type, attributes, bounds, title, nullptr);
    Register();
    SetupStatusBar();
    SetupDocks();
    Setup();
}

void BRMainWindow::Closing()
{
    BRSingleton<BRApplication>::GetInstance()->Quit();
}

void BRMainWindow::HandleClose()
{
    // The registry's main-window list is left through the overridden Unregister.
    BRWindow::HandleClose();
}

void BRMainWindow::HandleDestroy()
{
    if (closingDown)
        return;
    closingDown = 1;
    if (imp)
        imp->closing = true;
    SendAMessage(kWindowClosingMessage, nullptr);
    if (!beingDestroyed)
        delete this;
}

void BRMainWindow::BecomeContainer(BRControl* control)
{
    if (control)
        control->SetContainer(mainPane);
}

void BRMainWindow::SetupStatusBar()
{
    BRRect const c = GetContentBounds();
    long const h = StatusBarHeight();
    BRRect const barBounds{static_cast<std::int32_t>(c.bottom - c.top - h), 0, c.bottom - c.top,
                           c.right - c.left};
    statusBar = new BRStatusBar(barBounds, *this, 0);
    statusBar->BindToOwningWindow(kBRBindRight, kBRBindRight);
    statusBar->BindToOwningWindow(kBRBindVerticalPosition, kBRBindBottom);
}

void BRMainWindow::SetupDocks()
{
    long const h = StatusBarHeight();
    std::int32_t const hc = static_cast<short>(GetContentHeight() - h);
    std::int32_t const wc = GetContentWidth();
    topDock = new BRTopToolBarDock(BRRect{0, 0, 0, wc}, *this);
    topDock->SetContainer(static_cast<BRWindow*>(this));
    leftDock = new BRLeftToolBarDock(BRRect{0, 0, hc, 0}, *this);
    leftDock->SetContainer(static_cast<BRWindow*>(this));
    bottomDock = new BRBottomToolBarDock(BRRect{hc, 0, hc, wc}, *this);
    bottomDock->SetContainer(static_cast<BRWindow*>(this));
    rightDock = new BRRightToolBarDock(BRRect{0, wc, hc, wc}, *this);
    rightDock->SetContainer(static_cast<BRWindow*>(this));
    mainPane = new BRPane(BRRect{0, 0, hc, wc}, *this, 0);
    mainPane->SetContainer(static_cast<BRWindow*>(this));

    topDock->BindToOwningWindow(kBRBindRight, kBRBindRight);
    leftDock->Bind(kBRBindTop, *topDock, kBRBindBottom);
    leftDock->Bind(kBRBindBottom, *bottomDock, kBRBindTop);
    bottomDock->Bind(kBRBindVerticalPosition, *statusBar, kBRBindTop);
    bottomDock->BindToOwningWindow(kBRBindRight, kBRBindRight);
    rightDock->Bind(kBRBindTop, *topDock, kBRBindBottom);
    rightDock->Bind(kBRBindBottom, *bottomDock, kBRBindTop);
    rightDock->BindToOwningWindow(kBRBindHorizontalPosition, kBRBindRight);
    mainPane->Bind(kBRBindTop, *topDock, kBRBindBottom);
    mainPane->Bind(kBRBindLeft, *leftDock, kBRBindRight);
    mainPane->Bind(kBRBindBottom, *bottomDock, kBRBindTop);
    mainPane->Bind(kBRBindRight, *rightDock, kBRBindLeft);
}

void BRMainWindow::SetupApplication() {}

void BRMainWindow::DockToolBar(BRToolBar* bar, BRDockLocation location)
{
    BRToolBarDock* dock = GetDock(location);
    if (bar && dock)
        dock->Dock(bar);
}

BRToolBarDock* BRMainWindow::GetDock(BRDockLocation location) const
{
    switch (location)
    {
    case kBRDockTop:
        return topDock;
    case kBRDockRight:
        return rightDock;
    case kBRDockBottom:
        return bottomDock;
    case kBRDockLeft:
        return leftDock;
    default:
        return nullptr;
    }
}

BRDialog::BRDialog() = default;

BRDialog::BRDialog(BRCommander* commander, BRWindow* o, std::string const& guiFile, std::string const& name)
    : BRWindow(commander, guiFile, name, nullptr), owner(o)
{
}

BRDialog::BRDialog(BRCommander* commander, BRWindow* o, unsigned long a, BRRect const& b,
                   std::string const& ti)
    : BRWindow(commander, kBRMovableModalWindow, a, b, ti, nullptr), owner(o)
{
}

BRDialog::BRDialog(BRCommander* commander, BRWindow* o, BRWindowType t, unsigned long a, BRRect const& b,
                   std::string const& ti)
    : BRWindow(commander, t, a, b, ti, nullptr), owner(o)
{
}

void BRDialog::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    delete imp;
    imp = factory->CreateDialogImp(this);
}

void BRDialog::Show()
{
    BRWindow::Show();
    ++inModalLoop;
    BRSingleton<BREventManager>::GetInstance()->RunModalLoopForDialog(*this);
    --inModalLoop;
    // Closed while its loop ran: nobody touches it after this.
    if (deletePending && inModalLoop == 0)
        delete this;
}

void BRDialog::Hide()
{
    BRWindow::Hide();
    BRSingleton<BREventManager>::GetInstance()->EndModalLoopForDialog(*this);
}

void BRDialog::HandleClose()
{
    if (closingDown || !CanClose())
        return;
    CloseNatively(true);
    DeleteWhenFree();
}

void BRDialog::HandleDestroy()
{
    if (closingDown)
        return;
    closingDown = 1;
    if (imp)
        imp->closing = true;
    SendAMessage(kWindowClosingMessage, nullptr);
    DeleteWhenFree();
}

void BRDialog::DeleteWhenFree()
{
    if (beingDestroyed)
        return;
    if (inModalLoop)
        deletePending = 1;
    else
        delete this;
}

} // namespace Brumm
