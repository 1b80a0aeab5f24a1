#include "Brummock/framework/BRMenu.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCommander.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/framework/details/BRMenuImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <algorithm>
#include <map>

namespace Brumm
{

namespace details
{
BRMenuItemPlatformData::~BRMenuItemPlatformData() = default;
} // namespace details

namespace
{

// How many live items carry each id. Never destroyed: items may outlive static destruction.
std::map<std::uint32_t, unsigned long>& IDsInUse()
{
    static auto* held = new std::map<std::uint32_t, unsigned long>;
    return *held;
}

BRMenuManager* Manager()
{
    return BRSingleton<BRMenuManager>::GetInstance();
}

} // namespace

std::uint32_t BRMenuItem::runningMenuItemID = BRMenuItem::kFirstMenuItemID;

unsigned long BRMenuItem::CountIDsInUse()
{
    return static_cast<unsigned long>(IDsInUse().size());
}

BRMenuItem::BRMenuItem()
{
    Init();
}

BRMenuItem::BRMenuItem(std::string const& newText, BRCommand const& newCommand)
{
    Init();
    text = newText;
    command = newCommand;
}

BRMenuItem::BRMenuItem(BRMenuItem const& other)
    : BRObject(), submenu(other.submenu), command(other.command), text(other.text),
      shortcutKey(other.shortcutKey), shortcutModifiers(other.shortcutModifiers), enabled(other.enabled),
      separator(other.separator), checked(other.checked),
      image(other.image ? std::make_unique<BRBitmap>(*other.image) : nullptr),
      platformData(other.platformData)
{
    HoldID(other.id);
}

BRMenuItem::~BRMenuItem()
{
    ReleaseID();
}

BRMenuItem& BRMenuItem::operator=(BRMenuItem const& other)
{
    if (this == &other)
        return *this;
    submenu = other.submenu;
    command = other.command;
    text = other.text;
    shortcutKey = other.shortcutKey;
    shortcutModifiers = other.shortcutModifiers;
    enabled = other.enabled;
    separator = other.separator;
    checked = other.checked;
    image = other.image ? std::make_unique<BRBitmap>(*other.image) : nullptr;
    platformData = other.platformData;
    std::uint32_t const newID = other.id;
    ReleaseID();
    HoldID(newID);
    return *this;
}

void BRMenuItem::Init()
{
    submenu.reset();
    command = BRCommand();
    text.clear();
    shortcutKey = 0;
    shortcutModifiers = 0;
    enabled = 1;
    separator = 0;
    checked = 0;
    image.reset();
    platformData.reset();
    TakeNewID();
}

void BRMenuItem::Reset()
{
    ReleaseID();
    Init();
}

void BRMenuItem::TakeNewID()
{
    auto& inUse = IDsInUse();
    constexpr unsigned long kRange = kLastMenuItemID - kFirstMenuItemID + 1;
    for (unsigned long tried = 0; tried < kRange; ++tried)
    {
        std::uint32_t const candidate = runningMenuItemID;
        runningMenuItemID = candidate >= kLastMenuItemID ? kFirstMenuItemID : candidate + 1;
        if (!inUse.contains(candidate))
        {
            HoldID(candidate);
            return;
        }
    }
    // Every id a native menu can carry is held: this item cannot be chosen, but it aliases none.
    id = 0;
    BRPrintMessage("BRMenuItem: every menu item id is in use; the new item has none");
}

void BRMenuItem::HoldID(std::uint32_t held)
{
    id = held;
    if (held != 0)
        ++IDsInUse()[held];
}

void BRMenuItem::ReleaseID()
{
    if (id == 0)
        return;
    auto& inUse = IDsInUse();
    auto const found = inUse.find(id);
    if (found != inUse.end() && --found->second == 0)
        inUse.erase(found);
    id = 0;
}

void BRMenuItem::SetShortcut(BRKeyCode const& key, ShortcutModifiers modifiers)
{
    shortcutKey = key;
    shortcutModifiers = modifiers;
}

void BRMenuItem::GetShortcut(BRKeyCode& key, ShortcutModifiers& modifiers) const
{
    key = shortcutKey;
    modifiers = shortcutModifiers;
}

void BRMenuItem::SetImage(BRBitmap& newImage)
{
    image = std::make_unique<BRBitmap>(newImage);
    image->MakeReadOnly();
}

void BRMenuItem::SetImage(std::string const& group, std::string const& name)
{
    BRBitmap loaded;
    if (loaded.LoadFromResource(group, name, 1) == 1)
        SetImage(loaded);
}

bool BRMenuItem::AppendToMenu(BRMenu& menu)
{
    return menu.AppendAMenuItem(*this);
}

bool BRMenuItem::InsertInMenu(BRMenu& menu, long index)
{
    return menu.InsertAMenuItem(*this, index < 0 ? 0 : static_cast<unsigned long>(index));
}

bool BRMenuItem::RemoveFromMenu(BRMenu&)
{
    return false;
}

void BRMenuItem::Dump() const
{
    BRPrintMessage("Menu Item");
    BRPrintMessage("text = " + text);
    BRPrintMessage("itemID = " + std::to_string(id));
}

BRMenu::BRMenu()
{
    CreateImplementation();
    if (imp)
        imp->SetupNativeMenu();
    contextual = 0;
    Manager()->AddMenu(this);
}

BRMenu::BRMenu(BRSignature const&) : BRMenu() {}

BRMenu::~BRMenu()
{
    delete imp;
    imp = nullptr;
    Manager()->RemoveMenu(this);
    SendAMessage(kMenuDestroyedMessage, nullptr);
}

void BRMenu::CreateImplementation()
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMenuImp(this);
}

