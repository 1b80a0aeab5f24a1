#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

class AlpineFractalShader;

class AlpineFractal_RandomiseButton : public vxGuiPushButton
{
public:
    AlpineFractal_RandomiseButton();

    // Draws a new seed for the owner, as the user's change.
    void OnClick() override;
};

// Raises terrain into sharp, branching mountain ranges: the height at a point is a distance field of a
// recursive network of valleys over a cellular pattern, each level's features spawning a finer level
// stretched along the direction in which it branches off.
class AlpineFractalShader : public vxSurfaceShader
{
public:
    // Levels above the feature scale, at most. Within this a step of 3 spans 3^20 feature cells, far
    // more than any planet; beyond it the recursion would only grow without bound.
    static constexpr long kMaxLeadInOctaves = 20;

    AlpineFractalShader();

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // The warp, in top-level cells, of the scaled texture position (x, z); its z component is 0.
    vxVector WarpFractal(double const& x, double const& z) const;
    // The five features nearest to the point under a metric that shortens distances along the stretch
    // vector, nearest first: their stretched and their plain offsets from the feature to the point.
    void StretchVoronoi2(vx2Vector* stretched, double const* point, vx2Vector const* stretch,
                         vx2Vector* offsets) const;
    // The height of one level and, below it, of the finer levels it spawns, in units of its cells.
    double Mountain(int& winner, vx2Vector const& position, vx2Vector const& direction, double stretch,
                    double inherit, int level, double limit) const;
    // Fills valley bottoms below the floor f smoothly: the result meets h at f and never falls below
    // 0.875 f.
    static double SoftFloor(double h, double f);

    double TopScale() const { return m_topScale; }
    long LeadInLevels() const { return m_leadInCount; }

    long seed;
    AlpineFractal_RandomiseButton randomiseButton;
    double featureScale;
    long leadInOctaves;
    double leadInScale;
    double smallestScale;
    long noiseOctaves;
    unsigned char applyDisplacement;
    double displacementAmplitude;
    double displacementOffset;
    double displacementRoughness;
    double scaleStep;
    double stretchFactor;
    double lateDeposition;
    double earlyDeposition;
    double earlyDepositionRate;
    double warpAmount;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader;

private:
    friend class AlpineFractal_RandomiseButton;

    // Reseeds the global generator from the clock and draws a seed from it.
    static long DrawSeed();
    // feature_scale times scale_step to the given power, multiplied out in the order in which the
    // top scale is, so that a snapped lead-in scale gives back its own level count.
    double LeadInScaleFor(long octaves) const;
    void UpdateTopScale();
    // The level count that reaches the smallest scale from the top scale, within its bounds; false
    // when the scales give no count (a scale step of 1, scales that are not numbers).
    bool OctavesForSmallestScale(long& octaves) const;
    long MaxNoiseOctaves() const;

    vxDoubleHint m_largeDistanceHint;
    vxDoubleHint m_smallDistanceHint;
    vxDoubleHint m_roughnessHint;
    vxDoubleHint m_ratioHint;
    vxDoubleHint m_depositionHint;
    vxDoubleHint m_rateHint;
    vxIntHint m_leadInHint;
    vxIntHint m_octaveHint;

    // Derived on every parameter change, on the main thread.
    double m_topScale = 4000.0;
    long m_leadInCount = 0;
};
