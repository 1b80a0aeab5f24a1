#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxScene.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

struct Frame
{
    vxVector u;
    vxVector w;
};

vxVector SafeUnit(vxVector const& v)
{
    return v * vxGuardedReciprocal(v.Length());
}

// U and W complete the axis to a frame (the axis keeps its length). The usual helper (-x, z, y) is
// parallel to axes such as (x, y, -y) or (0, y, y); there the coordinate axis least aligned with the
// axis takes its place.
Frame FrameAbout(vxVector const& a)
{
    vxVector cross = a.Cross(vxVector(-a.x, a.z, a.y));
    if (cross.Length() <= vxVectorEpsilon)
    {
        vxVector helper(0.0, 0.0, 0.0);
        double const ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
        helper(ax <= ay && ax <= az ? 0 : (ay <= az ? 1 : 2)) = 1.0;
        cross = a.Cross(helper);
    }
    vxVector const u = SafeUnit(cross);
    return {u, SafeUnit(u.Cross(a))};
}

// Room for the handles of one shape; false (with the shape's message) when it cannot be had.
bool AllocHandles(std::vector<uint32_t>& handles, int64_t count, char const* message)
{
    try
    {
        if (count > int64_t(vxScene::kMaxListSize))
            throw std::bad_alloc();
        handles.resize(size_t(count));
        return true;
    }
    catch (std::bad_alloc const&)
    {
        vxError(message);
        return false;
    }
}

// Room ahead for a shape's points or triangles, grown as the list would grow on its own: a sphere of
// thousands of triangles is otherwise copied into ever larger lists, each new one faulted in anew.
template <class T> void ReserveAhead(std::vector<T>& list, int64_t more)
{
    int64_t const wanted = int64_t(list.size()) + more;
    if (more <= 0 || wanted <= int64_t(list.capacity()) || wanted > int64_t(vxScene::kMaxListSize))
        return;
    try
    {
        list.reserve(std::max(std::size_t(wanted), 2 * list.capacity()));
    }
    catch (std::bad_alloc const&)
    {
        // Adding then reports what cannot be had.
    }
}
} // namespace

long vxScene::AddPolySphere(vxVector const& c, double r, vxVector const& axis, double startLongitude,
                            int segments, int rings, uint32_t material)
{
    int const s = segments < 1 ? 0 : segments;
    // Without a ring between the poles the caps have nothing to join.
    if (s >= 1 && rings < 2)
        return 0;
    int const bandRings = s >= 1 ? rings - 1 : 0;
    std::vector<uint32_t> h;
    if (!AllocHandles(h, int64_t(s) * bandRings + 2,
                      "AddPolySphere: Not enough memory to allocate list of point handles"))
        return 0;
    Frame const f = FrameAbout(axis);
    vxScene* const target = AddTarget();
    ReserveAhead(target->points, int64_t(h.size()));
    ReserveAhead(target->tris, 2 * int64_t(s) * (rings - 1));

    size_t const north = h.size() - 1;
    if (!(h[0] = AddPoint(c - axis * r)))
        return 0;
    for (int j = 1; j <= bandRings; ++j)
    {
        double const t = j * kPi / rings;
        for (int k = 0; k < s; ++k)
        {
            double const p = startLongitude + k * kTwoPi / s;
            vxVector const q = c + axis * (-r * std::cos(t)) + f.u * (r * std::sin(t) * std::sin(p)) +
                               f.w * (r * std::sin(t) * std::cos(p));
            if (!(h[1 + size_t(j - 1) * s + k] = AddPoint(q)))
                return 0;
        }
    }
    if (!(h[north] = AddPoint(c + axis * r)))
        return 0;
    if (s < 1)
        return 1;

    auto tri = [&](size_t a, size_t b, size_t d) { return AddTri(vxTri(h[a], h[b], h[d], material)) != 0; };
    for (int k = 1; k <= s; ++k)
        if (!tri(0, k, k % s + 1))
            return 0;
    for (int j = 1; j <= rings - 2; ++j)
    {
        size_t const b = 1 + size_t(j - 1) * s;
        for (int k = 0; k < s; ++k)
        {
            int const k1 = (k + 1) % s;
            if (!tri(b + k, b + s + k, b + k1) || !tri(b + k1, b + s + k, b + s + k1))
                return 0;
        }
    }
    size_t const b = 1 + size_t(rings - 2) * s;
    for (int k = 0; k < s; ++k)
        if (!tri(b + k, north, b + (k + 1) % s))
            return 0;
    return 1;
}

long vxScene::AddPolySphere(vxVector const& centre, double radius, int segments, int rings, uint32_t material)
{
    return AddPolySphere(centre, radius, vxVector(0.0, 1.0, 0.0), 0.0, segments, rings, material);
}

long vxScene::AddPolyDisc(vxVector const& c, double outerRadius, double innerRadius, vxVector const& axis,
                          double startAngle, int segments, uint32_t material)
{
    int const s = segments < 1 ? 0 : segments;
    std::vector<uint32_t> outer;
    std::vector<uint32_t> inner;
    char const* message = "AddPolyDisc: Not enough memory to allocate list of point handles";
    if (!AllocHandles(outer, s, message) || !AllocHandles(inner, s, message))
        return 0;
    if (s < 1)
        return 1;
    Frame const f = FrameAbout(axis);
    for (int k = 0; k < s; ++k)
    {
        double const a = startAngle + k * kTwoPi / s;
        if (!(outer[k] =
                  AddPoint(c + f.u * (outerRadius * std::sin(a)) + f.w * (outerRadius * std::cos(a)))) ||
            !(inner[k] = AddPoint(c + f.u * (innerRadius * std::sin(a)) + f.w * (innerRadius * std::cos(a)))))
            return 0;
    }
    for (int k = 0; k < s; ++k)
    {
        int const k1 = (k + 1) % s;
        if (!AddTri(vxTri(outer[k], inner[k], outer[k1], material)) ||
            !AddTri(vxTri(outer[k1], inner[k], inner[k1], material)))
            return 0;
    }
    return 1;
}

long vxScene::AddPolyPlane(vxVector const& corner, vxVector const& edgeU, vxVector const& edgeV,
                           uint32_t material)
{
    std::vector<uint32_t> h;
    if (!AllocHandles(h, 4, "AddPolyPlane: Not enough memory to allocate list of point handles"))
        return 0;
    vxVector const p[4] = {corner, corner + edgeU, corner + edgeV, corner + edgeU + edgeV};
    for (int i = 0; i < 4; ++i)
        if (!(h[i] = AddPoint(p[i])))
            return 0;
    return AddTri(vxTri(h[0], h[1], h[2], material)) && AddTri(vxTri(h[2], h[1], h[3], material)) ? 1 : 0;
}
