#pragma once

#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxVector.h"

#include <cmath>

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

template <int K> inline double vxComponent(vxVector const& v)
{
    if constexpr (K == 0)
        return v.x;
    else if constexpr (K == 1)
        return v.y;
    else
        return v.z;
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
    double const ox = vxComponent<KX>(ray.origin);
    double const oy = vxComponent<KY>(ray.origin);
    double const sx = shear.sx;
    double const sy = shear.sy;
    double const z0 = vxComponent<KZ>(tri[0]) - vxComponent<KZ>(ray.origin);
    double const z1 = vxComponent<KZ>(tri[1]) - vxComponent<KZ>(ray.origin);
    double const z2 = vxComponent<KZ>(tri[2]) - vxComponent<KZ>(ray.origin);
    double const px0 = (vxComponent<KX>(tri[0]) - ox) - sx * z0;
    double const py0 = (vxComponent<KY>(tri[0]) - oy) - sy * z0;
    double const px1 = (vxComponent<KX>(tri[1]) - ox) - sx * z1;
    double const py1 = (vxComponent<KY>(tri[1]) - oy) - sy * z1;
    double const px2 = (vxComponent<KX>(tri[2]) - ox) - sx * z2;
    double const py2 = (vxComponent<KY>(tri[2]) - oy) - sy * z2;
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
