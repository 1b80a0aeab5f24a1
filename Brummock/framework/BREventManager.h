#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/BRSingleton.h"

#include <vector>

namespace Brumm
{

class BRCommander;
class BRDialog;

namespace details
{
class BREventManagerImp;
}

// The portable front of the main loop. Keeps the top of the command chain and the keys that menus
// claimed. Main thread only.
class BREventManager : public BRMessenger, public BRSingleton<BREventManager>
{
public:
    BREventManager();
    BREventManager(BREventManager const&) = delete;
    BREventManager& operator=(BREventManager const&) = delete;
    ~BREventManager() override;

    // Runs the platform's loop until the application quits; returns at once without a platform.
    void Run();
    virtual void Quit();
    virtual void ProcessEvents();
    virtual void ProcessPendingEvents();
    virtual void RunModalLoopForDialog(BRDialog const& dialog);
    virtual void EndModalLoopForDialog(BRDialog const& dialog);
    virtual unsigned long GetCurrentModifierKeys();
    virtual BRPoint GetGlobalMousePosition();
    // The window the platform names as focused, else the application.
    virtual void SetupCommandChain();
    // Null is ignored: the old top stays.
    virtual void SetCommandChainTop(BRCommander* commander);
    // Duplicates stay in the table.
    virtual void AddMenuShortcut(BRKeyEvent const& key);
    // Modifiers and key code decide; kind and flag do not.
    virtual bool IsKeyAMenuShortcut(BRKeyEvent const& key);
    virtual void CreateImplementation();
    bool VerifyCommandChain();

    details::BREventManagerImp* GetImplementation() const { return imp; }

private:
    details::BREventManagerImp* imp;
    std::vector<BRKeyEvent> menuShortcuts;
};

} // namespace Brumm
