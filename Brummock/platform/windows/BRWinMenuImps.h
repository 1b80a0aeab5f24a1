#pragma once

#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/details/BRMenuImps.h"

#include <windows.h>

#include <memory>
#include <string>

namespace Brumm::details
{

// Finds a window's menu bar and hangs a bar on a window so that its content keeps its size.
class BRWinMenuManagerImp : public BRMenuManagerImp
{
public:
    BRWinMenuManagerImp() = default;
    explicit BRWinMenuManagerImp(BRMenuManager* manager) : BRMenuManagerImp(manager) {}

    std::shared_ptr<BRMenuBar> GetMenuBar(BRWindow& window) override;
    void SetMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& menuBar) override;
    // Before a native menu shows: the framework menu announces itself and the command chain enables
    // its items.
    static void PrepareMenu(HMENU menu);
};

class BRWinMenuBarImp : public BRMenuBarImp
{
public:
    BRWinMenuBarImp() = default;
    explicit BRWinMenuBarImp(BRMenuBar* bar) : BRMenuBarImp(bar) {}
    ~BRWinMenuBarImp() override;

    void SetupNativeMenuBar() override { CreateNativeMenuBar(); }
    bool AppendAMenu(BRMenu& menu) override;
    bool InsertAMenu(BRMenu&, long) override { return false; }
    bool RemoveAMenu(BRMenu& menu) override;
    bool AddHelpMenu() override;
    BRMenu* GetHelpMenu() override;
    bool AddAboutMenuItem(std::string const& text) override;
    bool AddPreferencesMenuItem(BRMenu& menu) override;
    BRNativeHandle GetNativeMenuBar() override { return bar; }
    void CreateNativeMenuBar() override;
    virtual void MenuBarChanged() {}

private:
    // Left to the window, which destroys its menu with itself.
    HMENU bar = nullptr;
};

// A native pop-up menu whose items carry the framework items' ids as their commands.
class BRWinMenuImp : public BRMenuImp
{
public:
    BRWinMenuImp() = default;
    explicit BRWinMenuImp(BRMenu* menu) : BRMenuImp(menu) {}
    ~BRWinMenuImp() override;

    void SetupNativeMenu() override { CreateNativeMenu(); }
    void Enable() override {}
    void Disable() override {}
    void DimMenuItems() override {}
    void SetTitle(std::string const&) override {}
    BRNativeHandle GetNativeMenu() override { return menu; }
    bool AppendAMenuItem(BRMenuItem& item) override;
    bool InsertAMenuItem(BRMenuItem& item, unsigned long index) override;
    bool DeleteAMenuItem(long index) override;
    void DeleteAllMenuItems() override;
    bool AppendMenuItems(std::vector<BRMenuItem> const&) override { return false; }
    bool InsertMenuItems(std::vector<BRMenuItem> const&, long) override { return false; }
    bool AddSubMenu(BRMenuItem const& item, long index) override;
    void EnableMenuItem(unsigned long index) override;
    void DisableMenuItem(unsigned long index) override;
    void CheckMenuItem(unsigned long index) override;
    void UncheckMenuItem(unsigned long index) override;
    void SetMenuItemText(unsigned long index, std::string const& text) override;
    bool GetPlatformKeyForShortcut(std::string&) override { return false; }
    unsigned long Show(BRPoint const&) override { return 0; }
    void CreateNativeMenu() override;

    void MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item);
    void DrawOwnerDrawnItem(DRAWITEMSTRUCT& item);
    virtual void PrepareForDisplay();
    bool ConfigureItem(BRMenuItem& item, unsigned long index);
    static void GetShortcutText(BRMenuItem const& item, std::string& text);
    static std::string GetKeyName(BRKeyCode code);

protected:
    HMENU menu = nullptr;
};

// Shown at a point; the chosen item's id is returned to the caller, which acts on it.
class BRWinContextualMenuImp : public BRWinMenuImp
{
public:
    BRWinContextualMenuImp() = default;
    explicit BRWinContextualMenuImp(BRMenu* menu) : BRWinMenuImp(menu) {}

    unsigned long Show(BRPoint const& screenPosition) override;
};

// Deletes a GDI object held in a shared holder.
template <typename T> struct BRWGDIObjectDeleter
{
    void operator()(T* handle) const
    {
        if (handle && *handle)
            DeleteObject(*handle);
        delete handle;
    }
};

// An item's native image, shared by the item's copies and deleted with the last.
class BRWinMenuItemPlatformData : public BRMenuItemPlatformData
{
public:
    BRWinMenuItemPlatformData() = default;
    BRWinMenuItemPlatformData(BRWinMenuItemPlatformData const& other) = default;
    BRWinMenuItemPlatformData& operator=(BRWinMenuItemPlatformData const& other)
    {
        if (this != &other)
            bitmap = other.bitmap;
        return *this;
    }

    std::shared_ptr<HBITMAP> bitmap;
};

// The process's one accelerator table; it only grows, and a shortcut given again re-targets its entry.
class BRWinAcceleratorTable : public BRObject
{
public:
    static BRWinAcceleratorTable* Instance();
    ~BRWinAcceleratorTable() override;

    void AddShortcut(BRMenuItem const& item);
    HACCEL GetHandle() const { return table; }

private:
    BRWinAcceleratorTable() = default;

    HACCEL table = nullptr;
};

} // namespace Brumm::details
