/*
 * Holds the one platform factory and the function that makes it: Instance runs the maker until an
 * object results, trying again after a failed allocation, and RegisterMaker then takes no
 * replacement.
 */
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <new>

namespace Brumm::details
{

BRPlatformFactory* BRPlatformFactory::instance = nullptr;
BRPlatformFactory::Maker BRPlatformFactory::maker = nullptr;

BRPlatformFactory::~BRPlatformFactory() = default;

BRPlatformFactory* BRPlatformFactory::Instance()
{
    if (!instance && maker)
    {
        try
        {
            instance = maker();
        }
        catch (std::bad_alloc const&)
        {
            instance = nullptr;
        }
    }
    return instance;
}

void BRPlatformFactory::RegisterMaker(Maker m)
{
    if (!instance)
        maker = m;
}

} // namespace Brumm::details
