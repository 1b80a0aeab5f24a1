#include "vxlib/core/vxGeometry.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Right triangle in the plane z = 0 with corner 1 on x and corner 2 on y, so u = x and v = y.
vxVector const kTri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
} // namespace

TEST(vxGeometryTest, RayTriangleHitsOnlyWithinTheSegment)
{
    struct Case
    {
        char const* what;
        vxVector from, to;
        bool hit;
        double t, u, v;
    };
    Case const cases[] = {
        {"front", {0.25, 0.5, 1}, {0.25, 0.5, -1}, true, 0.5, 0.25, 0.5},
        {"back face", {0.25, 0.5, -1}, {0.25, 0.5, 3}, true, 0.25, 0.25, 0.5},
        {"ends exactly on it", {0.2, 0.2, 2}, {0.2, 0.2, 0}, true, 1, 0.2, 0.2},
        {"starts exactly on it", {0.2, 0.2, 0}, {0.2, 0.2, -2}, false, 0, 0, 0},
        {"stops short", {0.2, 0.2, 2}, {0.2, 0.2, 0.5}, false, 0, 0, 0},
        {"behind the start", {0.2, 0.2, -0.5}, {0.2, 0.2, -2}, false, 0, 0, 0},
        {"parallel", {-1, 0.2, 0}, {2, 0.2, 0}, false, 0, 0, 0},
        {"beyond corner 1", {1.1, 0, 1}, {1.1, 0, -1}, false, 0, 0, 0},
        {"beyond corner 2", {0, 1.1, 1}, {0, 1.1, -1}, false, 0, 0, 0},
        {"beyond the long edge", {0.6, 0.6, 1}, {0.6, 0.6, -1}, false, 0, 0, 0},
        {"on the long edge", {0.5, 0.5, 1}, {0.5, 0.5, -1}, true, 0.5, 0.5, 0.5},
        {"on a corner", {0, 0, 1}, {0, 0, -1}, true, 0.5, 0, 0},
    };
    for (Case const& c : cases)
    {
        vxIntersection hit;
        bool const result = vxIntersectRayTri(vxRay(c.from, c.to), kTri, hit);
        EXPECT_EQ(result, c.hit) << c.what;
        if (c.hit && result)
        {
            EXPECT_NEAR(hit.t, c.t, 1e-15) << c.what;
            EXPECT_NEAR(hit.u, c.u, 1e-15) << c.what;
            EXPECT_NEAR(hit.v, c.v, 1e-15) << c.what;
            EXPECT_VEC_NEAR(hit.point, vxVector(c.from.x, c.from.y, 0), 1e-15);
        }
    }
}

TEST(vxGeometryTest, AcceptedHitsShortenTheRay)
{
    // Three parallel triangles along one ray; whichever order they are tested in, shortening the
    // ray at each hit leaves the nearest.
    auto const layer = [](double z, std::vector<vxVector>& out) {
        out = {{-1, -1, z}, {3, -1, z}, {-1, 3, z}};
    };
    std::vector<vxVector> near, mid, far;
    layer(1, near);
    layer(2, mid);
    layer(3, far);
    using Order = std::vector<std::vector<vxVector> const*>;
    for (Order const& order : {Order{&far, &near, &mid}, Order{&near, &far, &mid}})
    {
        vxRay ray(vxVector(0, 0, 0), vxVector(0, 0, 10), 12);
        int hits = 0;
        for (std::vector<vxVector> const* tri : order)
        {
            vxIntersection hit;
            if (vxIntersectRayTri(ray, tri->data(), hit))
            {
                ++hits;
                ray.EndAt(hit.point);
            }
        }
        EXPECT_VEC_NEAR(ray.End(), vxVector(0, 0, 1), 1e-12);
        EXPECT_EQ(ray.id, 12u);
        EXPECT_GE(hits, 1);
        vxIntersection again;
        EXPECT_FALSE(vxIntersectRayTri(ray, mid.data(), again));
        EXPECT_FALSE(vxIntersectRayTri(ray, far.data(), again));
    }
}

