#include "Brummock/framework/BRWindowManager.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

BRWindowManager::BRWindowManager() : mainWindow(nullptr), floatingWindowsShown(true), imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateWindowManagerImp();
}

BRWindowManager::~BRWindowManager()
{
    delete imp;
    imp = nullptr;
}

unsigned long BRWindowManager::GetNumFloatingWindows()
{
    return 0;
}

void BRWindowManager::ToggleFloatingWindows()
{
    floatingWindowsShown = !floatingWindowsShown;
}

} // namespace Brumm
