#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <memory>
#include <string>
#include <vector>

namespace Brumm
{

class BRMenu;
class BRMenuBar;
class BRMenuItem;
class BRMenuManager;
class BRWindow;

namespace details
{

class BRMenuManagerImp : public BRMessenger, public BRImpBinding<BRMenuManager>
{
public:
    BRMenuManagerImp() = default;
    explicit BRMenuManagerImp(BRMenuManager* manager) : BRImpBinding(manager) {}
    ~BRMenuManagerImp() override;

    virtual std::shared_ptr<BRMenuBar> GetMenuBar(BRWindow& window) = 0;
    virtual void SetMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& menuBar) = 0;
};

class BRMenuBarImp : public BRObject, public BRImpBinding<BRMenuBar>
{
public:
    BRMenuBarImp() = default;
    explicit BRMenuBarImp(BRMenuBar* bar) : BRImpBinding(bar) {}
    ~BRMenuBarImp() override;

    virtual void SetupNativeMenuBar();
    virtual bool AppendAMenu(BRMenu& menu) = 0;
    virtual bool InsertAMenu(BRMenu& menu, long index) = 0;
    virtual bool RemoveAMenu(BRMenu& menu) = 0;
    // Creates the help menu once; true when it exists afterwards.
    virtual bool AddHelpMenu() = 0;
    virtual BRMenu* GetHelpMenu() = 0;
    virtual bool AddAboutMenuItem(std::string const& text) = 0;
    virtual bool AddPreferencesMenuItem(BRMenu& menu) = 0;
    virtual BRNativeHandle GetNativeMenuBar() = 0;
    virtual void CreateNativeMenuBar() = 0;

protected:
    // Null until AddHelpMenu; the concrete implementation that made it deletes it.
    BRMenu* helpMenu = nullptr;
};

// Also the interface of contextual menus. Item positions count from 1.
class BRMenuImp : public BRObject, public BRImpBinding<BRMenu>
{
public:
    BRMenuImp() = default;
    explicit BRMenuImp(BRMenu* menu) : BRImpBinding(menu) {}
    ~BRMenuImp() override;

    virtual void SetupNativeMenu();
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual void DimMenuItems() = 0;
    virtual void SetTitle(std::string const& title) = 0;
    virtual BRNativeHandle GetNativeMenu() = 0;
    virtual bool AppendAMenuItem(BRMenuItem& item) = 0;
    virtual bool InsertAMenuItem(BRMenuItem& item, unsigned long index) = 0;
    virtual bool DeleteAMenuItem(long index) = 0;
    virtual void DeleteAllMenuItems() = 0;
    virtual bool AppendMenuItems(std::vector<BRMenuItem> const& items) = 0;
    virtual bool InsertMenuItems(std::vector<BRMenuItem> const& items, long index) = 0;
    virtual bool AddSubMenu(BRMenuItem const& item, long index) = 0;
    virtual void EnableMenuItem(unsigned long index) = 0;
    virtual void DisableMenuItem(unsigned long index) = 0;
    virtual void CheckMenuItem(unsigned long index) = 0;
    virtual void UncheckMenuItem(unsigned long index) = 0;
    virtual void SetMenuItemText(unsigned long index, std::string const& text) = 0;
    virtual bool GetPlatformKeyForShortcut(std::string& text) = 0;
    // Contextual menus: the chosen item's command id, 0 when nothing was chosen.
    virtual unsigned long Show(BRPoint const& screenPosition);
    virtual BRMenu* GetAbstraction() const;
    virtual void CreateNativeMenu() = 0;
};

} // namespace details
} // namespace Brumm
