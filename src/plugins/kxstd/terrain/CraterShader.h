#pragma once

#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// One impact crater added to the input's displacement: a bowl, a raised rim and a skirt falling back
// to the ground, centred in texture space and raised along the geometry normal.
class CraterShader : public vxSurfaceShader
{
public:
    CraterShader();

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    long Shade(vxRenderState& state) override;
    // Shade only hands on to the input.
    uint32_t ShadingReads() const override { return InputShadingReads(); }
    bool LeavesOpaque() const override { return InputLeavesOpaque(); }
    bool HasDisplacement() override;
    bool HasShade() override;

    // The displacement a and the rim shader's weight h at squared distance d2 from the centre.
    void Profile(double d2, double& a, double& h) const;

    vxVector center;
    double diameter;
    double depth;
    double rimHeight;
    double rimSkirt;
    double rimSoftness;
    double rimTightness;
    vxShaderLink rimShader;

private:
    vxDoubleHint m_sizeHint;
    vxDoubleHint m_tightnessHint;
};
