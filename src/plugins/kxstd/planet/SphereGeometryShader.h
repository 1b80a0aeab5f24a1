#pragma once

#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxShader.h"

// Moves the points of a coarse polygon sphere out onto the exact sphere, so that spheres, sun discs
// and light sources stay round however closely they are seen. Its normals become the sphere's own,
// so that surface displacement on top pushes straight out from the centre.
class SphereGeometryShader : public vxSurfaceShader
{
public:
    SphereGeometryShader();
    ~SphereGeometryShader() override;

    long Displace(vxRenderState& state) override;
    long Shade(vxRenderState& state) override;
    bool HasDisplacement() override;
    bool HasShade() override;

    vxVector centre;
    double radius;
};