bool BRMenu::AppendAMenuItem(BRMenuItem& item)
{
    if (imp && !imp->AppendAMenuItem(item))
        return false;
    items.push_back(item);
    SetEventShortcut(item);
    return true;
}

bool BRMenu::AppendMenuItems(std::vector<BRMenuItem>& list)
{
    bool answer = false;
    for (BRMenuItem& item : list)
        if (!(answer = AppendAMenuItem(item)))
            break;
    return answer;
}

bool BRMenu::AppendASeparator()
{
    BRMenuItem separator;
    separator.SetSeparator(true);
    return AppendAMenuItem(separator);
}

bool BRMenu::InsertAMenuItem(BRMenuItem& item, unsigned long index)
{
    if (imp && !imp->InsertAMenuItem(item, index))
        return false;
    auto const at = items.begin() + static_cast<long>(std::min<std::size_t>(index, items.size()));
    items.insert(at, item);
    SetEventShortcut(item);
    return true;
}

bool BRMenu::InsertMenuItems(std::vector<BRMenuItem> const&, long)
{
    return false;
}

bool BRMenu::DeleteAMenuItem(long index)
{
    if (index < 1 || static_cast<unsigned long>(index) > items.size())
        return false;
    items.erase(items.begin() + (index - 1));
    if (imp)
        imp->DeleteAMenuItem(index);
    return true;
}

bool BRMenu::DeleteAMenuItem(BRCommand const& command)
{
    unsigned long const index = FindIndexFromCommand(command);
    return index != 0 && DeleteAMenuItem(static_cast<long>(index));
}

void BRMenu::DeleteAllMenuItems()
{
    items.clear();
    if (imp)
        imp->DeleteAllMenuItems();
}

bool BRMenu::CopyMenuItem(unsigned long id, BRMenuItem& out) const
{
    unsigned long const index = FindIndexFromID(id);
    if (index == 0)
        return false;
    out = items[index - 1];
    return true;
}

template <class Pred> unsigned long BRMenu::FindIndex(Pred pred) const
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (pred(items[i]))
            return static_cast<unsigned long>(i + 1);
    return 0;
}

template <class Act> void BRMenu::ForEachSubmenu(Act act) const
{
    for (BRMenuItem const& item : items)
        if (item.GetSubmenu())
            act(*item.GetSubmenu());
}

unsigned long BRMenu::FindIndexFromID(unsigned long id) const
{
    return FindIndex([id](BRMenuItem const& item) { return item.IsThisYouID(id); });
}

unsigned long BRMenu::FindIndexFromCommand(BRCommand const& command) const
{
    return FindIndex([&command](BRMenuItem const& item) { return item.IsThisYou(command); });
}

unsigned long BRMenu::FindIDFromIndex(unsigned long const& index) const
{
    return index >= 1 && index <= items.size() ? items[index - 1].GetID() : 0;
}

