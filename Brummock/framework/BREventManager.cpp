/*
 * Forwards the main loop, modal loops and input queries to a platform implementation, which the
 * constructor requests from the factory. Without one the loop calls return at once and the queries
 * give 0 or a default point. The manager itself keeps the table of menu shortcuts and sets the top
 * of the command chain, which is held in gTopCommandChain, outside the object.
 */
#include "Brummock/framework/BREventManager.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <algorithm>

namespace Brumm
{

BREventManager::BREventManager() : imp(nullptr)
{
    CreateImplementation();
}

BREventManager::~BREventManager()
{
    delete imp;
    imp = nullptr;
}

void BREventManager::Run()
{
    if (imp)
        imp->Run();
}

void BREventManager::Quit()
{
    if (imp)
        imp->Quit();
}

void BREventManager::ProcessEvents()
{
    if (imp)
        imp->ProcessEvents();
}

// Does nothing, with or without a platform; ProcessEvents is the call that is forwarded.
void BREventManager::ProcessPendingEvents() {}

void BREventManager::RunModalLoopForDialog(BRDialog const& dialog)
{
    if (imp)
        imp->RunModalLoopForDialog(dialog);
}

void BREventManager::EndModalLoopForDialog(BRDialog const& dialog)
{
    if (imp)
        imp->EndModalLoopForDialog(dialog);
}

unsigned long BREventManager::GetCurrentModifierKeys()
{
    return imp ? imp->GetCurrentModifierKeys() : 0;
}

BRPoint BREventManager::GetGlobalMousePosition()
{
    return imp ? imp->GetGlobalMousePosition() : BRPoint();
}

void BREventManager::SetupCommandChain()
{
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    BRWindow* focused = imp ? imp->FindCommandChainTop() : nullptr;
    // The cast gives both branches a common pointer type, BRCommander. Going through the virtual
    // setter also keeps its null rule: if there is no candidate, the previous top stays.
    SetCommandChainTop(focused ? static_cast<BRCommander*>(focused) : application);
}

void BREventManager::SetCommandChainTop(BRCommander* commander)
{
    if (commander)
        gTopCommandChain = commander;
}

void BREventManager::AddMenuShortcut(BRKeyEvent const& key)
{
    menuShortcuts.push_back(key);
}

bool BREventManager::IsKeyAMenuShortcut(BRKeyEvent const& key)
{
    // A linear search that stops at the first match, so duplicates in the table do not change the
    // answer. A key-up matches a shortcut stored as key-down.
    return std::any_of(menuShortcuts.begin(), menuShortcuts.end(),
                       [&](BRKeyEvent const& stored) { return stored.IsSameKeyCombination(key); });
}

void BREventManager::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateEventManagerImp();
}

bool BREventManager::VerifyCommandChain()
{
    // Checks only that a top is set, not that it is still the right one; SetupCommandChain chooses
    // it anew.
    if (gTopCommandChain)
        return true;
    BRPrintDebugMessage("Command chain has failed.", "");
    return false;
}

} // namespace Brumm
