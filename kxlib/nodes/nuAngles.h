#pragma once

#include "vxlib/core/vxVector.h"

// The angle constants of the application's scene code. Stored projects and imported motion depend on
// these decimal values, so they are not the full double-precision ones.
inline constexpr double kNuPi = 3.14159265358979;
inline constexpr double kNuTwoPi = 6.28318530717958;
inline constexpr double kNuDegreesPerRadian = 57.29577951308238;

inline double nuRadians(double degrees)
{
    return degrees * kNuPi / 180.0;
}

// The heading of a direction in radians, in [0, 2 pi): 0 along +z, pi / 2 along +x; 0 straight up or down.
double nuHeadingOf(vxVector const& v);

// The elevation in radians, brought into [0, 2 pi) the same way: below the horizon it reads between
// 3 pi / 2 and 2 pi, which names the same direction.
double nuWrappedElevationOf(vxVector const& v);

// (r sin h, d sin e, r cos h) with r = d cos e, the angles in degrees.
vxVector nuPositionFromAngles(double headingDegrees, double elevationDegrees, double distance);
