/*
 * Keeps the framework's windows in plain pointer lists, with mainWindows and floating picking out
 * special kinds from the general list. Adding or removing a window updates these lists and passes
 * the news to the platform implementation, if the factory supplied one. Bulk operations walk a
 * copy of a list, since calls into a window may lead back here and change the original.
 */
#include "Brummock/framework/BRWindowManager.h"

#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <algorithm>

namespace Brumm
{

BRWindowManager::BRWindowManager() : imp(nullptr), floatingWindowsShown(true)
{
    // Without a factory imp stays null and the lists still work, so code that uses imp has to test
    // it first.
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateWindowManagerImp();
}

BRWindowManager::~BRWindowManager()
{
    // Windows go before imp, so that a RemoveWindow call made while one is being destroyed still
    // reaches a live implementation.
    DestroyAllWindows();
    delete imp;
    imp = nullptr;
}

void BRWindowManager::AddWindow(BRWindow* window)
{
    // Listed twice, a window would be deleted twice by DestroyAllWindows.
    if (!window || std::find(windows.begin(), windows.end(), window) != windows.end())
        return;
    windows.push_back(window);
    if (window->GetWindowType() == kBRFloatingWindow)
        floating.push_back(window);
    if (imp)
        imp->WindowAdded(window);
}

void BRWindowManager::AddWindow(BRMainWindow* window)
{
    if (!window || std::find(mainWindows.begin(), mainWindows.end(), window) != mainWindows.end())
        return;
    // A window already listed through the other overload keeps its place in windows and just joins
    // mainWindows.
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
    mainWindows.push_back(window);
    if (imp)
        imp->WindowAdded(window);
}

void BRWindowManager::RemoveWindow(BRWindow const* window)
{
    if (!window)
        return;
    // The implementation hears of the removal while the lists still hold the window, and even if
    // it was not registered.
    if (imp)
        imp->WindowRemoved(window);
    std::erase(windows, window);
    std::erase(floating, window);
    std::erase_if(mainWindows, [window](BRMainWindow const* m) { return m == window; });
}

void BRWindowManager::RemoveWindow(BRMainWindow const* window)
{
    if (!window)
        return;
    if (imp)
        imp->WindowRemoved(window);
    std::erase_if(windows, [window](BRWindow const* w) { return w == window; });
    std::erase(mainWindows, window);
}

BRWindow* BRWindowManager::GetWindow(unsigned long index) const
{
    return index < windows.size() ? windows[index] : nullptr;
}

BRMainWindow* BRWindowManager::GetBaseMainWindow() const
{
    return mainWindows.empty() ? nullptr : mainWindows.front();
}

BRWindow* BRWindowManager::GetFloatingWindow(unsigned long index) const
{
    return index < floating.size() ? floating[index] : nullptr;
}

void BRWindowManager::SetDefaultWindowTitlebarIcon(std::string resourceName)
{
    if (imp)
        imp->SetDefaultWindowTitlebarIcon(resourceName);
}

void BRWindowManager::DestroyAllWindows()
{
    std::vector<BRWindow*> const all = windows;
    for (BRWindow* window : all)
        delete window;
    windows.clear();
}

void BRWindowManager::ToggleFloatingWindows()
{
    // The flag flips first, so code run by Show or Hide already reads the new state.
    floatingWindowsShown = !floatingWindowsShown;
    std::vector<BRWindow*> const list = floating;
    for (BRWindow* window : list)
    {
        if (floatingWindowsShown)
            window->Show();
        else
            window->Hide();
    }
}

} // namespace Brumm
