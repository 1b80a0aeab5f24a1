#include "Brummock/framework/BRDragManager.h"

#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRDragManager::BRDragManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateDragManagerImp(this);
}

BRDragManager::~BRDragManager()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