// Rays aimed exactly at a shared edge or at a corner that a fan of triangles shares must meet at
// least one of them, from any side and at any slant; rounding must not open a gap between them. The
// corners are chosen so that nothing about them rounds exactly.
TEST(vxGeometryTest, NoRayPassesBetweenTrianglesThatShareEdgesAndCorners)
{
    vxVector const hub(0.37, 0.11, -0.53);
    vxVector rim[7];
    for (int k = 0; k < 7; ++k)
    {
        double const angle = 0.3 + k * (2.0 * M_PI / 7.0);
        rim[k] = hub + vxVector(1.3 * std::cos(angle), 0.07 * std::sin(3.0 * angle), 1.1 * std::sin(angle));
    }
    // A closed fan about the hub; every other triangle is wound the other way, as neighbours split
    // from different parents may be.
    std::vector<std::array<vxVector, 3>> fan;
    for (int k = 0; k < 7; ++k)
    {
        vxVector const& a = rim[k];
        vxVector const& b = rim[(k + 1) % 7];
        fan.push_back({hub, k % 2 ? b : a, k % 2 ? a : b});
    }
    vxVector const origins[] = {vxVector(0.9, 7.3, -0.2), vxVector(-3.1, 2.9, 4.4), vxVector(5.7, -6.1, 1.3),
                                vxVector(0.41, 3.0, -0.6)};
    int rays = 0;
    int missed = 0;
    for (vxVector const& origin : origins)
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i <= 64; ++i)
            {
                // i = 0 aims at the hub itself, the others along spoke k.
                vxVector const target = hub + (rim[k] - hub) * (i / 65.0);
                vxRay const ray(origin, origin + (target - origin) * 2.0);
                bool hit = false;
                for (auto const& tri : fan)
                {
                    vxIntersection isect;
                    if (vxIntersectRayTri(ray, tri.data(), isect))
                    {
                        hit = true;
                        EXPECT_NEAR(isect.t, 0.5, 1e-9);
                    }
                }
                ++rays;
                missed += hit ? 0 : 1;
            }
    EXPECT_EQ(missed, 0) << "of " << rays << " rays";
}

