#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Two displacement shaders built into the plug-in but registered under no name, so no project holds
// them. Neither keeps state between evaluations.

// Moves each point along a direction given by three fractal noise fields, by an amount given by a
// fourth, optionally faded towards the normal; can colour the surface by that direction or amount.
class DirectionalDisplacementShader : public vxSurfaceShader
{
public:
    DirectionalDisplacementShader();

    long OnCreate() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // The direction and amount noises are read at the texture position; a blend shades its shader.
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // The unit direction and the amount of displacement at the state's texture position.
    vxVector Direction(vxRenderState const& state) const;
    double Amount(vxRenderState const& state) const;

    unsigned char performDisplacement;
    double directionNoiseScale;
    double directionNoiseOffset;
    double directionNoiseRoughness;
    long directionNoiseOctaves;
    double directionNoiseVariation;
    double directionNoiseBuoyancy;
    long directionNoiseSeed;
    double amountNoiseScale;
    double amountNoiseAmplitude;
    double amountNoiseOffset;
    double amountNoiseRoughness;
    long amountNoiseOctaves;
    double amountNoiseVariation;
    double amountNoiseBuoyancy;
    long amountNoiseSeed;
    double fadeNormalToOld;
    unsigned char outwardDisplacementOnly;
    unsigned char setNewNormal;
    unsigned char performShading;
    unsigned char shadeByAmplitude;
    unsigned char shadeByDirection;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader;

private:
    // The blend, 1 without blending; false when the evaluation ends at once with `result`.
    bool BlendGate(vxRenderState& state, double& blend, long& result);

    vxDoubleHint m_scaleHint, m_amplitudeHint, m_buoyancyHint;
};

// Moves each point along its geometric normal by a noise sum whose octave amplitudes are modulated by
// noise; can paint a flat lit colour.
class FractalDisplacementShader : public vxSurfaceShader
{
public:
    FractalDisplacementShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Lighting reads none of the groups.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    unsigned char applyColor;
    vxFCol diffuseColor;
    unsigned char applyDisplacement;
    double displacementScale;
    double displacementAmplitude;
    double displacementOffset;
    double displacementRoughness;
    long displacementOctaves;
    double amplitudeVariation;
};
