#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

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

    // Null without a platform layer.
    details::BRMetricsImp* GetImplementation() const { return imp; }

private:
    details::BRMetricsImp* imp;
};
} // namespace Brumm
