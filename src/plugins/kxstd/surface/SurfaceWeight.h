#pragma once

// The pieces from which surface layers and distribution shaders build their weights. Stored projects
// are shaped by these exact numbers, so the constants are kept as they are.

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFastExp.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVector.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace kxSurface
{
constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kHalfPi = 1.570796326794895;

// What GuardedDivide divides by: z, or 1e-12 of its sign where it is smaller, no number taking the minus.
inline double GuardedDivisor(double z)
{
    if (std::fabs(z) > 1e-12)
        return z;
    return z >= 0.0 ? 1e-12 : -1e-12;
}

inline double GuardedDivide(double x, double z)
{
    return x / GuardedDivisor(z);
}

// How much an enabled limit takes off: near 0 deep inside the allowed range, about 0.97 at the
// limit, growing fast outside it. `add` shifts the zone, as the oldest shaders did.
inline double FuzzyTerm(double inside, double zone, double add = 0.0)
{
    // No clamp on the exponent: the exponential saturates within -20 .. 20, so any exponent beyond gives
    // the bits a clamp to -50 .. 50 would.
    double const t = GuardedDivide(inside, zone) + add;
    vxFastExp fastExp;
    return fastExp(-t);
}

inline double Radians(double degrees)
{
    return degrees * kDegreesToRadians;
}

// A limit plan's angle, in radians already, and its zone, already GuardedDivide's divisor, so that the
// terms written for limits in degrees take them as they stand; a plan shifts no zone.
struct PlannedRadians
{
    double value = 0.0;
};
struct PlannedZone
{
    double divisor = 1.0;
};
struct NoShift
{
};

inline double Radians(PlannedRadians angle)
{
    return angle.value;
}

inline PlannedZone Radians(PlannedZone zone)
{
    return zone;
}

// FuzzyTerm with no shift: adding a zero of either sign leaves the exponential's bits as they are.
inline double FuzzyTerm(double inside, PlannedZone zone, NoShift = {})
{
    vxFastExp fastExp;
    return fastExp(-(inside / zone.divisor));
}

// The slope angle of a cosine below 0.9999, as SlopeAngle takes it.
struct SteepAngle
{
    double operator()(double c) const { return kHalfPi - std::asin(c); }
};

// SteepAngle that keeps the last angle it gave, by its cosine, for stacked layers measuring the same
// normal on a thread slot, which take it again rather than its arcsine. A cosine of either zero gives
// the same angle; the first, no number, matches none.
struct SteepMemo
{
    mutable double cosine = std::numeric_limits<double>::quiet_NaN();
    mutable double angle = 0.0;

    double operator()(double c) const
    {
        if (c == cosine)
            return angle;
        cosine = c;
        angle = SteepAngle()(c);
        return angle;
    }
};

// Slope in radians of normal n against the vertical (useY) or the undisplaced surface normal; `steep`
// gives it for a cosine below 0.9999, as SteepAngle does.
template <class Steep = SteepAngle>
inline double SlopeAngle(vxVector const& n, vxVector const& geometryNormal, bool useY,
                         Steep const& steep = {})
{
    double const c = useY ? n.y : n.Dot(geometryNormal);
    // Written so that a cosine that is not a number counts as flat.
    if (c < 0.9999)
        return steep(c);
    return 0.0;
}

// Height of p above the undisplaced surface through base with normal g.
inline double HeightAbove(vxVector const& p, vxVector const& base, vxVector const& g)
{
    return (p - base).Dot(g * vxGuardedReciprocal(g.Length()));
}

template <class T> T Smoothstep(T x)
{
    if (x < T(0))
        return T(0);
    if (x > T(1))
        return T(1);
    return x * x * (T(3) - T(2) * x);
}

inline float Luminance(vxFCol const& c)
{
    return kxLuminance(c.r, c.g, c.b);
}

inline float MaxChannel(vxFCol const& c)
{
    return std::max({c.r, c.g, c.b});
}

inline float MinChannel(vxFCol const& c)
{
    return std::min({c.r, c.g, c.b});
}

// A channel that is not a number would spread through every colour it blends; it counts as no weight.
inline void ZeroNaN(vxFCol& w)
{
    for (int i = 0; i < 3; ++i)
        if (std::isnan(w(i)))
            w(i) = 0.0f;
}

// The breakup: inside the transition the breakup colour above one half raises the weight and below
// one half lowers it, the contrast also steepening the transition.
inline void ApplyBreakup(vxFCol& weight, vxFCol f, bool invert, double contrast)
{
    float const k = float(contrast);
    for (int i = 0; i < 3; ++i)
    {
        float const fi = invert ? 1.0f - f(i) : f(i);
        float const e = std::clamp(fi - 0.5f, -0.5f, 0.5f);
        weight(i) += k * (weight(i) - 0.5f + e);
    }
}

inline vxFCol Mix(vxFCol const& from, vxFCol const& to, vxFCol const& weight)
{
    return vxFCol(from.r + (to.r - from.r) * weight.r, from.g + (to.g - from.g) * weight.g,
                  from.b + (to.b - from.b) * weight.b);
}

inline vxVector Mix(vxVector const& from, vxVector const& to, double t)
{
    return from * (1.0 - t) + to * t;
}

// A link that names no node while its switch is on is told to the user once per node and link, not
// at every sample; a change of the link or its switch arms it again.
class MissingLinkReport
{
public:
    void Rearm() { m_told.store(false, std::memory_order_relaxed); }
    void Tell(vxString const& text)
    {
        if (!m_told.exchange(true, std::memory_order_relaxed))
            vxWarning(text);
    }

private:
    std::atomic<bool> m_told{false};
};
} // namespace kxSurface

