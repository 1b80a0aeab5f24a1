#pragma once

#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Moves the points of a coarse polygon sphere radially onto the exact sphere as the renderer
// subdivides it, so that planets, lakes, spheres, sun discs and light sources stay round however
// closely they are seen. The owner sets the centre and radius before each render.
class SphereGeometryShader : public vxGeometryShader
{
public:
    SphereGeometryShader();
    ~SphereGeometryShader() override;

    long Displace(vxRenderState& state) override;
    uint32_t DisplacementReads() const override;
    bool HasDisplacement() override;

    vxVector centre;
    double radius;
};
