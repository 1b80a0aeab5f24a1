/*
 * Passes text measurement on to an implementation requested once, at construction, and owned until
 * destruction. If no factory existed at that moment, MeasureText returns 0 from then on.
 */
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

unsigned char BRTextMeasurementEngine::MeasureText(BRControl* control, std::string& text,
                                                   long const& wrapWidth, BRTextMeasurementFlags& flags,
                                                   BRPoint& size)
{
    // This path leaves size unwritten, so callers need to check the result before using it.
    if (!imp || !control)
        return 0;
    return imp->MeasureText(control, text, wrapWidth, flags, size) ? 1 : 0;
}

} // namespace Brumm
