#include "vxlib/render/vxBIH.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
// Single-precision 1e-6 widened to double: below this the segment hardly moves along the split axis and
// both children that are visited get all of it.
constexpr double kParallel = 9.999999974752427e-7;

// Ties go to the lower axis.
int32_t SplitAxis(vxBoundingBox const& box)
{
    vxVector const extent = box.max - box.min;
    if (extent.z > extent.x && extent.z > extent.y)
        return 2;
    return extent.y > extent.x ? 1 : 0;
}

// Like vxBoundingBox::Union, but a NaN already in the box gives way too, so that one broken item cannot
// blind the hierarchy to all the others.
void Grow(vxBoundingBox& box, vxBoundingBox const& b)
{
    for (int k = 0; k < 3; ++k)
    {
        if (b.min(k) < box.min(k) || std::isnan(box.min(k)))
            box.min(k) = b.min(k);
        if (b.max(k) > box.max(k) || std::isnan(box.max(k)))
            box.max(k) = b.max(k);
    }
}

// Child segments end a little beyond their split planes: an item lying in a plane, such as the face of a
// box, would otherwise sit exactly at the start or end of its child's segment and be lost to rounding or
// to the t > 1e-12 rule. The margin is a share of the node's segment, and at least some hundreds of ulps
// of the coordinates for short segments far from the origin.
double PlaneMargin(double value, double start, double invD)
{
    return 1e-4 + 1e-13 * (std::fabs(value) + std::fabs(start)) * std::fabs(invD);
}
} // namespace

vxBIH::vxBIH() = default;

vxBIH::~vxBIH() = default;

void vxBIH::Build(vxAcceleratorClient const* client)
{
    root = vxBIHNode();
    bounds = vxBoundingBox(vxVector(0, 0, 0), vxVector(-1, -1, -1));
    itemIndex.clear();
    itemIndex.shrink_to_fit();
    int const n = client ? client->NumItems() : 0;
    if (n <= 0)
        return;

    itemIndex.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        itemIndex[static_cast<std::size_t>(i)] = i;
    bounds = client->ItemBoundingBox(0);
    for (int i = 1; i < n; ++i)
        Grow(bounds, client->ItemBoundingBox(i));

    root.first = 0;
    root.last = n - 1;
    if (n - 1 > 2)
    {
        root.axis = SplitAxis(bounds);
        Split(*client, root, 0, n - 1, bounds, kDepthBudget);
    }
}

void vxBIH::Split(vxAcceleratorClient const& client, vxBIHNode& node, int32_t first, int32_t last,
                  vxBoundingBox const& box, int budget)
{
    int const a = node.axis;
    double const s = (box.min(a) + box.max(a)) * 0.5;

    // Both scans stop at a centre equal to s (or NaN), so such items may land on either side; the index
    // bounds keep the scans inside the run whatever the comparisons answer.
    int32_t i = first;
    int32_t j = last;
    for (;;)
    {
        while (i <= j && client.ItemCentre(itemIndex[i], a) < s)
            ++i;
        while (i <= j && client.ItemCentre(itemIndex[j], a) > s)
            --j;
        if (i >= j)
            break;
        std::swap(itemIndex[i], itemIndex[j]);
        ++i;
        --j;
    }
    int32_t const split = i;

    vxBoundingBox leftBox = box;
    leftBox.max(a) = s;
    vxBoundingBox rightBox = box;
    rightBox.min(a) = s;

    // Computed before the children are split, which reorders their runs but not their contents. NaN
    // extents are passed over like NaN boxes.
    double leftMax = -kEmptyBound;
    if (split > first)
    {
        leftMax = -std::numeric_limits<double>::infinity();
        for (int32_t k = first; k < split; ++k)
        {
            double const v = client.ItemMax(itemIndex[k], a);
            if (v > leftMax)
                leftMax = v;
        }
    }
    double rightMin = kEmptyBound;
    if (split <= last)
    {
        rightMin = std::numeric_limits<double>::infinity();
        for (int32_t k = split; k <= last; ++k)
        {
            double const v = client.ItemMin(itemIndex[k], a);
            if (v < rightMin)
                rightMin = v;
        }
    }

    node.children = std::make_unique<vxBIHNode[]>(2);
    node.leftMax = leftMax;
    node.rightMin = rightMin;
    MakeChild(client, node.children[0], first, split - 1, leftBox, budget);
    MakeChild(client, node.children[1], split, last, rightBox, budget);
}