BRCommand BRMenu::FindCommandFromIndex(unsigned long const& index) const
{
    return index >= 1 && index <= items.size() ? items[index - 1].GetCommand() : BRCommand();
}

unsigned long BRMenu::FindIDFromCommand(BRCommand const& command, unsigned char recursive) const
{
    for (BRMenuItem const& item : items)
        if (!item.GetSubmenu() && item.IsThisYou(command) && item.GetID() != 0)
            return item.GetID();
    if (recursive)
        for (BRMenuItem const& item : items)
            if (item.GetSubmenu())
                if (unsigned long const id = item.GetSubmenu()->FindIDFromCommand(command, 1))
                    return id;
    return 0;
}

BRCommand BRMenu::FindCommandFromID(unsigned long id, unsigned char recursive) const
{
    for (BRMenuItem const& item : items)
        if (!item.GetSubmenu() && item.IsThisYouID(id) && item.GetCommand().AreYouValid())
            return item.GetCommand();
    if (recursive)
        for (BRMenuItem const& item : items)
            if (item.GetSubmenu())
            {
                BRCommand const found = item.GetSubmenu()->FindCommandFromID(id, 1);
                if (found.AreYouValid())
                    return found;
            }
    return BRCommand();
}

void BRMenu::EnableMenuItem(unsigned long id, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([id](BRMenu& sub) { sub.EnableMenuItem(id, 1); });
    if (unsigned long const index = FindIndexFromID(id); index && imp)
        imp->EnableMenuItem(index);
}

void BRMenu::EnableMenuItem(BRCommand const& command, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([&command](BRMenu& sub) { sub.EnableMenuItem(command, 1); });
    if (unsigned long const index = FindIndexFromCommand(command); index && imp)
        imp->EnableMenuItem(index);
}

void BRMenu::DisableMenuItem(unsigned long id, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([id](BRMenu& sub) { sub.DisableMenuItem(id, 1); });
    if (unsigned long const index = FindIndexFromID(id); index && imp)
        imp->DisableMenuItem(index);
}

void BRMenu::DisableMenuItem(BRCommand const& command, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([&command](BRMenu& sub) { sub.DisableMenuItem(command, 1); });
    if (unsigned long const index = FindIndexFromCommand(command); index && imp)
        imp->DisableMenuItem(index);
}

void BRMenu::SetCheck(unsigned long index, bool on)
{
    if (index == 0)
        return;
    items[index - 1].SetChecked(on);
    if (imp)
    {
        if (on)
            imp->CheckMenuItem(index);
        else
            imp->UncheckMenuItem(index);
    }
}

void BRMenu::CheckMenuItem(unsigned long id, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([id](BRMenu& sub) { sub.CheckMenuItem(id, 1); });
    SetCheck(FindIndexFromID(id), true);
}

void BRMenu::CheckMenuItem(BRCommand const& command, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([&command](BRMenu& sub) { sub.CheckMenuItem(command, 1); });
    SetCheck(FindIndexFromCommand(command), true);
}

void BRMenu::UncheckMenuItem(unsigned long id, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([id](BRMenu& sub) { sub.UncheckMenuItem(id, 1); });
    SetCheck(FindIndexFromID(id), false);
}

void BRMenu::UncheckMenuItem(BRCommand const& command, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([&command](BRMenu& sub) { sub.UncheckMenuItem(command, 1); });
    SetCheck(FindIndexFromCommand(command), false);
}

bool BRMenu::IsMenuItemChecked(unsigned long id, unsigned char recursive) const
{
    bool found = false;
    if (recursive)
        ForEachSubmenu([&](BRMenu& sub) { found = found || sub.IsMenuItemChecked(id, 1); });
    if (found)
        return true;
    unsigned long const index = FindIndexFromID(id);
    return index != 0 && items[index - 1].IsChecked();
}

bool BRMenu::IsMenuItemChecked(BRCommand const& command, unsigned char recursive) const
{
    bool found = false;
    if (recursive)
        ForEachSubmenu([&](BRMenu& sub) { found = found || sub.IsMenuItemChecked(command, 1); });
    if (found)
        return true;
    unsigned long const index = FindIndexFromCommand(command);
    return index != 0 && items[index - 1].IsChecked();
}

