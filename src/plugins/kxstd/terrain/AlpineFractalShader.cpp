/*
 * Raises terrain by moving each point along its normal by a recursive cellular height. Displace
 * lets the input move the point first, takes an optional blend weight from another shader, divides
 * the texture position by m_topScale, bends it with WarpFractal and hands it to Mountain. Mountain
 * asks StretchVoronoi2 for nearby features and calls itself on finer cells. UpdateTopScale derives
 * m_topScale and m_leadInCount from the scale parameters, so it has to run after a change to them
 * and before evaluation; OnParamChanged does this and also keeps the octave counts and scales
 * consistent with each other.
 */
#include "src/plugins/kxstd/terrain/AlpineFractalShader.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>

namespace
{
// The single-precision 1e-6 the scale tests have always used, widened.
double const kTiny = double(1e-6f);
// Cells further out than this are not looked up: their indices would leave the int range. Child
// levels multiply their coordinates by the scale step, so only extreme settings get there.
double const kFarCell = 1073741824.0;
constexpr int kCandidates = 4;
// One more than the candidates, because an edge level pairs the nearest feature with each of the
// next four.
constexpr int kNearest = kCandidates + 1;

double Length(vx2Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double Dot(vx2Vector const& a, vx2Vector const& b)
{
    return a.x * b.x + a.y * b.y;
}

vx2Vector Scaled(vx2Vector const& v, double s)
{
    return vx2Vector(v.x * s, v.y * s);
}

vx2Vector Unit(vx2Vector const& v)
{
    return Scaled(v, vxGuardedReciprocal(Length(v)));
}

// A focus of 0 leaves the hint's focus power as it is.
void DeclareRange(vxBase& owner, vxDoubleHint& hint, double low, double high, double focus)
{
    hint.SetParam("min_value", low, &owner);
    hint.SetParam("max_value", high, &owner);
    if (focus != 0.0)
        hint.SetParam("focus_power", focus, &owner);
}

void DeclareRange(vxBase& owner, vxIntHint& hint, long low, long high)
{
    hint.SetParam("do_range", static_cast<unsigned char>(1), &owner);
    hint.SetParam("min_value", low, &owner);
    hint.SetParam("max_value", high, &owner);
}

} // namespace

AlpineFractal_RandomiseButton::AlpineFractal_RandomiseButton()
{
    label = "Random Seed";
}

void AlpineFractal_RandomiseButton::OnClick()
{
    if (owner)
        owner->SetParam("seed", AlpineFractalShader::DrawSeed(), vxWhoUserIndirect);
}

// Reseeds the global generator as a side effect. The generator's own next number is added to the
// clock, so that draws within one second need not start alike. The result lies in 0 .. 65535.
long AlpineFractalShader::DrawSeed()
{
    vxGlobalRand.Seed(
        static_cast<unsigned long>(static_cast<uint32_t>(std::time(nullptr)) + vxGlobalRand.Int()));
    return long(vxGlobalRand.Int() & 0xFFFFu);
}

AlpineFractalShader::AlpineFractalShader()
{
    DeclareRange(*this, m_largeDistanceHint, 0.0, 1000000.0, 4.0);
    DeclareRange(*this, m_smallDistanceHint, 0.0, 1000.0, 4.0);
    DeclareRange(*this, m_roughnessHint, 0.5, 1.5, 0.0);
    DeclareRange(*this, m_ratioHint, 2.0, 6.0, 0.0);
    DeclareRange(*this, m_depositionHint, 0.0, 0.5, 2.0);
    DeclareRange(*this, m_rateHint, 1.0, 3.0, 0.0);
    DeclareRange(*this, m_leadInHint, 0, 3);
    DeclareRange(*this, m_octaveHint, 0, 10);
    // The tables must exist before the first evaluation, and the seed is drawn after them because
    // filling them reseeds the global generator.
    vxNoiseInit();
    long const drawn = DrawSeed();

    Param(seed, "seed", drawn);
    Gui(vxGuiSize7);
    Gui(vxGuiSameRow);
    PushButton(randomiseButton, "randomise_button");
    Gui(vxGuiSize5);
    GuiTab("Scale / Displacement", "scale_tab");
    Param(featureScale, "feature_scale", 4000.0, &m_largeDistanceHint);
    Gui(vxGuiIndent);
    Param(leadInOctaves, "lead-in_octaves", 0L, &m_leadInHint);
    Gui(vxGuiHideFollowing);
    Param(leadInScale, "lead-in_scale", 4000.0, &m_largeDistanceHint);
    Gui(vxGuiShowFollowing);
    Param(smallestScale, "smallest_scale", 10.0, &m_smallDistanceHint);
    Param(noiseOctaves, "noise_octaves", 6L, &m_octaveHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiSeparator);
    Param(applyDisplacement, "apply_displacement", 1);
    Gui(vxGuiIndent);
    Param(displacementAmplitude, "displacement_amplitude", 2000.0, &m_largeDistanceHint);
    Param(displacementOffset, "displacement_offset", 0.0);
    Param(displacementRoughness, "displacement_roughness", 1.0, &m_roughnessHint);
    Gui(vxGuiOutdent);
    Gui(vxGuiNotInTab);
    GuiTab("Settings", "settings_tab");
    Param(scaleStep, "scale_step", 3.0, &m_ratioHint);
    Param(stretchFactor, "stretch_factor", 3.0, &m_ratioHint);
    Gui(vxGuiSeparator);
    Param(lateDeposition, "late_deposition", 0.06125, &m_depositionHint);
    Param(earlyDeposition, "early_deposition", 0.25, &m_depositionHint);
    Param(earlyDepositionRate, "early_deposition_rate", 2.0, &m_rateHint);
    Gui(vxGuiSeparator);
    Param(warpAmount, "warp_amount", 0.25);
    Gui(vxGuiNotInTab);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString(""));
    kxSurface::GuiRepeat(*this, vxGuiIndent, 5);
    Param(invertBlendshader, "invert_blendshader", 0);
    kxSurface::GuiRepeat(*this, vxGuiOutdent, 5);
    // The defaults put feature and lead-in scale both at 4000, which gives a top scale of 4000 and
    // no lead-in level.
    UpdateTopScale();
}

