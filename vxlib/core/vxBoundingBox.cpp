/*
 * Combines axis-aligned boxes and tests them against rays, other boxes, planes and triangles. The
 * tests give up as soon as one direction separates the two shapes. IntersectTri moves everything
 * to the box centre, so that it can finish with IntersectPlane, which works on a box about the
 * origin.
 */
#include "vxlib/core/vxBoundingBox.h"

#include "vxlib/core/vxRay.h"

#include <algorithm>
#include <cmath>

// A point at the origin, not an empty box: Union with the point (5, 5, 5) then spans 0 to 5 on
// each axis.
vxBoundingBox::vxBoundingBox() : min(0, 0, 0), max(0, 0, 0) {}

vxBoundingBox::vxBoundingBox(vxVector const& p) : min(p), max(p) {}

vxBoundingBox::vxBoundingBox(vxVector const& a, vxVector const& b) : min(a), max(b) {}

vxBoundingBox& vxBoundingBox::Union(vxBoundingBox const& b)
{
    for (int k = 0; k < 3; ++k)
    {
        min(k) = std::min(min(k), b.min(k));
        max(k) = std::max(max(k), b.max(k));
    }
    return *this;
}

vxBoundingBox& vxBoundingBox::Union(vxVector const& p)
{
    return Union(vxBoundingBox(p));
}

vxBoundingBox& vxBoundingBox::Intersection(vxBoundingBox const& b, bool keepInverted)
{
    for (int k = 0; k < 3; ++k)
    {
        min(k) = std::max(min(k), b.min(k));
        max(k) = std::min(max(k), b.max(k));
        // [0, 2] with [3, 5] gives min 3 and max 2, flattened here to 3 and 3.
        if (!keepInverted && max(k) < min(k))
            max(k) = min(k);
    }
    return *this;
}

bool vxBoundingBox::IntersectRay(vxRay const& ray, double* tNear, double* tFar) const
{
    double nearT = 0.0;
    double farT = 1.0;
    vxVector const& inverse = ray.InvDirection();
    for (int k = 0; k < 3; ++k)
    {
        double const o = ray.origin(k);
        double const inv = inverse(k);
        // The ray runs almost parallel to this slab, so only its origin counts. This also keeps
        // zero times infinity out of nearT and farT.
        if (std::fabs(inv) >= 1e12)
        {
            if (o < min(k) || o > max(k))
                return false;
            continue;
        }
        // Ordered by the direction's sign rather than by value, so that an inverted slab stays empty.
        double t1 = (min(k) - o) * inv;
        double t2 = (max(k) - o) * inv;
        if (inv < 0)
            std::swap(t1, t2);
        // For a slab from 2 to 4, with o = 0 and inv = 0.125, [0, 1] narrows to [0.25, 0.5].
        nearT = std::max(nearT, t1);
        farT = std::min(farT, t2);
        if (nearT > farT)
            return false;
    }
    if (tNear)
        *tNear = nearT;
    if (tFar)
        *tFar = farT;
    return true;
}

bool vxBoundingBox::IntersectBoundingBox(vxBoundingBox const& b) const
{
    for (int k = 0; k < 3; ++k)
        if (!(std::max(min(k), b.min(k)) < std::min(max(k), b.max(k))))
            return false;
    return true;
}

bool vxBoundingBox::IntersectPlane(vxVector const& n, double d, vxVector const& halfSize) const
{
    vxVector vmin;
    vxVector vmax;
    for (int k = 0; k < 3; ++k)
    {
        // vmin becomes the corner farthest against n and vmax the one farthest along it; the plane
        // misses the box only if both lie strictly on one side.
        if (n(k) > 0)
        {
            vmin(k) = -halfSize(k);
            vmax(k) = halfSize(k);
        }
        else
        {
            vmin(k) = halfSize(k);
            vmax(k) = -halfSize(k);
        }
    }
    if (n.Dot(vmin) + d > 0)
        return false;
    return n.Dot(vmax) + d >= 0;
}

bool vxBoundingBox::IntersectTri(vxVector const tri[3]) const
{
    // Separating-axis test (Akenine-Moeller): the nine edge/axis cross products, the box faces, then
    // the triangle's plane, all about the box centre.
    vxVector const centre = (min + max) * 0.5;
    vxVector const h = (max - min) * 0.5;
    vxVector const w[3] = {tri[0] - centre, tri[1] - centre, tri[2] - centre};
    vxVector const e[3] = {w[1] - w[0], w[2] - w[1], w[0] - w[2]};

    for (int i = 0; i < 3; ++i)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            vxVector unit(0, 0, 0);
            unit(axis) = 1;
            // An edge parallel to the axis gives a zero vector; radius and projections are then 0,
            // and nothing is separated.
            vxVector const a = unit.Cross(e[i]);
            double const radius = h.x * std::fabs(a.x) + h.y * std::fabs(a.y) + h.z * std::fabs(a.z);
            double const p0 = a.Dot(w[0]);
            double const p1 = a.Dot(w[1]);
            double const p2 = a.Dot(w[2]);
            if (std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius)
                return false;
        }
    }

    for (int k = 0; k < 3; ++k)
    {
        double const lo = std::min({w[0](k), w[1](k), w[2](k)});
        double const hi = std::max({w[0](k), w[1](k), w[2](k)});
        if (lo > h(k) || hi < -h(k))
            return false;
    }

    vxVector const n = e[0].Cross(e[1]);
    // The offset puts the plane through w[0]; w and h are both relative to the centre, as
    // IntersectPlane needs.
    return IntersectPlane(n, -n.Dot(w[0]), h);
}
