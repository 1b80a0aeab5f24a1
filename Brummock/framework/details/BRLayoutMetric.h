#pragma once

#include "Brummock/framework/BRFrameworkTypes.h"

namespace Brumm::details
{

// The platform's layout metric for the key, or the fallback when the platform gives none.
long LayoutMetric(metric::BRMetricKey key, long fallback);

} // namespace Brumm::details
