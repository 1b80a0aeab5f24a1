/*
 * Starts drags through a platform implementation obtained once from the factory and deleted with
 * the manager.
 */
#include "Brummock/framework/BRDragManager.h"

#include "Brummock/framework/BRDragObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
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

long BRDragManager::StartDrag(BRDragStartInfo const& start, BRDragObject& object)
{
    // Both halves are needed: a drag object built without a platform factory has no
    // implementation, even if the manager has one.
    if (!imp || !object.GetImplementation())
        return kBRStatusNoImplementation;
    return imp->StartDrag(start, object);
}

} // namespace Brumm
