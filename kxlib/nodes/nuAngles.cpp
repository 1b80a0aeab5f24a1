/*
 * Converts between direction vectors and heading and elevation angles, with results in radians
 * wrapped into one positive turn.
 */
#include "kxlib/nodes/nuAngles.h"

#include <cmath>

double nuHeadingOf(vxVector const& v)
{
    double const a = std::sqrt(v.x * v.x + v.z * v.z);
    if (a == 0.0)
        return 0.0;
    double h = std::asin(v.x / a);
    // asin covers only the half with z >= 0, so the other half is mirrored: (1, 0, -1) gives pi /
    // 4, then 3 pi / 4.
    if (v.z < 0.0)
        h = kNuPi - h;
    if (h < 0.0)
        h += kNuTwoPi;
    return h;
}

double nuWrappedElevationOf(vxVector const& v)
{
    double const a = std::sqrt(v.x * v.x + v.z * v.z);
    double const g = std::sqrt(v.y * v.y + a * a);
    if (g == 0.0)
        return 0.0;
    double e = std::asin(v.y / g);
    if (e < 0.0)
        e += kNuTwoPi;
    return e;
}

vxVector nuPositionFromAngles(double headingDegrees, double elevationDegrees, double distance)
{
    double const h = nuRadians(headingDegrees);
    double const e = nuRadians(elevationDegrees);
    double const r = distance * std::cos(e);
    return vxVector(r * std::sin(h), distance * std::sin(e), r * std::cos(h));
}