namespace
{
// The watertight test written plainly, axis by index, as a reference for the tuned one.
bool PlainRayTri(vxRay const& ray, vxVector const tri[3], vxRayTriHit& hit)
{
    double const dir[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    int kz = std::fabs(dir[1]) > std::fabs(dir[0]) ? 1 : 0;
    if (std::fabs(dir[2]) > std::fabs(dir[kz]))
        kz = 2;
    if (!(dir[kz] != 0.0 && std::isfinite(dir[kz])))
        return false;
    int kx = kz == 2 ? 0 : kz + 1;
    int ky = kx == 2 ? 0 : kx + 1;
    if (dir[kz] < 0.0)
        std::swap(kx, ky);
    double const sx = dir[kx] / dir[kz];
    double const sy = dir[ky] / dir[kz];
    double const sz = 1.0 / dir[kz];
    double px[3], py[3], pz[3];
    for (int k = 0; k < 3; ++k)
    {
        vxVector const r = tri[k] - ray.origin;
        double const c[3] = {r.x, r.y, r.z};
        px[k] = c[kx] - sx * c[kz];
        py[k] = c[ky] - sy * c[kz];
        pz[k] = sz * c[kz];
    }
    double const w0 = px[2] * py[1] - py[2] * px[1];
    double const w1 = px[0] * py[2] - py[0] * px[2];
    double const w2 = px[1] * py[0] - py[1] * px[0];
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

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// Every answer of the triangle test, hit or miss and every bit of t, u, v and the point, is the plain
// form's: on a coarse grid (exact zeros, rays along edges and through corners), in every one of the
// six frames the ray's main axis and sign select, and on arbitrary values; also after the ray is
// shortened, which changes its frame.
TEST(vxGeometryTest, RayTriangleAnswersMatchThePlainFormBitForBit)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    auto coarse = [&next]() { return double(int64_t(next() % 9) - 4) * 0.5; };
    auto fine = [&next]() { return (double(next() >> 11) / double(1ull << 53) - 0.5) * 8.0; };
    int hits = 0;
    int frames[6] = {};
    for (int i = 0; i < 300000; ++i)
    {
        auto value = [&]() { return i % 2 ? coarse() : fine(); };
        vxVector const tri[3] = {
            {value(), value(), value()}, {value(), value(), value()}, {value(), value(), value()}};
        vxVector const from(value(), value(), value());
        vxRay ray(from, from + vxVector{value(), value(), value()} * 2.0, 1);
        for (int pass = 0; pass < 2; ++pass)
        {
            vxRayTriHit expected{}, got{};
            bool const plain = PlainRayTri(ray, tri, expected);
            bool const tuned = vxIntersectRayTri(ray, tri, got);
            ASSERT_EQ(tuned, plain) << i << " " << ray.ToString();
            if (ray.TriangleShear().usable)
                ++frames[ray.TriangleShear().frame];
            if (!plain)
                break;
            ++hits;
            ASSERT_TRUE(SameBits(got.t, expected.t) && SameBits(got.u, expected.u) &&
                        SameBits(got.v, expected.v) && SameBits(got.point.x, expected.point.x) &&
                        SameBits(got.point.y, expected.point.y) && SameBits(got.point.z, expected.point.z))
                << i;
            ray.EndAt(got.point);
        }
    }
    EXPECT_GT(hits, 10000);
    for (int f = 0; f < 6; ++f)
        EXPECT_GT(frames[f], 10000) << "frame " << f;
}

TEST(vxGeometryTest, LineTriangleAngleSumTest)
{
    vxVector const ta(0, 0, 0), tb(2, 0, 0), tc(0, 2, 0);
    struct Case
    {
        char const* what;
        vxVector p0, p1;
        bool unbounded, planeOnly, hit;
        vxVector point;
    };
    Case const cases[] = {
        {"inside", {0.5, 0.5, 1}, {0.5, 0.5, -1}, false, false, true, {0.5, 0.5, 0}},
        {"outside", {2, 2, 1}, {2, 2, -1}, false, false, false, {2, 2, 0}},
        {"outside, plane only", {2, 2, 1}, {2, 2, -1}, false, true, true, {2, 2, 0}},
        {"segment stops short", {0.5, 0.5, 3}, {0.5, 0.5, 1}, false, false, false, {0.5, 0.5, 0}},
        {"line reaches it", {0.5, 0.5, 3}, {0.5, 0.5, 1}, true, false, true, {0.5, 0.5, 0}},
        {"edge, in", {0.999, 0.999, 1}, {0.999, 0.999, -1}, false, false, true, {0.999, 0.999, 0}},
        {"edge, out", {1.001, 1.001, 1}, {1.001, 1.001, -1}, false, false, false, {1.001, 1.001, 0}},
        {"slanted", {0, 0, 1}, {1, 1, -1}, false, false, true, {0.5, 0.5, 0}},
    };
    for (Case const& c : cases)
    {
        vxVector hit(-9, -9, -9);
        EXPECT_EQ(vxIntersectLineTriSlow(c.p0, c.p1, c.unbounded, ta, tb, tc, c.planeOnly, hit), c.hit)
            << c.what;
        EXPECT_VEC_NEAR(hit, c.point, 1e-12);
    }

    vxVector untouched(-9, -9, -9);
    EXPECT_FALSE(
        vxIntersectLineTriSlow(vxVector(-1, 0.5, 0), vxVector(3, 0.5, 0), true, ta, tb, tc, true, untouched));
    EXPECT_EQ(untouched.x, -9);
}

TEST(vxGeometryTest, PolygonClipping)
{
    struct Case
    {
        char const* what;
        std::vector<vxVector> in;
        double plane[4];
        std::vector<signed char> sides;
        std::vector<vxVector> out;
    };
    std::vector<vxVector> const square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    Case const cases[] = {
        {"keep x < 1", square, {-1, 0, 0, 1}, {1, -1, -1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}}},
        {"keep x > 1", square, {1, 0, 0, -1}, {-1, 1, 1, -1}, {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}}},
        {"all kept", square, {0, 0, 1, 1}, {1, 1, 1, 1}, square},
        {"all removed", square, {0, 0, 1, -1}, {-1, -1, -1, -1}, {}},
        {"one edge on the plane, rest kept", square, {1, 0, 0, 0}, {0, 1, 1, 0}, square},
        {"one edge on the plane, rest removed", square, {-1, 0, 0, 0}, {0, -1, -1, 0}, {}},
        {"corner cut off",
         square,
         {-1, -1, 0, 3},
         {1, 1, -1, 1},
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 2, 0}}},
        {"through two corners", square, {-1, -1, 0, 2}, {1, 0, -1, 0}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}},
        // The walk starts with the edge from the last vertex, so the first crossing leads.
        {"triangle apex cut off",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}},
         {0, -1, 0, 1},
         {1, 1, -1},
         {{0, 1, 0}, {0, 0, 0}, {4, 0, 0}, {3, 1, 0}}},
    };
    for (Case const& c : cases)
    {
        int const n = int(c.in.size());
        std::vector<signed char> sides(n, 99);
        std::vector<vxVector> out(2 * n, vxVector(-9, -9, -9));
        int const written = vxClipPolygonAgainstPlane(n, c.in.data(), c.plane, sides.data(), out.data());
        EXPECT_EQ(sides, c.sides) << c.what;
        ASSERT_EQ(written, int(c.out.size())) << c.what;
        for (int k = 0; k < written; ++k)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", vertex " << k);
            EXPECT_VEC_NEAR(out[k], c.out[k], 1e-12);
        }
    }
}

