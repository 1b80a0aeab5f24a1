#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxHints.h"

class vxBase;
class vxLight;

// Sets a double hint's range and, when focusPower is not 1, its slider focus at 0.
void nuSetHint(vxDoubleHint& hint, double low, double high, double focusPower, vxBase* who);

// The colour, strength and the shadow, glow and highlight switches that the sunlight and the light
// source share, declared in the same order on both.
struct nuLightSwitches
{
    // From "colour" to "soft_shadows"; the caller may declare parameters of its own after it.
    void DeclareUpToSoftShadows(vxBase& node, vxDoubleHint& strengthHint);
    // From "soft_shadow_samples" to the separator after "specular_highlights".
    void DeclareFromSamples(vxBase& node);
    // Colour times strength, and every switch but the soft-shadow samples.
    void Apply(vxLight& light) const;

    vxIntHint samplesHint;
    vxFCol colour;
    double strength = 1.0;
    unsigned char castShadows = 1;
    unsigned char shadowsOfSurfaces = 1;
    unsigned char shadowsOfAtmosphere = 1;
    unsigned char softShadows = 0;
    long softShadowSamples = 9;
    unsigned char glowInAtmosphere = 1;
    unsigned char specularHighlights = 1;
};
