#pragma once

#include "src/plugins/kxstd/kxPassSlots.h"
#include "src/plugins/kxstd/surface/SurfaceWeight.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// A shader whose Shade ends with its diffuse lighting of the point still standing keeps it, so that a layer
// with it as input may take it rather than light the point again; it drops its own at the start of its
// Shade, so that no way out leaves an earlier point's lighting standing. Keep takes `light` as the
// state's DiffuseIllumination gave it with no translucency, called last in the owner's Shade.
void kxKeepLighting(vxShader const& owner, vxRenderState const& state, vxFCol const& light);
void kxDropLighting(vxShader const& owner, vxRenderState const& state);

// The layer users stack to colour and displace surfaces: a colour, a glow and a displacement applied
// where its coverage, altitude and slope limits, breakup, blend and intersection allow, together with
// the chain of layers hung below it.
class SurfaceLayer : public vxSurfaceShader
{
public:
    static constexpr int kGridCells = 64;

    SurfaceLayer();
    ~SurfaceLayer() override;

    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    using vxBase::SetParamFromString;
    long FinishRender(vxRenderState& state) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasDisplacement() override;
    bool HasShade() override;

    // 1 when worked out to the end, 0 when a switched-on blending or breakup link names no node (that
    // step is then left out and the user told once). Never leaves a channel that is not a number.
    long ComputeWeight(vxRenderState& state, vxFCol& weight, vxShader* input, bool keepDisplaced,
                       vxVector& texPosOut, vxVector& posOut, vxVector& normalOut, bool doBreakup,
                       float softness);
    // Displaces by `shader` smoothed over a square grid of spacing s in the texture's X-Z plane. Safe
    // on several threads at once; a spacing that is not above zero, or a grid position beyond the
    // cache's keys, gives the shader's own displacement.
    void InputSmoothDisplace2d_NOTTHREADSAFE(vxRenderState& state, vxShader* shader, double s);

    // The weight from the limits and coverage alone: (K + 1) * coverage, or 0 where excluded.
    double ConstraintWeight(vxRenderState const& state, vxVector const& slopeNormal) const;

    unsigned char applyColour;
    vxFCol diffuseColour;
    vxShaderLink colourFunction;
    unsigned char enableTestColour;
    vxFCol testColour;
    unsigned char luminous;
    double luminosityMultiplier;
    vxFCol luminosityTint;
    vxShaderLink luminosityFunction;
    long displacementDirection;
    double displacementMultiplier;
    vxShaderLink displacementFunction;
    double displacementOffset;
    unsigned char smoothingEffect;
    double smoothingAmount;
    vxShaderLink childLayers;
    double coverage;
    unsigned char fractalBreakup;
    vxShaderLink breakupShader;
    double fractalContrast;
    unsigned char invertBreakup;
    unsigned char onlyBreakupColour;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader;
    unsigned char blendAsCoverage;
    unsigned char limitMaximumAltitude;
    double maximumAltitude;
    double maxAltFuzzyZone;
    unsigned char limitMinimumAltitude;
    double minimumAltitude;
    double minAltFuzzyZone;
    unsigned char useYForAltitude;
    unsigned char limitMaximumSlope;
    double maximumSlopeAngle;
    double maxSlopeFuzzyZone;
    unsigned char limitMinimumSlope;
    double minimumSlopeAngle;
    double minSlopeFuzzyZone;
    unsigned char useYForSlope;
    long slopeKey;
    unsigned char intersectUnderlying;
    long intersectionMode;
    double intersectionZone;
    double smoothingScale;
    double intersectionShift;
    double minIntersectionShift;
    double fuzzyZoneSoftness;

private:
    struct GridCell
    {
        unsigned char valid = 0;
        int32_t i = 0;
        int32_t j = 0;
        vxVector texture;
        vxVector position;
        vxVector normal;
    };

    // The links every point of a render pass resolves alike.
    struct PassLinks;
    inline PassLinks const& LinksFor(vxRenderState const& state);
    // Out of line, so that the points' path through Shade and Displace is not built around it.
    [[gnu::noinline]] void FindLinks(PassLinks& links, vxRenderState const& state) const;

    inline void DisplaceBySelf(vxRenderState& state, PassLinks const& links);
    // Displace for a layer whose weight there runs shaders: an intersection, a blend or a breakup.
    [[gnu::noinline]] long DisplaceByShadedWeight(vxRenderState& state, PassLinks const& links);
    // ComputeWeight for a layer whose weight runs shaders: an intersection, a blend or a breakup, softened
    // by SoftScale's factor.
    [[gnu::noinline]] long WeightByShaders(vxRenderState& state, vxFCol& weight, vxShader* input,
                                           bool keepDisplaced, vxVector& texPosOut, vxVector& posOut,
                                           vxVector& normalOut, bool doBreakup, float softScale,
                                           PassLinks const& links);
    inline float UnshadedWeight(vxRenderState const& state, PassLinks const& links, float softScale) const;
    template <class Weight>
    inline void ShadeWeighted(vxRenderState& state, PassLinks const& links, Weight const& weight, bool standing);
    inline double LinkedConstraintWeight(vxRenderState const& state, PassLinks const& links) const;
    // Whether any altitude or slope limit is on.
    bool HasLimits() const;
    void ClearGrid();

    vxDoubleHint m_multiplierHint;
    vxDoubleHint m_displacementMultiplierHint;
    vxDoubleHint m_offsetHint;
    vxDoubleHint m_contrastHint;
    vxDoubleHint m_smoothingAmountHint;
    vxDoubleHint m_smoothingScaleHint;
    vxDoubleHint m_shiftHint;
    vxDoubleHint m_altitudeHint;
    vxDoubleHint m_altitudeZoneHint;
    vxDoubleHint m_slopeHint;
    vxDoubleHint m_slopeZoneHint;
    vxIntHint m_directionMenu;
    vxIntHint m_normalMenu;
    vxIntHint m_intersectionMenu;

    kxSurface::MissingLinkReport m_missingBlend;
    kxSurface::MissingLinkReport m_missingBreakup;

    kxPassSlots<PassLinks> m_passLinks;

    std::mutex m_gridLock;
    GridCell m_grid[kGridCells][kGridCells];
};
