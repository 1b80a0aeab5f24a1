#include "Brummock/platform/windows/BRWinMenuImps.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRMenuManager.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRKeyMapper.h"
#include "Brummock/framework/details/BRSystemInfo.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

#include <gdiplus.h>

#include <cctype>
#include <new>
#include <vector>

namespace Brumm::details
{

namespace
{

BRWinWindowImp* WindowImpOf(BRWindow& window)
{
    return dynamic_cast<BRWinWindowImp*>(window.GetImplementation());
}

BRWinMenuImp* MenuImpOf(HMENU menu)
{
    if (!menu)
        return nullptr;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    if (!GetMenuInfo(menu, &info))
        return nullptr;
    return reinterpret_cast<BRWinMenuImp*>(info.dwMenuData);
}

constexpr long kVistaVersionCode = 8;

// An item image as an alpha bitmap the menu shows itself; null when the bitmap has no pixels.
HBITMAP AlphaBitmapFor(BRBitmap const& bitmap)
{
    BRBitmapImp* imp = bitmap.GetImplementation();
    void* pixels = imp ? imp->GetNativeBitmapData() : nullptr;
    if (!pixels)
        return nullptr;
    INT const width = static_cast<INT>(bitmap.GetWidth());
    INT const height = static_cast<INT>(bitmap.GetHeight());
    GpBitmap* image = nullptr;
    if (GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, &image) != Ok || !image)
        return nullptr;
    GpRect const all{0, 0, width, height};
    BitmapData data{};
    data.Width = static_cast<UINT>(width);
    data.Height = static_cast<UINT>(height);
    data.Stride = 4 * width;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = pixels;
    if (GdipBitmapLockBits(image, &all, ImageLockModeWrite | ImageLockModeUserInputBuf, PixelFormat32bppPARGB,
                           &data) == Ok)
        GdipBitmapUnlockBits(image, &data);
    GdipImageRotateFlip(reinterpret_cast<GpImage*>(image), RotateNoneFlipY);
    HBITMAP handle = nullptr;
    GdipCreateHBITMAPFromBitmap(image, &handle, 0xFF000000);
    GdipDisposeImage(reinterpret_cast<GpImage*>(image));
    return handle;
}

} // namespace

std::shared_ptr<BRMenuBar> BRWinMenuManagerImp::GetMenuBar(BRWindow& window)
{
    return BRSingleton<BRMenuManager>::GetInstance()->PrivateGetWindowMenuBar(window);
}

void BRWinMenuManagerImp::SetMenuBar(BRWindow& window, std::shared_ptr<BRMenuBar>& menuBar)
{
    BRWinWindowImp* imp = WindowImpOf(window);
    HWND const native = static_cast<HWND>(window.GetNativeWindow());
    if (imp && native)
    {
        RECT client{};
        RECT frame{};
        imp->GetNativeClientRect(client);
        imp->GetNativeWindowRect(frame);
        HMENU const bar = menuBar && menuBar->GetImplementation()
                              ? static_cast<HMENU>(menuBar->GetImplementation()->GetNativeMenuBar())
                              : nullptr;
        SetMenu(native, bar);
        imp->SetHasMenuBar(bar != nullptr);
        imp->SetStructureFromContent(static_cast<short>(frame.left), static_cast<short>(frame.top), client);
    }
    BRSingleton<BRMenuManager>::GetInstance()->PrivateSetWindowMenuBar(window, menuBar);
}

void BRWinMenuManagerImp::PrepareMenu(HMENU menu)
{
    BRWinMenuImp* imp = MenuImpOf(menu);
    if (!imp)
        return;
    imp->PrepareForDisplay();
    BRSingleton<BRMenuManager>::GetInstance()->ProcessEnableMenuItems(imp->GetAbstraction());
}

BRWinMenuBarImp::~BRWinMenuBarImp()
{
    delete helpMenu;
    helpMenu = nullptr;
}

void BRWinMenuBarImp::CreateNativeMenuBar()
{
    bar = CreateMenu();
}

bool BRWinMenuBarImp::AppendAMenu(BRMenu& menu)
{
    HMENU const native =
        menu.GetImplementation() ? static_cast<HMENU>(menu.GetImplementation()->GetNativeMenu()) : nullptr;
    if (!native)
        return false;
    bool const appended =
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(native), menu.GetTitle().c_str()) != FALSE;
    MenuBarChanged();
    return appended;
}

