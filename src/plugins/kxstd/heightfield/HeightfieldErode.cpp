/*
 * Declares the erosion nodes, turns their parameters into settings and decides when HfChannelErode
 * runs. The two versions with a button share their logic through templates and differ in defaults,
 * rate range and droplet variant. For them, a request for data erodes only while auto_calculate is
 * on, and the button goes through OperateNow, which erodes regardless. The experiment has neither
 * button nor switch and leaves its operate step to HfOperateKeepingStops. Whether a map counts as
 * current is carried by the node's valid flag, which the functions here clear before a run and set
 * after it.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldErode.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"

namespace
{
// What the two versions with a button declare, in their order; they differ in the rate's range and
// in three defaults.
template <class Node> void DeclareVersioned(Node& n, double rateMax, double diffusion, unsigned char slip)
{
    HfErosionParams& p = n.params;
    // The item numbers are the stored values of result_mode; Settings tests for 1 to ask for the
    // difference, so their order must not change.
    n.resultModeHint.SetMenuItemText(0, vxString("Eroded Heightfield"));
    n.resultModeHint.SetMenuItemText(1, vxString("Difference (Erosion Field)"));
    HfHintRange(n.flowHint, 0.0, 1000.0, &n);
    HfHintRange(n.durationHint, 0.0, 10.0, &n, 2.0);
    HfHintRange(n.powerHint, 0.0, 1.0, &n, 2.0);
    HfHintRange(n.rateHint, 0.0, rateMax, &n, 2.0);
    HfHintRange(n.diffusionHint, 0.0, 10.0, &n, 2.0);
    HfHintRange(n.angleHint, 0.0, 90.0, &n);
    n.Gui(vxGuiHideFollowing);
    n.Param(p.erode, "erode", 1);
    n.Gui(vxGuiShowFollowing);
    n.Gui(vxGuiSeparator);
    n.Param(p.resultMode, "result_mode", 0L, &n.resultModeHint);
    n.Param(p.flowDistance, "flow_distance", 100.0, &n.flowHint);
    n.Param(p.duration, "duration", 1.0, &n.durationHint);
    n.Param(p.erosionPower, "erosion_power", 0.25, &n.powerHint);
    n.Param(p.deposition, "deposition", 0.5);
    n.Param(p.depositionRate, "deposition_rate", 0.0, &n.rateHint);
    n.Param(p.diffusion, "diffusion", diffusion, &n.diffusionHint);
    n.Gui(vxGuiIndent);
    n.Param(p.diffusionAdaptsToSlope, "diffusion_adapts_to_slope", 1);
    n.Gui(vxGuiOutdent);
    n.Param(p.slipAtAngle, "slip_at_angle", slip);
    n.Gui(vxGuiSameRow);
    n.Gui(vxGuiNoLabel);
    n.Param(p.slipAngle, "slip_angle", 45.0, &n.angleHint);
    n.Gui(vxGuiSeparator);
    n.Param(p.autoCalculate, "auto_calculate", 0);
    n.Gui(vxGuiSize6);
    n.Gui(vxGuiSameRow);
    n.PushButton(n.calculateButton, "calculate_button");
    n.Gui(vxGuiSize5);
}

// The operate hook of the two versions with a button: nothing unless "auto_calculate" is on.
template <class Node> long OperateVersioned(Node& n)
{
    if (n.HfIsValid())
        return 1;
    HfOperateScope scope(n);
    vxHeightfield* input = n.HfInput();
    if (!scope.Entered() || !input || !input->HfOperateTS())
        return 0;
    // This reports success without marking the node valid, and leaves the last result as it is.
    // Later requests come through here again, bringing the input up to date each time, until a run
    // validates the node.
    if (!n.params.autoCalculate)
        return 1;
    n.HfInvalidate();
    if (n.ChannelErode())
    {
        n.HfValidate();
        return 1;
    }
    // A stopped run keeps what it eroded, marked valid; a map that could not be made is not.
    if (n.HasPixels())
    {
        n.HfFindZRange();
        n.HfValidate();
    }
    // The request during which the run stopped reports 0 even though the partial map was marked
    // valid. The next request finds it valid and returns 1 at the top.
    return 0;
}

// Erodes at once, whatever auto_calculate says and whether or not the node is valid. Unlike
// OperateVersioned, it does not ask the input to operate first.
template <class Node> long OperateVersionedNow(Node& n)
{
    n.HfInvalidate();
    long const done = n.ChannelErode();
    if (!done)
        n.HfFindZRange();
    // A stopped run still has pixels and counts as valid, as does the zero field made without an
    // input. With an input but no pixels the map could not be allocated, and the node stays not
    // valid.
    if (n.HasPixels() || !n.HfInput())
        n.HfValidate();
    return done;
}

template <class Node> void VersionedParamChanged(Node& n, long index, vxBase* who)
{
    // Parameter changes put the result out of date only while auto_calculate is on; otherwise it
    // stays until the button is pressed. Switching auto_calculate itself never discards a result.
    bool const invalidate = n.params.autoCalculate && !(n.ParamName(index) == "auto_calculate");
    // The call is qualified because the node's own two-argument OnParamChanged hides this
    // three-argument form of the base.
    n.vxHeightfield::OnParamChanged(index, who, invalidate ? 1 : 0);
}

template <class Node> void ClickVersioned(vxBase* owner)
{
    // The cast gives null for a missing owner or one of another type, and the click then does
    // nothing.
    if (auto* node = dynamic_cast<Node*>(owner))
        node->OperateNow();
}
} // namespace

HfErosionSettings HfErosionParams::Settings(HfErosionSettings::Variant variant) const
{
    HfErosionSettings s;
    s.variant = variant;
    s.flowDistance = flowDistance;
    s.duration = duration;
    s.erosionPower = erosionPower;
    s.deposition = deposition;
    s.depositionRate = depositionRate;
    s.diffusion = diffusion;
    s.diffusionAdaptsToSlope = diffusionAdaptsToSlope != 0;
    s.slipAtAngle = slipAtAngle != 0;
    s.slipAngle = slipAngle;
    // The experiment declares no result_mode, so it is kept from giving a difference whatever the
    // field holds. It declares no deposition_rate either, and passes on the 0 that HfErosionParams
    // starts with.
    s.difference = variant != HfErosionSettings::kExperiment && resultMode == 1;
    return s;
}

HeightfieldErodeV3_CalculateButton::HeightfieldErodeV3_CalculateButton()
{
    label = "Erode Now";
}

void HeightfieldErodeV3_CalculateButton::OnClick()
{
    ClickVersioned<HeightfieldErodeV3>(owner);
}

HeightfieldErodeV2_CalculateButton::HeightfieldErodeV2_CalculateButton()
{
    label = "Erode Now";
}

void HeightfieldErodeV2_CalculateButton::OnClick()
{
    ClickVersioned<HeightfieldErodeV2>(owner);
}

HeightfieldErodeV3::HeightfieldErodeV3()
{
    // The deposition rate ranges to 10, diffusion defaults to 3 and slipping starts off.
    DeclareVersioned(*this, 10.0, 3.0, 0);
}

HeightfieldErodeV3::~HeightfieldErodeV3() = default;

long HeightfieldErodeV3::OnFirstCreate()
{
    vxHeightfield::OnFirstCreate();
    // New nodes start with stronger deposition than the declared defaults of 0.5 and 0. Those
    // defaults are left alone, so a node that relies on them keeps its result.
    SetParam("deposition", 1.0, this);
    SetParam("deposition_rate", 1.0, this);
    return 1;
}

void HeightfieldErodeV3::OnParamChanged(long index, vxBase* who)
{
    VersionedParamChanged(*this, index, who);
}

long HeightfieldErodeV3::HfOperateImp()
{
    return OperateVersioned(*this);
}

long HeightfieldErodeV3::ChannelErode()
{
    return HfChannelErode(*this, params.Settings(HfErosionSettings::kBilinear));
}

long HeightfieldErodeV3::OperateNow()
{
    return OperateVersionedNow(*this);
}

HeightfieldErodeV2::HeightfieldErodeV2()
{
    // The rate ranges to 100 here, ten times that of HeightfieldErodeV3, and slipping starts on
    // with a diffusion of 5.
    DeclareVersioned(*this, 100.0, 5.0, 1);
}

HeightfieldErodeV2::~HeightfieldErodeV2() = default;

long HeightfieldErodeV2::OnFirstCreate()
{
    vxHeightfield::OnFirstCreate();
    SetParam("deposition", 1.0, this);
    // The starting rate is 10 where HeightfieldErodeV3 starts at 1, in step with the wider range.
    SetParam("deposition_rate", 10.0, this);
    return 1;
}

void HeightfieldErodeV2::OnParamChanged(long index, vxBase* who)
{
    VersionedParamChanged(*this, index, who);
}

long HeightfieldErodeV2::HfOperateImp()
{
    return OperateVersioned(*this);
}

long HeightfieldErodeV2::ChannelErode()
{
    return HfChannelErode(*this, params.Settings(HfErosionSettings::kNearestCell));
}

long HeightfieldErodeV2::OperateNow()
{
    return OperateVersionedNow(*this);
}

HeightfieldErosionExperiment::HeightfieldErosionExperiment()
{
    HfHintRange(flowHint, 0.0, 1000.0, this);
    HfHintRange(durationHint, 0.0, 10.0, this, 2.0);
    HfHintRange(powerHint, 0.0, 1.0, this, 2.0);
    Gui(vxGuiHideFollowing);
    Param(params.erode, "erode", 1);
    Gui(vxGuiShowFollowing);
    Param(params.flowDistance, "flow_distance", 100.0, &flowHint);
    Param(params.duration, "duration", 1.0, &durationHint);
    Param(params.erosionPower, "erosion_power", 0.25, &powerHint);
    Param(params.deposition, "deposition", 0.5);
    Param(params.diffusion, "diffusion", 0.1);
    Gui(vxGuiIndent);
    Param(params.diffusionAdaptsToSlope, "diffusion_adapts_to_slope", 0);
    Gui(vxGuiOutdent);
    Param(params.slipAtAngle, "slip_at_angle", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(params.slipAngle, "slip_angle", 30.0);
}

HeightfieldErosionExperiment::~HeightfieldErosionExperiment() = default;

void HeightfieldErosionExperiment::OnParamChanged(long index, vxBase* who)
{
    // There is no auto_calculate to consult here, so the plain base handling applies to every
    // parameter.
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldErosionExperiment::HfOperateImp()
{
    return HfOperateKeepingStops(*this, [this] { return ChannelErode(); });
}

long HeightfieldErosionExperiment::ChannelErode()
{
    return HfChannelErode(*this, params.Settings(HfErosionSettings::kExperiment));
}
