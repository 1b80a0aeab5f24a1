#pragma once

#include "src/plugins/kxbase/ArithmeticNodes.h"

// Blends of the main input towards "input_2" by "mix_controller": 0 keeps the main input, 1 gives
// "input_2", an unlinked controller the average. The controller is not clamped, so it extrapolates.

class MixScalar : public kxTwoOperandScalar
{
public:
    MixScalar();
    float FloatValue(vxRenderState& state) override;
    vxShaderLink mixController;
};

// Each channel by its own channel of a colour controller.
class MixColour : public kxTwoOperandColour
{
public:
    MixColour();
    vxFCol FColValue(vxRenderState& state) override;
    vxShaderLink mixController;
};

// One scalar controller for all three components.
class MixVector : public kxTwoOperandVector
{
public:
    MixVector();
    vxVector VectorValue(vxRenderState& state) override;
    vxShaderLink mixController;
};

// Each component by its own component of a vector controller.
class ComponentMixVector : public kxTwoOperandVector
{
public:
    ComponentMixVector();
    vxVector VectorValue(vxRenderState& state) override;
    vxShaderLink mixController;
};
