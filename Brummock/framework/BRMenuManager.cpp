#include "Brummock/framework/BRMenuManager.h"

#include "Brummock/framework/details/BRMenuImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRMenuManager::BRMenuManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMenuManagerImp(this);
}

BRMenuManager::~BRMenuManager()
{
    delete imp;
    imp = nullptr;
}

// Menus come with their own step; until then no menu is being prepared.
void BRMenuManager::EnableMenuItemsForCommand(BRCommand const&) {}

} // namespace Brumm
