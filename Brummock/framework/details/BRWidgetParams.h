#pragma once

#include "Brummock/framework/details/BRControlParams.h"

#include <string>

namespace Brumm::details
{

// The record every widget hands its implementation: visible from the start, with the second flag.
inline BRControlParams WidgetParams(BRRect const& bounds, unsigned char small, std::string const& text = {},
                                    long value = 0, long minimum = 0, long maximum = 0)
{
    BRControlParams params;
    params.bounds = bounds;
    params.visible = 1;
    params.secondFlag = 1;
    params.small = small;
    params.text = text;
    params.value = value;
    params.minimum = minimum;
    params.maximum = maximum;
    return params;
}

} // namespace Brumm::details