// Multiplies step by step, just as UpdateTopScale does, so that its comparison meets the same
// rounded value and gives the same count back; a power could differ in the last bit and add a
// level. Feature scale 4000, step 3 and 2 octaves give 36000.
double AlpineFractalShader::LeadInScaleFor(long octaves) const
{
    if (octaves < 0)
        return featureScale * std::pow(scaleStep, double(octaves));
    double scale = featureScale;
    for (long i = 0; i < std::min(octaves, kMaxLeadInOctaves); ++i)
        scale *= scaleStep;
    return scale;
}

void AlpineFractalShader::UpdateTopScale()
{
    m_topScale = featureScale;
    m_leadInCount = 0;
    // A step of 1 or less never reaches the lead-in scale: it gives no lead-in levels.
    if (!(featureScale > kTiny && leadInScale > featureScale && scaleStep > 1.0))
        return;
    // The top scale goes up in whole steps and may pass the lead-in scale: from 4000 with step 3,
    // a lead-in scale of 20000 gives 12000, then 36000, and a count of 2.
    while (leadInScale > m_topScale && m_leadInCount < kMaxLeadInOctaves)
    {
        m_topScale *= scaleStep;
        ++m_leadInCount;
    }
}

long AlpineFractalShader::MaxNoiseOctaves() const
{
    return std::min(leadInOctaves, kMaxLeadInOctaves) + 10;
}

// The octave count whose finest level comes closest to the smallest scale, rounded on the
// logarithmic scale. Top scale 4000, step 3 and smallest scale 10 give log(1200) / log(3) = 6.45,
// so 6.
bool AlpineFractalShader::OctavesForSmallestScale(long& octaves) const
{
    double n = std::floor(
        std::log(scaleStep * m_topScale / std::max(kTiny, smallestScale)) / std::log(scaleStep) + 0.5);
    // A step of 1 divides by a zero logarithm. This test comes before the clamps, which would turn
    // an infinity into a plausible count; the caller's value is left untouched.
    if (!std::isfinite(n))
        return false;
    n = std::min(n, double(MaxNoiseOctaves()));
    n = std::max(n, 0.0);
    octaves = long(n);
    return true;
}

