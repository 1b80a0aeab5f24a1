/*
 * Answers questions about displays by forwarding them to a platform implementation that the
 * constructor creates and the destructor deletes. When the factory is absent imp stays null, and
 * the queries fall back to 0 or false.
 */
#include "Brummock/framework/BRDisplayManager.h"

#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRDisplayManager::BRDisplayManager()
{
    CreateImplementation();
}

BRDisplayManager::~BRDisplayManager()
{
    delete imp;
    imp = nullptr;
}

void BRDisplayManager::CreateImplementation()
{
    // Keeps a repeated call from replacing, and so leaking, the implementation already owned.
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateDisplayManagerImp(this);
}

bool BRDisplayManager::IsThisTheMainDisplay(unsigned long const& id)
{
    return imp && imp->IsThisTheMainDisplay(id);
}

unsigned long BRDisplayManager::GetNumAvailableDisplays()
{
    return imp ? imp->GetNumAvailableDisplays() : 0;
}

unsigned long BRDisplayManager::GetDisplayForPoint(BRPoint const& point)
{
    return imp ? imp->GetDisplayForPoint(point) : 0;
}

unsigned long BRDisplayManager::GetDisplayForRect(BRRect const& rect)
{
    return imp ? imp->GetDisplayForRect(rect) : 0;
}

unsigned long BRDisplayManager::GetDisplayForWindow(BRWindow& window)
{
    // The window's structure bounds decide, and the lookup goes through the virtual
    // GetDisplayForRect, so an override of that also changes the answer here.
    BRRect frame;
    window.GetStructureBounds(frame);
    return GetDisplayForRect(frame);
}

bool BRDisplayManager::GetDisplayBounds(unsigned long const& id, BRRect& bounds)
{
    // Without an implementation the && stops early and bounds keeps what the caller had in it.
    return imp && imp->GetDisplayBounds(id, bounds);
}

bool BRDisplayManager::GetDisplayWorkingBounds(unsigned long const& id, BRRect& bounds)
{
    return imp && imp->GetDisplayWorkingBounds(id, bounds);
}

void BRDisplayManager::DisposeDisplayID(unsigned long const& id)
{
    if (imp)
        imp->DisposeDisplayID(id);
}

} // namespace Brumm
