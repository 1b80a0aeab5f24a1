#include "vxlib/core/vxRay.h"

#include <cmath>
#include <string>
#include <utility>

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

vxRay::Shear const& vxRay::MakeShear() const
{
    double const dir[3] = {direction.x, direction.y, direction.z};
    int kz = std::fabs(dir[1]) > std::fabs(dir[0]) ? 1 : 0;
    if (std::fabs(dir[2]) > std::fabs(dir[kz]))
        kz = 2;
    shear.usable = dir[kz] != 0.0 && std::isfinite(dir[kz]);
    int kx = kz == 2 ? 0 : kz + 1;
    int ky = kx == 2 ? 0 : kx + 1;
    // Swapping keeps the winding, so that a piece facing the ray keeps the sign of its edge functions.
    if (dir[kz] < 0.0)
        std::swap(kx, ky);
    shear.kx = kx;
    shear.ky = ky;
    shear.kz = kz;
    shear.frame = kz * 2 + (kx == (kz == 2 ? 0 : kz + 1) ? 0 : 1);
    if (shear.usable)
    {
        shear.sx = dir[kx] / dir[kz];
        shear.sy = dir[ky] / dir[kz];
        shear.sz = 1.0 / dir[kz];
    }
    shearReady = true;
    return shear;
}

std::string vxRay::ToString() const
{
    return "ray " + std::to_string(id) + " from " + origin.ToString() + " along " + direction.ToString();
}