void AlpineFractalShader::OnParamChanged(long index, vxBase* who)
{
    vxShader::OnParamChanged(index, who);
    // Each SetParam below runs this again for the parameter it sets, so the scales settle in turn.
    void const* const changed = ParamPtr(index);
    if (changed == &leadInOctaves || changed == &featureScale)
        SetParam("lead-in_scale", LeadInScaleFor(leadInOctaves), this);
    UpdateTopScale();
    // Writes back the count really reached, which differs from the parameter when the lead-in
    // scale falls between steps, the cap applies or the settings allow no lead-in.
    if (m_leadInCount != leadInOctaves)
        SetParam("lead-in_octaves", m_leadInCount, this);
    long n = 0;
    // A new feature scale is not tested for here, since it arrives through the nested change of
    // the lead-in scale.
    if (changed == &leadInScale || changed == &smallestScale || changed == &scaleStep)
    {
        if (OctavesForSmallestScale(n) && n != noiseOctaves)
            SetParam("noise_octaves", n, this);
    }
    if (changed == &noiseOctaves)
    {
        // Clamped directly in the member, which sets off no further notification.
        noiseOctaves = std::max(std::min(noiseOctaves, MaxNoiseOctaves()), 0L);
        // The smallest scale is rewritten only if it no longer yields this count. The new value,
        // 12000 / 729 = 16.46 for 6 octaves at the defaults, yields 6 again, which ends the
        // exchange between the two parameters.
        if (OctavesForSmallestScale(n) && n != noiseOctaves)
            SetParam("smallest_scale", scaleStep * m_topScale * std::pow(scaleStep, -double(noiseOctaves)),
                     this);
    }
}

// Returns the shift for x in the x component and the shift for z in the y component.
vxVector AlpineFractalShader::WarpFractal(double const& x, double const& z) const
{
    if (!(warpAmount > kTiny))
        return vxVector(0.0, 0.0, 0.0);
    // With a gain of 0 only octave 0 keeps an amplitude, as 0 to the power 0 is 1; the test in the
    // loop skips the others.
    double const gain = displacementRoughness > 1e-12 ? 0.42044820762685725 : 0.0;
    double const step = 0.01;
    double X = x;
    double Z = z;
    double frequency = 64.0;
    // Finest octave first, each sampling the coordinates the finer ones have moved.
    for (int i = 6; i >= 0; --i, frequency *= 0.5)
    {
        double const a = step * std::pow(gain, double(i));
        if (!(std::fabs(a) > 1e-12))
            continue;
        vxVector const o1 = vxNoff3(i);
        vxVector const o2 = vxNoff3(i + 5);
        double const p1[3] = {X * frequency + o1.x, Z * frequency + o1.y, o1.z};
        double const p2[3] = {X * frequency + o2.x, Z * frequency + o2.y, o2.z};
        double const dx = vxNoise3(p1);
        double const dz = vxNoise3(p2);
        X += a * dx;
        Z += a * dz;
    }
    // The octaves moved the coordinates by small steps of 0.01; dividing by that step restores the
    // noise's size before the warp amount applies. An amount of 0.25 multiplies the collected
    // shift by 25.
    return vxVector((X - x) * warpAmount / step, (Z - z) * warpAmount / step, 0.0);
}

// Fills both arrays with the five nearest features, nearest first by stretched distance:
// `stretched` holds the shortened vectors from feature to point and `offsets` the true ones. Slots
// that no feature fills stay at (1000, 1000), as do all of them for refused coordinates.
void AlpineFractalShader::StretchVoronoi2(vx2Vector* stretched, double const* point, vx2Vector const* stretch,
                                          vx2Vector* offsets) const
{
    for (int k = 0; k < kNearest; ++k)
    {
        stretched[k] = vx2Vector(1000.0, 1000.0);
        offsets[k] = vx2Vector(1000.0, 1000.0);
    }
    double const px = point[0];
    double const py = point[1];
    // Also refuses coordinates that are not numbers, which no cell index can hold.
    if (!(std::fabs(px) < kFarCell && std::fabs(py) < kFarCell))
        return;
    int const ix = int(std::floor(px));
    int const iy = int(std::floor(py));
    int const shift[4] = {int(vxNoff1(1)), int(vxNoff1(2)), int(vxNoff1(4)), int(vxNoff1(5))};
    vx2Vector const s = *stretch;
    double const along = vxGuardedReciprocal(Length(s));
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
        {
            int const cx = ix + dx;
            int const cy = iy + dy;
            int const cellX[2] = {cx + shift[0], cy + shift[1]};
            int const cellY[2] = {cx + shift[2], cy + shift[3]};
            vx2Vector const feature(cx + 0.5 + vxCellNoise2(cellX), cy + 0.5 + vxCellNoise2(cellY));
            vx2Vector const d(px - feature.x, py - feature.y);
            // Scales the part of d along s by 1 - |s| and leaves the part across it alone. A
            // length of 2/3 keeps a third, so cells look three times as long in that direction; a
            // zero s changes nothing.
            vx2Vector const e = d - Scaled(s, Dot(d, s) * along);
            double const e2 = Dot(e, e);
            int slot = 0;
            // An equal distance goes behind the entries already there, and one that is not a
            // number runs to the end and is dropped.
            while (slot < kNearest && !(Dot(stretched[slot], stretched[slot]) > e2))
                ++slot;
            if (slot == kNearest)
                continue;
            for (int k = kNearest - 1; k > slot; --k)
            {
                stretched[k] = stretched[k - 1];
                offsets[k] = offsets[k - 1];
            }
            stretched[slot] = e;
            offsets[slot] = d;
        }
}

