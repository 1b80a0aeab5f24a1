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
    if (vxShader* input = InputShader())
        input->Displace(state);
    if (!IsEnabled())
        return 1;
    vxVector const d = state.position - centre;
    double const l = d.Length();
    // The centre itself has no direction: it stays put with a zero normal rather than turning NaN.
    double const reciprocal = std::fabs(l) > 1e-12 ? 1.0 / l : (l >= 0.0 ? 1e12 : -1e12);
    vxVector const n = d * reciprocal;
    state.normal = n;
    state.position = centre + n * std::fabs(radius);
    // Shaders after this one see the exact sphere point as the undisplaced surface.
    state.positionInGeometry = state.position;
    state.positionInTexture = state.position;
    state.normalInGeometry = n;
    state.normalInTexture = n;
    state.smoothNormal = n;
    return 1;
}

uint32_t SphereGeometryShader::DisplacementReads() const
{
    // The texture and geometry positions are written from the sphere point, never read.
    return InputDisplacementReads();
}

bool SphereGeometryShader::HasDisplacement()
{
    return true;
}
