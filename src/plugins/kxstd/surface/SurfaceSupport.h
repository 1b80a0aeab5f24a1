#pragma once

// What the surface layer and the distribution shaders share beyond their weights: hints, the breakup
// child, link switches and the blends back towards what the input left.

#include "src/plugins/kxstd/surface/SurfaceWeight.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace kxSurface
{
// A focus power of 0 or less leaves the hint's own.
inline void SetRange(vxBase& owner, vxDoubleHint& hint, double const* low, double high,
                     double focusPower = 0.0)
{
    if (low)
        hint.SetParam("min_value", *low, &owner);
    hint.SetParam("max_value", high, &owner);
    if (focusPower > 0.0)
        hint.SetParam("focus_power", focusPower, &owner);
}

inline void SetMenu(vxIntHint& hint, std::initializer_list<char const*> items)
{
    long index = 0;
    for (char const* item : items)
        hint.SetMenuItemText(index++, vxString(item));
}

inline void GuiRepeat(vxBase& node, vxGuiHint hint, int times)
{
    for (int i = 0; i < times; ++i)
        node.Gui(hint);
}

// A sibling of the given class through the node's parent, tied to the node, named with the first free
// number and linked as its breakup with the switch as asked; none when the node has no parent or the
// class is not registered.
inline vxBase* CreateBreakupChild(vxBase& node, char const* className, unsigned char switchOn,
                                  char const* name = "Fractal breakup %02d")
{
    vxBase* const parent = node.Parent();
    if (!parent)
        return nullptr;
    vxBase* const child = parent->CreateChild(vxString(className));
    if (!child)
        return nullptr;
    child->SetBundledWith(&node);
    child->SetName(vxString(name));
    node.SetParam("fractal_breakup", switchOn, &node);
    node.SetParam("breakup_shader", child->Name(), &node);
    return child;
}

// A new layer's breakup fractal: a colour pattern around one half that moves nothing.
inline void SetLayerBreakupDefaults(vxBase& child, vxBase& who)
{
    child.SetParam("colour_contrast", 0.5, &who);
    child.SetParam("clamp_high_colour", static_cast<unsigned char>(0), &who);
    child.SetParam("clamp_low_colour", static_cast<unsigned char>(0), &who);
    child.SetParam("apply_displacement", static_cast<unsigned char>(0), &who);
    child.SetParam("noise_variation", 1.0, &who);
    child.SetParam("buoyancy_from_variation", 0.0, &who);
    child.SetParam("distort_by_normal", static_cast<unsigned char>(1), &who);
    child.SetParam("lead-in_warp_effect", 1L, &who);
    child.SetParam("lead-in_warp_amount", 1.0, &who);
}

// A user's change of a link turns its switch on when the link names something and off when empty.
inline void FollowLinkSwitch(vxBase& node, void const* changed, vxFile const& link, char const* switchName,
                             unsigned char value)
{
    if (changed != &link)
        return;
    bool const named = link.LinkString().Length() > 0;
    if (named != bool(value))
        node.SetParam(switchName, static_cast<unsigned char>(named ? 1 : 0), vxWhoSystem);
}

inline vxString MissingLinkText(vxBase const& node, char const* what, vxFile const& link)
{
    vxString const target = link.LinkString();
    vxString text = vxString("\"") + node.Name() + "\": its " + what;
    if (target.Length() > 0)
        text += vxString(" \"") + target + "\" is not a shader of the project";
    else
        text += " is switched on but names no shader";
    return text + "; it is left out.";
}

// The six state vectors a weight may disturb.
struct SavedVectors
{
    explicit SavedVectors(vxRenderState const& s)
        : positionInGeometry(s.positionInGeometry), positionInTexture(s.positionInTexture),
          position(s.position), normalInGeometry(s.normalInGeometry), normalInTexture(s.normalInTexture),
          normal(s.normal)
    {
    }
    void Restore(vxRenderState& s) const
    {
        s.positionInGeometry = positionInGeometry;
        s.positionInTexture = positionInTexture;
        s.position = position;
        s.normalInGeometry = normalInGeometry;
        s.normalInTexture = normalInTexture;
        s.normal = normal;
    }
    vxVector positionInGeometry, positionInTexture, position, normalInGeometry, normalInTexture, normal;
};

// Whether the state's six output colours lie one after another in this order, as its record lays them
// out: the layers' blends take them as eighteen floats in a row.
constexpr std::size_t ColourAt(std::size_t offset)
{
    return offset - offsetof(vxRenderStateRecord, emittedColour);
}
static_assert(sizeof(vxFCol) == 3 * sizeof(float));
constexpr bool kColoursInARow = ColourAt(offsetof(vxRenderStateRecord, diffuseColour)) == 12 &&
                                ColourAt(offsetof(vxRenderStateRecord, specularColour)) == 24 &&
                                ColourAt(offsetof(vxRenderStateRecord, finalColour)) == 36 &&
                                ColourAt(offsetof(vxRenderStateRecord, finalOpacity)) == 48 &&
                                ColourAt(offsetof(vxRenderStateRecord, finalAlpha)) == 60;

// The six output colours before a layer touched them, to blend back to by the weight.
struct OutputColours
{
    explicit OutputColours(vxRenderState const& s)
    {
        // The six lying in a row, as they do, are copied as one block, where each float was moved alone.
        if (kColoursInARow)
        {
            std::memcpy(&emitted, &s.emittedColour, sizeof(OutputColours));
            return;
        }
        emitted = s.emittedColour;
        diffuse = s.diffuseColour;
        specular = s.specularColour;
        final = s.finalColour;
        opacity = s.finalOpacity;
        alpha = s.finalAlpha;
    }
    void BlendBack(vxRenderState& s, vxFCol const& w) const
    {
        uint32_t const r = std::bit_cast<uint32_t>(w.r);
        if (r == std::bit_cast<uint32_t>(w.g) && r == std::bit_cast<uint32_t>(w.b))
            BlendBack(s, w.r);
        else
            BlendBackByChannel(s, w);
    }
    // By a weight that is one number for all three channels, as most are.
    void BlendBack(vxRenderState& s, float w) const
    {
#ifdef __AVX2__
        // The eighteen channels mix in lanes, each by the operations Mix takes in its order.
        if (kColoursInARow)
        {
            float const* const from = &emitted.r;
            float* const to = &s.emittedColour.r;
            __m256 const k = _mm256_set1_ps(w);
            auto mix = [k](__m256 f, __m256 t) { return _mm256_add_ps(f, _mm256_mul_ps(_mm256_sub_ps(t, f), k)); };
            __m128 const f2 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<__m64 const*>(from + 16));
            __m128 const t2 = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<__m64 const*>(to + 16));
            __m128 const last =
                _mm_add_ps(f2, _mm_mul_ps(_mm_sub_ps(t2, f2), _mm256_castps256_ps128(k)));
            _mm256_storeu_ps(to, mix(_mm256_loadu_ps(from), _mm256_loadu_ps(to)));
            _mm256_storeu_ps(to + 8, mix(_mm256_loadu_ps(from + 8), _mm256_loadu_ps(to + 8)));
            _mm_storel_pi(reinterpret_cast<__m64*>(to + 16), last);
            return;
        }
#endif
        BlendBackByChannel(s, vxFCol(w));
    }
    // Out of line: in line, the shaders made its channels' shuffles ready before they knew whether their
    // weight was one number, as most are, which the lanes blend.
    [[gnu::noinline]] void BlendBackByChannel(vxRenderState& s, vxFCol const& w) const
    {
        s.emittedColour = Mix(emitted, s.emittedColour, w);
        s.diffuseColour = Mix(diffuse, s.diffuseColour, w);
        s.specularColour = Mix(specular, s.specularColour, w);
        s.finalColour = Mix(final, s.finalColour, w);
        s.finalOpacity = Mix(opacity, s.finalOpacity, w);
        s.finalAlpha = Mix(alpha, s.finalAlpha, w);
    }
    vxFCol emitted, diffuse, specular, final, opacity, alpha;
};
// The lanes blend reads the six colours as eighteen floats in a row.
static_assert(sizeof(OutputColours) == 18 * sizeof(float));

