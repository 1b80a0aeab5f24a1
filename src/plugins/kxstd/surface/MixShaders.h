#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxShader.h"

#include <array>
#include <atomic>
#include <mutex>

// Up to eight shaders applied one after the other over the input, their combined effect faded by a
// blending shader. Kept so that older projects load.
class LayeredShader : public vxShader
{
public:
    static constexpr int kLayers = 8;

    LayeredShader();

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    // Resolves the links; several render threads may ask at once, and one of them resolves.
    void UpdateShaderList();

    std::array<unsigned char, kLayers> useLayer{};
    std::array<vxShaderLink, kLayers> layerShader;
    unsigned char blendByShader = 0;
    vxShaderLink blendingShader;
    unsigned char invertBlendshader = 0;

private:
    void EnsureShaderList();
    // What the switched-on layers read, by reads, and what their blend's shading reads.
    uint32_t LayerReads(uint32_t (*reads)(vxShader const*)) const;
    // Whether the layers apply at all, and by how much per channel; a blend switched on without a
    // resolved shader counts as no blend.
    bool BlendWeight(vxRenderState& state, vxFCol& w);

    std::array<vxShader*, kLayers> m_layers{};
    vxShader* m_blend = nullptr;
    std::atomic<bool> m_listValid{false};
    std::mutex m_listLock;
};

// Runs the shader whose number is the material number of the surface being shaded.
class MultiShader : public vxShader
{
public:
    static constexpr int kShaders = 16;

    MultiShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    // The shader for the state's material, or none.
    vxShader* ShaderFor(vxRenderState const& state) const;

    std::array<vxShaderLink, kShaders> shaders;
};

// Merges the input with a second shader, colours and displacement each by its own mode.
class MergeShader : public vxShader
{
public:
    MergeShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    // A and the mix; which of the two need to run when decideNeeds. False without an input or A.
    bool Setup(vxRenderState& state, vxShader*& input, vxShader*& a, bool& needInput, bool& needA,
               vxFCol& mix, bool decideNeeds);

    vxShaderLink shaderA;
    double mixToA;
    vxShaderLink mixController;
    long chooseByAltitude;
    unsigned char mergeColour;
    long colourMergeMode;
    unsigned char mergeDisplacement;
    long displaceMergeMode;

private:
    // Runs what needs no merge and says whether both shaders are left to merge.
    bool Prepare(vxRenderState& state, long (vxShader::*operation)(vxRenderState&), bool merging, long mode,
                 vxShader*& input, vxShader*& a, vxFCol& mix);
    // What Setup reads to find the mix.
    uint32_t MixReads() const;

    vxIntHint m_modeMenu;
    vxIntHint m_altitudeMenu;
};

// Input levels and gamma on the input's diffuse colour, with the lit colour following the change.
class ColourAdjustShader : public vxSurfaceShader
{
public:
    ColourAdjustShader();

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    long Shade(vxRenderState& state) override;
    // Levels and gamma work on the input's colours alone.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    vxFCol blackPoint;
    double blackPointAdjust;
    vxFCol whitePoint;
    double whitePointAdjust;
    vxFCol gamma;
    double gammaAdjust;
    unsigned char clampBelowBlack;
    unsigned char clampAboveWhite;

private:
    void UpdateInverseGamma();

    vxDoubleHint m_levelsHint;
    vxDoubleHint m_gammaHint;
    vxFCol m_inverseGamma;
};
