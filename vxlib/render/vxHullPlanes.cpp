#include "vxlib/render/vxHullPlanes.h"

#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace
{
// Products of a unit normal and a corner are off by a few units in the last place of the corner's
// largest coordinate; this covers that many times over.
constexpr double kRounding = 1e-12;
// A product with a direction, and a point of the segment as a walk works it out, is off by less than
// this share of the direction's largest component.
constexpr double kAlongRounding = 2e-15;
constexpr int kLeafCorners = 8;
// A plane is kept while no corner lies further in front of it than this share of its triangle's longest
// edge: corners stored as floats leave a round object's faces folded either way by their rounding.
constexpr double kFold = 0.01;
// A triangle that covers more cells than this (seen from a centre outside the set, or far larger than
// the others) is listed under the cells of its corners only.
constexpr int kCellsPerPlane = 256;
constexpr int kLargestSide = 128;

bool Finite(vxVector const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double LargestMagnitude(vxVector const& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

double Dot(double const n[3], vxVector const& v)
{
    return n[0] * v.x + n[1] * v.y + n[2] * v.z;
}

// x, y and z in the first three lanes.
using Lanes = double __attribute__((vector_size(32)));
using LaneMask = decltype(Lanes{} < Lanes{});

bool AnyLane(LaneMask m)
{
    return (m[0] | m[1] | m[2] | m[3]) != 0;
}

// The corners in boxes of a few each, halved along their longest side, for asking whether any corner
// lies in front of a plane without trying them all.
class CornerTree
{
public:
    explicit CornerTree(std::vector<vxVector> points) : corners(std::move(points))
    {
        if (corners.empty())
            return;
        nodes.emplace_back();
        Make(0, 0, int(corners.size()));
    }

    // The largest n . x of any corner x in the box from lo to hi, at least floor; infinite once it
    // passes cap. Corners outside the box are not looked at.
    double Highest(double const n[3], double floor, double cap, double const lo[3], double const hi[3]) const
    {
        double best = floor;
        if (nodes.empty())
            return best;
        // The fourth lanes never reject a node, and add nothing to its support.
        Lanes const boxLo{lo[0], lo[1], lo[2], -HUGE_VAL};
        Lanes const boxHi{hi[0], hi[1], hi[2], HUGE_VAL};
        Lanes const along{n[0], n[1], n[2], 0.0};
        LaneMask const ahead = along >= 0.0;
        int stack[64];
        int depth = 0;
        stack[depth++] = 0;
        while (depth > 0)
        {
            Node const& node = nodes[std::size_t(stack[--depth])];
            if (AnyLane((node.lo > boxHi) | (node.hi < boxLo)))
                continue;
            // The node's highest n . x: each axis's product taken at the side n points to, summed in
            // axis order.
            Lanes const side = along * (ahead ? node.hi : node.lo);
            if (((0.0 + side[0]) + side[1]) + side[2] <= best)
                continue;
            if (node.left < 0)
            {
                for (int k = node.first; k < node.first + node.count; ++k)
                    best = std::max(best, Dot(n, corners[std::size_t(k)]));
                if (best > cap)
                    return HUGE_VAL;
                continue;
            }
            if (depth + 2 > 64)
                return HUGE_VAL;
            // The child further along n is tried first: corners beyond the best so far are most likely
            // there, and the other child is then often passed by.
            bool const rightFirst = n[node.axis] > 0.0;
            stack[depth++] = node.left + (rightFirst ? 0 : 1);
            stack[depth++] = node.left + (rightFirst ? 1 : 0);
        }
        return best;
    }

private:
    struct Node
    {
        // x, y, z, then a zero.
        Lanes lo{};
        Lanes hi{};
        // The first of two children side by side, the right one holding the larger coordinates along
        // axis; -1 for a leaf.
        int left = -1;
        int axis = 0;
        int first = 0;
        int count = 0;
    };

    // Fills the node in slot over corners first .. first + count - 1; children go side by side.
    void Make(int slot, int first, int count)
    {
        double lo[3];
        double hi[3];
        for (int k = 0; k < 3; ++k)
        {
            lo[k] = corners[std::size_t(first)](k);
            hi[k] = lo[k];
        }
        for (int i = first; i < first + count; ++i)
            for (int k = 0; k < 3; ++k)
            {
                lo[k] = std::min(lo[k], corners[std::size_t(i)](k));
                hi[k] = std::max(hi[k], corners[std::size_t(i)](k));
            }
        Node box;
        box.lo = Lanes{lo[0], lo[1], lo[2], 0.0};
        box.hi = Lanes{hi[0], hi[1], hi[2], 0.0};
        box.first = first;
        box.count = count;
        if (count <= kLeafCorners)
        {
            nodes[std::size_t(slot)] = box;
            return;
        }
        int axis = 0;
        for (int k = 1; k < 3; ++k)
            if (box.hi[k] - box.lo[k] > box.hi[axis] - box.lo[axis])
                axis = k;
        int const half = count / 2;
        auto const begin = corners.begin() + first;
        std::nth_element(begin, begin + half, begin + count,
                         [axis](vxVector const& p, vxVector const& q) { return p(axis) < q(axis); });
        box.left = int(nodes.size());
        box.axis = axis;
        nodes.emplace_back();
        nodes.emplace_back();
        nodes[std::size_t(slot)] = box;
        Make(box.left, first, half);
        Make(box.left + 1, first + half, count - half);
    }

    std::vector<vxVector> corners;
    std::vector<Node> nodes;
};
} // namespace

vxHullPlanes::vxHullPlanes(std::vector<vxVector> const& corners)
{
    Build(corners, corners);
}

vxHullPlanes::vxHullPlanes(vxScene const& scene)
{
    if (scene.AllowsTriSubdivision() || scene.NumTris() > kMostTriangles)
        return;
    std::vector<vxVector> corners;
    corners.reserve(std::size_t(scene.NumTris()) * 3);
    std::vector<char> used(std::size_t(scene.NumPts()) + 1, 0);
    for (int j = 1; j <= scene.NumTris(); ++j)
    {
        vxTri const* tri = scene.GetPTri(uint32_t(j));
        vxVector p[3];
        // The triangle test refuses a triangle without three corners.
        if (!tri || scene.GetPointVecs(*tri, p, false) != 3)
            continue;
        corners.insert(corners.end(), p, p + 3);
        for (uint32_t h : tri->pts)
            used[h] = 1;
    }
    std::vector<vxVector> points;
    for (uint32_t h = 1; h < used.size(); ++h)
    {
        vxVector p;
        if (used[h] && scene.GetPointVecs(&h, &p, 1, false) == 1)
            points.push_back(p);
    }
    Build(corners, std::move(points));
}

std::size_t vxHullPlanes::Bytes() const
{
    return planes.capacity() * sizeof(Plane) +
           (cellStart.capacity() + cellPlanes.capacity()) * sizeof(uint32_t);
}

void vxHullPlanes::Build(std::vector<vxVector> const& corners, std::vector<vxVector> points)
{
    std::size_t const triangles = corners.size() / 3;
    if (triangles == 0 || triangles > std::size_t(kMostTriangles) || points.empty())
        return;
    for (vxVector const& c : corners)
    {
        if (!Finite(c))
            return;
        reach = std::max(reach, LargestMagnitude(c));
    }
    // Far from overflowing any product or square below.
    if (!(reach > 0.0 && reach < 1e100))
        return;

    vxVector lo = points.front();
    vxVector hi = points.front();
    for (vxVector const& p : points)
        for (int k = 0; k < 3; ++k)
        {
            lo(k) = std::min(lo(k), p(k));
            hi(k) = std::max(hi(k), p(k));
        }
    centre = (lo + hi) * 0.5;
    double const slack = kRounding * reach;
    // A ball round every corner, grown beyond the rounding of the lengths.
    double radius = 0.0;
    for (vxVector const& p : points)
        radius = std::max(radius, (p - centre).Length());
    radius = radius * (1.0 + kRounding) + slack;
    CornerTree const tree(std::move(points));

    std::vector<uint32_t> owners;
    for (std::size_t t = 0; t < triangles; ++t)
    {
        vxVector const* p = &corners[3 * t];
        vxVector const e = (p[1] - p[0]).Cross(p[2] - p[0]);
        double const area = e.Length();
        if (!(area > 0.0) || !std::isfinite(area))
            continue;
        double const edge = std::sqrt(
            std::max({(p[1] - p[0]).LengthSq(), (p[2] - p[1]).LengthSq(), (p[0] - p[2]).LengthSq()}));
        for (double const sign : {1.0, -1.0})
        {
            Plane plane;
            double* const n = plane.n;
            for (int k = 0; k < 3; ++k)
                n[k] = sign * e(k) / area;
            double const own = std::max({Dot(n, p[0]), Dot(n, p[1]), Dot(n, p[2])});
            // How far the plane is in front of the centre. One with the centre well in front of it has
            // the corners round the centre in front too, unless the set is odd in shape: not worth a
            // look. A flat set is looked at from both sides.
            double const h = own - Dot(n, centre);
            if (h < -slack)
                continue;
            // Only corners inside the ball and in front of the plane can raise the highest product above
            // the plane's own: those lie in the ball's cap beyond the plane, whose box this is. The cap
            // is taken a little larger, from a plane nearer the centre, which keeps its rim well
            // conditioned.
            double const near = h - slack;
            double const rim = near > 0.0
                                   ? std::sqrt((radius - near) * (radius + near)) * (1.0 + kRounding) + slack
                                   : radius;
            double capLo[3];
            double capHi[3];
            for (int k = 0; k < 3; ++k)
            {
                double const u = n[k];
                double const across = rim * std::sqrt(std::max(0.0, 1.0 - u * u)) * (1.0 + kRounding);
                double const middle = centre(k) + (near > 0.0 ? near * u : 0.0);
                capHi[k] = (near <= 0.0 || radius * u >= near ? centre(k) + radius : middle + across) + slack;
                capLo[k] =
                    (near <= 0.0 || -radius * u >= near ? centre(k) - radius : middle - across) - slack;
            }
            double const highest = tree.Highest(n, own, own + kFold * edge, capLo, capHi);
            if (!(highest < HUGE_VAL))
                continue;
            plane.c = highest + slack;
            planes.push_back(plane);
            owners.push_back(uint32_t(t));
        }
    }
    if (!planes.empty())
        ListPlanes(corners, owners);
}

void vxHullPlanes::ListPlanes(std::vector<vxVector> const& corners, std::vector<uint32_t> const& owners)
{
    side = std::clamp(int(std::lround(1.5 * std::sqrt(double(planes.size()) / 6.0))), 1, kLargestSide);
    std::size_t const cells = std::size_t(6 * side * side);
    double const step = 2.0 / side;
    // Each plane's cells in turn, as (cell, plane).
    std::vector<std::pair<uint32_t, uint32_t>> listed;
    for (std::size_t i = 0; i < planes.size(); ++i)
    {
        vxVector const* p = &corners[3 * std::size_t(owners[i])];
        vxVector const u[3] = {p[0] - centre, p[1] - centre, p[2] - centre};
        std::size_t const before = listed.size();
        bool covered = false;
        for (int face = 0; face < 6; ++face)
        {
            int const k = face / 2;
            double const s = face % 2 == 0 ? 1.0 : -1.0;
            // Seen from the centre, the triangle falls on this face's plane as a triangle only when all
            // of it is in front of the centre along the face's axis.
            if (!(s * u[0](k) > 0.0 && s * u[1](k) > 0.0 && s * u[2](k) > 0.0))
                continue;
            double qa[3];
            double qb[3];
            for (int c = 0; c < 3; ++c)
            {
                double const major = s * u[c](k);
                qa[c] = u[c]((k + 1) % 3) / major;
                qb[c] = u[c]((k + 2) % 3) / major;
            }
            double const aLo = std::min({qa[0], qa[1], qa[2]});
            double const aHi = std::max({qa[0], qa[1], qa[2]});
            double const bLo = std::min({qb[0], qb[1], qb[2]});
            double const bHi = std::max({qb[0], qb[1], qb[2]});
            if (aHi < -1.0 || aLo > 1.0 || bHi < -1.0 || bLo > 1.0)
                continue;
            auto const cellOf = [&](double x)
            { return std::min(int((std::clamp(x, -1.0, 1.0) + 1.0) * 0.5 * side), side - 1); };
            int const a0 = cellOf(aLo);
            int const a1 = cellOf(aHi);
            int const b0 = cellOf(bLo);
            int const b1 = cellOf(bHi);
            if ((a1 - a0 + 1) * (b1 - b0 + 1) > kCellsPerPlane)
            {
                covered = false;
                break;
            }
            // The triangle's edges as lines with the triangle on their positive side; a sliver keeps its
            // whole box.
            double const area = (qa[1] - qa[0]) * (qb[2] - qb[0]) - (qb[1] - qb[0]) * (qa[2] - qa[0]);
            double const orient = area > 0.0 ? 1.0 : -1.0;
            // Each edge's value over the nearest corner of the first cell of the box, and its steps from
            // cell to cell along either axis; a cell is off the triangle where any of them is negative.
            double first[3];
            double alongA[3];
            double alongB[3];
            int edges = std::fabs(area) > 1e-9 * step * step ? 3 : 0;
            for (int e = 0; e < edges; ++e)
            {
                int const j = (e + 1) % 3;
                double const ea = -(qb[j] - qb[e]) * orient;
                double const eb = (qa[j] - qa[e]) * orient;
                double const ca = -1.0 + (a0 + 0.5) * step;
                double const cb = -1.0 + (b0 + 0.5) * step;
                first[e] = ea * (ca - qa[e]) + eb * (cb - qb[e]) +
                           (std::fabs(ea) + std::fabs(eb)) * 0.5 * step + 1e-9 * step;
                alongA[e] = ea * step;
                alongB[e] = eb * step;
            }
            for (int ia = a0; ia <= a1; ++ia)
            {
                double row[3];
                for (int e = 0; e < edges; ++e)
                    row[e] = first[e] + alongA[e] * (ia - a0);
                for (int ib = b0; ib <= b1; ++ib)
                {
                    bool inside = true;
                    for (int e = 0; e < edges; ++e)
                        inside = inside && row[e] + alongB[e] * (ib - b0) >= 0.0;
                    if (inside)
                        listed.emplace_back(uint32_t((face * side + ia) * side + ib), uint32_t(i));
                }
            }
            covered = true;
        }
        // A start far in front of the plane lies in the direction of its normal, wherever the centre is;
        // most worth it for a flat set, whose triangles the centre sees edge on.
        if (covered)
        {
            vxVector const n(planes[i].n);
            uint32_t const cell = uint32_t(Cell(n));
            bool listedThere = false;
            for (std::size_t k = before; k < listed.size() && !listedThere; ++k)
                listedThere = listed[k].first == cell;
            if (!listedThere)
                listed.emplace_back(cell, uint32_t(i));
        }
        else
        {
            // Seen from a centre outside the set or edge on, or far larger than the others: the cells of
            // its corners, its middle and its normal only.
            listed.resize(before);
            vxVector const middle = (p[0] + p[1] + p[2]) * (1.0 / 3.0);
            vxVector const normal(planes[i].n);
            uint32_t own[5];
            int found = 0;
            for (vxVector const& q : {p[0] - centre, p[1] - centre, p[2] - centre, middle - centre, normal})
            {
                uint32_t const cell = uint32_t(Cell(q));
                if (std::find(own, own + found, cell) == own + found)
                    own[found++] = cell;
            }
            for (int k = 0; k < found; ++k)
                listed.emplace_back(own[k], uint32_t(i));
        }
    }

    cellStart.assign(cells + 1, 0);
    for (auto const& entry : listed)
        if (cellStart[entry.first + 1] < uint32_t(kPlanesPerCell))
            ++cellStart[entry.first + 1];
    std::partial_sum(cellStart.begin(), cellStart.end(), cellStart.begin());
    cellPlanes.resize(cellStart.back());
    std::vector<uint32_t> fill(cellStart.begin(), cellStart.end() - 1);
    for (auto const& entry : listed)
        if (fill[entry.first] < cellStart[entry.first + 1])
            cellPlanes[fill[entry.first]++] = entry.second;
}

int vxHullPlanes::Cell(vxVector const& u) const
{
    double const m[3] = {std::fabs(u.x), std::fabs(u.y), std::fabs(u.z)};
    int k = m[1] > m[0] ? 1 : 0;
    if (m[2] > m[k])
        k = 2;
    double const major = m[k];
    // Any cell will do for the centre itself or a direction that is not a number: every plane's test is
    // exact on its own.
    if (!(major > 0.0 && major <= DBL_MAX))
        return 0;
    int const face = 2 * k + (u(k) < 0.0 ? 1 : 0);
    double const a = u((k + 1) % 3) / major;
    double const b = u((k + 2) % 3) / major;
    int const ia = std::min(int((a + 1.0) * 0.5 * side), side - 1);
    int const ib = std::min(int((b + 1.0) * 0.5 * side), side - 1);
    return (face * side + ia) * side + ib;
}

bool vxHullPlanes::Separates(vxVector const& a, vxVector const& b) const
{
    if (planes.empty() || !Finite(a) || !Finite(b))
        return false;
    // As a ray takes it: from a along d. The triangle test's rounding scales with the corners and the
    // start, while a far end only makes the products with d rounder.
    vxVector const d = b - a;
    double const margin =
        kMargin * std::max(reach, LargestMagnitude(a)) + kAlongRounding * LargestMagnitude(d);
    int const cell = Cell(a - centre);
    for (uint32_t k = cellStart[std::size_t(cell)]; k < cellStart[std::size_t(cell) + 1]; ++k)
    {
        Plane const& plane = planes[cellPlanes[k]];
        // The segment's lowest point over the plane is at one of its ends.
        double const lowest = (Dot(plane.n, a) - plane.c) + std::min(0.0, Dot(plane.n, d));
        if (lowest > margin)
            return true;
    }
    return false;
}
