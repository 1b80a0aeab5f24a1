/*
 * Answers a function network's queries from the render state: an enabled node returns a state
 * field, or for the two altitudes a height computed from several fields, and does not look at its
 * main input. A disabled node returns its main input's value in the node's own kind through the
 * vxInput helpers. Nothing is cached or written here, so a result is only as current as the state
 * passed in.
 */
#include "src/plugins/kxbase/GetNodes.h"

#include "vxlib/render/vxRenderState.h"

namespace
{
// The height of a point above the geometry along the geometry's normal, in double.
float Altitude(vxVector const& point, vxRenderState const& state)
{
    // Both altitude nodes measure from this base along this normal; only the point differs between
    // them.
    vxVector const& base = state.positionInGeometry;
    vxVector const& n = state.normalInGeometry;
    // A dot product of the offset with the normal: point (0, 5, 0), base (0, 2, 0) and normal (0,
    // 1, 0) give 3, and a point below the base gives a negative height. The normal is not
    // normalized here, so its length scales the result. Narrowing waits until the sum is complete,
    // which keeps small heights at large coordinates from being rounded away.
    double const sum = (point.x - base.x) * n.x + (point.y - base.y) * n.y + (point.z - base.z) * n.z;
    return static_cast<float>(sum);
}
} // namespace

float GetAltitude::FloatValue(vxRenderState& state)
{
    return IsEnabled() ? Altitude(state.position, state) : vxInputFloat(*this, state);
}

float GetAltitudeInTexture::FloatValue(vxRenderState& state)
{
    // The point is the texture-space one, but the base and the normal are still those of the
    // geometry.
    return IsEnabled() ? Altitude(state.positionInTexture, state) : vxInputFloat(*this, state);
}

float GetFrameNumber::FloatValue(vxRenderState& state)
{
    // A float holds whole numbers exactly up to 16777216; larger frame numbers may be rounded.
    return IsEnabled() ? static_cast<float>(state.frameNumber) : vxInputFloat(*this, state);
}

vxFCol GetDiffuseColour::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.diffuseColour : vxInputFCol(*this, state);
}

vxFCol GetEmittedColour::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.emittedColour : vxInputFCol(*this, state);
}

vxFCol GetSpecularColour::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.specularColour : vxInputFCol(*this, state);
}

vxFCol GetFinalAlpha::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.finalAlpha : vxInputFCol(*this, state);
}

vxFCol GetFinalColour::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.finalColour : vxInputFCol(*this, state);
}

vxFCol GetFinalOpacity::FColValue(vxRenderState& state)
{
    return IsEnabled() ? state.finalOpacity : vxInputFCol(*this, state);
}

vxVector GetCameraPosition::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.cameraPosition : vxInputVector(*this, state);
}

vxVector GetRayOrigin::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.rayOrigin : vxInputVector(*this, state);
}

vxVector GetNormalVector::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.normal : vxInputVector(*this, state);
}

vxVector GetNormalInGeometry::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.normalInGeometry : vxInputVector(*this, state);
}

vxVector GetNormalInTexture::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.normalInTexture : vxInputVector(*this, state);
}

vxVector GetPositionVector::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.position : vxInputVector(*this, state);
}

vxVector GetPositionInGeometry::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.positionInGeometry : vxInputVector(*this, state);
}

vxVector GetPositionInTexture::VectorValue(vxRenderState& state)
{
    return IsEnabled() ? state.positionInTexture : vxInputVector(*this, state);
}
