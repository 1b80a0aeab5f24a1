#include "Brummock/platform/windows/BRWinControlSubclassManager.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRList.h"
#include "Brummock/framework/BRTabs.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <windows.h>

namespace Brumm::details
{

namespace
{

// Which controls a row hands its messages to; null takes any control.
using ControlCheck = bool (*)(BRControl*);

bool IsList(BRControl* control)
{
    return dynamic_cast<BRList*>(control) != nullptr;
}

bool IsTabs(BRControl* control)
{
    return dynamic_cast<BRTabs*>(control) != nullptr;
}

struct SubclassRow
{
    char const* standardClass;
    char const* frameworkClass;
    ControlCheck check;
    bool registered;
    WNDPROC standardProc;
};

// The kinds' own checks (edit text, tabs, trees) join as those kinds are built. Main thread only.
SubclassRow rows[kBRWinSubclassCount] = {
    {"EDIT", "BR_editText", nullptr, false, nullptr},
    {"BUTTON", "BR_button", nullptr, false, nullptr},
    {"msctls_trackbar32", "BR_slider", nullptr, false, nullptr},
    {"SysTabControl32", "BR_tabs", IsTabs, false, nullptr},
    {"listbox", "BR_listBox", IsList, false, nullptr},
    {"SysTreeView32", "BR_treeView", nullptr, false, nullptr},
    {"STATIC", "BR_static", nullptr, false, nullptr},
    {"COMBOBOX", "BR_popupList", nullptr, false, nullptr},
};

LRESULT Subclassed(BRWinSubclass index, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SubclassRow const& row = rows[index];
    // A double click on a button is two presses, for the framework and the standard button alike.
    if (index == kBRWinSubclassButton && message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    LRESULT result = 0;
    if (BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get())
        if (BRControl* control = manager->FindControlForNativeWindow(window))
            if (!row.check || row.check(control))
                if (auto* imp = dynamic_cast<BRWinControlImp*>(control->GetImplementation()))
                    if (imp->HandleMessage(window, message, wParam, lParam, &result))
                        return result;
    return CallWindowProcA(row.standardProc, window, message, wParam, lParam);
}

template <BRWinSubclass index>
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Subclassed(index, window, message, wParam, lParam);
}

WNDPROC const procedures[kBRWinSubclassCount] = {
    SubclassProc<kBRWinSubclassEdit>,    SubclassProc<kBRWinSubclassButton>,
    SubclassProc<kBRWinSubclassSlider>,  SubclassProc<kBRWinSubclassTabs>,
    SubclassProc<kBRWinSubclassListBox>, SubclassProc<kBRWinSubclassTreeView>,
    SubclassProc<kBRWinSubclassStatic>,  SubclassProc<kBRWinSubclassPopupList>,
};

} // namespace

void BRWinControlSubclassManager::RegisterSubclasses()
{
    for (int i = 0; i < kBRWinSubclassCount; ++i)
    {
        SubclassRow& row = rows[i];
        row.registered = false;
        WNDCLASSA wc{};
        // Registered already by an earlier application implementation of this process.
        if (GetClassInfoA(nullptr, row.frameworkClass, &wc) && wc.lpfnWndProc == procedures[i] &&
            row.standardProc)
        {
            row.registered = true;
            continue;
        }
        if (!GetClassInfoA(nullptr, row.standardClass, &wc))
            continue;
        row.standardProc = wc.lpfnWndProc;
        wc.lpfnWndProc = procedures[i];
        wc.hInstance = nullptr;
        wc.lpszClassName = row.frameworkClass;
        row.registered = RegisterClassA(&wc) != 0;
    }
}

bool BRWinControlSubclassManager::IsRegistered(BRWinSubclass row) const
{
    return row >= 0 && row < kBRWinSubclassCount && rows[row].registered;
}

char const* BRWinControlSubclassManager::GetFrameworkClassName(BRWinSubclass row) const
{
    return row >= 0 && row < kBRWinSubclassCount ? rows[row].frameworkClass : "";
}

} // namespace Brumm::details
