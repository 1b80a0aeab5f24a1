#include "Brummock/framework/BRMenuManager.h"

#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRMenuImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <algorithm>

namespace Brumm
{

BRMenuManager::BRMenuManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMenuManagerImp(this);
}

BRMenuManager::~BRMenuManager()
{
    delete imp;
    imp = nullptr;
}

void BRMenuManager::AddMenu(BRMenu* menu)
{
    if (menu)
        menus.push_back(menu);
}

void BRMenuManager::RemoveMenu(BRMenu const* menu)
{
    if (menu)
        std::erase(menus, menu);
}

void BRMenuManager::HandleCommand(unsigned long id)
{
    BRSingleton<BREventManager>::GetInstance()->SetupCommandChain();
    // A command may create or destroy menus: walk a copy and skip the ones that went meanwhile.
    std::vector<BRMenu*> const live = menus;
    for (BRMenu* menu : live)
        if (std::find(menus.begin(), menus.end(), menu) != menus.end() && menu->FireCommand(id))
            return;
}

bool BRMenuManager::GetCommandFromID(unsigned long id, BRCommand& out)
{
    for (BRMenu* menu : menus)
    {
        BRCommand const found = menu->FindCommandFromID(id, 0);
        if (found.AreYouValid())
        {
            out = found;
            return true;
        }
    }
    return false;
}

void BRMenuManager::EnableMenuItemsForCommand(BRCommand const& command)
{
    for (BRMenu* menu : menus)
        menu->EnableMenuItem(command, 1);
}

void BRMenuManager::DisableMenuItemsForCommand(BRCommand const& command)
{
    for (BRMenu* menu : menus)
        menu->DisableMenuItem(command, 1);
}

void BRMenuManager::ProcessEnableMenuItems(BRMenu* menu)
{
    BRSingleton<BREventManager>::GetInstance()->SetupCommandChain();
    if (menu && !menu->IsContextual() && menu->GetImplementation())
    {
        std::vector<BRMenuItem> const& items = menu->GetMenuItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].GetSubmenu())
                menu->GetImplementation()->DisableMenuItem(static_cast<unsigned long>(i + 1));
    }
    if (gTopCommandChain)
        gTopCommandChain->EnableMenuItems();
    EnableWindowMenuItems();
    BRSingleton<BRUndoManager>::GetInstance()->EnableMenuItems();
}

void BRMenuManager::GetStandardEditMenuItems(std::vector<BRMenuItem>& out)
{
    struct Entry
    {
        char const* text;
        BRCommand const* command;
        BRKeyCode key;
    };
    Entry const entries[] = {{"Undo", &kUndoCommand, 65597},   {nullptr, nullptr, 0},
                             {"Cut", &kCutCommand, 65595},     {"Copy", &kCopyCommand, 65574},
                             {"Paste", &kPasteCommand, 65593}, {"Delete", &kDeleteCommand, 0}};
    for (Entry const& e : entries)
    {
        BRMenuItem item;
        if (!e.text)
            item.SetSeparator(true);
        else
        {
            item.SetText(e.text);
            item.SetCommand(*e.command);
            item.SetShortcut(e.key, 0);
        }
        out.push_back(item);
    }
}

std::shared_ptr<BRWindowMenu> BRMenuManager::GetWindowMenu()
{
    if (!windowMenu)
    {
        windowMenu = std::make_shared<BRWindowMenu>();
        windowMenu->SetTitle("Window");
    }
    return windowMenu;
}

void BRMenuManager::AddWindowToWindowMenu(BRWindow* window)
{
    if (windowMenu)
        windowMenu->AddWindowToWindowMenu(window);
}

void BRMenuManager::RemoveWindowFromWindowMenu(BRWindow* window)
{
    if (windowMenu)
        windowMenu->RemoveWindowFromWindowMenu(window);
}

void BRMenuManager::EnableWindowMenuItems()
{
    if (windowMenu)
        windowMenu->EnableAllMenuItems(0);
}

std::shared_ptr<BRMenuBar> BRMenuManager::GetMenuBar(BRWindow& window)
{
    return imp ? imp->GetMenuBar(window) : nullptr;
}

void BRMenuManager::SetMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& bar)
{
    if (imp)
        imp->SetMenuBar(window, bar);
}

std::shared_ptr<BRMenuBar> BRMenuManager::PrivateGetWindowMenuBar(BRWindow& window)
{
    return window.PrivateGetMenuBar();
}

void BRMenuManager::PrivateSetWindowMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& bar)
{
    window.PrivateSetMenuBar(bar);
}

} // namespace Brumm