TEST(vxGeometryTest, ClippingANonConvexPolygonKeepsEveryCrossing)
{
    // A comb whose teeth all cross the plane: every vertex produces a crossing.
    std::vector<vxVector> comb;
    for (int k = 0; k < 4; ++k)
    {
        comb.emplace_back(2 * k, 2, 0);
        comb.emplace_back(2 * k + 1, -1, 0);
    }
    comb.emplace_back(7, -3, 0);
    comb.emplace_back(0, -3, 0);
    int const n = int(comb.size());
    std::vector<signed char> sides(n);
    std::vector<vxVector> out(2 * n);
    double const keepAbove[4] = {0, 1, 0, 0};
    int const written = vxClipPolygonAgainstPlane(n, comb.data(), keepAbove, sides.data(), out.data());
    EXPECT_EQ(written, 12);
    for (int k = 0; k < written; ++k)
        EXPECT_GE(out[k].y, 0);
}

namespace
{
// Lines passing a triangle at distances from far below rounding to its size, outside one of its edges
// or corners, within 45 degrees of its normal, so that the distance bounds the line's.
struct PassingLines
{
    struct Pass
    {
        vxVector tri[3];
        double distance;
        // Where along the line it passes.
        double s;
        vxRay line;
    };

    explicit PassingLines(uint64_t seed) : rng(seed) {}

    // A triangle of a scene of size place, its third corner height from the first edge's line as a
    // share of that edge; past a corner where atCorner, else past a random point of an edge.
    Pass Next(double place, double height, bool atCorner)
    {
        Pass p;
        vxVector const centre(place * unit(rng), place * unit(rng), place * unit(rng));
        vxVector const along = RandomDirection();
        vxVector const across = (RandomDirection().Cross(along)).Normalized();
        p.tri[0] = centre;
        p.tri[1] = centre + along;
        p.tri[2] = centre + along * unit(rng) + across * height;
        vxVector const* const tri = p.tri;
        vxVector const normalOf = along.Cross(across);
        // A point on an edge or at a corner, moved outwards in the triangle's plane.
        int const edge = int(rng() % 3);
        double const w = atCorner ? double(rng() % 2) : unit(rng);
        vxVector const onEdge = tri[edge] + (tri[(edge + 1) % 3] - tri[edge]) * w;
        vxVector outwards = (tri[(edge + 1) % 3] - tri[edge]).Cross(normalOf).Normalized();
        if (outwards.Dot(tri[(edge + 2) % 3] - onEdge) > 0.0)
            outwards = outwards * -1.0;
        p.distance = std::pow(10.0, -16.0 + 16.0 * unit(rng));
        vxVector const target = onEdge + outwards * p.distance;
        vxVector tilt = RandomDirection();
        tilt = tilt - normalOf * tilt.Dot(normalOf);
        vxVector const d = (normalOf + tilt * (0.99 * unit(rng))).Normalized() * 10.0;
        p.s = 0.2 + 0.6 * unit(rng);
        p.line = vxRay(target - d * p.s, target + d * (1.0 - p.s), 1);
        return p;
    }
    vxVector RandomDirection() { return vxVector(normal(rng), normal(rng), normal(rng)).Normalized(); }

