#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Brumm
{

class BRBitmap;
class BRMenu;
class BRWindow;

namespace details
{
class BRMenuBarImp;
class BRMenuImp;
// What a platform layer keeps with an item; shared by the item's copies.
class BRMenuItemPlatformData
{
public:
    virtual ~BRMenuItemPlatformData();
};
} // namespace details

// An entry of a menu, copied into the menus that show it. Copies answer to the same id.
class BRMenuItem : public BRObject
{
public:
    // 1 shift, 2 option, 4 control, 8 no command key; 0 is the command key alone.
    using ShortcutModifiers = std::uint32_t;
    static constexpr ShortcutModifiers kShortcutShift = 1;
    static constexpr ShortcutModifiers kShortcutOption = 2;
    static constexpr ShortcutModifiers kShortcutControl = 4;
    static constexpr ShortcutModifiers kShortcutNoCommandKey = 8;

    // Ids start here and stay within the 16 bits a native menu command carries. An id is handed out
    // again only once no item carries it any more; while every id is taken a new item gets 0.
    static constexpr std::uint32_t kFirstMenuItemID = 10001;
    static constexpr std::uint32_t kLastMenuItemID = 0xFFFF;
    // The next id to try. Main thread only.
    static std::uint32_t runningMenuItemID;
    // How many ids items hold at present.
    static unsigned long CountIDsInUse();

    BRMenuItem();
    BRMenuItem(std::string const& text, BRCommand const& command);
    BRMenuItem(BRMenuItem const& other);
    ~BRMenuItem() override;

    using BRObject::operator=;
    BRMenuItem& operator=(BRMenuItem const& other);

    // Every field to its initial value, with a new id.
    void Reset();

    void SetText(std::string const& newText) { text = newText; }
    void GetText(std::string& out) const { out = text; }
    std::string const& GetText() const { return text; }
    void SetShortcut(BRKeyCode const& key, ShortcutModifiers modifiers);
    void GetShortcut(BRKeyCode& key, ShortcutModifiers& modifiers) const;
    void SetCommand(BRCommand const& newCommand) { command = newCommand; }
    BRCommand const& GetCommand() const { return command; }
    void SetSubmenu(std::shared_ptr<BRMenu> menu) { submenu = std::move(menu); }
    std::shared_ptr<BRMenu> const& GetSubmenu() const { return submenu; }
    void SetEnabled(bool on) { enabled = on ? 1 : 0; }
    bool IsEnabled() const { return enabled != 0; }
    void SetSeparator(bool on) { separator = on ? 1 : 0; }
    bool IsSeparator() const { return separator != 0; }
    void SetChecked(bool on) { checked = on ? 1 : 0; }
    bool IsChecked() const { return checked != 0; }
    std::uint32_t GetID() const { return id; }
    std::shared_ptr<details::BRMenuItemPlatformData> const& GetPlatformData() const { return platformData; }
    void SetPlatformData(std::shared_ptr<details::BRMenuItemPlatformData> data)
    {
        platformData = std::move(data);
    }
    // Keeps a read-only copy of its own.
    void SetImage(BRBitmap& image);
    // A failed load leaves the item as it was.
    virtual void SetImage(std::string const& group, std::string const& name);
    // Null when the item has none.
    BRBitmap const* GetImage() const { return image.get(); }

    // The item's command has the same signature.
    bool IsThisYou(BRCommand const& other) const { return command.IsThisYou(other.GetSignature()); }
    bool IsThisYouID(unsigned long other) const { return id == other; }

    virtual void Select() {}
    virtual bool AppendToMenu(BRMenu& menu);
    virtual bool InsertInMenu(BRMenu& menu, long index);
    virtual bool RemoveFromMenu(BRMenu& menu);

    void Dump() const;

private:
    void Init();
    void TakeNewID();
    void ReleaseID();
    void HoldID(std::uint32_t held);

    std::shared_ptr<BRMenu> submenu;
    BRCommand command;
    std::string text;
    BRKeyCode shortcutKey = 0;
    ShortcutModifiers shortcutModifiers = 0;
    std::uint8_t enabled = 1;
    std::uint8_t separator = 0;
    std::uint8_t checked = 0;
    std::uint32_t id = 0;
    std::unique_ptr<BRBitmap> image;
    std::shared_ptr<details::BRMenuItemPlatformData> platformData;
};

// A menu of items in display order (positions count from 1). Registered with the menu manager for
// its whole life. Without a platform the menu keeps its items alone. Main thread only.
class BRMenu : public BRMessenger
{
public:
    static constexpr unsigned long kMenuPreparingMessage = 43;
    static constexpr unsigned long kMenuDestroyedMessage = 44;

    BRMenu();
    // The signature is not kept.
    explicit BRMenu(BRSignature const& signature);
    BRMenu(BRMenu const&) = delete;
    BRMenu& operator=(BRMenu const&) = delete;
    ~BRMenu() override;

    bool AppendAMenuItem(BRMenuItem& item);
    // Stops at the first refusal; false for an empty list.
    bool AppendMenuItems(std::vector<BRMenuItem>& list);
    bool AppendASeparator();
    // After position index: 0 puts it first, the count or more last.
    bool InsertAMenuItem(BRMenuItem& item, unsigned long index);
    bool InsertMenuItems(std::vector<BRMenuItem> const& list, long index);
    bool DeleteAMenuItem(long index);
    bool DeleteAMenuItem(BRCommand const& command);
    void DeleteAllMenuItems();

    unsigned long CountMenuItems() const { return static_cast<unsigned long>(items.size()); }
    bool CopyMenuItem(unsigned long id, BRMenuItem& out) const;
    std::vector<BRMenuItem> const& GetMenuItems() const { return items; }

    // First match wins; 0 (or an invalid command) means none.
    unsigned long FindIndexFromID(unsigned long id) const;
    unsigned long FindIndexFromCommand(BRCommand const& command) const;
    unsigned long FindIDFromIndex(unsigned long const& index) const;
    BRCommand FindCommandFromIndex(unsigned long const& index) const;
    unsigned long FindIDFromCommand(BRCommand const& command, unsigned char recursive) const;
    BRCommand FindCommandFromID(unsigned long id, unsigned char recursive) const;

    void EnableMenuItem(unsigned long id, unsigned char recursive);
    void EnableMenuItem(BRCommand const& command, unsigned char recursive);
    void DisableMenuItem(unsigned long id, unsigned char recursive);
    void DisableMenuItem(BRCommand const& command, unsigned char recursive);
    void CheckMenuItem(unsigned long id, unsigned char recursive);
    void CheckMenuItem(BRCommand const& command, unsigned char recursive);
    void UncheckMenuItem(unsigned long id, unsigned char recursive);
    void UncheckMenuItem(BRCommand const& command, unsigned char recursive);
    bool IsMenuItemChecked(unsigned long id, unsigned char recursive) const;
    bool IsMenuItemChecked(BRCommand const& command, unsigned char recursive) const;
    void SetMenuItemText(unsigned long id, std::string const& text, unsigned char recursive);
    void SetMenuItemText(BRCommand const& command, std::string const& text, unsigned char recursive);
    void EnableAllMenuItems(unsigned char recursive);
    void DisableAllMenuItems(unsigned char recursive);
    void Enable();
    void Disable();
    void DimMenuItems();

    void SetTitle(std::string const& newTitle);
    std::string const& GetTitle() const { return title; }
    bool IsContextual() const { return contextual != 0; }
    void SetContextual(unsigned char flag) { contextual = flag; }

    // Message 43; the platform calls it when the menu is about to show.
    virtual void PrepareMenu();
    // Sends the item's command, when valid, to the top of the command chain; true for any item found.
    virtual bool FireCommand(unsigned long id);
    virtual void SetEventShortcut(BRMenuItem const& item);
    // Shift and option as in the shortcut, command unless the shortcut excludes it; the control bit
    // is not carried. False without a shortcut key.
    virtual bool SetupKeyEventFromShortcut(BRMenuItem const& item, BRKeyEvent& event);
    virtual void CreateImplementation();

    void Dump() const;
    details::BRMenuImp* GetImplementation() const { return imp; }

protected:
    details::BRMenuImp* imp = nullptr;
    std::vector<BRMenuItem> items;
    unsigned char contextual = 0;
    std::string title;

private:
    // Index of the first item the predicate picks, 1-based; 0 for none.
    template <class Pred> unsigned long FindIndex(Pred pred) const;
    template <class Act> void ForEachSubmenu(Act act) const;
    void SetCheck(unsigned long index, bool on);
};

// A menu that pops up where it is asked to.
class BRContextualMenu : public BRMenu
{
public:
    BRContextualMenu();
    explicit BRContextualMenu(BRSignature const& signature);

    void CreateImplementation() override;
    // The chosen item's id, 0 when nothing was chosen or there is no platform.
    unsigned long Show(BRPoint const& where);

private:
    void BecomeContextual();
};

// The Window menu: Close Window, the floating-window item and one item per listed window.
class BRWindowMenu : public BRMenu
{
public:
    static constexpr std::uint32_t kWindowItemCode = BRFourCharCode("brwm");
    static constexpr BRKeyCode kCloseWindowKey = 65594;
    static constexpr BRKeyCode kFloatingWindowsKey = 65608;

    BRWindowMenu();
    explicit BRWindowMenu(BRSignature const& signature);
    ~BRWindowMenu() override;

    void SetupStandardItems();
    void PrepareMenu() override;
    bool FireCommand(unsigned long id) override;
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    // The most recently added window is last.
    void AddWindowToWindowMenu(BRWindow* window);
    void RemoveWindowFromWindowMenu(BRWindow* window);
    std::vector<BRWindow*> const& GetWindows() const { return windows; }

private:
    // Not owned.
    std::vector<BRWindow*> windows;
    unsigned char floatingItem = 1;
};

// A menu bar: the application's (no window) or a window's own.
class BRMenuBar : public BRMessenger
{
public:
    BRMenuBar();
    explicit BRMenuBar(BRWindow& window);
    BRMenuBar(BRMenuBar const&) = delete;
    BRMenuBar& operator=(BRMenuBar const&) = delete;
    ~BRMenuBar() override;

    bool AppendAMenu(BRMenu& menu);
    bool InsertAMenu(BRMenu& menu, long index);
    bool RemoveAMenu(BRMenu& menu);
    bool AddHelpMenu();
    BRMenu* GetHelpMenu();
    // An empty name stands for the application's display name.
    bool AddAboutMenuItem(std::string const& name);
    bool AddPreferencesMenuItem(BRMenu& menu);

    BRWindow* GetWindow() const { return window; }
    details::BRMenuBarImp* GetImplementation() const { return imp; }

private:
    details::BRMenuBarImp* imp = nullptr;
    BRWindow* window = nullptr;
};

} // namespace Brumm
