#include "vxlib/core/vxRay.h"

#include <cmath>
#include <string>

vxRayIdentities vxRayId;

int32_t vxDominantAxis(vxVector const& v)
{
    double const ax = std::fabs(v.x);
    double const ay = std::fabs(v.y);
    double const az = std::fabs(v.z);
    if (ax >= ay && ax >= az)
        return 0;
    return ay >= az ? 1 : 2;
}

vxVector vxRay::ScaledDirection() const
{
    int32_t const axis = DominantAxis();
    // The dominant component is within the guard only for a zero-length ray, which then stays finite.
    double const main = vxGuardedDivisor(direction(axis));
    vxVector scaled(direction.x / main, direction.y / main, direction.z / main);
    scaled(axis) = 1.0;
    return scaled;
}

std::string vxRay::ToString() const
{
    return "ray " + std::to_string(id) + " from " + origin.ToString() + " along " + direction.ToString();
}