    std::mt19937_64 rng;
    std::uniform_real_distribution<double> unit{0.0, 1.0};
    std::normal_distribution<double> normal{0.0, 1.0};
};
} // namespace

// Lines passing a triangle at distances from far below rounding to a tenth of its size, near its edges
// and corners, in scenes near and far from the origin: where the line is said to pass clear of it, no
// segment cut from the line, its ends thousands of ulps astray, meets the triangle; and a line that
// passes it by a ten-millionth of the scene's size is said to.
TEST(vxGeometryTest, ALineClearOfATriangleLeavesEverySegmentCutFromItMissing)
{
    struct Case
    {
        char const* what;
        double place;
        // The third corner's distance from the first edge's line, as a share of that edge.
        double height;
    };
    Case const cases[] = {
        {"near the origin", 3.0, 0.8},
        {"far from it", 1e5, 0.8},
        {"a sliver", 3.0, 1e-5},
        {"a sliver far away", 1e5, 1e-5},
    };
    PassingLines lines(41);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        int met = 0;
        int clear = 0;
        int wide = 0;
        for (int i = 0; i < 40000; ++i)
        {
            PassingLines::Pass const pass = lines.Next(c.place, c.height, i % 4 == 0);
            vxVector const* const tri = pass.tri;
            double const distance = pass.distance;
            double const s = pass.s;
            vxRay const& line = pass.line;
            std::mt19937_64& rng = lines.rng;
            auto& unit = lines.unit;
            bool const isClear = vxLineClearOfTri(line, tri);
            clear += isClear ? 1 : 0;
            if (distance > 1e-7 * c.place && c.height > 0.1)
            {
                ++wide;
                EXPECT_TRUE(isClear) << i << " " << line.ToString();
            }
            for (int cut = 0; cut < 4; ++cut)
            {
                double const t0 = s * unit(rng) * (cut == 3 ? 1e-6 : 1.0);
                double const t1 = 1.0 - (1.0 - s) * unit(rng) * (cut == 3 ? 1e-6 : 1.0);
                auto stray = [&](vxVector p)
                {
                    for (int k = 0; k < 3; ++k)
                        p(k) += c.place * 1e-12 * (2.0 * unit(rng) - 1.0);
                    return p;
                };
                vxVector const from = stray(line.origin + line.direction * (cut == 3 ? s - t0 : t0));
                vxVector const to = stray(line.origin + line.direction * (cut == 3 ? s + (1.0 - t1) : t1));
                vxIntersection hit;
                if (!vxIntersectRayTri(vxRay(from, to, 2), tri, hit))
                    continue;
                ++met;
                ASSERT_FALSE(isClear) << i << " " << line.ToString() << " cut from " << from.ToString()
                                      << " to " << to.ToString();
            }
        }
        // Both answers, and lines on either side of the margin, often enough to mean something.
        EXPECT_GT(met, 5000);
        EXPECT_GT(clear, 5000);
        if (c.height > 0.1)
        {
            EXPECT_GT(wide, 3000);
        }
    }
}

// A triangle known only to within a slack of its corners: where the line is said to pass clear of it,
// the margin test finds it clear of the true triangle, wherever in the slack its corners lie; and a
// line that passes it by far more than the slack is said to.
TEST(vxGeometryTest, ALineClearOfNearCornersIsClearOfTheTriangle)
{
    struct Case
    {
        char const* what;
        double place;
        double height;
        double slack;
    };
    Case const cases[] = {
        {"near the origin", 3.0, 0.8, 1e-5},    {"far from it", 1e5, 0.8, 1e-5},
        {"a coarse slack", 3.0, 0.8, 1e-4},     {"a sliver", 3.0, 1e-5, 1e-5},
        {"a sliver far away", 1e5, 1e-5, 1e-3}, {"no slack", 3.0, 0.8, 0.0},
    };
    PassingLines lines(43);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        int nearClear = 0;
        int wide = 0;
        for (int i = 0; i < 40000; ++i)
        {
            PassingLines::Pass const pass = lines.Next(c.place, c.height, i % 4 == 0);
            vxVector const* const tri = pass.tri;
            vxRay const& line = pass.line;
            // At the slack's corners now and then, else anywhere in it.
            vxVector near[3];
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a)
                    near[k](a) = tri[k](a) + c.slack * (i % 8 == 1 ? double(lines.rng() % 3) - 1.0
                                                                   : 2.0 * lines.unit(lines.rng) - 1.0);
            double const distance = pass.distance;
            bool const isClear = vxLineClearOfNearTri(line, near, c.slack);
            nearClear += isClear ? 1 : 0;
            if (isClear)
            {
                ASSERT_TRUE(vxLineClearOfTri(line, tri)) << i << " " << line.ToString();
            }
            if (distance > 1e-7 * c.place + 100.0 * c.slack && c.height > 0.1)
            {
                ++wide;
                EXPECT_TRUE(isClear) << i << " " << line.ToString();
            }
        }
        EXPECT_GT(nearClear, 5000);
        if (c.height > 0.1)
        {
            EXPECT_GT(wide, 3000);
        }
    }
}

