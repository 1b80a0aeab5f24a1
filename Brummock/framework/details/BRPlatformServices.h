#pragma once

#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;
class BROpenGLCanvasFocusPainter;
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
    // A new painter for an OpenGL canvas's focus ring, owned by the canvas: the ring in the Mac
    // flavour, the base frame otherwise.
    virtual BROpenGLCanvasFocusPainter* CreateFocusPainter();

    static BRPlatformServices& Instance();
    // Not owned; null restores the defaults.
    static void Install(BRPlatformServices* services);
};

} // namespace details
} // namespace Brumm