void BRMenu::SetMenuItemText(unsigned long id, std::string const& text, unsigned char recursive)
{
    if (recursive)
        ForEachSubmenu([&](BRMenu& sub) { sub.SetMenuItemText(id, text, 1); });
    unsigned long const index = FindIndexFromID(id);
    if (index == 0)
        return;
    items[index - 1].SetText(text);
    if (imp)
        imp->SetMenuItemText(index, text);
}

void BRMenu::SetMenuItemText(BRCommand const& command, std::string const& text, unsigned char recursive)
{
    if (unsigned long const id = FindIDFromCommand(command, recursive))
        SetMenuItemText(id, text, recursive);
}

void BRMenu::EnableAllMenuItems(unsigned char)
{
    if (imp)
        for (unsigned long i = 1; i <= items.size(); ++i)
            imp->EnableMenuItem(i);
}

void BRMenu::DisableAllMenuItems(unsigned char)
{
    if (imp)
        for (unsigned long i = 1; i <= items.size(); ++i)
            imp->DisableMenuItem(i);
}

void BRMenu::Enable()
{
    if (imp)
        imp->Enable();
}

void BRMenu::Disable()
{
    if (imp)
        imp->Disable();
}

void BRMenu::DimMenuItems()
{
    if (imp)
        imp->DimMenuItems();
}

void BRMenu::SetTitle(std::string const& newTitle)
{
    if (imp)
        imp->SetTitle(newTitle);
    title = newTitle;
}

void BRMenu::PrepareMenu()
{
    SendAMessage(kMenuPreparingMessage, nullptr);
}

bool BRMenu::FireCommand(unsigned long id)
{
    unsigned long const index = FindIndexFromID(id);
    if (index == 0)
        return false;
    BRCommand const command = items[index - 1].GetCommand();
    if (command.AreYouValid() && gTopCommandChain)
        gTopCommandChain->HandleCommand(command);
    return true;
}

void BRMenu::SetEventShortcut(BRMenuItem const& item)
{
    BRKeyEvent event;
    if (!SetupKeyEventFromShortcut(item, event))
        return;
    // A menu rebuilt before each showing would otherwise grow the table every time.
    BREventManager* events = BRSingleton<BREventManager>::GetInstance();
    if (!events->IsKeyAMenuShortcut(event))
        events->AddMenuShortcut(event);
}

bool BRMenu::SetupKeyEventFromShortcut(BRMenuItem const& item, BRKeyEvent& event)
{
    BRKeyCode key = 0;
    BRMenuItem::ShortcutModifiers modifiers = 0;
    item.GetShortcut(key, modifiers);
    if (key == 0)
        return false;
    event.keyCode = key;
    event.kind = kBRKeyDown;
    event.modifiers = 0;
    if (modifiers & BRMenuItem::kShortcutShift)
        event.modifiers |= kBRShiftKey;
    if (modifiers & BRMenuItem::kShortcutOption)
        event.modifiers |= kBROptionKey;
    if (!(modifiers & BRMenuItem::kShortcutNoCommandKey))
        event.modifiers |= kBRCommandKey;
    return true;
}

void BRMenu::Dump() const
{
    BRPrintMessage("Dumping menu " + title);
    BRPrintMessage("Num items = " + std::to_string(items.size()));
    for (BRMenuItem const& item : items)
        item.Dump();
}

BRContextualMenu::BRContextualMenu()
{
    BecomeContextual();
}

BRContextualMenu::BRContextualMenu(BRSignature const& signature) : BRMenu(signature)
{
    BecomeContextual();
}

void BRContextualMenu::BecomeContextual()
{
    Manager()->RemoveMenu(this);
    delete imp;
    imp = nullptr;
    CreateImplementation();
    if (imp)
        imp->SetupNativeMenu();
    contextual = 1;
    Manager()->AddMenu(this);
}

void BRContextualMenu::CreateImplementation()
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateContextualMenuImp(this);
}

unsigned long BRContextualMenu::Show(BRPoint const& where)
{
    return imp ? imp->Show(where) : 0;
}

BRWindowMenu::BRWindowMenu()
{
    SetupStandardItems();
}

BRWindowMenu::BRWindowMenu(BRSignature const& signature) : BRMenu(signature)
{
    SetupStandardItems();
}

