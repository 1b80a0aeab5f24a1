/*
 * Supplies the fallback system services and the switch between them and an installed set. Each
 * Instance call looks at the installed pointer afresh, so a reference fetched before Install still
 * names the former object.
 */
#include "Brummock/framework/details/BRPlatformServices.h"

namespace Brumm::details
{

namespace
{
BRPlatformServices defaultServices;
// Main thread only, set once at start-up.
BRPlatformServices* installed = nullptr;
} // namespace

BRPlatformServices::~BRPlatformServices() = default;

void BRPlatformServices::Beep() {}
void BRPlatformServices::SuppressScreenSaverSleep() {}
void BRPlatformServices::AllowScreenSaverSleep() {}
void BRPlatformServices::OpenURLInBrowser(std::string const&) {}
BRPoint BRPlatformServices::ControlPointToGlobal(BRControl*, BRPoint const& point)
{
    return point;
}
BRPoint BRPlatformServices::WindowPointToGlobal(BRWindow*, BRPoint const& point)
{
    return point;
}
BRPoint BRPlatformServices::GlobalPointToControl(BRControl*, BRPoint const& point)
{
    return point;
}

BRPlatformServices& BRPlatformServices::Instance()
{
    return installed ? *installed : defaultServices;
}

void BRPlatformServices::Install(BRPlatformServices* services)
{
    // Only the pointer is kept, so the object must live until another one, or null, replaces it.
    installed = services;
}

} // namespace Brumm::details