// Moves the displaced values back towards the saved ones by 1 - t; the normal stays a unit.
inline void BlendDisplacementBack(vxRenderState& s, float t, vxVector const& texture,
                                  vxVector const& position, vxVector const& normal)
{
    double const f = t;
    s.positionInTexture = Mix(texture, s.positionInTexture, f);
    s.position = Mix(position, s.position, f);
    s.normal = Mix(normal, s.normal, f).Normalized();
}

inline bool IsBlack(vxFCol const& c)
{
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.0f;
}

// The extent over which a light is sampled for the triangle being shaded: 0.7071 of its size per axis.
inline vxVector LightFootprint(vxRenderState const& state)
{
    vxVector extent;
    for (int axis = 0; axis < 3; ++axis)
    {
        double const a = state.triCorners[0](axis);
        double const b = state.triCorners[1](axis);
        double const c = state.triCorners[2](axis);
        extent(axis) = (std::max({a, b, c}) - std::min({a, b, c})) * 0.7071;
    }
    return extent;
}

inline vxVector CatmullRom(vxVector const& p0, vxVector const& p1, vxVector const& p2, vxVector const& p3,
                           double t)
{
    return p1 + (p2 - p0) * (0.5 * t) + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * (0.5 * t * t) +
           (p1 * 3.0 - p0 - p2 * 3.0 + p3) * (0.5 * t * t * t);
}
} // namespace kxSurface

