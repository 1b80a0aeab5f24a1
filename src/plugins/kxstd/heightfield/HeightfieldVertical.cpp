/*
 * Rescales, clips or bends terrain heights with one formula for each node, applied to every point
 * on its own. Each HfOperateImp passes its worker to HfOperateSimply; the worker turns altitudes
 * in metres into height units by dividing by the z scale, settles its constants once, and hands
 * HfTransformRows a lambda that works on one row. The lambdas capture those constants by value, so
 * they read no parameters while the rows are processed.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both hints of the vertical operators: altitudes in metres and factors.
void SetVerticalHints(vxDoubleHint& metric, vxDoubleHint& factor, vxBase* who)
{
    // The metric range serves altitudes. The factor range also serves glaciation and stretch,
    // which are used as exponents of e, so -2 to 2 there means powers from about 0.14 to 7.4.
    HfHintRange(metric, -1000.0, 1000.0, who);
    HfHintRange(factor, -2.0, 2.0, who);
}

// A switch and its value on one row.
void SwitchedValue(vxBase& node, unsigned char& on, char const* onName, unsigned char onDefault,
                   double& value, char const* valueName, double valueDefault, vxDoubleHint* hint)
{
    node.Param(on, onName, onDefault);
    node.Gui(vxGuiSameRow);
    node.Gui(vxGuiIndent);
    node.Gui(vxGuiNoLabel);
    node.Param(value, valueName, valueDefault, hint);
    // Closes the indent opened above, so that parameters declared after this pair start at the
    // outer level again.
    node.Gui(vxGuiOutdent);
}
} // namespace

HeightfieldAdjustVertical::HeightfieldAdjustVertical()
{
    SetVerticalHints(metricHint, factorHint, this);
    Gui(vxGuiSeparator);
    Param(setHeightRange, "set_height_range", 0);
    Gui(vxGuiIndent);
    Param(highest, "highest", 100.0, &metricHint);
    Param(lowest, "lowest", 0.0, &metricHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    SwitchedValue(*this, multiplyHeightBy, "multiply_height_by", 1, heightMultiplier, "height_multiplier",
                  1.0, &factorHint);
    SwitchedValue(*this, addHeight, "add_height", 1, addHeightValue, "add_height_value", 0.0, &metricHint);
}

HeightfieldAdjustVertical::~HeightfieldAdjustVertical() = default;

void HeightfieldAdjustVertical::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldAdjustVertical::HfOperateImp()
{
    return HfOperateSimply(*this, [this] { return AdjustVertical(); });
}

long HeightfieldAdjustVertical::AdjustVertical()
{
    float multiplier = 1.0f;
    float offset = 0.0f;
    float factor = 1.0f;
    float add = 0.0f;
    if (vxHeightfield* input = HfInput())
    {
        double const zs = input->HfZScale();
        float const minZ = input->HfMinZ();
        float const maxZ = input->HfMaxZ();
        if (setHeightRange)
        {
            // The range is taken in metres to match highest and lowest, while the offset is in
            // height units. With heights 10 to 60, a z scale of 2, lowest 100 and highest 300, the
            // range is 100, the multiplier 2 and the offset 50 - 20 = 30; 10 then becomes 50
            // units, or 100 metres, and 60 becomes 150 units, or 300 metres.
            double const range = double(maxZ - minZ) * zs;
            multiplier = float((highest - lowest) / HfGuarded(range));
            offset = float(lowest / HfGuarded(zs)) - minZ * multiplier;
        }
        if (multiplyHeightBy)
            factor = float(heightMultiplier);
        if (addHeight)
            add = float(addHeightValue / HfGuarded(zs));
    }
    // Folds both steps into one line: factor * (multiplier * z + offset) + add. The factor
    // therefore scales the offset but not the added height. The declared defaults give m 1 and o
    // 0, which leaves the heights as they are.
    float const m = multiplier * factor;
    float const o = add + offset * factor;
    return HfTransformRows(*this,
                           [m, o](float const* in, float* out, long width)
                           {
                               for (long x = 0; x < width; ++x)
                                   out[x] = m * in[x] + o;
                           });
}

HeightfieldClipVertical::HeightfieldClipVertical()
{
    SetVerticalHints(metricHint, factorHint, this);
    SwitchedValue(*this, clipPeaks, "clip_peaks", 1, clipPeaksValue, "clip_peaks_value", 100.0, &metricHint);
    SwitchedValue(*this, clipValleys, "clip_valleys", 1, clipValleysValue, "clip_valleys_value", 0.0,
                  &metricHint);
}

HeightfieldClipVertical::~HeightfieldClipVertical() = default;

void HeightfieldClipVertical::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldClipVertical::HfOperateImp()
{
    return HfOperateSimply(*this, [this] { return ClipVertical(); });
}

long HeightfieldClipVertical::ClipVertical()
{
    // Asked of this node with its scale off, which answers with the chain's.
    HfSetScaleEnabled(false);
    double const zs = HfZScale();
    // Limits are converted once so that the loop compares plain height units. At a z scale of 2, a
    // peak of 100 metres and a valley of 20 become 50 and 10, and heights 70, 30 and 4 become 50,
    // 30 and 10. A NaN height fails both comparisons and passes through.
    float const peak = float(clipPeaksValue / HfGuarded(zs));
    float const valley = float(clipValleysValue / HfGuarded(zs));
    bool const peaks = clipPeaks != 0;
    bool const valleys = clipValleys != 0;
    return HfTransformRows(*this,
                           [=](float const* in, float* out, long width)
                           {
                               for (long x = 0; x < width; ++x)
                               {
                                   float z = in[x];
                                   if (peaks && z > peak)
                                       z = peak;
                                   if (valleys && valley > z)
                                       z = valley;
                                   out[x] = z;
                               }
                           });
}

HeightfieldCurveVertical::HeightfieldCurveVertical()
{
    SetVerticalHints(metricHint, factorHint, this);
    Gui(vxGuiSeparator);
    Param(glaciation, "glaciation", 0.0, &factorHint);
    Gui(vxGuiIndent);
    Param(alternativeCurve, "alternative_curve", 0);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(stretch, "stretch", 0.0, &factorHint);
    Gui(vxGuiSeparator);
    Param(topOfCurve, "top_of_curve", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(topOfCurveAlt, "top_of_curve_alt", 1000.0, &metricHint);
    Param(bottomOfCurve, "bottom_of_curve", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(bottomOfCurveAlt, "bottom_of_curve_alt", 0.0, &metricHint);
}

HeightfieldCurveVertical::~HeightfieldCurveVertical() = default;

void HeightfieldCurveVertical::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldCurveVertical::HfOperateImp()
{
    return HfOperateSimply(*this, [this] { return CurveVertical(); });
}

long HeightfieldCurveVertical::CurveVertical()
{
    vxHeightfield* input = HfInput();
    // Everything below asks the input for its scale and range, so a node without one leaves here,
    // with a lambda that writes nothing.
    if (!input)
        return HfTransformRows(*this, [](float const*, float*, long) {});
    double const zs = input->HfZScale();
    float bottom = input->HfMinZ();
    // The chosen altitude can only narrow the band: a bottom under the input's lowest height, or a
    // top over its highest, has no effect.
    if (bottomOfCurve)
        bottom = float(std::max(double(bottom), bottomOfCurveAlt / HfGuarded(zs)));
    float top = input->HfMaxZ();
    if (topOfCurve)
        top = float(std::min(double(top), topOfCurveAlt / HfGuarded(zs)));
    // The exponentials keep all three powers above zero, and a parameter of 0 gives a power of 1.
    // With glaciation and stretch both 0, the curve is the identity apart from rounding.
    float const p = float(std::exp(glaciation));
    float const q = float(std::exp(-glaciation));
    float const s = float(std::exp(stretch));
    float const band = top - bottom;
    // A band of almost no height would overflow or divide by zero, so its inverse is capped at a
    // million with the band's sign.
    float const u = std::fabs(double(band)) > 1e-6 ? 1.0f / band : (band < 0.0f ? -1000000.0f : 1000000.0f);
    bool const alternative = alternativeCurve != 0;
    return HfTransformRows(*this,
                           [=](float const* in, float* out, long width)
                           {
                               for (long x = 0; x < width; ++x)
                               {
                                   float const z = in[x];
                                   // If the bottom lies above the top no height can satisfy this
                                   // test, and the whole map is copied unchanged.
                                   if (!(bottom <= z && z <= top))
                                   {
                                       out[x] = z;
                                       continue;
                                   }
                                   // Here t is the place in the band, 0 at the bottom and 1 at the
                                   // top. With p 2 and q 0.5, a height halfway up gives 0.25 on
                                   // the normal curve and about 0.29 on the alternative, which
                                   // stays gentler near the top of neither but rises most steeply
                                   // there.
                                   float const t = (z - bottom) * u;
                                   float const y = alternative
                                                       ? float(1.0 - std::pow(double(1.0f - t), double(q)))
                                                       : float(std::pow(double(t), double(p)));
                                   // Stretch works outwards from the middle of the band, so y is
                                   // moved to -1 to 1 and both halves are bent alike. With s 2, a
                                   // y of 0.25 gives o -0.5 and w 0.25, so the result is 0.125 of
                                   // the band; a y of 0.5 stays at 0.5.
                                   float const o = 2.0f * y - 1.0f;
                                   double const sign = o < 0.0f ? -1.0 : 1.0;
                                   double const w =
                                       sign * (1.0 - std::pow(1.0 - double(std::fabs(o)), double(s))) + 1.0;
                                   out[x] = float(w * 0.5) * band + bottom;
                               }
                           });
}
