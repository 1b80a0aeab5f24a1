#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

#include <memory>
#include <vector>

namespace Brumm
{

class BRCommand;
class BRMenu;
class BRMenuBar;
class BRMenuItem;
class BRWindow;
class BRWindowMenu;

namespace details
{
class BRMenuManagerImp;
}

// Knows every live menu, turns a chosen item id into a command for the command chain, runs the
// enabling pass before a menu shows and owns the Window menu. Main thread only.
class BRMenuManager : public BRMessenger, public BRSingleton<BRMenuManager>
{
public:
    BRMenuManager();
    BRMenuManager(BRMenuManager const&) = delete;
    BRMenuManager& operator=(BRMenuManager const&) = delete;
    ~BRMenuManager() override;

    // Null is ignored; duplicates are kept.
    virtual void AddMenu(BRMenu* menu);
    // Every occurrence.
    virtual void RemoveMenu(BRMenu const* menu);
    // The platform calls it when the user chose an item; the first menu that owns the id fires it.
    virtual void HandleCommand(unsigned long id);
    virtual bool GetCommandFromID(unsigned long id, BRCommand& out);
    virtual void EnableMenuItemsForCommand(BRCommand const& command);
    virtual void DisableMenuItemsForCommand(BRCommand const& command);
    // The enabling pass for the menu about to open (null for none).
    virtual void ProcessEnableMenuItems(BRMenu* menu);
    virtual void GetStandardEditMenuItems(std::vector<BRMenuItem>& out);

    // Made, titled "Window", on first use.
    std::shared_ptr<BRWindowMenu> GetWindowMenu();
    void AddWindowToWindowMenu(BRWindow* window);
    void RemoveWindowFromWindowMenu(BRWindow* window);
    void EnableWindowMenuItems();

    std::shared_ptr<BRMenuBar> GetMenuBar(BRWindow& window);
    void SetMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& bar);
    std::shared_ptr<BRMenuBar> PrivateGetWindowMenuBar(BRWindow& window);
    void PrivateSetWindowMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& bar);

    std::vector<BRMenu*> const& GetMenus() const { return menus; }
    details::BRMenuManagerImp* GetImplementation() const { return imp; }

private:
    details::BRMenuManagerImp* imp;
    // Not owned, in creation order.
    std::vector<BRMenu*> menus;
    std::shared_ptr<BRWindowMenu> windowMenu;
};

} // namespace Brumm
