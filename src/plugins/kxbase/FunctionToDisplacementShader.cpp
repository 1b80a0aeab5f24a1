/*
 * Displaces a point by letting the main input move it first and then adding a direction vector,
 * scaled by the linked function's value and the multiplier. Shading is only handed on to the
 * input.
 */
#include "src/plugins/kxbase/FunctionToDisplacementShader.h"

#include "src/plugins/kxDisplacementDirection.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

FunctionToDisplacementShader::FunctionToDisplacementShader()
{
    kxFillDisplacementDirectionMenu(m_directionHint);
    m_multiplierHint.SetParam("max_value", 1000000.0, this);
    m_multiplierHint.SetParam("focus_power", 4.0, this);

    Gui(vxGuiSeparator);
    Param(function, "function", vxString(""));
    Param(direction, "displacement_direction", 1L, &m_directionHint);
    Param(multiplier, "displacement_multiplier", 1.0, &m_multiplierHint);
}

long FunctionToDisplacementShader::Displace(vxRenderState& state)
{
    // This runs before the enabled test, so disabling the node drops its own move but keeps the
    // input's.
    if (vxShader* input = InputShader())
        input->Displace(state);
    if (!IsEnabled())
        return 1;
    vxShader* source = vxAsShader(function.LinkedNode(true));
    if (!source)
        return 1;
    // The function is evaluated at the point the input has already moved. A value of 0.5 with a
    // multiplier of 4 moves it by 2 * d; a negative product moves it the other way.
    double const s = static_cast<double>(source->FloatValue(state)) * multiplier;

    vxVector const d = kxDisplacementVector(direction, state);
    state.position = state.position + d * s;
    return 1;
}

uint32_t FunctionToDisplacementShader::DisplacementReads() const
{
    return InputDisplacementReads() | vxValueReadsOf(vxAsShader(function.LinkedNode(true)));
}

long FunctionToDisplacementShader::Shade(vxRenderState& state)
{
    if (vxShader* input = InputShader())
        input->Shade(state);
    return 1;
}

bool FunctionToDisplacementShader::HasDisplacement()
{
    return true;
}

bool FunctionToDisplacementShader::HasShade()
{
    return false;
}
