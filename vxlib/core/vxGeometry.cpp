#include "vxlib/core/vxGeometry.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include <algorithm>
#include <cmath>

namespace
{
template <int K> double Component(vxVector const& v)
{
    if constexpr (K == 0)
        return v.x;
    else if constexpr (K == 1)
        return v.y;
    else
        return v.z;
}

// The test for one choice of axes, so that the sheared corners stay in registers.
template <int KX, int KY, int KZ>
bool IntersectSheared(vxRay const& ray, vxRay::Shear const& shear, vxVector const tri[3], vxRayTriHit& hit)
{
    // The corners are sheared into a frame whose z axis is the ray, where each edge function depends on
    // that edge's two corners alone. Two pieces that share an edge therefore get exactly opposite values
    // for it, and a ray through the edge, or through a shared corner, cannot slip between them; the
    // textbook form, with its own rounding in each piece, lets such rays through both.
    double const ox = Component<KX>(ray.origin);
    double const oy = Component<KY>(ray.origin);
    double const sx = shear.sx;
    double const sy = shear.sy;
    double const z0 = Component<KZ>(tri[0]) - Component<KZ>(ray.origin);
    double const z1 = Component<KZ>(tri[1]) - Component<KZ>(ray.origin);
    double const z2 = Component<KZ>(tri[2]) - Component<KZ>(ray.origin);
    double const px0 = (Component<KX>(tri[0]) - ox) - sx * z0;
    double const py0 = (Component<KY>(tri[0]) - oy) - sy * z0;
    double const px1 = (Component<KX>(tri[1]) - ox) - sx * z1;
    double const py1 = (Component<KY>(tri[1]) - oy) - sy * z1;
    double const px2 = (Component<KX>(tri[2]) - ox) - sx * z2;
    double const py2 = (Component<KY>(tri[2]) - oy) - sy * z2;
    // Edge function k is taken over the edge opposite corner k: the unnormalised weight of corner k.
    // A zero counts as inside, so that a ray exactly along a shared edge meets both pieces.
    double const w0 = px2 * py1 - py2 * px1;
    double const w1 = px0 * py2 - py0 * px2;
    if ((w0 < 0.0 && w1 > 0.0) || (w0 > 0.0 && w1 < 0.0))
        return false;
    double const w2 = px1 * py0 - py1 * px0;
    if ((w0 < 0.0 || w1 < 0.0 || w2 < 0.0) && (w0 > 0.0 || w1 > 0.0 || w2 > 0.0))
        return false;
    double const det = w0 + w1 + w2;
    if (det == 0.0 || !std::isfinite(det))
        return false;
    double const sz = shear.sz;
    double const inv = 1.0 / det;
    double const t = (w0 * (sz * z0) + w1 * (sz * z1) + w2 * (sz * z2)) * inv;
    if (!(t > 1e-12 && t <= 1.0))
        return false;
    hit.t = t;
    hit.u = w1 * inv;
    hit.v = w2 * inv;
    hit.point = ray.origin + ray.direction * t;
    return true;
}
} // namespace

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit)
{
    vxRay::Shear const& shear = ray.TriangleShear();
    if (!shear.usable)
        return false;
    switch (shear.frame)
    {
    case 0:
        return IntersectSheared<1, 2, 0>(ray, shear, tri, hit);
    case 1:
        return IntersectSheared<2, 1, 0>(ray, shear, tri, hit);
    case 2:
        return IntersectSheared<2, 0, 1>(ray, shear, tri, hit);
    case 3:
        return IntersectSheared<0, 2, 1>(ray, shear, tri, hit);
    case 4:
        return IntersectSheared<0, 1, 2>(ray, shear, tri, hit);
    default:
        return IntersectSheared<1, 0, 2>(ray, shear, tri, hit);
    }
}

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxIntersection& hit)
{
    vxRayTriHit found;
    if (!vxIntersectRayTri(ray, tri, found))
        return false;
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
    if (std::fabs(den) < 1e-12)
        return false;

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
    if (!anyNegative)
    {
        std::copy(in, in + count, out);
        return count;
    }
    if (!anyPositive)
        return 0;

    auto const crossing = [&](int from, int toward)
    {
        vxVector const delta = in[from] - in[toward];
        float const f = float(double(distance(in[from])) / n.Dot(delta));
        return in[from] - delta * double(f);
    };

    int written = 0;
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
