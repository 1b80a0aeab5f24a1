#include "src/plugins/kxstd/planet/SphereGeometryShader.h"

#include "vxlib/render/vxRenderState.h"

#include <cmath>

SphereGeometryShader::SphereGeometryShader()
{
    Param(centre, "centre", vxVector(0.0, 0.0, 0.0));
    Param(radius, "radius", 1.0);
}

SphereGeometryShader::~SphereGeometryShader() = default;

long SphereGeometryShader::Displace(vxRenderState& state)
{
    vxVector const out = state.positionInGeometry - centre;
    double const length = out.Length();
    // The centre itself has no direction to go; a NaN would spread through the whole piece.
    if (!(length > 0.0) || !std::isfinite(length))
        return 1;
    vxVector const unit = out * (1.0 / length);
    state.position = centre + unit * radius;
    state.normalInGeometry = unit;
    state.smoothNormal = unit;
    state.normal = unit;
    return 1;
}

long SphereGeometryShader::Shade(vxRenderState&)
{
    return 0;
}

bool SphereGeometryShader::HasDisplacement()
{
    return true;
}

bool SphereGeometryShader::HasShade()
{
    return false;
}