// Leaves heights from f upwards alone and flattens lower ones towards 0.875 f, joining at f with
// the same value and slope. For f = 0.25 a height of 0 becomes about 0.219. f must be above 0.
double AlpineFractalShader::SoftFloor(double h, double f)
{
    if (!(h < f))
        return h;
    double const knee = 0.125 * f;
    return f + knee * (std::exp((h - f) / knee) - 1.0);
}

// Returns the lowest candidate height in this level's units and puts its index in `winner`.
// `limit` is the lowest height already known to the caller, in the same units, and lets branches
// that cannot get below it be skipped.
double AlpineFractalShader::Mountain(int& winner, vx2Vector const& position, vx2Vector const& direction,
                                     double stretch, double inherit, int level, double limit) const
{
    winner = 0;
    // A stretch of 1 gives a zero vector and so round cells; 3 gives a length of 2/3.
    vx2Vector const s = Scaled(Unit(direction), 1.0 - vxGuardedReciprocal(stretch));
    vx2Vector const inherited = Scaled(direction, inherit);
    // The height of each finer level relative to its parent: step 3 and roughness 1 give a third.
    double const ratio = std::pow(scaleStep, -vxGuardedReciprocal(displacementRoughness));

    bool const leadIn = level < m_leadInCount;
    double const directionWeight = leadIn ? ratio : 1.0;
    double const childWeight = leadIn ? 1.0 : ratio;
    // The inverse of childWeight, which turns what remains of the limit into the child's units.
    double const limitScale = leadIn ? 1.0 : 1.0 / ratio;

    // The seed may be any stored long; only its low byte selects the offset.
    int const offsetIndex = int((uint64_t(seed) + uint64_t(level) + 65546u) & 255u);
    vx2Vector const q = position + vxNoff2(offsetIndex);
    double const at[2] = {q.x, q.y};

    vx2Vector nearest[kNearest];
    vx2Vector offsets[kNearest];
    double distance[kCandidates];
    vx2Vector toward[kCandidates];
    vx2Vector from[kCandidates];
    bool const edgeLevel = level <= m_leadInCount;
    double floorParam;
    if (edgeLevel)
    {
        vx2Vector const none(0.0, 0.0);
        StretchVoronoi2(nearest, at, &none, offsets);
        for (int i = 0; i < kCandidates; ++i)
        {
            // The perpendicular from the edge between the nearest and the next features to the point.
            vx2Vector const u = Unit(nearest[i + 1] - nearest[0]);
            // The vectors run from feature to point, so their mean runs from the midpoint between
            // the two features to the point. With features at 0 and 1 and the point at 0.3, they
            // are 0.3 and -0.7, their mean is -0.2 and the distance to the edge 0.2.
            vx2Vector const mid = Scaled(nearest[0] + nearest[i + 1], 0.5);
            vx2Vector const m = Scaled(u, Dot(mid, u));
            distance[i] = Length(m);
            toward[i] = m;
            from[i] = m;
        }
        floorParam = lateDeposition;
    }
    else
    {
        StretchVoronoi2(nearest, at, &s, offsets);
        for (int i = 0; i < kCandidates; ++i)
        {
            // Distances here are the stretched ones, but the child's position is built from the
            // true offsets.
            distance[i] = Length(nearest[i]);
            toward[i] = nearest[i];
            from[i] = offsets[i];
        }
        floorParam = earlyDeposition;
    }

    double height[kCandidates];
    // The level bound also holds for a count that bypassed the parameter checks.
    bool const last = level + 1 >= noiseOctaves || level + 1 >= kMaxLeadInOctaves + 10;
    for (int i = 0; i < kCandidates; ++i)
    {
        if (last)
        {
            height[i] = distance[i];
            continue;
        }
        if (!(limit > distance[i]))
        {
            height[i] = limit;
            continue;
        }
        // The foot of the vector is position - from, so this is the vector minus its foot,
        // enlarged by the step. Subtracting the foot places the detail of different features or
        // edges in different parts of the pattern.
        vx2Vector const child = Scaled(Scaled(from[i], 2.0) - position, scaleStep);
        vx2Vector const childDirection = Scaled(Unit(toward[i]), directionWeight) + inherited;
        int childWinner = 0;
        double const m = Mountain(childWinner, child, childDirection, stretchFactor, 1.0, level + 1,
                                  (limit - distance[i]) * limitScale);
        if (edgeLevel)
        {
            // Finer detail fades out within a tenth of a cell of an edge, rounding the ridge.
            double const t = 10.0 * distance[i];
            double const b = t > 1.0 ? 0.0 : 1.0 - t;
            // On the edge itself b is 1, so the detail vanishes and the height is 0.125. At a
            // distance of 0.05, b is 0.5 and the detail keeps three quarters of its weight.
            height[i] = m * (1.0 - b * b) * childWeight + distance[i] + 0.125 * b * b;
        }
        else
            height[i] = m * childWeight + distance[i];
        // Each finished branch tightens the limit for the candidates after it.
        limit = std::min(limit, height[i]);
    }

    double best = 1000.0;
    for (int i = 0; i < kCandidates; ++i)
        if (height[i] < best)
        {
            best = height[i];
            winner = i;
        }
    long const depth = std::max(0L, long(level) - m_leadInCount);
    // The floor sinks with depth below the lead-in levels. Early deposition 0.25, rate 2 and a
    // child weight of a third give 0.25 / 3 + 0.125 = 0.208 at depth 2.
    double const f =
        floorParam * std::pow(childWeight, double(depth) * vxGuardedReciprocal(earlyDepositionRate)) + 0.125;
    return SoftFloor(best, f);
}

