#pragma once

#include "src/plugins/kxstd/surface/SurfaceWeight.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxShader.h"

// What the three generations of the distribution shader share: a colour laid where the coverage,
// altitude and slope limits and the breakup allow, and the chain of layers hung below it.
class DistributionShaderBase : public vxSurfaceShader
{
public:
    vxFCol colour;
    vxShaderLink childLayers;
    double coverage = 1.0;
    unsigned char fractalBreakup = 1;
    vxShaderLink breakupShader;
    double fractalContrast = 0.5;
    unsigned char invertBreakup = 0;
    unsigned char limitMaximumAltitude = 0;
    double maximumAltitude = 1000.0;
    double maxAltFuzzyZone = 200.0;
    unsigned char limitMinimumAltitude = 0;
    double minimumAltitude = 200.0;
    double minAltFuzzyZone = 200.0;
    unsigned char useYForAltitude = 0;
    unsigned char limitMaximumSlope = 0;
    double maximumSlopeAngle = 60.0;
    double maxSlopeFuzzyZone = 20.0;
    unsigned char limitMinimumSlope = 0;
    double minimumSlopeAngle = 30.0;
    double minSlopeFuzzyZone = 10.0;
    unsigned char useYForSlope = 0;
    double fuzzyZoneSoftness = 1.0;

    // The child layers' opacity is blended back over the input's by a weight within 0 .. 1.
    bool LeavesOpaque() const override;

    // Moves the state's colours towards `colour` by the weight, or confines the child layers to it.
    void ApplyColour(vxRenderState& state, vxFCol const& weight, vxFCol const& paint);
    // The child layers' displacement, confined to the weight.
    void ApplyChildDisplacement(vxRenderState& state, vxFCol const& weight);
    // The breakup colour, or false (told once) when the switched-on link names no shader.
    bool BreakupColour(vxRenderState& state, vxFCol& f);
    uint32_t ShadingReads() const override;

protected:
    DistributionShaderBase();
    // What the displacement by weight reads besides a blend: nothing of its own without child layers.
    uint32_t WeightedDisplacementReads() const;

    void DeclareAltitudeGroup(bool separateUseY, double zone, double minimum);
    void DeclareSlopeGroup(bool separateUseY, double minimumZone);

    vxDoubleHint m_contrastHint;
    vxDoubleHint m_altitudeHint;
    vxDoubleHint m_altitudeZoneHint;
    vxDoubleHint m_slopeHint;
    vxDoubleHint m_slopeZoneHint;
    kxSurface::MissingLinkReport m_missingBreakup;
};

class DistributionShaderV4 : public DistributionShaderBase
{
public:
    DistributionShaderV4();

    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    using vxBase::SetParamFromString;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    // A blend that scales the softened weight leaves it unbounded.
    bool LeavesOpaque() const override;

    // 1 when worked out, 0 when a switched-on link names no shader (that step is then left out).
    long ComputeWeight(vxRenderState& state, vxFCol& weight);

    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader;
    unsigned char blendAsCoverage;
    long altitudeKey;
    long slopeKey;

private:
    vxIntHint m_altitudeMenu;
    vxIntHint m_normalMenu;
    kxSurface::MissingLinkReport m_missingBlend;
};

// Kept so that older projects load.
class DistributionShaderV3 : public DistributionShaderBase
{
public:
    DistributionShaderV3();

    long OnFirstCreate() override;
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    using vxBase::SetParamFromString;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    bool HasDisplacement() override;
    bool HasShade() override;

    long ComputeWeight(vxRenderState& state, vxFCol& weight);

    unsigned char version4;
};

// Kept so that older projects load; colours only.
class DistributionShaderV2 : public DistributionShaderBase
{
public:
    DistributionShaderV2();

    long OnFirstCreate() override;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    bool HasDisplacement() override;
    bool HasShade() override;
};
