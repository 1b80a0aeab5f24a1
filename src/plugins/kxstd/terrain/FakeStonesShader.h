/*
 * Declares a surface shader whose Shade and Displace share ComputeStones, which turns the
 * parameters and a texture position into one stone's coverage, height and centre. The constructor
 * registers the public fields as parameters. ShadingReads, DisplacementReads and LeavesOpaque
 * describe what those two methods use and write, so they have to follow changes there.
 */
#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Stones without geometry: a random share of Voronoi cells holds a bump coloured per stone, fading to
// the stones' average coverage where they are far smaller than the shaded area.
class FakeStonesShader : public vxSurfaceShader
{
public:
    FakeStonesShader();

    long SetParamFromString(char const* name, vxString const& text, vxBase* who) override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Spawn(vxRenderState& state) override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    // Both detail levels run from 0 to 1. An early return leaves centre unset, so callers
    // initialise it.
    void ComputeStones(vxRenderState& state, double detail, double variationDetail, double& coverage,
                       double& height, vxVector& centre);
    double DensityModulator(vxVector const& p, vxVector const& q, double detail,
                            double variationDetail) const;

    long seed;
    vxShaderLink surfaceShader;
    double stoneScale;
    double stoneDensity;
    unsigned char varyDensity;
    double densityVariation;
    long densitySeed;
    double densityVariationScale;
    double stoneTallness;
    double pancakeEffect;
    // When set, Shade and Displace stop after the input.
    unsigned char separateGeometry;
    unsigned char onlyDisplaceUpwards;
    vxFCol diffuseColour;
    unsigned char colourVariation;
    double variationInRed;
    double variationInGreen;
    double variationInBlue;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char fitBlendshaderToThis;
    unsigned char invertBlendshader;
    // Set, the blend changes how many cells hold stones; clear, it scales their coverage and
    // height.
    unsigned char blendAsStoneDensity;

private:
    vxDoubleHint m_pancakeHint;
    vxDoubleHint m_spareHint;
};
