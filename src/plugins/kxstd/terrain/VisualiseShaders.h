#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/scene/vxShader.h"

// Makes the displaced position the texture position, so that the shaders after it work on the
// displaced surface.
class TexCoordsFromXYZ : public vxSurfaceShader
{
public:
    TexCoordsFromXYZ();

    long Displace(vxRenderState& state) override;
    // The point is copied to the texture position, which is not read.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
};

// What the two visualisers share: they colour only, as the lit diffuse colour, the emitted colour or
// both.
class VisualiseShaderBase : public vxSurfaceShader
{
public:
    VisualiseShaderBase();

    long Displace(vxRenderState& state) override;
    // Displace only hands on to the input.
    uint32_t DisplacementReads() const override { return InputDisplacementReads(); }
    bool DisplacesNothing() const override { return InputDisplacesNothing(); }
    bool HasDisplacement() override;
    bool HasShade() override;
    // Both only colour, over what the input leaves.
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }

    unsigned char diffuse;
    unsigned char luminous;

protected:
    // A final colour, when the state asks for one, is what the colour shows lit.
    void WriteColour(vxRenderState& state, vxFCol const& c) const;
};

// Colours a surface by its shading normal, one axis a channel.
class VisualiseNormal : public VisualiseShaderBase
{
public:
    VisualiseNormal();

    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override { return InputShadingReads(); }

    unsigned char flipX;
    unsigned char flipY;
    unsigned char flipZ;
};

// Colours a surface by its texture position, optionally repeating every unit.
class VisualiseTexCoords : public VisualiseShaderBase
{
public:
    VisualiseTexCoords();

    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override { return vxReadsTexture | InputShadingReads(); }

    unsigned char repeat;
};
