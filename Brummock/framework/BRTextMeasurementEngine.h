#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;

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

    // The text in the control's font, wrapped at wrapWidth pixels (0: one line); x the width, y the
    // height in whole pixels. 0 without an implementation or a control, or when measuring failed.
    unsigned char MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                              BRTextMeasurementFlags& flags, BRPoint& size);

    // Null without a platform layer.
    details::BRTextMeasurementEngineImp* GetImplementation() const { return imp; }

private:
    details::BRTextMeasurementEngineImp* imp;
};
} // namespace Brumm
