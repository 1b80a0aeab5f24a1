#pragma once

#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct vxIntersection;

// Where a ray meets a triangle: its parameter, the weights of corners 1 and 2, and the point.
struct vxRayTriHit
{
    double t;
    double u;
    double v;
    vxVector point;
};

// Two-sided test against the ray segment: a hit needs t in (1e-12, 1]; t, u (corner 1's weight), v
// (corner 2's) and the point are stored only on a hit. Watertight: a ray through an edge or corner
// that triangles share meets at least one of them. The ray is not changed: callers that accept the
// hit shorten it with vxRay::EndAt.

bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit);
bool vxIntersectRayTri(vxRay const& ray, vxVector const tri[3], vxIntersection& hit);
// vxLineClearOfTriInFrame in the ray's own frame; false for a ray that has none.
bool vxLineClearOfTri(vxRay const& ray, vxVector const tri[3]);
// The same for vxLineClearOfNearTriInFrame.
bool vxLineClearOfNearTri(vxRay const& ray, vxVector const near[3], double slack);

template <int K> inline double vxComponent(vxVector const& v)
{
    if constexpr (K == 0)
        return v.x;
    else if constexpr (K == 1)
        return v.y;
    else
        return v.z;
}

// A triangle's corners in a ray's sheared frame, relative to its origin: across the ray (px, py), and
// along its main axis (z).
struct vxShearedTri
{
    double z[3];
    double px[3];
    double py[3];
};

template <int KX, int KY, int KZ>
inline vxShearedTri vxShearTri(vxRay const& ray, vxRay::Shear const& shear, vxVector const tri[3])
{
    double const ox = vxComponent<KX>(ray.origin);
    double const oy = vxComponent<KY>(ray.origin);
    vxShearedTri c;
    for (int k = 0; k < 3; ++k)
    {
        c.z[k] = vxComponent<KZ>(tri[k]) - vxComponent<KZ>(ray.origin);
        c.px[k] = (vxComponent<KX>(tri[k]) - ox) - shear.sx * c.z[k];
        c.py[k] = (vxComponent<KY>(tri[k]) - oy) - shear.sy * c.z[k];
    }
    return c;
}

