/*
 * Gives the parameter and tab entry classes their out-of-line virtual destructors.
 */
#include "Brummock/framework/details/BRControlParams.h"

namespace Brumm
{

details::BRControlParams::~BRControlParams() = default;
details::BRSliderControlParams::~BRSliderControlParams() = default;
details::BRTabControlParams::~BRTabControlParams() = default;
BRTabContentEntry::~BRTabContentEntry() = default;

} // namespace Brumm
