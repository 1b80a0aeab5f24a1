#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A plain diffuse colour lit by the scene's lights, optionally letting light through from behind.
class LambertShader : public vxSurfaceShader
{
public:
    LambertShader();

    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    using vxBase::SetParamFromString;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    // Lighting reads none of the groups.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    vxFCol diffuseColour;
    unsigned char useExistingColour;
    unsigned char translucent;
    double translucencyAmount;
    vxFCol translucencyTint;
};

// A fixed emitted colour and alpha, whatever the light.
class ConstantShader : public vxSurfaceShader
{
public:
    ConstantShader();

    long SetParamFromString(char const* name, vxString const& value, vxBase* who) override;
    using vxBase::SetParamFromString;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    vxFCol colour;
    vxFCol alpha;
};

// Blends a near and a far colour over the sample's colours by its distance from the camera.
class DistanceShader : public vxSurfaceShader
{
public:
    DistanceShader();

    long OnCreate() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    // The distance is the point's own, from the camera.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    unsigned char applyFarColour;
    vxFCol farColour;
    unsigned char applyNearColour;
    vxFCol nearColour;
    double farDistance;
    double nearDistance;
    long distanceMode;
    vxCameraLink camera;
    unsigned char clampFarColour;
    unsigned char clampNearColour;

private:
    vxDoubleHint m_distanceHint;
    vxIntHint m_modeMenu;
};

// Light that enters below the surface and leaves at the shading point, gathered at a fixed table of
// points under it.
class TranslucentShader : public vxSurfaceShader
{
public:
    static constexpr long kMaxSamples = 256;

    struct Sample
    {
        double depth = 0.0;
        vxFCol attenuation;
        vxVector offset;
    };
    using Table = std::vector<Sample>;

    TranslucentShader();

    void OnParamChanged(long index, vxBase* who) override;
    long StartRender(vxRenderState& state) override;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    // The lights' footprint is the piece's corners.
    uint32_t ShadingReads() const override { return vxReadsCorners | InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // How often a table was built since the node was made.
    long TableBuilds() const { return m_builds.load(); }

    vxFCol diffuseColour;
    unsigned char useExistingColour;
    double translucencyDistance;
    vxFCol translucencyColour;
    unsigned char useExistingColourAsTranslucency;
    long numberOfSamples;

private:
    std::shared_ptr<Table const> SampleTable(vxFCol const& translucency, long count);
    void ClearTable();

    vxIntHint m_samplesHint;
    std::mutex m_tableLock;
    std::shared_ptr<Table const> m_table;
    std::atomic<long> m_builds{0};
};
