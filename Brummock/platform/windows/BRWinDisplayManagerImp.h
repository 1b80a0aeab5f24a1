#pragma once

#include "Brummock/framework/details/BRGraphicsImps.h"

#include <windows.h>

#include <map>

namespace Brumm::details
{

// Display ids mapped to monitors. Id 2 is the main display's; every lookup hands out a new id from a
// counter shared by all instances (4, 5, ...), which the caller gives back with DisposeDisplayID.
class BRWinDisplayManagerImp : public BRDisplayManagerImp
{
public:
    static constexpr unsigned long kMainDisplayID = 2;

    explicit BRWinDisplayManagerImp(BRDisplayManager* manager);
    ~BRWinDisplayManagerImp() override;

    bool IsThisTheMainDisplay(unsigned long const& id) override;
    unsigned long GetNumAvailableDisplays() override;
    unsigned long GetDisplayForPoint(BRPoint const& point) override;
    unsigned long GetDisplayForRect(BRRect const& rect) override;
    bool GetDisplayBounds(unsigned long const& id, BRRect& bounds) override;
    bool GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds) override;
    // The main display's id stays: it names whichever monitor is primary now.
    void DisposeDisplayID(unsigned long const& id) override;

private:
    bool Bounds(unsigned long id, RECT MONITORINFOEXA::*which, BRRect& bounds);
    unsigned long Enter(HMONITOR monitor);

    std::map<unsigned long, HMONITOR> monitors;
};

} // namespace Brumm::details
