/*
 * Tests rays, lines and polygons against triangles and planes. The ray tests fetch the ray's
 * shear, answer false when it is unusable, and let vxInRayFrame choose the template instance for
 * its axes, where the arithmetic is done. The slow line test and the polygon clipper use no shear
 * and work in plain coordinates with their own tolerances.
 */
#include "vxlib/core/vxGeometry.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include <algorithm>
#include <cmath>

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit)
{
    vxRay::Shear const& shear = ray.TriangleShear();
    if (!shear.usable)
        return false;
    return vxInRayFrame(shear.frame, [&]<int KX, int KY, int KZ>()
                        { return vxIntersectRayTriInFrame<KX, KY, KZ>(ray, shear, tri, hit); });
}

bool vxLineClearOfTri(vxRay const& ray, vxVector const tri[3])
{
    vxRay::Shear const& shear = ray.TriangleShear();
    // False means only that clearance was not shown, not that the line meets the triangle.
    if (!shear.usable)
        return false;
    return vxInRayFrame(shear.frame, [&]<int KX, int KY, int KZ>()
                        { return vxLineClearOfTriInFrame<KX, KY, KZ>(ray, shear, tri); });
}

bool vxLineClearOfNearTri(vxRay const& ray, vxVector const near[3], double slack)
{
    vxRay::Shear const& shear = ray.TriangleShear();
    if (!shear.usable)
        return false;
    return vxInRayFrame(
        shear.frame, [&]<int KX, int KY, int KZ>()
        { return vxLineClearOfNearTriInFrame<KX, KY, KZ>(ray, shear, near, slack, vxPlaceOf(ray)); });
}

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxIntersection& hit)
{
    vxRayTriHit found;
    if (!vxIntersectRayTri(ray, tri, found))
        return false;
    // Only these four fields change, and only on a hit.
    hit.t = found.t;
    hit.u = found.u;
    hit.v = found.v;
    hit.point = found.point;
    return true;
}

bool vxIntersectLineTriSlow(vxVector const& p0, vxVector const& p1, bool unbounded, vxVector const& a,
                            vxVector const& b, vxVector const& c, bool planeOnly, vxVector& hit)
{
    vxVector const n = (b - a).Cross(c - a).Normalized();
    vxVector const dir = p1 - p0;
    double const den = dir.Dot(n);
    // n has unit length but dir does not, so this cutoff also rejects very short segments, not
    // just parallel ones.
    if (std::fabs(den) < 1e-12)
        return false;

    // With p0 at height 2 and p1 at -2 over the plane, den is -4 and s is 0.5. hit is stored
    // before the range check, so it can change even when the result is false.
    double const s = -(p0.Dot(n) - a.Dot(n)) / den;
    hit = p0 + dir * s;
    if (!unbounded && (s < 0 || s > 1))
        return false;
    if (planeOnly)
        return true;

    vxVector const ua = (a - hit).Normalized();
    vxVector const ub = (b - hit).Normalized();
    vxVector const uc = (c - hit).Normalized();
    // Rounding can push a dot product of unit vectors just past +-1 (points on an edge), where acos
    // has no value.
    auto const angle = [](vxVector const& u, vxVector const& v)
    { return std::acos(std::clamp(u.Dot(v), -1.0, 1.0)); };
    // Seen from a point inside, the corners span a full turn; from outside, the angles add up to
    // less.
    double const sum = angle(ua, ub) + angle(ub, uc) + angle(ua, uc);
    return std::fabs(sum - 6.28318530717958) <= 1e-12;
}

int vxClipPolygonAgainstPlane(int count, vxVector const* in, double const plane[4], signed char* side,
                              vxVector* out)
{
    if (count <= 0)
        return 0;

    vxVector const n(plane[0], plane[1], plane[2]);
    // Distances are kept in 32 bits; sides and crossings are both decided from these values.
    auto const distance = [&](vxVector const& p) { return float(n.Dot(p) + plane[3]); };

    bool anyNegative = false;
    bool anyPositive = false;
    for (int k = 0; k < count; ++k)
    {
        float const d = distance(in[k]);
        side[k] = d > 1e-12 ? 1 : (d < -1e-12 ? -1 : 0);
        anyNegative |= side[k] < 0;
        anyPositive |= side[k] > 0;
    }
    // Tested first, so a polygon lying wholly in the plane is kept, while one that only touches it
    // from the negative side is dropped below.
    if (!anyNegative)
    {
        std::copy(in, in + count, out);
        return count;
    }
    if (!anyPositive)
        return 0;

    // Both calls pass the negative vertex as from, so an edge gives the same point whichever way
    // it is walked. Distances -1 and 3 give f = -1 / -4 = 0.25.
    auto const crossing = [&](int from, int toward)
    {
        vxVector const delta = in[from] - in[toward];
        float const f = float(double(distance(in[from])) / n.Dot(delta));
        return in[from] - delta * double(f);
    };

    int written = 0;
    // prev starts at the last vertex to cover the closing edge. Sides 1, 1, -1, -1 write crossing,
    // vertex, vertex, crossing. Output can run ahead of cur, so out must not overlap in.
    for (int cur = 0, prev = count - 1; cur < count; prev = cur++)
    {
        if (side[cur] >= 0)
        {
            if (side[cur] > 0 && side[prev] < 0)
                out[written++] = crossing(prev, cur);
            out[written++] = in[cur];
        }
        else if (side[prev] > 0)
            out[written++] = crossing(cur, prev);
    }
    return written;
}
