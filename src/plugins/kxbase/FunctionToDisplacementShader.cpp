#include "src/plugins/kxbase/FunctionToDisplacementShader.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"

FunctionToDisplacementShader::FunctionToDisplacementShader()
{
    m_directionHint.SetMenuItemText(kAlongVertical, "Along vertical");
    m_directionHint.SetMenuItemText(kAlongNormal, "Along normal");
    m_directionHint.SetMenuItemText(kVerticalOnly, "Vertical only (requires computed normal)");
    m_directionHint.SetMenuItemText(kLateralOnly, "Lateral only (requires computed normal)");
    m_directionHint.SetMenuItemText(kLateralNormalized, "Lateral normalized (requires computed normal)");
    m_multiplierHint.SetParam("max_value", 1000000.0, this);
    m_multiplierHint.SetParam("focus_power", 4.0, this);

    Gui(vxGuiSeparator);
    Param(function, "function", vxString(""));
    Param(direction, "displacement_direction", 1L, &m_directionHint);
    Param(multiplier, "displacement_multiplier", 1.0, &m_multiplierHint);
}

long FunctionToDisplacementShader::Displace(vxRenderState& state)
{
    if (vxShader* input = InputShader())
        input->Displace(state);
    if (!IsEnabled())
        return 1;
    vxShader* source = dynamic_cast<vxShader*>(function.LinkedNode(true));
    if (!source)
        return 1;
    double const s = static_cast<double>(source->FloatValue(state)) * multiplier;

    vxVector const& n = state.normal;
    vxVector const& vertical = state.normalInGeometry;
    double const k = vertical.x * n.x + vertical.y * n.y + vertical.z * n.z;
    vxVector d;
    switch (direction)
    {
    case kAlongVertical:
        d = vertical;
        break;
    case kVerticalOnly:
        d = vertical * k;
        break;
    case kLateralOnly:
        d = n - vertical * k;
        break;
    case kLateralNormalized:
        d = (n - vertical * k).Normalized();
        break;
    default:
        d = n;
        break;
    }
    state.position = state.position + d * s;
    return 1;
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
