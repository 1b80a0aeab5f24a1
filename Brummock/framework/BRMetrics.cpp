#include "Brummock/framework/BRMetrics.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

BRMetrics::BRMetrics() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMetricsImp();
    if (imp)
        imp->Populate(metrics);
}

BRMetrics::~BRMetrics()
{
    delete imp;
    imp = nullptr;
}

long BRMetrics::GetMetric(metric::BRMetricKey const& key, long const& fallback) const
{
    auto const found = metrics.find(key);
    return found == metrics.end() ? fallback : found->second;
}

unsigned char BRMetrics::AddMetric(metric::BRMetricKey const& key, long const& value)
{
    metrics.erase(key);
    metrics.emplace(key, value);
    return 1;
}

} // namespace Brumm
