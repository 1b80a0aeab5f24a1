#include "Brummock/framework/details/BRInteractionImps.h"

namespace Brumm::details
{

BRTooltipImp::~BRTooltipImp() = default;
BRMouseTrackerImp::~BRMouseTrackerImp() = default;
BRTextMeasurementEngineImp::~BRTextMeasurementEngineImp() = default;
BRMessageBoxImp::~BRMessageBoxImp() = default;
BRColourPickerImp::~BRColourPickerImp() = default;
BRCursorImp::~BRCursorImp() = default;
BRCursorManagerImp::~BRCursorManagerImp() = default;

} // namespace Brumm::details