void vxBIH::MakeChild(vxAcceleratorClient const& client, vxBIHNode& child, int32_t first, int32_t last,
                      vxBoundingBox const& box, int budget)
{
    if (last < first)
        return;
    child.first = first;
    child.last = last;
    if (budget >= 2 && last - first + 1 >= 4)
    {
        child.axis = SplitAxis(box);
        Split(client, child, first, last, box, budget - 1);
    }
}

bool vxBIH::IntersectRay(vxAcceleratorClient const* client, vxRay& ray, vxIntersection& hit,
                         vxRenderState* state) const
{
    double t0 = 0;
    double t1 = 0;
    if (!client || !bounds.IntersectRay(ray, &t0, &t1))
        return false;
    // Slack so that items on the faces of the bounds are not clipped away by rounding. The part that
    // scales with the size of the bounds keeps a flat hierarchy (a floor) from clipping the segment to a
    // single point, on which no item can be hit.
    double const size = (bounds.max - bounds.min).Length() * std::sqrt(ray.InvLengthSq());
    double slack = 1e-4 * ((t1 - t0) + size);
    if (!std::isfinite(slack))
        slack = 1.0;
    t0 = std::max(t0 - slack, 0.0);
    t1 = std::min(t1 + slack, 1.0);
    vxVector const p0 = ray.origin + ray.direction * t0;
    vxVector const p1 = ray.origin + ray.direction * t1;

    if (!Traverse(*client, root, p0, p1, hit, state))
        return false;
    // The client measured t on the last stretch of segment it was given.
    hit.t = (hit.point - ray.origin).Dot(ray.direction) * ray.InvLengthSq();
    ray.EndAt(hit.point);
    return true;
}

bool vxBIH::Traverse(vxAcceleratorClient const& client, vxBIHNode const& node, vxVector const& p0,
                     vxVector const& p1, vxIntersection& hit, vxRenderState* state) const
{
    if (node.IsLeaf())
        return IntersectLeaf(client, node, p0, p1, hit, state);

    int const a = node.axis;
    double const d = p1(a) - p0(a);
    vxVector tl;
    vxVector tr;
    if (std::fabs(d) <= kParallel)
    {
        tl = d > 0 ? p1 : p0;
        tr = d > 0 ? p0 : p1;
    }
    else
    {
        // The near child's far plane moves on along the segment, the far child's near plane back.
        double const invD = 1.0 / d;
        double const sign = d > 0 ? 1.0 : -1.0;
        vxVector const along = p1 - p0;
        tl = p0 + along * ((node.leftMax - p0(a)) * invD + sign * PlaneMargin(node.leftMax, p0(a), invD));
        tr = p0 + along * ((node.rightMin - p0(a)) * invD - sign * PlaneMargin(node.rightMin, p0(a), invD));
    }

    vxBIHNode const& left = node.children[0];
    vxBIHNode const& right = node.children[1];
    bool found = false;
    vxVector e = p1;
    if (d > 0)
    {
        if (node.leftMax > p0(a) && Traverse(client, left, p0, tl(a) > e(a) ? e : tl, hit, state))
        {
            found = true;
            e = hit.point;
        }
        if (!(e(a) > node.rightMin))
            return found;
        if (Traverse(client, right, p0(a) > tr(a) ? p0 : tr, e, hit, state))
            found = true;
    }
    else
    {
        if (p0(a) > node.rightMin && Traverse(client, right, p0, e(a) > tr(a) ? e : tr, hit, state))
        {
            found = true;
            e = hit.point;
        }
        if (!(node.leftMax > e(a)))
            return found;
        if (Traverse(client, left, tl(a) > p0(a) ? p0 : tl, e, hit, state))
            found = true;
    }
    return found;
}

bool vxBIH::IntersectLeaf(vxAcceleratorClient const& client, vxBIHNode const& leaf, vxVector const& start,
                          vxVector const& end, vxIntersection& hit, vxRenderState* state) const
{
    // Copying the prepared ray gives each item the same fresh ray as building it anew, and a client
    // that changes its ray cannot disturb the next item's test.
    vxRay segment(start, end, 0);
    bool found = false;
    for (int32_t k = leaf.first; k <= leaf.last; ++k)
    {
        vxRay ray = segment;
        if (client.IntersectItem(itemIndex[k], ray, hit, state))
        {
            found = true;
            segment.EndAt(hit.point);
        }
    }
    return found;
}
