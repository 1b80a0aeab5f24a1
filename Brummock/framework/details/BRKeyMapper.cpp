#include "Brummock/framework/details/BRKeyMapper.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm::details
{

BRKeyMapper::BRKeyMapper() : imp(nullptr)
{
    if (auto* factory = BRPlatformFactory::Instance())
        imp = factory->CreateKeyMapperImp();
}

BRKeyMapper::~BRKeyMapper()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm::details
