#include "vxlib/core/vxGeometry.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include <algorithm>
#include <cmath>

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit)
{
    // The corners are sheared into a frame whose z axis is the ray, where each edge function depends on
    // that edge's two corners alone. Two pieces that share an edge therefore get exactly opposite values
    // for it, and a ray through the edge, or through a shared corner, cannot slip between them; the
    // textbook form, with its own rounding in each piece, lets such rays through both.
    vxRay::Shear const& shear = ray.TriangleShear();
    if (!shear.usable)
        return false;
    int const kx = shear.kx;
    int const ky = shear.ky;
    int const kz = shear.kz;
    double const sx = shear.sx;
    double const sy = shear.sy;
    double const sz = shear.sz;

    double px[3], py[3], pz[3];
    for (int k = 0; k < 3; ++k)
    {
        vxVector const r = tri[k] - ray.origin;
        double const c[3] = {r.x, r.y, r.z};
        px[k] = c[kx] - sx * c[kz];
        py[k] = c[ky] - sy * c[kz];
        pz[k] = sz * c[kz];
    }
    // Edge function k is taken over the edge opposite corner k: the unnormalised weight of corner k.
    double const w0 = px[2] * py[1] - py[2] * px[1];
    double const w1 = px[0] * py[2] - py[0] * px[2];
    double const w2 = px[1] * py[0] - py[1] * px[0];
    // A zero counts as inside, so that a ray exactly along a shared edge meets both pieces.
    if ((w0 < 0.0 || w1 < 0.0 || w2 < 0.0) && (w0 > 0.0 || w1 > 0.0 || w2 > 0.0))
        return false;
    double const det = w0 + w1 + w2;
    if (det == 0.0 || !std::isfinite(det))
        return false;
    double const inv = 1.0 / det;
    double const t = (w0 * pz[0] + w1 * pz[1] + w2 * pz[2]) * inv;
    if (!(t > 1e-12 && t <= 1.0))
        return false;
    hit.t = t;
    hit.u = w1 * inv;
    hit.v = w2 * inv;
    hit.point = ray.origin + ray.direction * t;
    return true;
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
