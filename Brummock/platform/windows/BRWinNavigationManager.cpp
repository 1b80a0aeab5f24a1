#include "Brummock/platform/windows/BRWinNavigationManager.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace Brumm::details
{

namespace
{

BRWinControlImp* WinImpOf(BRControl* control)
{
    return control ? dynamic_cast<BRWinControlImp*>(control->GetImplementation()) : nullptr;
}

BRControl* ControlOf(HWND native)
{
    BRWinWindowManagerImp* manager = BRWinWindowManagerImp::Get();
    return manager ? manager->FindControlForNativeWindow(native) : nullptr;
}

} // namespace

void BRWinNavigationManager::AddControl(BRControl* control)
{
    tabOrder.push_back(control);
    if (BRWinControlImp* imp = WinImpOf(control))
        if (imp->HasMnemonic())
            AddMnemonic(control);
}

void BRWinNavigationManager::AddMnemonic(BRControl* control)
{
    if (BRWinControlImp* imp = WinImpOf(control))
        mnemonics.emplace(imp->GetMnemonic(), control);
}

void BRWinNavigationManager::RemoveControl(BRControl* control)
{
    tabOrder.erase(std::remove(tabOrder.begin(), tabOrder.end(), control), tabOrder.end());
    for (auto it = mnemonics.begin(); it != mnemonics.end(); ++it)
        if (it->second == control)
        {
            mnemonics.erase(it);
            break;
        }
}

bool BRWinNavigationManager::IsNavigable(HWND native) const
{
    BRControl* control = ControlOf(native);
    if (!control || !control->GetImplementation())
        return false;
    BRControlImp* imp = control->GetImplementation();
    if (imp->AreYouHidden())
        return false;
    if ((GetWindowLongA(native, GWL_STYLE) & WS_TABSTOP) == 0)
        return false;
    if (!imp->AreYouEnabled())
        return false;
    if (auto* pane = dynamic_cast<BRPane*>(control); pane && !pane->GetAcceptsFocus())
        return false;
    if (auto* canvas = dynamic_cast<BROpenGLCanvas*>(control); canvas && !canvas->GetAcceptsFocus())
        return false;
    return true;
}

void BRWinNavigationManager::FocusNext()
{
    MoveFocus(true);
}

void BRWinNavigationManager::FocusPrevious()
{
    MoveFocus(false);
}

void BRWinNavigationManager::MoveFocus(bool forward)
{
    if (tabOrder.empty() || !window)
        return;
    BRControl* start = nullptr;
    if (HWND const focus = GetFocus())
    {
        start = ControlOf(focus);
        if (!start)
            start = window->GetDefaultButton();
        if (!start)
            start = tabOrder.front();
        if (!window->IsThisYours(start))
            return;
    }
    else
        start = tabOrder.front();
    auto const at = std::find(tabOrder.begin(), tabOrder.end(), start);
    if (at == tabOrder.end())
        return;
    BRPushButton* const defaultButton = window->GetDefaultButton();
    std::size_t const count = tabOrder.size();
    std::size_t const first = static_cast<std::size_t>(at - tabOrder.begin());
    std::size_t index = first;
    HWND found = nullptr;
    for (std::size_t step = 0; step < count; ++step)
    {
        index = forward ? (index + 1) % count : (index + count - 1) % count;
        auto const native = static_cast<HWND>(tabOrder[index]->GetNativeControl());
        if (!native)
            return;
        if (IsNavigable(native))
        {
            found = native;
            break;
        }
    }
    if (!found)
        return;
    SetFocus(found);
    if (defaultButton)
        if (auto* button = dynamic_cast<BRPushButton*>(tabOrder[index]))
        {
            if (forward)
                BRPrintMessage("Setting default button");
            window->SetDefaultButton(button);
        }
}

bool BRWinNavigationManager::HandleMnemonic(std::string const& key)
{
    std::string lower = key;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto const found = mnemonics.find(lower);
    if (found == mnemonics.end() || !found->second)
        return false;
    BRControl* control = found->second;
    BRControlImp* imp = control->GetImplementation();
    if (!imp || imp->AreYouHidden() || !imp->AreYouEnabled())
        MessageBeep(0xFFFFFFFF);
    else
        control->FakeClick();
    return true;
}

void BRWinNavigationManager::Dump() const
{
    BRPrintMessage("Dumping BRWinNavigationManager...");
    if (tabOrder.empty())
        BRPrintMessage("No tab controls");
    else
    {
        BRPrintMessage(std::to_string(tabOrder.size()) + " tab controls");
        for (BRControl* control : tabOrder)
            BRPrintMessage(control->GetTypeName());
    }
    if (mnemonics.empty())
        BRPrintMessage("Mnemonic map empty");
    else
    {
        BRPrintMessage(std::to_string(mnemonics.size()) + " mnemonics");
        for (auto const& [text, control] : mnemonics)
        {
            std::ostringstream line;
            line << "Mnemonic = " << text << ", control = " << static_cast<void const*>(control);
            BRPrintMessage(line.str());
        }
    }
}

} // namespace Brumm::details