// Four triangles tried at once, one to a lane, get each the answer it gets alone, bit for bit: near the
// line and far from it, with corners and slacks that are not numbers or not finite.
TEST(vxGeometryTest, NearTrianglesInLanesGetTheirOwnAnswers)
{
    struct Case
    {
        char const* what;
        double place;
        double height;
        double slack;
    };
    double const nan = std::nan("");
    double const inf = std::numeric_limits<double>::infinity();
    Case const cases[] = {
        {"near the origin", 3.0, 0.8, 1e-5},     {"far from it", 1e5, 0.8, 1e-5},
        {"a sliver", 3.0, 1e-5, 1e-5},           {"no slack", 3.0, 0.8, 0.0},
        {"a slack not a number", 3.0, 0.8, nan}, {"an infinite slack", 3.0, 0.8, inf},
    };
    PassingLines lines(47);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        int clear = 0;
        int kept = 0;
        for (int i = 0; i < 20000; ++i)
        {
            PassingLines::Pass const pass = lines.Next(c.place, c.height, i % 4 == 0);
            vxRay const& line = pass.line;
            vxRay::Shear const& shear = line.TriangleShear();
            ASSERT_TRUE(shear.usable);
            // Lane 0 the passing triangle, the others it moved by anything from far below rounding to
            // beyond its size; now and then a corner that is not a number or not finite.
            vxVector near[4][3];
            for (int lane = 0; lane < 4; ++lane)
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a)
                    {
                        double const scale =
                            lane == 0 ? 0.0 : std::pow(10.0, -16.0 + 17.0 * lines.unit(lines.rng));
                        near[lane][k](a) = pass.tri[k](a) + scale * (2.0 * lines.unit(lines.rng) - 1.0);
                    }
            if (i % 16 == 3)
                near[1 + i / 16 % 3][i % 3](i / 48 % 3) = i % 32 == 3 ? nan : -inf;
            vxVector const* const tris[4] = {near[0], near[1], near[2], near[3]};
            double const place = vxPlaceOf(line);
            unsigned const together = vxInRayFrame(
                shear.frame, [&]<int KX, int KY, int KZ>()
                { return vxLineClearOfNearTrisInFrame<KX, KY, KZ>(line, shear, tris, c.slack, place); });
            for (int lane = 0; lane < 4; ++lane)
            {
                bool const alone = vxLineClearOfNearTri(line, near[lane], c.slack);
                ASSERT_EQ(alone, (together >> lane & 1) != 0)
                    << i << " lane " << lane << " " << line.ToString();
                (alone ? clear : kept) += 1;
            }
        }
        if (std::isfinite(c.slack))
        {
            EXPECT_GT(clear, 5000);
            EXPECT_GT(kept, 5000);
        }
    }
}

// A slack or corner that is not a number says nothing of where the triangle lies.
TEST(vxGeometryTest, NearCornersThatAreNotNumbersKeepTheTriangle)
{
    vxRay const line(vxVector(5, 5, -1), vxVector(5, 5, 1), 1);
    double const nan = std::nan("");
    EXPECT_TRUE(vxLineClearOfNearTri(line, kTri, 1e-6));
    EXPECT_FALSE(vxLineClearOfNearTri(line, kTri, nan));
    vxVector const broken[3] = {kTri[0], vxVector(nan, 0, 0), kTri[2]};
    EXPECT_FALSE(vxLineClearOfNearTri(line, broken, 1e-6));
}
