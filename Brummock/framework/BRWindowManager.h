#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

#include <string>
#include <vector>

namespace Brumm
{

class BRMainWindow;
class BRWindow;

namespace details
{
class BRWindowManagerImp;
}

// The registry of every window the framework created: all windows, main windows and floating
// windows, each in registration order. Destroys the windows left when it goes. Main thread only.
class BRWindowManager : public BRMessenger, public BRSingleton<BRWindowManager>
{
public:
    BRWindowManager();
    BRWindowManager(BRWindowManager const&) = delete;
    BRWindowManager& operator=(BRWindowManager const&) = delete;
    ~BRWindowManager() override;

    // Null is ignored. A window of type 4 is also a floating window.
    virtual void AddWindow(BRWindow* window);
    // Main windows are never floating windows, whatever their type.
    virtual void AddWindow(BRMainWindow* window);
    // Also takes the window off the main windows, so the base main window is never a dead one.
    virtual void RemoveWindow(BRWindow const* window);
    virtual void RemoveWindow(BRMainWindow const* window);
    virtual unsigned long GetNumWindows() const { return windows.size(); }
    // Null for an index beyond the list.
    virtual BRWindow* GetWindow(unsigned long index) const;
    // The first main window still registered; null when none.
    virtual BRMainWindow* GetBaseMainWindow() const;
    virtual unsigned long GetNumFloatingWindows() const { return floating.size(); }
    virtual BRWindow* GetFloatingWindow(unsigned long index) const;
    virtual void SetDefaultWindowTitlebarIcon(std::string resourceName);
    virtual void DestroyAllWindows();
    // The first toggle after start hides the floating windows.
    void ToggleFloatingWindows();
    bool AreFloatingWindowsShown() const { return floatingWindowsShown; }

    details::BRWindowManagerImp* GetImplementation() const { return imp; }

private:
    details::BRWindowManagerImp* imp;
    // None owned.
    std::vector<BRWindow*> windows;
    std::vector<BRMainWindow*> mainWindows;
    std::vector<BRWindow*> floating;
    bool floatingWindowsShown;
};

} // namespace Brumm
