/*
 * Declares the parameters that light nodes have in common and copies their values to a light. The
 * declaration comes in two halves that must run in order on the same node: the first sets the
 * sample hint's range and opens an indent, the second uses the hint and closes the indent.
 */
#include "kxlib/nodes/nuLightSwitches.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/scene/vxSceneRecords.h"

void nuSetHint(vxDoubleHint& hint, double low, double high, double focusPower, vxBase* who)
{
    hint.SetParam("min_value", low, who);
    hint.SetParam("max_value", high, who);
    // A power of 1 leaves the hint's focus settings untouched.
    if (focusPower != 1.0)
    {
        hint.SetParam("focus_value", 0.0, who);
        hint.SetParam("focus_power", focusPower, who);
    }
}

void nuLightSwitches::DeclareUpToSoftShadows(vxBase& node, vxDoubleHint& strengthHint)
{
    samplesHint.SetParam("do_range", static_cast<unsigned char>(1), &node);
    samplesHint.SetParam("min_value", 1L, &node);
    samplesHint.SetParam("max_value", 20L, &node);
    node.Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
    node.Param(strength, "strength", 1.0, &strengthHint);
    node.Param(castShadows, "cast_shadows", 1);
    // Stays open until DeclareFromSamples, so parameters declared between the halves are indented
    // too.
    node.Gui(vxGuiIndent);
    node.Param(shadowsOfSurfaces, "shadows_of_surfaces", 1);
    node.Param(shadowsOfAtmosphere, "shadows_of_atmosphere", 1);
    node.Gui(vxGuiSeparator);
    node.Param(softShadows, "soft_shadows", 0);
}

void nuLightSwitches::DeclareFromSamples(vxBase& node)
{
    node.Param(softShadowSamples, "soft_shadow_samples", 9L, &samplesHint);
    node.Gui(vxGuiOutdent);
    node.Param(glowInAtmosphere, "glow_in_atmosphere", 1);
    node.Param(specularHighlights, "specular_highlights", 1);
    node.Gui(vxGuiSeparator);
}

void nuLightSwitches::Apply(vxLight& light) const
{
    // Strength is not passed on by itself; it reaches the light only through the colour.
    light.SetCol(colour * strength);
    light.SetDoShadows(castShadows);
    light.SetDoShadowsFromSurfaces(shadowsOfSurfaces);
    light.SetDoShadowsFromAtmosphere(shadowsOfAtmosphere);
    light.SetDoSoftShadows(softShadows);
    light.SetDoGlowInAtmosphere(glowInAtmosphere);
    light.SetDoSpecularHighlights(specularHighlights);
}
