#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;
class BRWindow;

namespace details
{

// The few system services that portable code calls outside the platform factory. The platform layer
// installs its own; the defaults do nothing and leave points unchanged, so headless runs need none.
class BRPlatformServices
{
public:
    virtual ~BRPlatformServices();

    virtual void Beep();
    virtual void SuppressScreenSaverSleep();
    virtual void AllowScreenSaverSleep();
    virtual void OpenURLInBrowser(std::string const& address);
    virtual BRPoint ControlPointToGlobal(BRControl* control, BRPoint const& point);
    virtual BRPoint WindowPointToGlobal(BRWindow* window, BRPoint const& point);
    virtual BRPoint GlobalPointToControl(BRControl* control, BRPoint const& point);

    static BRPlatformServices& Instance();
    // Not owned; null restores the defaults.
    static void Install(BRPlatformServices* services);
};

} // namespace details
} // namespace Brumm
