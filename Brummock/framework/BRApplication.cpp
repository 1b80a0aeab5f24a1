/*
 * Runs a program from start-up to the end of its event loop and acts as the top of the command
 * chain. StartMeUp calls the overridable steps in a fixed order and then enters the event
 * manager's loop, which Quit asks to end. The managers are reached through their singletons, while
 * the platform side sits behind imp, which stays null when no platform factory exists.
 */
#include "Brummock/framework/BRApplication.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

BRApplication::BRApplication() : imp(nullptr), workspace(false)
{
    // A subclass part is not yet constructed at this point, so a virtual call made through this
    // pointer now would reach this class's versions.
    BRSingleton<BREventManager>::GetInstance()->SetCommandChainTop(this);
    name = "Brummock";
}

BRApplication::~BRApplication()
{
    // Start-up may have stopped before imp was made; deleting null does nothing.
    delete imp;
    imp = nullptr;
}

void BRApplication::HandleCommand(BRCommand const& command)
{
    if (command.IsThisYou(kUndoCommand.GetSignature()))
        BRSingleton<BRUndoManager>::GetInstance()->Undo();
    else if (command.IsThisYou(kRedoCommand.GetSignature()))
        BRSingleton<BRUndoManager>::GetInstance()->Redo();
    else if (command.IsThisYou(kToggleFloatingWindowsCommand.GetSignature()))
        BRSingleton<BRWindowManager>::GetInstance()->ToggleFloatingWindows();
    else
        BRCommander::HandleCommand(command);
}

void BRApplication::EnableMenuItems()
{
    BRMenuManager* menus = BRSingleton<BRMenuManager>::GetInstance();
    menus->EnableMenuItemsForCommand(kAboutCommand);
    menus->EnableMenuItemsForCommand(kPreferencesCommand);
    menus->EnableMenuItemsForCommand(kQuitCommand);
    if (BRSingleton<BRWindowManager>::GetInstance()->GetNumFloatingWindows() != 0)
        menus->EnableMenuItemsForCommand(kToggleFloatingWindowsCommand);
    BRCommander::EnableMenuItems();
}

void BRApplication::SetApplicationName(std::string const& newName)
{
    name = newName;
}

std::string BRApplication::GetApplicationName()
{
    return name;
}

std::string BRApplication::GetApplicationNameForDisplay()
{
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // Pairs are taken from the left, so "My__App_Two" shows as "My_App Two" and "a___b" as "a_
        // b". The bounds test lets a trailing underscore become a blank.
        if (name[i] != '_')
            shown += name[i];
        else if (i + 1 < name.size() && name[i + 1] == '_')
        {
            shown += '_';
            ++i;
        }
        else
            shown += ' ';
    }
    return shown;
}

bool BRApplication::ShouldStart()
{
    return true;
}

void BRApplication::OpenExternallyProvidedFiles(std::vector<BRFile>&) {}

bool BRApplication::Quit()
{
    if (!ShouldQuit())
        return false;
    BRSingleton<BREventManager>::GetInstance()->Quit();
    return true;
}

bool BRApplication::ShouldQuit()
{
    return true;
}

void BRApplication::InitFramework()
{
    BRSingleton<BRWindowManager>::GetInstance();
    BRSingleton<BREventManager>::GetInstance();
}

bool BRApplication::InitApplication(std::vector<std::string>&)
{
    return true;
}

void BRApplication::CreateImplementation()
{
    // A second call keeps the first object, which would otherwise leak.
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateApplicationImp(this);
    // Runs after imp is assigned, so GetImplementation already returns the object during its own
    // set-up.
    if (imp)
        imp->InitImplementation();
}

void BRApplication::ImplementationCreated() {}

void BRApplication::StartMeUp(std::vector<std::string>& args)
{
    if (!ShouldStart())
        return;
    InitFramework();
    CreateImplementation();
    // Called even when no implementation could be made, so an override must check
    // GetImplementation for null.
    ImplementationCreated();
    if (!InitApplication(args))
        return;
    BRSingleton<BREventManager>::GetInstance()->Run();
}

BRMainWindow* BRApplication::GetMainWindow()
{
    return BRSingleton<BRWindowManager>::GetInstance()->GetBaseMainWindow();
}

bool BRApplication::DoYouHaveAMainWindow()
{
    return GetMainWindow() != nullptr;
}

void BRApplication::InitThreadCommunicator()
{
    threadCommunicator.Initialise();
}

} // namespace Brumm
