#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Cuts the altitude of already displaced terrain into repeating rock layers, each with a cliff at its
// hard top and a plateau above, repeated with halved layers over several octaves and optionally tilted.
class StrataAndOutcropsShaderV2 : public vxSurfaceShader
{
public:
    // Octaves beyond this add nothing visible (the layers are far below a millimetre) and would only
    // let a project file make every displaced point loop for as long as it asks.
    static constexpr long kMaxOctaves = 64;

    StrataAndOutcropsShaderV2();

    long OnCreate() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    double hardLayerAltitude;
    double hardLayerDepth;
    double hardLayerSteepness;
    double plateauBuildup;
    double hardLayerSpacing;
    long numOctaves;
    // Off for nodes read from projects that predate it: their tilt direction is taken as radians.
    unsigned char degreeFix;
    double strataTiltDirection;
    double strataTiltAngle;
    unsigned char blendByShader;
    vxShaderLink blendingShader;
    unsigned char fitBlendshaderToThis;
    unsigned char invertBlendshader;

    // Derived from the tilt parameters on every change.
    vxVector TiltDirection() const { return m_tiltDirection; }
    double TiltSlope() const { return m_tiltSlope; }

private:
    void UpdateTilt();

    vxDoubleHint m_altitudeHint;
    vxDoubleHint m_thicknessHint;
    vxDoubleHint m_steepnessHint;
    vxDoubleHint m_directionHint;
    vxDoubleHint m_tiltHint;
    vxVector m_tiltDirection;
    double m_tiltSlope = 0.0;
};