// vxIntersectRayTri in the ray's frame (KX, KY, KZ as its shear names them), so that the sheared
// corners stay in registers; for loops that test one ray against many triangles.
template <int KX, int KY, int KZ>
inline bool vxIntersectRayTriInFrame(vxRay const& ray, vxRay::Shear const& shear, vxVector const tri[3],
                                     vxRayTriHit& hit)
{
    // The corners are sheared into a frame whose z axis is the ray, where each edge function depends on
    // that edge's two corners alone. Two pieces that share an edge therefore get exactly opposite values
    // for it, and a ray through the edge, or through a shared corner, cannot slip between them; the
    // textbook form, with its own rounding in each piece, lets such rays through both.
    vxShearedTri const c = vxShearTri<KX, KY, KZ>(ray, shear, tri);
    double const z0 = c.z[0], z1 = c.z[1], z2 = c.z[2];
    double const px0 = c.px[0], px1 = c.px[1], px2 = c.px[2];
    double const py0 = c.py[0], py1 = c.py[1], py2 = c.py[2];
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

// What a clearance test reads of a triangle's corners in a ray's sheared frame: edge function k, over
// the edge opposite corner k, the largest offset across the line (spread) and along it (depth).
struct vxShearedSpan
{
    double edge[3];
    double spread;
    double depth;
};

inline vxShearedSpan vxSpanOf(vxShearedTri const& c)
{
    vxShearedSpan s{{}, 0.0, 0.0};
    for (int k = 0; k < 3; ++k)
    {
        int const i = k == 2 ? 0 : k + 1;
        int const j = i == 2 ? 0 : i + 1;
        s.edge[k] = c.px[j] * c.py[i] - c.py[j] * c.px[i];
        s.spread = std::max({s.spread, std::fabs(c.px[k]), std::fabs(c.py[k])});
        s.depth = std::max(s.depth, std::fabs(c.z[k]));
    }
    return s;
}

// The size of the coordinates a line's own points take.
inline double vxPlaceOf(vxRay const& ray)
{
    vxVector const& o = ray.origin;
    vxVector const& d = ray.direction;
    return std::max({std::fabs(o.x), std::fabs(o.y), std::fabs(o.z)}) +
           std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
}

// Whichever way the triangle turns, the line passes outside it by the margin once one edge function
// lies beyond the bound on each side. A bound that is not a number keeps the triangle; one whose corner
// is not a number is never met.
inline bool vxEdgesBeyond(double const edge[3], double bound)
{
    return (edge[0] > bound || edge[1] > bound || edge[2] > bound) &&
           (edge[0] < -bound || edge[1] < -bound || edge[2] < -bound);
}

// True only where the line of the ray passes the triangle by more than a ten-billionth of the size of
// the coordinates involved: then no segment whose points lie within a far smaller distance of the line,
// as those cut from it by rounding do, can meet the triangle under vxIntersectRayTri. In the same frame
// as vxIntersectRayTriInFrame; the segment's ends are not looked at.
template <int KX, int KY, int KZ>
inline bool vxLineClearOfTriInFrame(vxRay const& ray, vxRay::Shear const& shear, vxVector const tri[3])
{
    // Edge function k is its edge's length (below four times the corners' largest offset across the
    // line) times the distance of the line from the edge's line in the sheared plane, where a point near
    // the line lies near the origin. The margin, a ten-billionth of the sizes involved, is far beyond
    // the rounding here and in the exact test, which scales with the offsets, and beyond how far a
    // segment cut by rounding strays, which scales with the coordinates.
    vxShearedSpan const s = vxSpanOf(vxShearTri<KX, KY, KZ>(ray, shear, tri));
    double const bound = 5e-10 * std::max({s.spread, s.depth, vxPlaceOf(ray)}) * s.spread;
    return vxEdgesBeyond(s.edge, bound);
}

// vxLineClearOfTriInFrame for a triangle known only to within slack of near on each axis, corner by
// corner: true only where that test finds the line clear of every such triangle. place is
// vxPlaceOf(ray), which a loop over triangles takes once.
template <int KX, int KY, int KZ>
inline bool vxLineClearOfNearTriInFrame(vxRay const& ray, vxRay::Shear const& shear, vxVector const near[3],
                                        double slack, double place)
{
    vxShearedSpan const s = vxSpanOf(vxShearTri<KX, KY, KZ>(ray, shear, near));
    // The spread and depth the true corners' test may find: across the line a corner moves by up to
    // twice the slack, the shear's slopes being at most 1; with room for the rounding of both tests'
    // offsets, which scales with the coordinates.
    double const slip = 1e-13 * std::max({s.spread, s.depth, place});
    double const spread = s.spread + 2.0 * slack + slip;
    double const depth = s.depth + slack + slip;
    // Twice its bound, for the rounding of both tests' edge functions, and beyond it as far as moving
    // the corners can move an edge function.
    double const bound = 2.0 * (5e-10 * std::max({spread, depth, place}) * spread) + 8.0 * slack * spread;
    return vxEdgesBeyond(s.edge, bound);
}

// Four doubles, one triangle's value to a lane.
using vxTriLanes = double __attribute__((vector_size(32)));

// vxLineClearOfNearTriInFrame for four triangles at once, tris[k] in lane k: bit k is that test's
// answer for tris[k], from the same operations in the same order, so bit for bit the same. Inlined by
// force: a call from each frame's case, with its arguments through memory, costs a third as much again.
template <int KX, int KY, int KZ>
[[gnu::always_inline]] inline unsigned
vxLineClearOfNearTrisInFrame(vxRay const& ray, vxRay::Shear const& shear, vxVector const* const tris[4],
                             double slack, double place)
{
    using Lanes = vxTriLanes;
    using Mask = int64_t __attribute__((vector_size(32)));
    auto const all = [](double v) { return Lanes{v, v, v, v}; };
    // As std::max, which keeps the first of equals and a first operand that is not a number.
    auto const larger = [](Lanes a, Lanes b) { return a < b ? b : a; };
    auto const magnitude = [](Lanes v) { return Lanes(Mask(v) & INT64_MAX); };
    Lanes const ox = all(vxComponent<KX>(ray.origin));
    Lanes const oy = all(vxComponent<KY>(ray.origin));
    Lanes const oz = all(vxComponent<KZ>(ray.origin));
    Lanes const sx = all(shear.sx);
    Lanes const sy = all(shear.sy);
    Lanes z[3];
    Lanes px[3];
    Lanes py[3];
    for (int c = 0; c < 3; ++c)
    {
        auto const at = [&]<int K>()
        {
            return Lanes{vxComponent<K>(tris[0][c]), vxComponent<K>(tris[1][c]), vxComponent<K>(tris[2][c]),
                         vxComponent<K>(tris[3][c])};
        };
        z[c] = at.template operator()<KZ>() - oz;
        px[c] = (at.template operator()<KX>() - ox) - sx * z[c];
        py[c] = (at.template operator()<KY>() - oy) - sy * z[c];
    }
    Lanes edge[3];
    Lanes spread = all(0.0);
    Lanes depth = all(0.0);
    for (int k = 0; k < 3; ++k)
    {
        int const i = k == 2 ? 0 : k + 1;
        int const j = i == 2 ? 0 : i + 1;
        edge[k] = px[j] * py[i] - py[j] * px[i];
        spread = larger(larger(spread, magnitude(px[k])), magnitude(py[k]));
        depth = larger(depth, magnitude(z[k]));
    }
    Lanes const at = all(place);
    Lanes const slip = 1e-13 * larger(larger(spread, depth), at);
    Lanes const wide = spread + 2.0 * slack + slip;
    Lanes const deep = depth + slack + slip;
    Lanes const bound = 2.0 * (5e-10 * larger(larger(wide, deep), at) * wide) + 8.0 * slack * wide;
    Mask const beyond = ((edge[0] > bound) | (edge[1] > bound) | (edge[2] > bound)) &
                        ((edge[0] < -bound) | (edge[1] < -bound) | (edge[2] < -bound));
    return unsigned(beyond[0] & 1) | unsigned(beyond[1] & 2) | unsigned(beyond[2] & 4) |
           unsigned(beyond[3] & 8);
}

// visit.template operator()<KX, KY, KZ>() for the axes of a ray's frame (vxRay::Shear::frame), so that
// code specialised for each frame is chosen once per ray.
template <class Visit> decltype(auto) vxInRayFrame(int frame, Visit&& visit)
{
    switch (frame)
    {
    case 0:
        return visit.template operator()<1, 2, 0>();
    case 1:
        return visit.template operator()<2, 1, 0>();
    case 2:
        return visit.template operator()<2, 0, 1>();
    case 3:
        return visit.template operator()<0, 2, 1>();
    case 4:
        return visit.template operator()<0, 1, 2>();
    default:
        return visit.template operator()<1, 0, 2>();
    }
}

// Line p0-p1 (or the infinite line when unbounded) against the triangle a, b, c by the angle-sum
// test. With planeOnly the triangle's plane is enough. hit receives the plane point when there is one.
bool vxIntersectLineTriSlow(vxVector const& p0, vxVector const& p1, bool unbounded, vxVector const& a,
                            vxVector const& b, vxVector const& c, bool planeOnly, vxVector& hit);

// Keeps the part of the polygon where plane[0]x + plane[1]y + plane[2]z + plane[3] >= 0 (within 1e-12
// counts as on the plane). side gets a mark per input vertex (1, 0 or -1); out needs room for
// 2 * count vertices. Returns the number written to out.
int vxClipPolygonAgainstPlane(int count, vxVector const* in, double const plane[4], signed char* side,
                              vxVector* out);
