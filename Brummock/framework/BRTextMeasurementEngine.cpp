#include "Brummock/framework/BRTextMeasurementEngine.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRTextMeasurementEngine::BRTextMeasurementEngine() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateTextMeasurementEngineImp(this);
}

BRTextMeasurementEngine::~BRTextMeasurementEngine()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
