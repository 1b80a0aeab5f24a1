/*
 * Builds a heightfield by sampling either an owned power fractal or a linked shader, over a new
 * grid or over the grid of the input. HfOperateImp and OperateNow both get the grid ready first,
 * through Prepare for a new one or by operating the input, and FromShader then writes the heights.
 * The two preparation flags are shared by these steps and by OnParamChanged, which discards a grid
 * whose settings no longer hold. Without automatic generation a request stops after the
 * preparation, so a new grid stays at zero until the button is used.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldGenerate.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"
#include "src/plugins/kxstd/heightfield/HeightfieldShaderSampling.h"

#include "vxlib/core/vxGuiAction.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
vxString const kGenerating("HeightfieldGenerate: Generating");
} // namespace

HeightfieldGenerate_GenerateButton::HeightfieldGenerate_GenerateButton()
{
    label = "Generate Now";
}

void HeightfieldGenerate_GenerateButton::OnClick()
{
    HfGenerateNow<HeightfieldGenerate>(owner);
}

HeightfieldGenerate_RandomiseButton::HeightfieldGenerate_RandomiseButton()
{
    label = "Random Seed";
}

void HeightfieldGenerate_RandomiseButton::OnClick()
{
    // Setting the seed through SetParam rather than writing the member makes it an ordinary
    // parameter change. OnParamChanged then discards the old heights only if automatic generation
    // is on.
    if (owner)
        owner->SetParam("seed", PowerFractalShaderV3Base::DrawSeed(), vxWhoUserIndirect);
}

// The hints are filled in before the Param calls that take their addresses. The menu texts follow
// the values of "variation_method", so its default of 2 is the multi-scale modulator.
HeightfieldGenerate::HeightfieldGenerate()
{
    featureScaleHint.SetParam("max_value", 1000000.0, this);
    featureScaleHint.SetParam("focus_power", 4.0, this);
    variationHint.SetParam("max_value", 4.0, this);
    buoyancyHint.SetParam("min_value", -1.0, this);
    buoyancyHint.SetParam("max_value", 1.0, this);
    variationMethodHint.SetMenuItemText(0, vxString("Clamped multifractal"));
    variationMethodHint.SetMenuItemText(1, vxString("Unclamped multifractal"));
    variationMethodHint.SetMenuItemText(2, vxString("Multi-scale modulator"));

    Gui(vxGuiSeparator);
    Param(newHeightfield, "new_heightfield", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(sizeInPixels, "size_in_pixels", vx2Vector(1000.0, 1000.0));
    Param(sizeInMetres, "size_in_metres", vx2Vector(10000.0, 10000.0));
    GuiTab("Fractal", "fractal_tab");
    Param(featureScale, "feature_scale", 2000.0, &featureScaleHint);
    Param(featureSteepness, "feature_steepness", 0.25);
    Param(roughness, "roughness", 0.875);
    Param(seed, "seed", PowerFractalShaderV3Base::DrawSeed());
    Gui(vxGuiSize7);
    Gui(vxGuiSameRow);
    PushButton(randomiseButton, "randomise_button");
    Gui(vxGuiSize5);
    Gui(vxGuiNotInTab);
    GuiTab("Tweak fractal", "tweak_tab");
    Param(variation, "variation", 1.5, &variationHint);
    Gui(vxGuiIndent);
    Param(variationMethod, "variation_method", 2L, &variationMethodHint);
    Param(buoyancyFromVariation, "buoyancy_from_variation", 0.5, &buoyancyHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Use shader", "shader_tab");
    Param(shader, "shader", vxString());
    HfDeclarePositionFlags(*this, positionCenter, positionLowerLeft);
    Param(position, "position", vx2Vector(0.0, 0.0));
    Gui(vxGuiNotInTab);
    Param(autoGenerate, "auto_generate", 0);
    Gui(vxGuiSize6);
    Gui(vxGuiSameRow);
    PushButton(generateButton, "generate_button");
    Gui(vxGuiSize5);

    std::vector<vxString> radio{vxString("position_center"), vxString("position_lower_left")};
    std::vector<vxString> members = radio;
    AddGuiAction(radio, members, vxGuiActionPresetRadioGroup);
}

HeightfieldGenerate::~HeightfieldGenerate() = default;

long HeightfieldGenerate::MakeNew()
{
    long long width = 0;
    long long height = 0;
    if (!HfRoundedIndex(sizeInPixels.x, width) || !HfRoundedIndex(sizeInPixels.y, height))
    {
        vxError(Name() + ": the size in points is not a number");
        return 0;
    }
    // The size check comes first, so that the narrowing to int and the allocation happen only for
    // a size it has accepted.
    if (!HfGridSizeAllowed(*this, width, height) || !vxFloatMap::Init(0, 0, int(width), int(height)))
        return 0;
    Fill(0.0f);
    double const xs = sizeInMetres.x / HfGuarded(double(HfXSize()));
    double const ys = sizeInMetres.y / HfGuarded(double(HfYSize()));
    HfSetMinZ(0.0f);
    HfSetMaxZ(0.0f);
    HfSetScaleEnabled(true);
    // The vertical scale is the geometric mean of the two spacings: 10 and 40 give sqrt(400) = 20,
    // and equal spacings give that same spacing.
    HfSetScale(xs, ys, std::sqrt(xs * ys));
    return 1;
}

// Clears both flags along with the heights, so that the next Prepare runs MakeNew again.
void HeightfieldGenerate::UnmakeNew()
{
    Cleanup();
    m_prepared = false;
    m_preparedOk = false;
}

// Runs before each sampling of the owned fractal and overwrites these parameters on it, so a value
// set directly on the fractal does not last. With the default feature scale of 2000 and steepness
// of 0.25, the amplitude is 500 and the offset 250.
void HeightfieldGenerate::ConfigureFractal(double xs, double ys)
{
    PowerFractalShaderV3& f = fractal;
    f.SetParam("seed", seed, this);
    f.SetParam("feature_scale", featureScale, this);
    f.SetParam("lead-in_scale", featureScale, this);
    // A quarter of the finer spacing, so detail goes below one cell in both directions: spacings
    // of 10 and 20 give 2.5.
    f.SetParam("smallest_scale", std::min(xs, ys) * 0.25, this);
    f.SetParam("displacement_amplitude", featureScale * featureSteepness, this);
    f.SetParam("displacement_offset", featureScale * featureSteepness * 0.5, this);
    f.SetParam("displacement_roughness", roughness, this);
    f.SetParam("displacement_spike_limit", featureSteepness, this);
    f.SetParam("continue_spike_limit", (unsigned char)1, this);
    f.SetParam("noise_flavour", long(PowerFractalShaderV3Base::kPerlinMix1), this);
    f.SetParam("noise_variation", variation, this);
    f.SetParam("variation_method", variationMethod, this);
    f.SetParam("buoyancy_from_variation", buoyancyFromVariation, this);
}

long HeightfieldGenerate::FromShader()
{
    vxString const link = shader.LinkString();
    vxShader* use = &fractal;
    if (!(link == ""))
    {
        // A link that cannot be resolved ends the run with 1 before anything is written, which
        // leaves the grid as it was.
        use = HfLinkedShader(*this, link);
        if (!use)
            return 1;
    }
    m_shaderInUse = use;
    vxHeightfield* input = HfInput();
    // OperateNow already refuses a missing input in this mode, so this serves a direct call of
    // FromShader.
    if (!input && !newHeightfield)
    {
        if (!HfMakeZeroField(*this))
            return 0;
        return 1;
    }
    ReportProgress(kGenerating, 0.0f, -1.0f);
    double xs, ys, zs;
    if (newHeightfield)
    {
        // The grid MakeNew prepared; without it there is nothing to write into.
        if (!HasPixels())
            return 0;
        xs = HfXScale();
        ys = HfYScale();
        zs = HfZScale();
    }
    else
    {
        xs = input->HfXScale();
        ys = input->HfYScale();
        zs = input->HfZScale();
        // Takes only the point counts from the input; its heights are not read. In the other mode
        // the grid is not allocated again, and the samples go over the zeros or over the previous
        // run.
        if (!vxFloatMap::Init(0, 0, int(input->HfXPnts()), int(input->HfYPnts())))
            return 0;
    }
    // Comes after the scales are known, because the smallest feature depends on them. A linked
    // shader keeps its own settings.
    if (use == &fractal)
        ConfigureFractal(xs, ys);
    double x0 = 0.0;
    double z0 = 0.0;
    HfSampleStart(*this, positionCenter != 0, positionLowerLeft != 0, position, x0, z0);
    if (!HfSampleShader(*this, *use, x0, z0, xs, ys, zs, kGenerating))
        return 0;
    HfFindZRange();
    return 1;
}

// HfOperateImp calls this and then OperateNow calls it again within the same request; the flag
// keeps the second call from allocating and zeroing the grid once more.
long HeightfieldGenerate::Prepare()
{
    if (m_prepared)
        return 1;
    m_preparedOk = MakeNew() != 0;
    m_prepared = true;
    return m_preparedOk ? 1 : 0;
}

// Used by HfOperateImp when automatic generation is on. It repeats the preparation because it can
// also be called by itself, without a request having readied the grid or the input.
long HeightfieldGenerate::OperateNow()
{
    HfInvalidate();
    if (newHeightfield)
    {
        if (!Prepare())
            return 0;
    }
    else
    {
        vxHeightfield* input = HfInput();
        if (!input || !input->HfOperateTS())
            return 0;
    }
    if (!FromShader())
        return 0;
    HfValidate();
    return 1;
}

long HeightfieldGenerate::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    if (!scope.Entered())
        return 0;
    if (newHeightfield)
    {
        if (!Prepare())
            return 0;
    }
    else
    {
        vxHeightfield* input = HfInput();
        if (!input || !input->HfOperateTS())
            return 0;
    }
    // Returns with the grid ready but without calling HfValidate, so the node is not marked as
    // generated here.
    if (!autoGenerate)
        return 1;
    if (OperateNow())
        return 1;
    // A failed or stopped generation is not retried on every later request.
    HfValidate();
    return 0;
}

void HeightfieldGenerate::OnParamChanged(long index, vxBase* who)
{
    vxString const name = ParamName(index);
    bool invalidate = false;
    if (name == "new_heightfield")
    {
        // Turning the switch off drops the node's own grid, since its size and scales have no
        // bearing on a run that follows the input.
        if (m_preparedOk && !newHeightfield)
            UnmakeNew();
        invalidate = true;
    }
    else if (name == "size_in_pixels" || name == "size_in_metres")
    {
        // A new size makes the held grid useless whether or not generation is automatic, unlike
        // the fractal and shader parameters below, which leave the heights alone until the button
        // is used.
        if (m_preparedOk)
            UnmakeNew();
        invalidate = true;
    }
    else if (autoGenerate && !(name == "name" || name == "gui_use_node_pos" || name == "gui_node_pos" ||
                               name == "auto_generate"))
    {
        if (m_preparedOk)
            UnmakeNew();
        m_prepared = false;
        invalidate = true;
    }
    vxHeightfield::OnParamChanged(index, who, invalidate ? 1 : 0);
}