bool BRWinMenuBarImp::RemoveAMenu(BRMenu& menu)
{
    HMENU const native =
        menu.GetImplementation() ? static_cast<HMENU>(menu.GetImplementation()->GetNativeMenu()) : nullptr;
    if (!native)
        return false;
    int const count = GetMenuItemCount(bar);
    for (int i = 0; i < count; ++i)
        if (GetSubMenu(bar, i) == native)
            return RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION) != FALSE;
    return false;
}

bool BRWinMenuBarImp::AddHelpMenu()
{
    if (helpMenu)
        return true;
    BRMenuBar* owner = GetAbstraction();
    auto* menu = new (std::nothrow) BRMenu;
    if (!menu || !owner)
    {
        delete menu;
        return false;
    }
    menu->SetTitle("Help");
    if (!owner->AppendAMenu(*menu))
    {
        delete menu;
        return false;
    }
    helpMenu = menu;
    return true;
}

BRMenu* BRWinMenuBarImp::GetHelpMenu()
{
    if (!helpMenu)
        AddHelpMenu();
    return helpMenu;
}

bool BRWinMenuBarImp::AddAboutMenuItem(std::string const& text)
{
    BRMenuItem item("About " + text, kAboutCommand);
    BRMenu* help = GetHelpMenu();
    return help && help->AppendAMenuItem(item);
}

bool BRWinMenuBarImp::AddPreferencesMenuItem(BRMenu& menu)
{
    BRMenuItem item("Preferences...", kPreferencesCommand);
    return menu.AppendAMenuItem(item);
}

BRWinMenuImp::~BRWinMenuImp()
{
    if (menu)
        DestroyMenu(menu);
}

void BRWinMenuImp::CreateNativeMenu()
{
    menu = CreatePopupMenu();
    if (!menu)
        return;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_STYLE | MIM_MENUDATA;
    info.dwStyle = MNS_CHECKORBMP;
    info.dwMenuData = reinterpret_cast<ULONG_PTR>(this);
    SetMenuInfo(menu, &info);
}

bool BRWinMenuImp::AppendAMenuItem(BRMenuItem& item)
{
    if (item.IsSeparator())
        return AppendMenuA(menu, MF_SEPARATOR, 0, nullptr) != FALSE;
    BRKeyCode key = 0;
    BRMenuItem::ShortcutModifiers modifiers = 0;
    item.GetShortcut(key, modifiers);
    if (key != 0)
        BRWinAcceleratorTable::Instance()->AddShortcut(item);
    std::string shortcut;
    GetShortcutText(item, shortcut);
    std::string const text = item.GetText() + shortcut;
    bool const appended = AppendMenuA(menu, MF_STRING, item.GetID(), text.c_str()) != FALSE;
    int const count = GetMenuItemCount(menu);
    if (count > 0)
        ConfigureItem(item, static_cast<unsigned long>(count));
    return appended;
}

bool BRWinMenuImp::InsertAMenuItem(BRMenuItem& item, unsigned long index)
{
    int const count = GetMenuItemCount(menu);
    if (count < 0)
        return false;
    if (index >= static_cast<unsigned long>(count))
        return AppendAMenuItem(item);
    std::string text = item.GetText();
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    if (item.IsSeparator())
    {
        info.fMask = MIIM_TYPE;
        info.fType = MFT_SEPARATOR;
    }
    else
    {
        info.fMask = MIIM_TYPE | MIIM_ID;
        info.fType = MFT_STRING;
        info.dwTypeData = text.data();
        info.cch = static_cast<UINT>(text.size() + 1);
        info.wID = item.GetID();
    }
    return InsertMenuItemA(menu, static_cast<UINT>(index), TRUE, &info) != FALSE;
}

bool BRWinMenuImp::DeleteAMenuItem(long index)
{
    if (index <= 0)
        return false;
    return DeleteMenu(menu, static_cast<UINT>(index - 1), MF_BYPOSITION) != FALSE;
}

void BRWinMenuImp::DeleteAllMenuItems()
{
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
}

bool BRWinMenuImp::AddSubMenu(BRMenuItem const& item, long index)
{
    std::shared_ptr<BRMenu> const& sub = item.GetSubmenu();
    HMENU const native = sub && sub->GetImplementation()
                             ? static_cast<HMENU>(sub->GetImplementation()->GetNativeMenu())
                             : nullptr;
    if (!native)
        return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = native;
    if (index != 0)
        return SetMenuItemInfoA(menu, static_cast<UINT>(index), TRUE, &info) != FALSE;
    return SetMenuItemInfoA(menu, item.GetID(), FALSE, &info) != FALSE;
}

