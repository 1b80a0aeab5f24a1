#include "Brummock/framework/details/BRLayoutMetric.h"

#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <map>

namespace Brumm::details
{

long LayoutMetric(metric::BRMetricKey key, long fallback)
{
    BRMetricsImp* imp = BRSingleton<BRMetrics>::GetInstance()->GetImplementation();
    if (!imp)
        return fallback;
    // Read once: the platform's table does not change while the program runs.
    static std::map<metric::BRMetricKey, long> const table = [imp]
    {
        std::map<metric::BRMetricKey, long> t;
        imp->Populate(t);
        return t;
    }();
    auto const found = table.find(key);
    return found == table.end() ? fallback : found->second;
}

} // namespace Brumm::details
