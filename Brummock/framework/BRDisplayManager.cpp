#include "Brummock/framework/BRDisplayManager.h"

#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRDisplayManager::BRDisplayManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateDisplayManagerImp(this);
}

BRDisplayManager::~BRDisplayManager()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
