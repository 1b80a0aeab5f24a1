#pragma once

#include "Brummock/framework/details/BRPlatformServices.h"

namespace Brumm::details
{

// The system services portable code calls outside the factory, on Windows: the system beep, the
// shell for addresses, and point conversions through the native windows.
class BRWinPlatformServices : public BRPlatformServices
{
public:
    void Beep() override;
    void OpenURLInBrowser(std::string const& address) override;
    BRPoint ControlPointToGlobal(BRControl* control, BRPoint const& point) override;
    BRPoint WindowPointToGlobal(BRWindow* window, BRPoint const& point) override;
    BRPoint GlobalPointToControl(BRControl* control, BRPoint const& point) override;
    BROpenGLCanvasFocusPainter* CreateFocusPainter() override;
};

} // namespace Brumm::details
