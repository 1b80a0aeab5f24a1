/*
 * Forwards showing and hiding a tip to a platform object made by the factory. Without a factory
 * there is no such object, and displaying or hiding does nothing.
 */
#include "Brummock/framework/BRTooltip.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRTooltip::BRTooltip()
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateTooltipImp(this);
}

BRTooltip::~BRTooltip()
{
    // Hiding goes through the platform object, so it must happen before that object is deleted.
    Hide();
    delete imp;
    imp = nullptr;
}

void BRTooltip::Display(BRWindow& window)
{
    if (imp)
        imp->Display(window);
}

void BRTooltip::Display(BRControl& control)
{
    if (imp)
        imp->Display(control);
}

void BRTooltip::Hide()
{
    if (imp)
        imp->Hide();
}

} // namespace Brumm
