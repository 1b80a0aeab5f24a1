#pragma once

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxAccelerator.h"
#include "vxlib/render/vxBIH.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

// Loose triangles as accelerator items, for tests and benchmarks. A miss leaves the hit record as it
// came, and an opacity ray that may stop at any hit is left as it came.
class vxTriSoupClient : public vxAcceleratorClient
{
public:
    using Tri = std::array<vxVector, 3>;

    explicit vxTriSoupClient(std::vector<Tri> const& t = {}) : tris(t.begin(), t.end()) {}

    int NumItems() const override { return static_cast<int>(tris.size()); }
    vxBoundingBox ItemBoundingBox(int item) const override
    {
        vxBoundingBox box(tris[item][0]);
        return box.Union(tris[item][1]).Union(tris[item][2]);
    }
    double ItemCentre(int item, int axis) const override
    {
        return (tris[item][0](axis) + tris[item][1](axis) + tris[item][2](axis)) / 3;
    }
    double ItemMin(int item, int axis) const override
    {
        return std::min({tris[item][0](axis), tris[item][1](axis), tris[item][2](axis)});
    }
    double ItemMax(int item, int axis) const override
    {
        return std::max({tris[item][0](axis), tris[item][1](axis), tris[item][2](axis)});
    }
    void ItemExtents(int item, double centre[3], double min[3], double max[3]) const override
    {
        Tri const& t = tris[item];
        for (int axis = 0; axis < 3; ++axis)
        {
            centre[axis] = (t[0](axis) + t[1](axis) + t[2](axis)) / 3;
            min[axis] = std::min({t[0](axis), t[1](axis), t[2](axis)});
            max[axis] = std::max({t[0](axis), t[1](axis), t[2](axis)});
        }
    }
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState*) const override
    {
        ++tests;
        // The test in the ray's frame, here rather than through the library's call, and into a slim
        // record: the hit record is written only for a hit, as with a copy, without copying it twice.
        vxRay::Shear const& shear = ray.TriangleShear();
        if (!shear.usable)
            return false;
        vxRayTriHit found;
        vxVector const* const corners = tris[item].data();
        bool const met =
            vxInRayFrame(shear.frame, [&]<int KX, int KY, int KZ>()
                         { return vxIntersectRayTriInFrame<KX, KY, KZ>(ray, shear, corners, found); });
        // The finite check keeps broken triangles from reporting NaN hits.
        if (!met || !std::isfinite(found.t))
            return false;
        hit.t = found.t;
        hit.u = found.u;
        hit.v = found.v;
        hit.point = found.point;
        hit.triIndex = static_cast<unsigned long>(item);
        if (!(hit.kind > 0 && hit.kind % 2 == 1 && hit.anyHit))
            ray.EndAt(hit.point);
        return true;
    }

    bool MayMeetItem(int item, vxRay const& line) const override
    {
        vxRay::Shear const& shear = line.TriangleShear();
        if (!shear.usable)
            return true;
        vxVector const* const corners = tris[std::size_t(item)].data();
        return !vxInRayFrame(shear.frame, [&]<int KX, int KY, int KZ>()
                             { return vxLineClearOfTriInFrame<KX, KY, KZ>(line, shear, corners); });
    }

    bool HasCorners() const override { return true; }
    void ItemCorners(int item, vxVector corners[3]) const override
    {
        std::copy_n(tris[std::size_t(item)].data(), 3, corners);
    }
    unsigned MayMeetNearCorners(int32_t const*, vxVector const* near, unsigned keep, double slack,
                                vxRay const& line) const override
    {
        vxRay::Shear const& shear = line.TriangleShear();
        if (!shear.usable)
            return keep;
        if (keep == 0)
            return keep;
        double const place = vxPlaceOf(line);
        // All at once, lanes of items not kept repeating the first kept one, whose corners are given.
        static_assert(kNearItems <= 4, "a lane an item");
        int const first = __builtin_ctz(keep);
        vxVector const* tris[4];
        for (int k = 0; k < 4; ++k)
            tris[k] = near + 3 * (keep >> k & 1 ? k : first);
        return vxInRayFrame(
            shear.frame, [&]<int KX, int KY, int KZ>()
            { return keep & ~vxLineClearOfNearTrisInFrame<KX, KY, KZ>(line, shear, tris, slack, place); });
    }

    void PrefetchItem(int item) const override
    {
        char const* p = reinterpret_cast<char const*>(&tris[std::size_t(item)]);
        __builtin_prefetch(p, 0, 3);
        __builtin_prefetch(p + sizeof(Tri) - 1, 0, 3);
    }

    // Large soups on huge pages, as a renderer's own triangles should be: a query that reaches a
    // leaf otherwise waits for an address translation before each of its triangles.
    std::vector<Tri, vxAlignedAllocator<Tri>> tris;
    // Item tests so far. Not atomic: one thread at a time.
    mutable long tests = 0;
};
