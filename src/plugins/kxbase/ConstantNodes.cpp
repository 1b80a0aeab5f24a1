/*
 * Supplies a stored scalar, colour or vector as the node's value while the node is enabled, and
 * otherwise hands on the main input read as the same kind.
 */
#include "src/plugins/kxbase/ConstantNodes.h"

ConstantScalar::ConstantScalar()
{
    Param(scalar, "scalar", 0.0);
}

float ConstantScalar::FloatValue(vxRenderState& state)
{
    // The parameter is a double and loses its extra precision here.
    return IsEnabled() ? static_cast<float>(scalar) : vxInputFloat(*this, state);
}

ConstantColour::ConstantColour()
{
    Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
}

vxFCol ConstantColour::FColValue(vxRenderState& state)
{
    return IsEnabled() ? colour : vxInputFCol(*this, state);
}

ConstantVector::ConstantVector()
{
    Param(vector, "vector", vxVector(0.0, 0.0, 0.0));
}

vxVector ConstantVector::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? vector : vxInputVector(*this, state);
}
