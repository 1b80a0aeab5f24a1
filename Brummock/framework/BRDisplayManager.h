#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/BRValueTypes.h"

namespace Brumm
{

class BRWindow;

namespace details
{
class BRDisplayManagerImp;
}

// Which display a point, rectangle or window lies on, and what part of it windows may use. Display
// ids come from the platform and go back with DisposeDisplayID. Answers 0 or false without a platform.
class BRDisplayManager : public BRMessenger, public BRSingleton<BRDisplayManager>
{
public:
    BRDisplayManager();
    BRDisplayManager(BRDisplayManager const&) = delete;
    BRDisplayManager& operator=(BRDisplayManager const&) = delete;
    ~BRDisplayManager() override;

    virtual bool IsThisTheMainDisplay(unsigned long const& id);
    virtual unsigned long GetNumAvailableDisplays();
    virtual unsigned long GetDisplayForPoint(BRPoint const& point);
    virtual unsigned long GetDisplayForRect(BRRect const& rect);
    // The display of the window's frame.
    virtual unsigned long GetDisplayForWindow(BRWindow& window);
    virtual bool GetDisplayBounds(unsigned long const& id, BRRect& bounds);
    virtual bool GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds);
    virtual void DisposeDisplayID(unsigned long const& id);
    virtual void CreateImplementation();

    details::BRDisplayManagerImp* GetImplementation() const { return imp; }

private:
    details::BRDisplayManagerImp* imp = nullptr;
};

} // namespace Brumm
