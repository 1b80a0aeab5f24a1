#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{
class BRTextMeasurementEngineImp;
}

// Measures text in a control's font. A singleton that owns its implementation for the life of the program.
class BRTextMeasurementEngine : public BRObject, public BRSingleton<BRTextMeasurementEngine>
{
public:
    BRTextMeasurementEngine();
    BRTextMeasurementEngine(BRTextMeasurementEngine const&) = delete;
    BRTextMeasurementEngine& operator=(BRTextMeasurementEngine const&) = delete;
    ~BRTextMeasurementEngine() override;

    // Null without a platform layer.
    details::BRTextMeasurementEngineImp* GetImplementation() const { return imp; }

private:
    details::BRTextMeasurementEngineImp* imp;
};
} // namespace Brumm
