/*
 * Replaces the heights of the input's grid with a linked shader's displacement, sampled at the
 * input's spacing. A request to a node that is not yet valid goes through HfOperateImp, which
 * brings the input up to date and samples only while automatic generation is on; otherwise
 * sampling waits for the button, whose click hands the owner to HfGenerateNow. OperateNow puts
 * FromShader between HfInvalidate and HfValidate, so a stopped run does not pass for a finished
 * one there.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldFromShader.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"
#include "src/plugins/kxstd/heightfield/HeightfieldShaderSampling.h"

#include "vxlib/core/vxGuiHint.h"

HeightfieldFromShader_GenerateButton::HeightfieldFromShader_GenerateButton()
{
    label = "Generate Now";
}

void HeightfieldFromShader_GenerateButton::OnClick()
{
    HfGenerateNow<HeightfieldFromShader>(owner);
}

HeightfieldFromShader::HeightfieldFromShader()
{
    Gui(vxGuiSeparator);
    Param(shader, "shader", vxString());
    Param(autoGenerate, "auto_generate", 0);
    HfDeclarePositionFlags(*this, positionCenter, positionLowerLeft);
    Param(position, "position", vx2Vector(0.0, 0.0));
    PushButton(generateButton, "generate_button");
}

HeightfieldFromShader::~HeightfieldFromShader() = default;

long HeightfieldFromShader::FromShader()
{
    // An unresolved link ends the run before Cleanup, so the heights already held stay and the
    // caller still gets 1.
    vxShader* use = HfLinkedShader(*this, shader.LinkString());
    if (!use)
        return 1;
    m_shaderInUse = use;
    Cleanup();
    vxHeightfield* input = HfInput();
    if (!input)
        return HfMakeZeroField(*this);
    vxString const text("HeightfieldFromShader: Generating");
    ReportProgress(text, 0.0f, -1.0f);
    double const xs = input->HfXScale();
    double const ys = input->HfYScale();
    double const zs = input->HfZScale();
    if (!vxFloatMap::Init(0, 0, int(input->HfXPnts()), int(input->HfYPnts())))
        return 0;
    double x0 = 0.0;
    double z0 = 0.0;
    HfSampleStart(*this, positionCenter != 0, positionLowerLeft != 0, position, x0, z0);
    if (!HfSampleShader(*this, *use, x0, z0, xs, ys, zs, text))
        return 0;
    HfFindZRange();
    return 1;
}

long HeightfieldFromShader::OperateNow()
{
    HfInvalidate();
    vxHeightfield* input = HfInput();
    if (!input || !input->HfOperateTS() || !FromShader())
        return 0;
    HfValidate();
    return 1;
}

long HeightfieldFromShader::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    if (!scope.Entered() || !HfOperateInputOf(*this) || !HfInput())
        return 0;
    // This path returns 1 without calling HfValidate.
    if (!autoGenerate)
        return 1;
    if (OperateNow())
        return 1;
    // Marking the failed run valid lets the next request return at the top instead of sampling
    // again. The range is found here because a stopped FromShader returns before its own
    // HfFindZRange.
    HfFindZRange();
    HfValidate();
    return 0;
}

void HeightfieldFromShader::OnParamChanged(long index, vxBase* who)
{
    vxString const name = ParamName(index);
    // Only switching a flag on clears the other, so switching one off changes nothing else and
    // both may be off.
    if (name == "position_center" && positionCenter)
        SetParam("position_lower_left", (unsigned char)0, this);
    else if (name == "position_lower_left" && positionLowerLeft)
        SetParam("position_center", (unsigned char)0, this);
    bool invalidate = false;
    if (autoGenerate &&
        !(name == "name" || name == "gui_use_node_pos" || name == "gui_node_pos" || name == "auto_generate"))
    {
        Cleanup();
        invalidate = true;
    }
    vxHeightfield::OnParamChanged(index, who, invalidate ? 1 : 0);
}
