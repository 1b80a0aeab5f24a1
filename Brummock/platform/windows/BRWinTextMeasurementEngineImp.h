#pragma once

#include "Brummock/framework/details/BRInteractionImps.h"

namespace Brumm::details
{

// The size a text needs drawn wrapped to a width (0: unwrapped), in the control's own font.
class BRWinTextMeasurementEngineImp : public BRTextMeasurementEngineImp
{
public:
    explicit BRWinTextMeasurementEngineImp(BRTextMeasurementEngine* engine)
        : BRTextMeasurementEngineImp(engine)
    {
    }

    // The flags are not used on Windows.
    bool MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                     BRTextMeasurementFlags& flags, BRPoint& size) override;
};

} // namespace Brumm::details
