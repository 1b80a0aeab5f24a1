/*
 * Declares parameter groups and menu entries on behalf of the power fractal nodes, and keeps an
 * octave count and a smallest scale in step with each other. The declaring functions work on the
 * caller's node and variables and hold no state of their own, and their Param and Gui calls are
 * interleaved in layout order. The coupling is meant to run after a parameter change, and it calls
 * SetParam on the partner value only where the two disagree.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShared.h"

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3Base.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxHints.h"

#include <cmath>

namespace
{
constexpr double kOctaveStep = 1.92;

// The older fractals' count for a smallest scale, with no floor on it: 0 asks for every octave there
// is, a negative one for none.
long OctavesFor(double largest, double smallest, long maxOctaves)
{
    // Rounds to the nearest whole octave: largest 100 and smallest 1 give ln 200 / ln 1.92, about
    // 8.12, so 8 octaves.
    double const n = std::floor(std::log(2.0 * largest / smallest) / std::log(kOctaveStep) + 0.5);
    // The negated test also catches a result that is not a number, as from a negative scale ratio.
    if (!(n > 0.0))
        return 0;
    // Compared as doubles before the cast, because a smallest scale of 0 makes n infinite, which a
    // long cannot hold.
    return n >= double(maxOctaves) ? maxOctaves : long(n);
}
} // namespace

void PowerFractalFillFlavourMenu(vxIntHint& hint)
{
    hint.SetMenuItemText(PowerFractalShaderV3Base::kPerlin, "Perlin");
    hint.SetMenuItemText(PowerFractalShaderV3Base::kPerlinBillows, "Perlin billows");
    hint.SetMenuItemText(PowerFractalShaderV3Base::kPerlinRidges, "Perlin ridges");
    hint.SetMenuItemText(PowerFractalShaderV3Base::kPerlinMix1, "Perlin mix 1");
    hint.SetMenuItemText(PowerFractalShaderV3Base::kPerlinMix2, "Perlin mix 2");
}

void PowerFractalDeclareBlend(vxBase& node, unsigned char& blendByShader, vxFile& blendingShader,
                              unsigned char& fit, unsigned char& invert)
{
    node.Param(blendByShader, "blend_by_shader", 0);
    node.Gui(vxGuiSameRow);
    node.Gui(vxGuiNoLabel);
    node.Param(blendingShader, "blending_shader", vxString(""));
    node.Gui(vxGuiIndent);
    node.Param(fit, "fit_blendshader_to_this", 0);
    node.Gui(vxGuiSameRowShared);
    node.Param(invert, "invert_blendshader", 0);
    node.Gui(vxGuiOutdent);
}

void PowerFractalDeclareColours(vxBase& node, unsigned char& applyHigh, vxFCol& high, unsigned char& applyLow,
                                vxFCol& low, char const* spelling, vxFCol const& lowDefault)
{
    vxString const s(spelling);
    node.Param(applyHigh, (vxString("apply_high_") + s).chars, 1);
    node.Gui(vxGuiSameRow);
    node.Gui(vxGuiNoLabel);
    node.Param(high, (vxString("high_") + s).chars, vxFCol(1.0f, 1.0f, 1.0f));
    node.Param(applyLow, (vxString("apply_low_") + s).chars, 0);
    node.Gui(vxGuiSameRow);
    node.Gui(vxGuiNoLabel);
    node.Param(low, (vxString("low_") + s).chars, lowDefault);
}

void PowerFractalCoupleOlderOctaves(vxBase& node, vxString const& changed, double largest, double smallest,
                                    long& octaves, long maxOctaves)
{
    if (changed == "lead-in_scale" || changed == "smallest_scale")
    {
        long const n = OctavesFor(largest, smallest, maxOctaves);
        if (n != octaves)
            node.SetParam("noise_octaves", n, &node);
    }
    if (changed == "noise_octaves")
    {
        // Clamped first, so that the comparison and the power below work from the count actually
        // kept.
        octaves = octaves < 0 ? 0 : octaves > maxOctaves ? maxOctaves : octaves;
        // A smallest scale that already rounds to this count is left as the user set it. Otherwise
        // it becomes the exact scale for the count: largest 100 with 8 octaves gives 200 / 1.92^8,
        // about 1.08, which rounds back to 8.
        if (OctavesFor(largest, smallest, maxOctaves) != octaves)
            node.SetParam("smallest_scale", 2.0 * largest * std::pow(kOctaveStep, -double(octaves)), &node);
    }
}