namespace kxSurface
{
// The limits of a layer or distribution shader, read in place from its members as the terms need them:
// a copy would take every setting up front, and hold them across the slope's arcsine.
template <class Node> struct LimitsIn
{
    explicit LimitsIn(Node const& n, double shift = 0.0)
        : maxSlope(n.limitMaximumSlope), maxSlopeAngle(n.maximumSlopeAngle), maxSlopeZone(n.maxSlopeFuzzyZone),
          minSlope(n.limitMinimumSlope), minSlopeAngle(n.minimumSlopeAngle), minSlopeZone(n.minSlopeFuzzyZone),
          useYForSlope(n.useYForSlope), maxAltitude(n.limitMaximumAltitude), maxAltitudeValue(n.maximumAltitude),
          maxAltitudeZone(n.maxAltFuzzyZone), minAltitude(n.limitMinimumAltitude),
          minAltitudeValue(n.minimumAltitude), minAltitudeZone(n.minAltFuzzyZone),
          useYForAltitude(n.useYForAltitude), zoneShift(shift)
    {
    }
    unsigned char const& maxSlope;
    double const& maxSlopeAngle;
    double const& maxSlopeZone;
    unsigned char const& minSlope;
    double const& minSlopeAngle;
    double const& minSlopeZone;
    unsigned char const& useYForSlope;
    unsigned char const& maxAltitude;
    double const& maxAltitudeValue;
    double const& maxAltitudeZone;
    unsigned char const& minAltitude;
    double const& minAltitudeValue;
    double const& minAltitudeZone;
    unsigned char const& useYForAltitude;
    double const zoneShift;
};

// The blending shader's luminance (inverted when asked) in b, 1 without blending. False when the
// blend is exactly zero, so that the weight is zero at once. A missing shader is told once, leaves b
// at 1 and sets result to 0.
template <class Node>
bool BlendValue(Node& n, vxRenderState& state, MissingLinkReport& report, float& b, long& result)
{
    b = 1.0f;
    if (!n.blendByShader)
        return true;
    vxShader* const blend = kxLinkedShader(n.blendingShader);
    if (!blend)
    {
        report.Tell(MissingLinkText(n, "blending shader", n.blendingShader));
        result = 0;
        return true;
    }
    b = Luminance(state.CallShaderCd(blend, nullptr, nullptr));
    if (n.invertBlendshader)
        b = 1.0f - b;
    return b != 0.0f;
}
} // namespace kxSurface

namespace kxSurface
{
// The blending group of the coverage tab, as layers and distribution shaders lay it out.
template <class Node> void DeclareBlend(Node& n)
{
    n.Gui(vxGuiSeparator);
    n.Param(n.blendByShader, "blend_by_shader", 0);
    n.Gui(vxGuiSameRow);
    n.Gui(vxGuiNoLabel);
    n.Param(n.blendingShader, "blending_shader", vxString(""));
    n.Gui(vxGuiIndent);
    n.Param(n.invertBlendshader, "invert_blendshader", 0);
    n.Gui(vxGuiSameRowShared);
    n.Param(n.blendAsCoverage, "blend_as_coverage", 1);
    n.Gui(vxGuiOutdent);
}
} // namespace kxSurface
