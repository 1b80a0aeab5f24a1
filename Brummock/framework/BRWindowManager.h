#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

class BRMainWindow;
class BRWindow;

namespace details
{
class BRWindowManagerImp;
}

// The registry of open windows. Main thread only.
class BRWindowManager : public BRMessenger, public BRSingleton<BRWindowManager>
{
public:
    BRWindowManager();
    BRWindowManager(BRWindowManager const&) = delete;
    BRWindowManager& operator=(BRWindowManager const&) = delete;
    ~BRWindowManager() override;

    // Null until a main window registers.
    BRMainWindow* GetBaseMainWindow() const { return mainWindow; }
    virtual unsigned long GetNumFloatingWindows();
    virtual void ToggleFloatingWindows();
    bool AreFloatingWindowsShown() const { return floatingWindowsShown; }

    details::BRWindowManagerImp* GetImplementation() const { return imp; }

protected:
    // Not owned.
    BRMainWindow* mainWindow;
    bool floatingWindowsShown;

private:
    details::BRWindowManagerImp* imp;
};

} // namespace Brumm
