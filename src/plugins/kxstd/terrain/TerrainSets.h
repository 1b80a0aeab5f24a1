#pragma once

#include "src/plugins/kxstd/kxPassSlots.h"

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

#include <memory>

class PowerFractalShaderV3Base;

// The fractal a sampled shader is, or null, kept per thread slot for the pass and the shader it was
// found for: the cast's search of the types cost more than the rest of a patch.
class PatchFractalCast
{
public:
    PatchFractalCast();
    ~PatchFractalCast();
    PowerFractalShaderV3Base* Of(vxShader& sampled, vxRenderState const& state);

private:
    struct Slot;
    // One per thread slot, each read and written only by the state that holds the slot.
    std::unique_ptr<Slot[]> m_slots;
};

// The container of a planet's surface shaders: forwards to the surface shader held inside it.
class ShaderSet : public vxSurfaceShader
{
public:
    ShaderSet();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasDisplacement() override;
    bool HasShade() override;

    vxShaderLink surfaceShader;
};

// Samples a terrain shader at three corners of a small triangle around the point, so that the
// shaders after it see the displaced terrain's true normal.
class TerrainSet : public vxSurfaceShader
{
public:
    TerrainSet();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override;
    bool HasDisplacement() override;
    bool HasShade() override;

    vxShaderLink terrainShader;
    double gradientPatchSize;
    unsigned char smoothSurface;

private:
    vxDoubleHint m_patchHint;
    PatchFractalCast m_fractal;
};

// The same sampling for the terrain shaders of its own input chain.
class ComputeTerrain final : public vxSurfaceShader
{
public:
    ComputeTerrain();

    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    double gradientPatchSize;
    unsigned char smoothSurface;

private:
    // The input, the fractal it is and the switch: a point's look-up of them cost more than the rest
    // of its shading here.
    struct PassInput
    {
        bool enabled = false;
        vxShader* input = nullptr;
        PowerFractalShaderV3Base* fractal = nullptr;
    };
    inline PassInput const& InputFor(vxRenderState const& state);

    vxDoubleHint m_patchHint;
    kxPassSlots<PassInput> m_passInputs;
};

// Two unit tangents of the plane across a normal, t1 x t2 = n for a unit n. A normal of no length
// gives two zero tangents.
void kxTangentFrame(vxVector const& n, vxVector& t1, vxVector& t2);
