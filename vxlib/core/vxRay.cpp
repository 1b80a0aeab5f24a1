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

vxRay::vxRay(vxVector const& from, vxVector const& to, uint32_t rayId)
{
    Set(from, to, rayId);
}

void vxRay::Set(vxVector const& from, vxVector const& to, uint32_t rayId)
{
    origin = from;
    id = rayId;
    SetDirection(to - from);
}

void vxRay::SetDirection(vxVector const& newDirection)
{
    direction = newDirection;
    unitDirection = direction.Normalized();
    invDirection = direction.Inverse();
    dominantAxis = vxDominantAxis(direction);

    // The dominant component is within the guard only for a zero-length ray, which then stays finite.
    double const main = vxGuardedDivisor(direction(dominantAxis));
    scaledDirection = vxVector(direction.x / main, direction.y / main, direction.z / main);
    scaledDirection(dominantAxis) = 1.0;
    invLengthSq = -1.0;
}

double vxRay::InvLengthSq() const
{
    if (invLengthSq < 0)
    {
        double const lengthSq = direction.LengthSq();
        invLengthSq = lengthSq > 1e-12 ? 1.0 / lengthSq : 1e12;
    }
    return invLengthSq;
}

std::string vxRay::ToString() const
{
    return "ray " + std::to_string(id) + " from " + origin.ToString() + " along " + direction.ToString();
}