namespace kxSurface
{
// The altitude and slope limits of a layer or distribution shader.
struct Limits
{
    bool maxSlope = false;
    double maxSlopeAngle = 60.0;
    double maxSlopeZone = 20.0;
    bool minSlope = false;
    double minSlopeAngle = 30.0;
    double minSlopeZone = 10.0;
    bool useYForSlope = false;
    bool maxAltitude = false;
    double maxAltitudeValue = 1000.0;
    double maxAltitudeZone = 200.0;
    bool minAltitude = false;
    double minAltitudeValue = 200.0;
    double minAltitudeZone = 200.0;
    bool useYForAltitude = false;
    // Added to every zone term before clamping; only the oldest distribution shader shifts it.
    double zoneShift = 0.0;
};

// The enabled slope limits' terms, taken off from 0, with the slope measured on n. L is Limits or a view
// with its members' names.
template <class L, class Steep = SteepAngle>
inline double SlopeTerms(L const& l, vxVector const& n, vxVector const& g, Steep const& steep = {})
{
    double k = 0.0;
    if (l.maxSlope || l.minSlope)
    {
        double const theta = SlopeAngle(n, g, l.useYForSlope, steep);
        if (l.maxSlope)
            k -= FuzzyTerm(Radians(l.maxSlopeAngle) - theta, Radians(l.maxSlopeZone), l.zoneShift);
        if (l.minSlope)
            k -= FuzzyTerm(theta - Radians(l.minSlopeAngle), Radians(l.minSlopeZone), l.zoneShift);
    }
    return k;
}

// K: the sum of the enabled limits' terms, taken off from 0. The slope is measured on n; the altitude
// of p is its Y or its height above the undisplaced surface through base with normal g.
template <class L>
inline double LimitTerms(L const& l, vxVector const& n, vxVector const& p, vxVector const& base,
                         vxVector const& g)
{
    double k = SlopeTerms(l, n, g);
    if (l.maxAltitude || l.minAltitude)
    {
        double const h = l.useYForAltitude ? p.y : HeightAbove(p, base, g);
        if (l.maxAltitude)
            k -= FuzzyTerm(l.maxAltitudeValue - h, l.maxAltitudeZone, l.zoneShift);
        if (l.minAltitude)
            k -= FuzzyTerm(h - l.minAltitudeValue, l.minAltitudeZone, l.zoneShift);
    }
    return k;
}

// Whether the zone shift and the switched-on slope limits' angles and zones are finite.
template <class L> bool FiniteSlopeSettings(L const& l)
{
    return std::isfinite(l.zoneShift) &&
           (!l.maxSlope || (std::isfinite(l.maxSlopeAngle) && std::isfinite(l.maxSlopeZone))) &&
           (!l.minSlope || (std::isfinite(l.minSlopeAngle) && std::isfinite(l.minSlopeZone)));
}

// Unshifted limits with what every point works out alike taken once, for the terms to read as they read
// Limits: the slope angles in radians, the zones as GuardedDivide's divisors and whether the slope
// settings are finite. Any shift of the limits it is made from counts as none, which a zero of either
// sign is.
struct LimitPlan
{
    LimitPlan() = default;
    template <class L>
    explicit LimitPlan(L const& l)
        : maxSlope(l.maxSlope), minSlope(l.minSlope), useYForSlope(l.useYForSlope),
          maxAltitude(l.maxAltitude), minAltitude(l.minAltitude), useYForAltitude(l.useYForAltitude),
          finiteSlopes(FiniteSlopeSettings(l)), maxSlopeAngle{Radians(l.maxSlopeAngle)},
          maxSlopeZone{GuardedDivisor(Radians(l.maxSlopeZone))}, minSlopeAngle{Radians(l.minSlopeAngle)},
          minSlopeZone{GuardedDivisor(Radians(l.minSlopeZone))},
          maxAltitudeValue(l.maxAltitudeValue), maxAltitudeZone{GuardedDivisor(l.maxAltitudeZone)},
          minAltitudeValue(l.minAltitudeValue), minAltitudeZone{GuardedDivisor(l.minAltitudeZone)}
    {
    }