void BRWinMenuImp::EnableMenuItem(unsigned long index)
{
    if (index != 0)
        ::EnableMenuItem(menu, static_cast<UINT>(index - 1), MF_BYPOSITION);
}

void BRWinMenuImp::DisableMenuItem(unsigned long index)
{
    if (index != 0)
        ::EnableMenuItem(menu, static_cast<UINT>(index - 1), MF_BYPOSITION | MF_GRAYED);
}

void BRWinMenuImp::CheckMenuItem(unsigned long index)
{
    if (index != 0)
        ::CheckMenuItem(menu, static_cast<UINT>(index - 1), MF_BYPOSITION | MF_CHECKED);
}

void BRWinMenuImp::UncheckMenuItem(unsigned long index)
{
    if (index != 0)
        ::CheckMenuItem(menu, static_cast<UINT>(index - 1), MF_BYPOSITION);
}

void BRWinMenuImp::SetMenuItemText(unsigned long index, std::string const& text)
{
    BRMenu* abstraction = GetAbstraction();
    if (index == 0 || !abstraction)
        return;
    BRMenuItem item;
    unsigned long const id = abstraction->FindIDFromIndex(index);
    if (id == 0 || !abstraction->CopyMenuItem(id, item))
        return;
    std::string shortcut;
    GetShortcutText(item, shortcut);
    std::string full = text + shortcut;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = full.data();
    info.cch = static_cast<UINT>(full.size());
    SetMenuItemInfoA(menu, static_cast<UINT>(index - 1), TRUE, &info);
}

namespace
{

BRMenuItem const* FindItemByID(BRMenu* menu, UINT id, BRMenuItem& storage)
{
    return menu && menu->CopyMenuItem(id, storage) ? &storage : nullptr;
}

} // namespace

void BRWinMenuImp::MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& measure)
{
    BRMenuItem storage;
    BRMenuItem const* item = FindItemByID(GetAbstraction(), measure.itemID, storage);
    if (!item || !item->GetImage())
        return;
    measure.itemWidth = static_cast<UINT>(item->GetImage()->GetWidth());
    measure.itemHeight = static_cast<UINT>(item->GetImage()->GetHeight());
}

void BRWinMenuImp::DrawOwnerDrawnItem(DRAWITEMSTRUCT& draw)
{
    BRMenuItem storage;
    BRMenuItem const* item = FindItemByID(GetAbstraction(), draw.itemID, storage);
    BRBitmap* image = item ? const_cast<BRBitmap*>(item->GetImage()) : nullptr;
    if (!image)
        return;
    HBITMAP const native = static_cast<HBITMAP>(image->GetNativeBitmap());
    if (!native)
        return;
    int const saved = SaveDC(draw.hDC);
    HDC const memory = CreateCompatibleDC(draw.hDC);
    HGDIOBJ const previous = SelectObject(memory, native);
    int const width = static_cast<int>(image->GetWidth());
    int const height = static_cast<int>(image->GetHeight());
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(draw.hDC, draw.rcItem.left, draw.rcItem.top, width, height, memory, 0, 0, width, height,
               blend);
    SelectObject(memory, previous);
    DeleteDC(memory);
    RestoreDC(draw.hDC, saved);
    image->ReleaseNativeBitmap();
}

void BRWinMenuImp::PrepareForDisplay()
{
    if (BRMenu* abstraction = GetAbstraction())
        abstraction->PrepareMenu();
}

bool BRWinMenuImp::ConfigureItem(BRMenuItem& item, unsigned long index)
{
    if (!item.IsEnabled())
        DisableMenuItem(index);
    if (item.GetSubmenu())
        AddSubMenu(item, 0);
    if (BRBitmap const* image = item.GetImage())
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_BITMAP;
        BRSystemInfo* system = BRSingleton<BRSystemInfo>::GetInstance();
        if (system && system->PlatformGetOSVersion() == kVistaVersionCode)
        {
            auto data = std::dynamic_pointer_cast<BRWinMenuItemPlatformData>(item.GetPlatformData());
            if (!data)
            {
                data = std::make_shared<BRWinMenuItemPlatformData>();
                item.SetPlatformData(data);
            }
            HBITMAP const handle = AlphaBitmapFor(*image);
            data->bitmap = std::shared_ptr<HBITMAP>(new HBITMAP(handle), BRWGDIObjectDeleter<HBITMAP>());
            info.hbmpItem = handle;
        }
        else
            info.hbmpItem = HBMMENU_CALLBACK;
        SetMenuItemInfoA(menu, item.GetID(), FALSE, &info);
    }
    MENUITEMINFOA data{};
    data.cbSize = sizeof(data);
    data.fMask = MIIM_DATA;
    data.dwItemData = reinterpret_cast<ULONG_PTR>(this);
    return SetMenuItemInfoA(menu, item.GetID(), FALSE, &data) != FALSE;
}

