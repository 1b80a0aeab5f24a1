#include "Brummock/framework/BRCursorManager.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRCursorManager::BRCursorManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateCursorManagerImp(this);
}

BRCursorManager::~BRCursorManager()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
