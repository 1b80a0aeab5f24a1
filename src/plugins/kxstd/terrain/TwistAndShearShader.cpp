/*
 * Runs the input's displacement first, then measures how far the point stands from its undisplaced
 * place and slides it along the lean direction to match.
 */
#include "src/plugins/kxstd/terrain/TwistAndShearShader.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/render/vxRenderState.h"

TwistAndShearShader::TwistAndShearShader()
{
    Param(leanFactor, "lean_factor", 1.0);
    Param(leanDirection, "lean_direction", vxVector(1.0, 0.0, 0.0));
    Param(baseAltitude, "base_altitude", 0.0);
}

long TwistAndShearShader::Displace(vxRenderState& state)
{
    kxDisplaceInput(*this, state);
    if (!IsEnabled())
        return 1;
    // With a factor of 0.5, a direction of (2, 0, 0) and a base of 10, a point 30 up has altitude
    // 20, so h is 5 and it moves 10. Below the base the lean reverses.
    double const altitude =
        (state.position - state.positionInGeometry).Dot(state.normalInGeometry) - baseAltitude;
    // Only the direction counts; a zero direction moves nothing.
    double const h = altitude * leanFactor / vxGuardedDivisor(leanDirection.Length());
    state.position = state.position + leanDirection * h;
    return 1;
}

uint32_t TwistAndShearShader::DisplacementReads() const
{
    return vxReadsGeometryPosition | InputDisplacementReads();
}

long TwistAndShearShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool TwistAndShearShader::HasDisplacement()
{
    return true;
}

bool TwistAndShearShader::HasShade()
{
    return false;
}
