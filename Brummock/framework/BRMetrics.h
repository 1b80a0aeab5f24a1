#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRSingleton.h"

#include <map>

namespace Brumm
{

namespace details
{
class BRMetricsImp;
}

// The platform's layout metrics. A singleton that owns its implementation for the life of the program.
class BRMetrics : public BRObject, public BRSingleton<BRMetrics>
{
public:
    BRMetrics();
    BRMetrics(BRMetrics const&) = delete;
    BRMetrics& operator=(BRMetrics const&) = delete;
    ~BRMetrics() override;

    // The fallback for a key the platform did not provide.
    long GetMetric(metric::BRMetricKey const& key, long const& fallback) const;
    // Replaces any value of the key.
    unsigned char AddMetric(metric::BRMetricKey const& key, long const& value);

    // Null without a platform layer.
    details::BRMetricsImp* GetImplementation() const { return imp; }

private:
    details::BRMetricsImp* imp;
    std::map<metric::BRMetricKey, long> metrics;
};
} // namespace Brumm