void BRWinMenuImp::GetShortcutText(BRMenuItem const& item, std::string& text)
{
    text.clear();
    BRKeyCode key = 0;
    BRMenuItem::ShortcutModifiers modifiers = 0;
    item.GetShortcut(key, modifiers);
    if (key == 0)
        return;
    text = "\t";
    if (!(modifiers & BRMenuItem::kShortcutNoCommandKey))
        text += "Ctrl+";
    if (modifiers & BRMenuItem::kShortcutOption)
        text += "Alt+";
    if (modifiers & BRMenuItem::kShortcutShift)
        text += "Shift+";
    text += GetKeyName(key);
}

std::string BRWinMenuImp::GetKeyName(BRKeyCode code)
{
    switch (code)
    {
    case 0x10003:
        return "Tab";
    case 0x10006:
        return "Esc";
    case 0x10007:
        return "Backspace";
    case 0x10008:
        return "Del";
    default:
        break;
    }
    if (code >= 0x10049 && code <= 0x10058)
        return "F" + std::to_string(code - 0x10049 + 1);
    unsigned long const virtualKey = BRSingleton<BRKeyMapper>::GetInstance()->Map(code);
    BYTE state[256] = {};
    GetKeyboardState(state);
    WORD characters = 0;
    int const count = ToAscii(static_cast<UINT>(virtualKey), 0, state, &characters, 0);
    std::string name;
    if (count == 1 || count == 2)
    {
        name += static_cast<char>(std::toupper(characters & 0xFF));
        if (count == 2)
            name += static_cast<char>(std::toupper((characters >> 8) & 0xFF));
    }
    return name;
}

unsigned long BRWinContextualMenuImp::Show(BRPoint const& where)
{
    // The caller acts on the returned choice; dispatching it as well would run the command twice.
    BOOL const chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, where.x, where.y,
                                       0, GetForegroundWindow(), nullptr);
    return chosen > 0 ? static_cast<unsigned long>(chosen) : 0;
}

BRWinAcceleratorTable* BRWinAcceleratorTable::Instance()
{
    static BRWinAcceleratorTable* const table = new BRWinAcceleratorTable;
    return table;
}

BRWinAcceleratorTable::~BRWinAcceleratorTable()
{
    if (table)
        DestroyAcceleratorTable(table);
}

void BRWinAcceleratorTable::AddShortcut(BRMenuItem const& item)
{
    BRKeyCode key = 0;
    BRMenuItem::ShortcutModifiers modifiers = 0;
    item.GetShortcut(key, modifiers);
    BYTE flags = FVIRTKEY;
    if (modifiers & BRMenuItem::kShortcutShift)
        flags |= FSHIFT;
    if (modifiers & BRMenuItem::kShortcutOption)
        flags |= FALT;
    if (!(modifiers & BRMenuItem::kShortcutNoCommandKey))
        flags |= FCONTROL;
    ACCEL entry{flags, static_cast<WORD>(BRSingleton<BRKeyMapper>::GetInstance()->Map(key)),
                static_cast<WORD>(item.GetID())};

    int const count = table ? CopyAcceleratorTableA(table, nullptr, 0) : 0;
    std::vector<ACCEL> entries;
    try
    {
        entries.resize(static_cast<size_t>(count) + 1);
    }
    catch (std::bad_alloc const&)
    {
        return;
    }
    if (count > 0 && CopyAcceleratorTableA(table, entries.data(), count) != count)
        return;
    entries.resize(static_cast<size_t>(count));
    bool replaced = false;
    for (ACCEL& existing : entries)
        if (existing.fVirt == entry.fVirt && existing.key == entry.key)
        {
            existing.cmd = entry.cmd;
            replaced = true;
        }
    if (!replaced)
        entries.push_back(entry);
    HACCEL const rebuilt = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
    if (!rebuilt)
        return;
    if (table)
        DestroyAcceleratorTable(table);
    table = rebuilt;
}

} // namespace Brumm::details
