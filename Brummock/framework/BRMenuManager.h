#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

class BRCommand;

namespace details
{
class BRMenuManagerImp;
}

// Dispatches menu commands into the command chain and enables menu items. Main thread only.
class BRMenuManager : public BRMessenger, public BRSingleton<BRMenuManager>
{
public:
    BRMenuManager();
    BRMenuManager(BRMenuManager const&) = delete;
    BRMenuManager& operator=(BRMenuManager const&) = delete;
    ~BRMenuManager() override;

    // Enables the items that carry the command in the menu being prepared.
    virtual void EnableMenuItemsForCommand(BRCommand const& command);

    details::BRMenuManagerImp* GetImplementation() const { return imp; }

private:
    details::BRMenuManagerImp* imp;
};

} // namespace Brumm