    bool maxSlope = false;
    bool minSlope = false;
    bool useYForSlope = false;
    bool maxAltitude = false;
    bool minAltitude = false;
    bool useYForAltitude = false;
    bool finiteSlopes = true;
    PlannedRadians maxSlopeAngle;
    PlannedZone maxSlopeZone;
    PlannedRadians minSlopeAngle;
    PlannedZone minSlopeZone;
    double maxAltitudeValue = 0.0;
    PlannedZone maxAltitudeZone;
    double minAltitudeValue = 0.0;
    PlannedZone minAltitudeZone;
    NoShift zoneShift;
};

inline bool FiniteSlopeSettings(LimitPlan const& l)
{
    return l.finiteSlopes;
}

// A plan read with its four limit switches fixed, so that the terms leave out the tests of those that are
// off; the plan's own switches must be these, as SwitchedPlanAt of SwitchesOf gives them.
template <bool MaxSlope, bool MinSlope, bool MaxAltitude, bool MinAltitude> struct SwitchedPlan
{
    explicit SwitchedPlan(LimitPlan const& p) : plan(p) {}

    LimitPlan const& plan;
    static constexpr bool maxSlope = MaxSlope;
    static constexpr bool minSlope = MinSlope;
    static constexpr bool maxAltitude = MaxAltitude;
    static constexpr bool minAltitude = MinAltitude;
    bool const& useYForSlope = plan.useYForSlope;
    bool const& useYForAltitude = plan.useYForAltitude;
    PlannedRadians const& maxSlopeAngle = plan.maxSlopeAngle;
    PlannedZone const& maxSlopeZone = plan.maxSlopeZone;
    PlannedRadians const& minSlopeAngle = plan.minSlopeAngle;
    PlannedZone const& minSlopeZone = plan.minSlopeZone;
    double const& maxAltitudeValue = plan.maxAltitudeValue;
    PlannedZone const& maxAltitudeZone = plan.maxAltitudeZone;
    double const& minAltitudeValue = plan.minAltitudeValue;
    PlannedZone const& minAltitudeZone = plan.minAltitudeZone;
    NoShift zoneShift;
};

template <bool MaxSlope, bool MinSlope, bool MaxAltitude, bool MinAltitude>
bool FiniteSlopeSettings(SwitchedPlan<MaxSlope, MinSlope, MaxAltitude, MinAltitude> const& l)
{
    return l.plan.finiteSlopes;
}

// The plan's switches as one of sixteen numbers, and the SwitchedPlan that number stands for.
inline int SwitchesOf(LimitPlan const& p)
{
    return int(p.maxSlope) | int(p.minSlope) << 1 | int(p.maxAltitude) << 2 | int(p.minAltitude) << 3;
}

template <int Switches>
using SwitchedPlanAt =
    SwitchedPlan<(Switches & 1) != 0, (Switches & 2) != 0, (Switches & 4) != 0, (Switches & 8) != 0>;

// K as LimitTerms sums it, or -1 where an altitude term alone takes off 1 or more while the slope terms
// can only be numbers: the sum is then -1 or less whatever the slope, so its arcsine is not taken.
template <class L, class Steep = SteepAngle>
inline double LimitTermsUnlessExcluded(L const& l, vxVector const& n, vxVector const& p, vxVector const& base,
                                       vxVector const& g, Steep const& steep = {})
{
    if (!(l.maxAltitude || l.minAltitude))
        return SlopeTerms(l, n, g, steep);
    double const h = l.useYForAltitude ? p.y : HeightAbove(p, base, g);
    double const high =
        l.maxAltitude ? FuzzyTerm(l.maxAltitudeValue - h, l.maxAltitudeZone, l.zoneShift) : 0.0;
    double const low =
        l.minAltitude ? FuzzyTerm(h - l.minAltitudeValue, l.minAltitudeZone, l.zoneShift) : 0.0;
    if ((high >= 1.0 || low >= 1.0) && !std::isnan(high) && !std::isnan(low))
    {
        // An arcsine is a number for a cosine from -1 up, and a cosine that is not one counts as flat;
        // finite settings then keep every slope term a number no less than 0.
        double const c = l.useYForSlope ? n.y : n.Dot(g);
        if (!(l.maxSlope || l.minSlope) || (!(c < -1.0) && FiniteSlopeSettings(l)))
            return -1.0;
    }
    double k = SlopeTerms(l, n, g, steep);
    if (l.maxAltitude)
        k -= high;
    if (l.minAltitude)
        k -= low;
    return k;
}

// What the layer's softness scales the weight by: one over its square.
inline float SoftScale(float softness)
{
    float const g = std::fabs(softness) > 1e-6f ? 1.0f / softness : (softness >= 0.0f ? 1e6f : -1e6f);
    return g * g;
}

inline float SoftWeightBy(float w, float softScale)
{
    return Smoothstep(softScale * w);
}

// The layer's softness: the weight divided by the square of the softness, then smoothed.
inline float SoftWeight(float w, float softness)
{
    return SoftWeightBy(w, SoftScale(softness));
}

// The distribution shaders' softness, centred on one half so that a half weight stays.
inline float CentredSoftWeight(float w, double softness)
{
    return float(Smoothstep(GuardedDivide(double(w) - 0.5, softness) + 0.5));
}
} // namespace kxSurface