BRWindowMenu::~BRWindowMenu() = default;

void BRWindowMenu::SetupStandardItems()
{
    BRMenuItem close("Close Window", kCloseWindowCommand);
    close.SetShortcut(kCloseWindowKey, 0);
    AppendAMenuItem(close);
    if (floatingItem)
    {
        bool const shown = BRSingleton<BRWindowManager>::GetInstance()->AreFloatingWindowsShown();
        BRMenuItem floating(shown ? "Hide Floating Windows" : "Show Floating Windows",
                            kToggleFloatingWindowsCommand);
        floating.SetShortcut(kFloatingWindowsKey, BRMenuItem::kShortcutOption);
        AppendAMenuItem(floating);
    }
    if (!windows.empty())
        AppendASeparator();
}

void BRWindowMenu::PrepareMenu()
{
    // A window deleted without closing sent no message 14; the messenger lists know it went.
    std::erase_if(windows, [this](BRWindow* window) { return !IsASender(window); });
    DeleteAllMenuItems();
    SetupStandardItems();
    for (std::size_t i = 0; i < windows.size(); ++i)
    {
        BRWindow* window = windows[i];
        if (!window)
            continue;
        BRMenuItem item(window->CopyTitle(), BRCommand(kWindowItemCode, static_cast<long>(i)));
        AppendAMenuItem(item);
    }
}

bool BRWindowMenu::FireCommand(unsigned long id)
{
    if (windows.empty())
        return false;
    BRCommand const command = FindCommandFromID(id, 0);
    BRSignature const signature = command.GetSignature();
    if (signature.code != kWindowItemCode)
        return BRMenu::FireCommand(id);
    std::size_t const position = static_cast<std::size_t>(signature.id);
    if (position < windows.size() && windows[position] && IsASender(windows[position]))
        windows[position]->BringToFront();
    return true;
}

void BRWindowMenu::AddWindowToWindowMenu(BRWindow* window)
{
    if (!window)
        return;
    if (std::find(windows.begin(), windows.end(), window) != windows.end())
        RemoveWindowFromWindowMenu(window);
    else
        ListenTo(window);
    windows.push_back(window);
}

void BRWindowMenu::RemoveWindowFromWindowMenu(BRWindow* window)
{
    std::erase(windows, window);
    if (!window)
        return;
    if (std::shared_ptr<BRMenuBar> bar = Manager()->GetMenuBar(*window))
        bar->RemoveAMenu(*this);
}

void BRWindowMenu::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() == BRWindow::kWindowClosingMessage)
        if (auto* window = dynamic_cast<BRWindow*>(sender))
        {
            RemoveWindowFromWindowMenu(window);
            StopListeningTo(window);
            return;
        }
    BRMenu::ReceiveAMessage(sender, message);
}

BRMenuBar::BRMenuBar()
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMenuBarImp(this);
    if (imp)
        imp->SetupNativeMenuBar();
}

BRMenuBar::BRMenuBar(BRWindow& w) : BRMenuBar()
{
    window = &w;
}

BRMenuBar::~BRMenuBar()
{
    delete imp;
    imp = nullptr;
}

bool BRMenuBar::AppendAMenu(BRMenu& menu)
{
    return imp && imp->AppendAMenu(menu);
}

bool BRMenuBar::InsertAMenu(BRMenu&, long)
{
    return false;
}

bool BRMenuBar::RemoveAMenu(BRMenu& menu)
{
    return imp && imp->RemoveAMenu(menu);
}

bool BRMenuBar::AddHelpMenu()
{
    return imp && imp->AddHelpMenu();
}

BRMenu* BRMenuBar::GetHelpMenu()
{
    return imp ? imp->GetHelpMenu() : nullptr;
}

bool BRMenuBar::AddAboutMenuItem(std::string const& name)
{
    if (!imp)
        return false;
    if (!name.empty())
        return imp->AddAboutMenuItem(name);
    return imp->AddAboutMenuItem(BRSingleton<BRApplication>::GetInstance()->GetApplicationNameForDisplay());
}

bool BRMenuBar::AddPreferencesMenuItem(BRMenu& menu)
{
    return imp && imp->AddPreferencesMenuItem(menu);
}

} // namespace Brumm
