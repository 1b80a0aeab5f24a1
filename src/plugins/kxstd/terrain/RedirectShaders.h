#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Shaders that evaluate linked shaders under a changed render state and put the state back.

// Makes displacement shaders that push along the normal push along the world axes instead.
class RedirectShader : public vxSurfaceShader
{
public:
    RedirectShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    vxShaderLink xShader;
    vxShaderLink yShader;
    vxShaderLink zShader;
};

// Evaluates a linked shader with its texture space moved and scaled.
class TransformShader : public vxSurfaceShader
{
public:
    TransformShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    vxShaderLink shader;
    unsigned char translateShader;
    vxVector translateBy;
    unsigned char scaleShader;
    vxVector scaleBy;

private:
    long Transformed(vxRenderState& state, long (vxShader::*call)(vxRenderState&));
};

// Bends the texture space of a linked shader by the displacement another shader gives the texture
// position itself.
class WarpShader : public vxSurfaceShader
{
public:
    WarpShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    uint32_t ShadingReads() const override;
    bool HasDisplacement() override;
    bool HasShade() override;
    bool LeavesOpaque() const override;

    vxShaderLink warper;
    vxShaderLink shader;

private:
    long Warped(vxRenderState& state, long (vxShader::*call)(vxRenderState&));
};
