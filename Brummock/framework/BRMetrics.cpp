#include "Brummock/framework/BRMetrics.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

BRMetrics::BRMetrics() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMetricsImp();
}

BRMetrics::~BRMetrics()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