long AlpineFractalShader::Displace(vxRenderState& state)
{
    // Comes before the tests, so the input still displaces when this shader is disabled or its
    // displacement is off.
    kxDisplaceInput(*this, state);
    if (!IsEnabled() || !applyDisplacement)
        return 1;
    double blend = 1.0;
    if (blendByShader)
    {
        vxShader* const shader = kxLinkedShader(blendingShader);
        if (!shader)
            return 0;
        vxFCol const c = state.CallShaderCd(shader, nullptr, nullptr);
        float const luminance = kxLuminance(c.r, c.g, c.b);
        blend = invertBlendshader ? 1.0f - luminance : luminance;
        // A zero blend would cancel the offset as well as the height, so the fractal need not be
        // evaluated.
        if (blend == 0.0)
            return 1;
    }
    double h = 0.0;
    // A negligible amplitude skips the fractal, but the offset below still applies. The top scale
    // is tested because it divides the position.
    if (std::fabs(displacementAmplitude) > kTiny && m_topScale > kTiny)
    {
        double const x = state.positionInTexture.x / m_topScale;
        double const z = state.positionInTexture.z / m_topScale;
        vxVector const w = WarpFractal(x, z);
        int winner = 0;
        // The top call has no direction to pass on, and its limit of 10 is in units of the top
        // level.
        h = Mountain(winner, vx2Vector(x + w.x, z + w.y), vx2Vector(0.0, 0.0), 1.0, 0.0, 0, 10.0) *
            displacementAmplitude;
    }
    state.position = state.position + state.normal * ((h + displacementOffset) * blend);
    return 1;
}

uint32_t AlpineFractalShader::DisplacementReads() const
{
    return vxReadsTexture | InputDisplacementReads() | kxBlendReads(blendByShader, blendingShader);
}

long AlpineFractalShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

// Follows the switch alone, since even at zero amplitude the offset can move points.
bool AlpineFractalShader::HasDisplacement()
{
    return applyDisplacement != 0;
}

bool AlpineFractalShader::HasShade()
{
    return false;
}
