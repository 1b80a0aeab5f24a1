#include "vxlib/render/vxBIH.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"

#include "vxlib/tests/vxScatteredTriangles.h"
#include "vxlib/tests/vxTriSoupClient.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TriSoup = vxTriSoupClient;
using Tri = TriSoup::Tri;

struct Answer
{
    bool hit = false;
    int item = -1;
    double t = 0;
    vxVector point;
};

std::string Describe(Answer const& a)
{
    std::ostringstream s;
    if (a.hit)
        s << "item " << a.item << " at t " << a.t;
    else
        s << "no hit";
    return s.str();
}

Answer BruteForce(TriSoup const& soup, vxRay const& ray)
{
    Answer best;
    for (int i = 0; i < soup.NumItems(); ++i)
    {
        vxIntersection work;
        if (vxIntersectRayTri(ray, soup.tris[i].data(), work) && std::isfinite(work.t) &&
            (!best.hit || work.t < best.t))
            best = {true, i, work.t, work.point};
    }
    return best;
}

constexpr int kOpacityRay = 1;

Answer Query(vxBIH const& bih, TriSoup const& soup, vxRay& ray, int kind = 0)
{
    vxIntersection hit;
    hit.kind = kind;
    Answer a;
    a.hit = bih.IntersectRay(&soup, ray, hit, nullptr);
    if (a.hit)
        a = {true, static_cast<int>(hit.triIndex), hit.t, hit.point};
    return a;
}

std::vector<Tri> RandomTriangles(int count, double size, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    std::uniform_real_distribution<double> corner(-size, size);
    std::vector<Tri> tris;
    for (int i = 0; i < count; ++i)
    {
        vxVector const c(pos(rng), pos(rng), pos(rng));
        Tri t;
        for (auto& p : t)
            p = c + vxVector(corner(rng), corner(rng), corner(rng));
        tris.push_back(t);
    }
    return tris;
}

// Segments between random points around the items; one in five runs exactly along an axis, so that it
// is parallel to two of the three families of split planes, and one in five nearly so.
std::vector<vxRay> RandomRays(int count, double lo, double hi, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(lo, hi);
    std::uniform_real_distribution<double> tiny(-1e-7, 1e-7);
    std::uniform_int_distribution<int> axis(0, 2);
    std::vector<vxRay> rays;
    for (int i = 0; i < count; ++i)
    {
        vxVector const from(pos(rng), pos(rng), pos(rng));
        vxVector to(pos(rng), pos(rng), pos(rng));
        if (i % 5 == 1 || i % 5 == 2)
        {
            int const a = axis(rng);
            vxVector along = from;
            along(a) = to(a);
            to = along;
            if (i % 5 == 2)
                to += vxVector(tiny(rng), tiny(rng), tiny(rng));
        }
        rays.emplace_back(from, to, static_cast<uint32_t>(i + 7));
    }
    return rays;
}

// The triangles with every third, from the first, left without extent, which no ray meets.
std::vector<Tri> WithoutEveryThird(std::vector<Tri> const& tris)
{
    std::vector<Tri> left;
    for (std::size_t i = 0; i < tris.size(); ++i)
        left.push_back(i % 3 == 0 ? Tri{} : tris[i]);
    return left;
}

// The rays not along an axis: those along one keep the binary walk, which tests what it meets
// unscreened.
std::vector<vxRay> OffTheAxes(std::vector<vxRay> rays)
{
    rays.erase(std::remove_if(rays.begin(), rays.end(),
                              [](vxRay const& r) {
                                  return r.direction.x == 0.0 || r.direction.y == 0.0 || r.direction.z == 0.0;
                              }),
               rays.end());
    return rays;
}

bool Tie(TriSoup const& soup, vxRay const& ray, int item, double t)
{
    vxIntersection work;
    return vxIntersectRayTri(ray, soup.tris[item].data(), work) && std::fabs(work.t - t) <= 1e-9;
}

// How a walk culls: by the binary nodes alone, or by float boxes in quads or in wide records, whatever
// the hierarchy's size; wide records with the root's spanning as many levels as the build chooses, or
// fewer by rootShift, which puts every record below on other binary levels.
struct Culling
{
    char const* what;
    bool boxes;
    bool wide;
    int rootShift = -1;

    void Set(vxBIH& bih) const
    {
        bih.SetQuadsAtAnySize(boxes);
        bih.SetWideRecords(wide);
        bih.SetWideRootShift(rootShift);
    }
};
constexpr Culling kCullings[] = {{"by binary nodes", false, false},
                                 {"by quads", true, false},
                                 {"by wide records", true, true},
                                 {"by wide records, the root's of four levels", true, true, 0},
                                 {"by wide records, the root's of three levels", true, true, 1},
                                 {"by wide records, the root's of two levels", true, true, 2},
                                 {"by wide records, the root's of one level", true, true, 3}};

// check(bih) for a hierarchy over client built for each way of culling by float boxes.
template <class Check> void ForEachBoxCulling(vxAcceleratorClient const& client, Check&& check)
{
    for (Culling const& culling : kCullings)
    {
        if (!culling.boxes)
            continue;
        SCOPED_TRACE(culling.what);
        vxBIH bih;
        culling.Set(bih);
        bih.Build(&client);
        check(bih, culling);
    }
}

// Every nearest hit, and every any-hit answer, matches testing all items. Two items hit within 1e-9 of
// each other may come back in either order.
void ExpectWalkAgreesWithBruteForce(TriSoup const& soup, std::vector<vxRay> const& rays, int* hits,
                                    Culling const& culling)
{
    vxBIH bih;
    culling.Set(bih);
    bih.Build(&soup);
    int wrong = 0;
    int hitCount = 0;
    for (vxRay const& original : rays)
    {
        Answer const expected = BruteForce(soup, original);
        vxRay ray = original;
        Answer const got = Query(bih, soup, ray);
        bool const same = got.hit == expected.hit && (!got.hit || std::fabs(got.t - expected.t) <= 1e-9);
        bool const itemOk =
            !got.hit || got.item == expected.item || Tie(soup, original, got.item, expected.t);
        vxRay anyRay = original;
        bool const any = Query(bih, soup, anyRay, kOpacityRay).hit;
        if (!same || !itemOk || any != expected.hit)
        {
            if (++wrong <= 5)
                ADD_FAILURE() << original.ToString() << ": expected " << Describe(expected) << ", got "
                              << Describe(got) << ", any-hit " << any;
            continue;
        }
        if (got.hit)
        {
            ++hitCount;
            EXPECT_EQ(ray.origin, original.origin);
            EXPECT_EQ(ray.id, original.id);
            EXPECT_VEC_NEAR(ray.End(), got.point, 1e-9);
            EXPECT_VEC_NEAR(got.point, expected.point, 1e-8);
        }
        else
        {
            EXPECT_EQ(ray.direction, original.direction);
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << rays.size() << " rays";
    if (hits)
        *hits = hitCount;
}

// The same however the walk culls.
void ExpectAgreesWithBruteForce(TriSoup const& soup, std::vector<vxRay> const& rays, int* hits = nullptr)
{
    for (Culling const& culling : kCullings)
    {
        SCOPED_TRACE(culling.what);
        ExpectWalkAgreesWithBruteForce(soup, rays, culling.boxes ? nullptr : hits, culling);
    }
}

// Walks the tree checking that the leaves' runs tile the index array in order, that every item lies
// within its inner nodes' planes, and that the depth stays within the budget. Returns the depth.
int CheckTree(vxBIH const& bih, vxAcceleratorClient const& client)
{
    vxBIH::Index const& index = bih.ItemIndex();
    std::vector<int32_t> sorted(index.begin(), index.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(sorted[i], static_cast<int32_t>(i)) << "the index is not a permutation";

    int32_t next = 0;
    int deepest = 0;
    struct Walk
    {
        vxBIH const& bih;
        vxAcceleratorClient const& client;
        int32_t& next;
        int& deepest;
        // Returns the run [first, last] the subtree covers.
        std::pair<int32_t, int32_t> operator()(vxBIHNode const& node, int depth)
        {
            deepest = std::max(deepest, depth);
            if (node.IsLeaf())
            {
                EXPECT_EQ(node.axis, vxBIHNode::kLeafAxis);
                if (node.first > node.last)
                    return {next, next - 1};
                EXPECT_EQ(node.first, next);
                next = node.last + 1;
                return {node.first, node.last};
            }
            EXPECT_GE(node.axis, 0);
            EXPECT_LE(node.axis, 2);
            auto const left = (*this)(node.children[0], depth + 1);
            auto const right = (*this)(node.children[1], depth + 1);
            // NaN extents are bounded by nothing.
            for (int32_t k = left.first; k <= left.second; ++k)
                EXPECT_FALSE(client.ItemMax(bih.ItemIndex()[k], node.axis) > node.leftMax);
            for (int32_t k = right.first; k <= right.second; ++k)
                EXPECT_FALSE(client.ItemMin(bih.ItemIndex()[k], node.axis) < node.rightMin);
            return {left.first, right.second};
        }
    };
    Walk{bih, client, next, deepest}(bih.Root(), 0);
    EXPECT_EQ(next, static_cast<int32_t>(index.size())) << "the leaves do not cover every item";
    EXPECT_LE(deepest, vxBIH::kDepthBudget);
    return deepest;
}

Tri Triangle(vxVector const& a, vxVector const& b, vxVector const& c)
{
    return Tri{a, b, c};
}

// Both faces of 64 unit boxes on a grid of step 2 from offset on every axis.
std::vector<Tri> FacesOfBoxes(double offset)
{
    std::vector<Tri> tris;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
            {
                vxVector const lo = vxVector(2.0 * i, 2.0 * j, 2.0 * k) + vxVector(offset, offset, offset);
                for (int a = 0; a < 3; ++a)
                    for (double side : {0.0, 1.0})
                    {
                        vxVector e1(0, 0, 0), e2(0, 0, 0), o = lo;
                        e1((a + 1) % 3) = 1;
                        e2((a + 2) % 3) = 1;
                        o(a) += side;
                        tris.push_back(Triangle(o, o + e1, o + e1 + e2));
                        tris.push_back(Triangle(o, o + e1 + e2, o + e2));
                    }
            }
    return tris;
}
} // namespace

TEST(vxBIHTest, AgreesWithBruteForceOnRandomTriangles)
{
    TriSoup const soup(RandomTriangles(1000, 0.6, 11));
    int hits = 0;
    ExpectAgreesWithBruteForce(soup, RandomRays(10000, -2.0, 12.0, 12), &hits);
    // Enough of both answers for the comparison to mean something.
    EXPECT_GT(hits, 3000);
    EXPECT_LT(hits, 9000);

    vxBIH bih;
    bih.Build(&soup);
    EXPECT_GT(CheckTree(bih, soup), 4);
}

TEST(vxBIHTest, AgreesWithBruteForceOnFacesOfBoxes)
{
    // Every face lies in a plane of some node: the items' extents meet the planes exactly. Far from the
    // origin the rounding of those planes is coarser than the boxes' size would suggest.
    for (double offset : {0.0, 1e5})
    {
        SCOPED_TRACE(offset);
        TriSoup const soup(FacesOfBoxes(offset));
        ExpectAgreesWithBruteForce(soup, RandomRays(10000, offset - 1.0, offset + 8.0, 21));
    }
}

TEST(vxBIHTest, AgreesWithBruteForceOnTinyItemsBesideAHugeOne)
{
    // Boxes are kept in steps of their parent's box: beside a huge item the small ones' boxes are
    // coarse high in the tree and must still hold them.
    std::vector<Tri> tris = RandomTriangles(2000, 1e-4, 41);
    tris.push_back(Triangle(vxVector(-1e4, -1e4, 3.3), vxVector(1e4, -1e4, 3.3), vxVector(0, 1e4, 3.4)));
    TriSoup const soup(tris);
    int hits = 0;
    ExpectAgreesWithBruteForce(soup, RandomRays(6000, -1.0, 11.0, 42), &hits);
    EXPECT_GT(hits, 1000);

    // Rays aimed at the small items themselves.
    std::mt19937_64 rng(43);
    std::uniform_real_distribution<double> jitter(-5e-5, 5e-5);
    std::vector<vxRay> aimed;
    for (std::size_t i = 0; i < 2000; ++i)
    {
        Tri const& t = tris[i];
        vxVector const centre = (t[0] + t[1] + t[2]) * (1.0 / 3.0);
        vxVector const target = centre + vxVector(jitter(rng), jitter(rng), jitter(rng));
        aimed.emplace_back(target + vxVector(0.3, -0.2, 1.0), target - vxVector(0.3, -0.2, 1.0) * 0.5,
                           static_cast<uint32_t>(i + 1));
    }
    ExpectAgreesWithBruteForce(soup, aimed, &hits);
    EXPECT_GT(hits, 200);
}

TEST(vxBIHTest, AgreesWithBruteForceOnAFlatFloor)
{
    // The bounds have no height, so the segment's entry and exit on them coincide.
    std::vector<Tri> tris;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
        {
            vxVector const o(i, j, 5);
            tris.push_back(Triangle(o, o + vxVector(1, 0, 0), o + vxVector(1, 1, 0)));
            tris.push_back(Triangle(o, o + vxVector(1, 1, 0), o + vxVector(0, 1, 0)));
        }
    TriSoup const soup(tris);
    int hits = 0;
    ExpectAgreesWithBruteForce(soup, RandomRays(5000, -1.0, 11.0, 31), &hits);
    EXPECT_GT(hits, 1000);
}

// A ball of triangles of the given radius round centre: the corner (i, j) of its 24 by 48 grid lies on
// the sphere.
struct Ball
{
    vxVector centre;
    double radius;

    vxVector Corner(int i, int j) const
    {
        double const theta = 3.14159265358979 * i / 24;
        double const phi = 2.0 * 3.14159265358979 * j / 48;
        return centre +
               vxVector(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) *
                   radius;
    }
    std::vector<Tri> Triangles() const
    {
        std::vector<Tri> tris;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 48; ++j)
            {
                tris.push_back(Triangle(Corner(i, j), Corner(i + 1, j), Corner(i + 1, j + 1)));
                tris.push_back(Triangle(Corner(i, j), Corner(i + 1, j + 1), Corner(i, j + 1)));
            }
        return tris;
    }
};

// A ball of triangles; segments pass its centre at given distances, some just inside or outside the
// corners of its triangles (which lie on the sphere), some crossing only the empty corners of its box.
TEST(vxBIHTest, AgreesWithBruteForceOnABall)
{
    Ball const ball{vxVector(3.0, -2.0, 40.0), 1.5};
    vxVector const centre = ball.centre;
    double const radius = ball.radius;
    auto corner = [&](int i, int j) { return ball.Corner(i, j); };
    TriSoup const soup(ball.Triangles());
    std::mt19937_64 rng(57);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_int_distribution<int> row(0, 24);
    std::uniform_int_distribution<int> column(0, 47);
    // Distances from the centre in radii, about 1 just beside a corner of a triangle.
    double const passes[] = {0.0, 0.5, 0.999, 0.9999999, 1.0000001, 1.001, 1.3, 1.6};
    std::vector<vxRay> rays;
    for (double pass : passes)
        for (int k = 0; k < 300; ++k)
        {
            vxVector const through = centre + (corner(row(rng), column(rng)) - centre) * pass;
            vxVector const out = (through - centre).Normalized();
            vxVector d = vxVector(normal(rng), normal(rng), normal(rng));
            if (pass > 0.0)
                d = d - out * d.Dot(out);
            d = d.Normalized() * (4.0 * radius);
            // Some start where they pass closest, as a shadow ray leaving the surface does.
            double const from = k % 3 == 0 ? 0.0 : -1.0;
            rays.emplace_back(through + d * from, through + d, uint32_t(k + 1));
        }
    int hits = 0;
    ExpectAgreesWithBruteForce(soup, rays, &hits);
    EXPECT_GT(hits, 1000);
}

// Segments from far away, some too far for the sphere round the items to judge the whole ray's line,
// which the segment clipped to the items' bounds must then answer: the same hits as rays from nearby.
TEST(vxBIHTest, AgreesWithBruteForceOnABallSeenFromAfar)
{
    Ball const ball{vxVector(3.0, -2.0, 40.0), 1.5};
    TriSoup const soup(ball.Triangles());
    std::mt19937_64 rng(91);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_int_distribution<int> row(0, 24);
    std::uniform_int_distribution<int> column(0, 47);
    double const passes[] = {0.0, 0.5, 0.999, 1.001, 1.6};
    // In radii: near enough for the sphere to judge the line, and two starts beyond that.
    double const distances[] = {1e3, 1e5, 1e6};
    std::vector<vxRay> rays;
    for (double distance : distances)
        for (double pass : passes)
            for (int k = 0; k < 60; ++k)
            {
                vxVector const through =
                    ball.centre + (ball.Corner(row(rng), column(rng)) - ball.centre) * pass;
                vxVector const out = (through - ball.centre).Normalized();
                vxVector d = vxVector(normal(rng), normal(rng), normal(rng));
                if (pass > 0.0)
                    d = d - out * d.Dot(out);
                d = d.Normalized() * ball.radius;
                rays.emplace_back(through - d * distance, through + d * 4.0, uint32_t(k + 1));
            }
    int hits = 0;
    ExpectAgreesWithBruteForce(soup, rays, &hits);
    EXPECT_GT(hits, 300);
}

// A shadow ray that may stop at any hit is answered by the first item it hits: nothing else is tested
// once it is known to be blocked. A ray wanting the nearest hit goes on through the stack.
TEST(vxBIHTest, AnAnyHitShadowRayStopsAtItsFirstHit)
{
    std::vector<Tri> tris;
    for (int i = 0; i < 64; ++i)
    {
        double const z = 1.0 + 0.25 * i;
        tris.push_back(Triangle(vxVector(-1, -1, z), vxVector(2, -1, z), vxVector(-1, 2, z)));
    }
    TriSoup const soup(tris);
    vxBIH bih;
    bih.Build(&soup);

    vxRay nearest(vxVector(0.1, 0.1, 0.0), vxVector(0.1, 0.1, 20.0));
    soup.tests = 0;
    Answer const n = Query(bih, soup, nearest, 0);
    ASSERT_TRUE(n.hit);
    EXPECT_EQ(n.item, 0);
    long const nearestTests = soup.tests;

    vxRay shadow(vxVector(0.1, 0.1, 0.0), vxVector(0.1, 0.1, 20.0));
    soup.tests = 0;
    ASSERT_TRUE(Query(bih, soup, shadow, 1).hit);
    EXPECT_EQ(soup.tests, 1);
    EXPECT_GT(nearestTests, 1);
}

TEST(vxBIHTest, EmptyHierarchyMissesEveryRay)
{
    TriSoup const none;
    vxBIH bih;
    for (vxAcceleratorClient const* client :
         {static_cast<vxAcceleratorClient const*>(&none), static_cast<vxAcceleratorClient const*>(nullptr)})
    {
        bih.Build(client);
        EXPECT_EQ(bih.Bounds(), vxBoundingBox(vxVector(0, 0, 0), vxVector(-1, -1, -1)));
        EXPECT_TRUE(bih.Root().IsLeaf());
        EXPECT_EQ(bih.Root().first, -1);
        EXPECT_EQ(bih.Root().last, -2);
        EXPECT_TRUE(bih.ItemIndex().empty());
        for (vxRay ray : {vxRay(vxVector(-1, -1, -1), vxVector(1, 1, 1)), vxRay(vxVector(-0.5, -0.5, -0.5))})
        {
            vxRay const before = ray;
            EXPECT_FALSE(Query(bih, none, ray).hit) << ray.ToString();
            EXPECT_EQ(ray.direction, before.direction);
        }
    }
}

TEST(vxBIHTest, UnbuiltHierarchyMissesEveryRay)
{
    TriSoup const none;
    vxBIH const bih;
    vxRay ray(vxVector(-1, -1, -1), vxVector(1, 1, 1));
    EXPECT_FALSE(Query(bih, none, ray).hit);
}

TEST(vxBIHTest, UpToThreeItemsMakeALeafAndFourDistinctOnesSplit)
{
    // Strung out along y, so a split must choose y.
    std::vector<Tri> tris;
    for (int i = 0; i < 4; ++i)
    {
        vxVector const c(0, 3.0 * i, 0);
        tris.push_back(Triangle(c, c + vxVector(1, 0, 0), c + vxVector(0, 1, 0.5)));
    }
    for (int n = 1; n <= 4; ++n)
    {
        TriSoup const soup(std::vector<Tri>(tris.begin(), tris.begin() + n));
        vxBIH bih;
        bih.Build(&soup);
        SCOPED_TRACE(n);
        EXPECT_EQ(bih.Bounds(), vxBoundingBox(vxVector(0, 0, 0), vxVector(1, 3.0 * (n - 1) + 1, 0.5)));
        CheckTree(bih, soup);
        if (n < 4)
        {
            EXPECT_TRUE(bih.Root().IsLeaf());
            EXPECT_EQ(bih.Root().first, 0);
            EXPECT_EQ(bih.Root().last, n - 1);
        }
        else
        {
            ASSERT_FALSE(bih.Root().IsLeaf());
            EXPECT_EQ(bih.Root().axis, 1);
            // The middle of the box is y = 5: two centres below it, two above.
            EXPECT_EQ(bih.Root().leftMax, 4.0);
            EXPECT_EQ(bih.Root().rightMin, 6.0);
            EXPECT_TRUE(bih.Root().children[0].IsLeaf());
            EXPECT_TRUE(bih.Root().children[1].IsLeaf());
        }
        // Each item is found by a ray straight down through it, at height 0.125.
        for (int i = 0; i < n; ++i)
        {
            vxRay ray(vxVector(0.25, 3.0 * i + 0.25, 5), vxVector(0.25, 3.0 * i + 0.25, -5));
            Answer const a = Query(bih, soup, ray);
            EXPECT_TRUE(a.hit);
            EXPECT_EQ(a.item, i);
            EXPECT_NEAR(a.t, 0.4875, 1e-12);
        }
    }
}

TEST(vxBIHTest, ChildWithoutItemsGetsTheEmptyBound)
{
    // One long item stretches the box to x = 40, so every centre lies below the middle at 20: the right
    // child is empty and the left one, holding everything, is halved again.
    std::vector<Tri> tris;
    for (int i = 0; i < 4; ++i)
        tris.push_back(Triangle(vxVector(i, 0, 0), vxVector(i + 1, 0, 0), vxVector(i, 1, 0)));
    tris.push_back(Triangle(vxVector(0, 0, 1), vxVector(40, 0, 1), vxVector(0, 1, 1)));
    TriSoup const soup(tris);
    vxBIH bih;
    bih.Build(&soup);
    CheckTree(bih, soup);

    vxBIHNode const& root = bih.Root();
    ASSERT_FALSE(root.IsLeaf());
    EXPECT_EQ(root.axis, 0);
    EXPECT_EQ(root.leftMax, 40.0);
    EXPECT_EQ(root.rightMin, vxBIH::kEmptyBound);
    EXPECT_TRUE(root.children[1].IsLeaf());
    EXPECT_EQ(root.children[1].first, -1);
    EXPECT_EQ(root.children[1].last, -2);
    EXPECT_FALSE(root.children[0].IsLeaf());

    ExpectAgreesWithBruteForce(soup, RandomRays(2000, -1.0, 41.0, 3));
}

TEST(vxBIHTest, ItemsThatCannotBeSeparatedStopAtTheDepthBudget)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        char const* what;
        Tri tri;
        // Centres below the middle of every box they reach are never separated; centres on the middle
        // are shared out by the partition.
        bool reachesBudget;
    };
    Case const cases[] = {
        {"identical triangles", Triangle(vxVector(1, 2, 3), vxVector(2, 2, 3), vxVector(1, 3, 3.5)), true},
        {"points", Triangle(vxVector(1, 2, 3), vxVector(1, 2, 3), vxVector(1, 2, 3)), false},
        {"NaN", Triangle(vxVector(nan, nan, nan), vxVector(nan, nan, nan), vxVector(nan, nan, nan)), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TriSoup const soup(std::vector<Tri>(1000, c.tri));
        for (Culling const& culling : kCullings)
        {
            SCOPED_TRACE(culling.what);
            vxBIH bih;
            culling.Set(bih);
            bih.Build(&soup);
            int const depth = CheckTree(bih, soup);
            if (c.reachesBudget)
            {
                EXPECT_EQ(depth, vxBIH::kDepthBudget);
            }

            vxRay const down(vxVector(1.25, 2.25, 10), vxVector(1.25, 2.25, -10));
            Answer const expected = BruteForce(soup, down);
            vxRay through = down;
            Answer const a = Query(bih, soup, through);
            EXPECT_EQ(a.hit, expected.hit);
            EXPECT_NEAR(a.t, expected.t, 1e-12);
            vxRay any = down;
            EXPECT_EQ(Query(bih, soup, any, kOpacityRay).hit, expected.hit);
            vxRay beside(vxVector(5, 5, 10), vxVector(5, 5, -10));
            EXPECT_FALSE(Query(bih, soup, beside).hit);
        }
    }
}

TEST(vxBIHTest, BrokenItemsDoNotHideTheOthers)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Tri> tris = RandomTriangles(300, 0.6, 5);
    // The first item sets the starting bounds; a NaN there must not spread to them.
    tris[0] = Triangle(vxVector(nan, 0, 0), vxVector(1, nan, 1), vxVector(1, 1, nan));
    tris[150] = Triangle(vxVector(nan, nan, nan), vxVector(nan, nan, nan), vxVector(nan, nan, nan));
    TriSoup const soup(tris);
    vxBIH bih;
    bih.Build(&soup);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(std::isfinite(bih.Bounds().min(k)));
        EXPECT_TRUE(std::isfinite(bih.Bounds().max(k)));
    }
    ExpectAgreesWithBruteForce(soup, RandomRays(3000, -2.0, 12.0, 6));
}

TEST(vxBIHTest, RebuildReplacesTheItems)
{
    TriSoup const first(RandomTriangles(500, 0.6, 1));
    TriSoup const second({Triangle(vxVector(20, 0, 0), vxVector(21, 0, 0), vxVector(20, 1, 0))});
    vxBIH bih;
    bih.Build(&first);
    bih.Build(&second);
    EXPECT_EQ(bih.ItemIndex().size(), 1u);
    EXPECT_TRUE(bih.Root().IsLeaf());
    vxRay ray(vxVector(20.25, 0.25, 1), vxVector(20.25, 0.25, -1));
    Answer const a = Query(bih, second, ray);
    EXPECT_TRUE(a.hit);
    EXPECT_EQ(a.item, 0);
    EXPECT_DOUBLE_EQ(a.t, 0.5);
}

namespace
{
// The soup's triangles through the client interface alone, which asks for extents axis by axis.
class AxisByAxisClient : public vxAcceleratorClient
{
public:
    explicit AxisByAxisClient(TriSoup const& s) : soup(s) {}
    int NumItems() const override { return soup.NumItems(); }
    vxBoundingBox ItemBoundingBox(int item) const override { return soup.ItemBoundingBox(item); }
    double ItemCentre(int item, int axis) const override
    {
        ++asked;
        return soup.ItemCentre(item, axis);
    }
    double ItemMin(int item, int axis) const override { return soup.ItemMin(item, axis); }
    double ItemMax(int item, int axis) const override { return soup.ItemMax(item, axis); }
    bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override
    {
        return soup.IntersectItem(item, ray, hit, state);
    }

    TriSoup const& soup;
    mutable long asked = 0;
};

void ExpectSameNodes(vxBIHNode const& a, vxBIHNode const& b)
{
    ASSERT_EQ(a.IsLeaf(), b.IsLeaf());
    if (a.IsLeaf())
    {
        EXPECT_EQ(a.first, b.first);
        EXPECT_EQ(a.last, b.last);
        return;
    }
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_EQ(a.leftMax, b.leftMax);
    EXPECT_EQ(a.rightMin, b.rightMin);
    for (int side = 0; side < 2; ++side)
        ExpectSameNodes(a.children[side], b.children[side]);
}
} // namespace

// A client that gives extents only axis by axis gets the very hierarchy of one that gives them all at
// once, and is asked once per item and axis, not at every level.
TEST(vxBIHTest, ExtentsAreAskedOnceAndAgreeAxisByAxis)
{
    TriSoup const soup(RandomTriangles(3000, 0.4, 17));
    AxisByAxisClient const plain(soup);
    vxBIH bySoup;
    bySoup.Build(&soup);
    vxBIH byAxis;
    byAxis.Build(&plain);
    EXPECT_EQ(plain.asked, 3 * soup.NumItems());
    ASSERT_EQ(bySoup.ItemIndex().size(), byAxis.ItemIndex().size());
    EXPECT_TRUE(std::equal(bySoup.ItemIndex().begin(), bySoup.ItemIndex().end(), byAxis.ItemIndex().begin()));
    ExpectSameNodes(bySoup.Root(), byAxis.Root());
}

namespace
{
// FNV-1a over the bytes of every value a query hands back, so that a single changed bit shows.
class HitHash
{
public:
    template <class T> void Add(T const& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            hash = (hash ^ b) * 0x100000001b3ull;
    }
    void Add(vxVector const& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(bool found, vxIntersection const& hit, vxRay const& ray)
    {
        Add(found);
        Add(hit.t);
        Add(hit.u);
        Add(hit.v);
        Add(hit.point);
        Add(hit.normal);
        Add(hit.triIndex);
        Add(ray.origin);
        Add(ray.direction);
        Add(ray.InvDirection());
        Add(ray.UnitDirection());
        Add(ray.ScaledDirection());
        Add(ray.DominantAxis());
        Add(ray.id);
    }
    uint64_t Value() const { return hash; }

private:
    uint64_t hash = 0xcbf29ce484222325ull;
};

struct QueryKind
{
    int kind;
    uint8_t anyHit;
};
// Nearest hit, a shadow ray that stops at its first hit, and one that wants the nearest.
constexpr QueryKind kQueryKinds[] = {{0, 1}, {kOpacityRay, 1}, {kOpacityRay, 0}};

uint64_t HashOfSingleQueries(vxBIH const& bih, TriSoup const& soup, std::vector<vxRay> const& rays,
                             QueryKind const& q)
{
    HitHash h;
    for (vxRay const& original : rays)
    {
        vxRay ray = original;
        vxIntersection hit;
        hit.kind = q.kind;
        hit.anyHit = q.anyHit;
        bool const found = bih.IntersectRay(&soup, ray, hit, nullptr);
        h.Add(found, hit, ray);
    }
    return h.Value();
}

// The same queries in one batch.
uint64_t HashOfBatchedQueries(vxBIH const& bih, TriSoup const& soup, std::vector<vxRay> const& rays,
                              QueryKind const& q)
{
    std::vector<vxRay> batch = rays;
    std::vector<vxIntersection> hits(rays.size());
    for (vxIntersection& hit : hits)
    {
        hit.kind = q.kind;
        hit.anyHit = q.anyHit;
    }
    std::unique_ptr<bool[]> found(new bool[rays.size()]);
    bih.IntersectRays(&soup, batch.data(), hits.data(), found.get(), static_cast<int>(rays.size()), nullptr);
    HitHash h;
    for (std::size_t i = 0; i < rays.size(); ++i)
        h.Add(found[i], hits[i], batch[i]);
    return h.Value();
}

// Single and batched queries of every kind hash as expected, however the walk culls.
void ExpectHashes(TriSoup const& soup, std::vector<vxRay> const& rays, uint64_t const (&expected)[3])
{
    for (Culling const& culling : kCullings)
    {
        SCOPED_TRACE(culling.what);
        vxBIH bih;
        culling.Set(bih);
        bih.Build(&soup);
        EXPECT_EQ(bih.HasQuads(), culling.boxes);
        EXPECT_EQ(bih.HasWideRecords(), culling.boxes && culling.wide);
        for (std::size_t k = 0; k < std::size(kQueryKinds); ++k)
        {
            SCOPED_TRACE(kQueryKinds[k].kind * 10 + kQueryKinds[k].anyHit);
            EXPECT_EQ(HashOfSingleQueries(bih, soup, rays, kQueryKinds[k]), expected[k]);
            EXPECT_EQ(HashOfBatchedQueries(bih, soup, rays, kQueryKinds[k]), expected[k]);
        }
    }
}
} // namespace

// The walk's arithmetic fixes every bit of a hit: where each item is tried from and to. These hashes
// were taken from the walk as first written; any change to the order of visits or to the segment's
// arithmetic shows here even where the hit found stays the same. Batched queries give the same bits.
TEST(vxBIHTest, HitsKeepEveryBit)
{
    struct Scene
    {
        char const* what;
        std::vector<Tri> tris;
        std::vector<vxRay> rays;
        uint64_t expected[std::size(kQueryKinds)];
    };
    std::vector<Tri> tiny = RandomTriangles(1500, 1e-3, 91);
    tiny.push_back(Triangle(vxVector(-1e4, -1e4, 3.3), vxVector(1e4, -1e4, 3.3), vxVector(0, 1e4, 3.4)));
    Scene const scenes[] = {
        {"random triangles",
         RandomTriangles(3000, 0.6, 77),
         RandomRays(3000, -2.0, 12.0, 78),
         {0xe4cedd4e63363a7bull, 0xfb6e65dcc33a4a29ull, 0xe4cedd4e63363a7bull}},
        {"faces of boxes far out",
         FacesOfBoxes(1e5),
         RandomRays(2000, 1e5 - 1.0, 1e5 + 8.0, 79),
         {0x0dcad8976a906786ull, 0x7e4ba5bfd06a4b7full, 0x0dcad8976a906786ull}},
        {"tiny beside huge",
         tiny,
         RandomRays(2000, -1.0, 11.0, 92),
         {0x54133fc8bfc599f1ull, 0x54133fc8bfc599f1ull, 0x54133fc8bfc599f1ull}},
    };
    for (Scene const& s : scenes)
    {
        SCOPED_TRACE(s.what);
        ExpectHashes(TriSoup(s.tris), s.rays, s.expected);
    }
}

// The benchmark's million triangles, whose hierarchy is walked by wide records, and the first 20,000 of
// its segments: every nearest hit and any-hit answer keeps its bits, one at a time and in a batch.
TEST(vxBIHTest, TheBenchmarksMillionTrianglesKeepEveryBit)
{
    TriSoup soup;
    vxScatteredTriangles::Fill(soup);
    std::vector<vxRay> const rays = vxScatteredTriangles::Segments(20000);
    vxBIH bih;
    bih.Build(&soup);
    EXPECT_TRUE(bih.HasWideRecords());
    uint64_t const expected[] = {0x99c1ae176ac53503ull, 0xaa9257878dd69c9full};
    for (std::size_t k = 0; k < std::size(expected); ++k)
    {
        SCOPED_TRACE(kQueryKinds[k].kind * 10 + kQueryKinds[k].anyHit);
        EXPECT_EQ(HashOfSingleQueries(bih, soup, rays, kQueryKinds[k]), expected[k]);
        EXPECT_EQ(HashOfBatchedQueries(bih, soup, rays, kQueryKinds[k]), expected[k]);
    }
}

// Segments along an axis, off it by a few ulps of their coordinates on the others: a stretch of such a
// segment may come out with no extent, or the opposite one, on an axis the whole segment moves along,
// and that extent's sign sets which child of a node is tried first. A walk that orders children by the
// whole segment's direction instead changes these hashes.
TEST(vxBIHTest, RaysOffAnAxisByUlpsKeepEveryBit)
{
    std::mt19937_64 rng(93);
    std::uniform_real_distribution<double> pos(-1.0, 11.0);
    std::uniform_int_distribution<int> axis(0, 2);
    double const offsets[] = {3e-15, -3e-15, 1e-14, -1e-14, 2e-16, -2e-16, 4e-17};
    std::uniform_int_distribution<int> pick(0, int(std::size(offsets)) - 1);
    std::vector<vxRay> rays;
    for (int i = 0; i < 4000; ++i)
    {
        vxVector const from(pos(rng), pos(rng), pos(rng));
        int const a = axis(rng);
        vxVector to = from;
        to(a) = pos(rng);
        for (int k = 0; k < 3; ++k)
            if (k != a)
                to(k) += offsets[pick(rng)];
        rays.emplace_back(from, to, static_cast<uint32_t>(i + 3));
    }
    TriSoup const soup(RandomTriangles(3000, 0.6, 77));
    uint64_t const expected[] = {0xfb04e87761d64d23ull, 0x19a4aed9c4c4ed25ull, 0xfb04e87761d64d23ull};
    ExpectHashes(soup, rays, expected);
}

// Corners and segment ends on a grid of 1/64, each end taking some of its coordinates from a triangle's
// corners: the split planes are the items' extents, so thousands of segments start or end exactly on a
// plane of their path, where a walk may keep the segment without working out the crossing, but must
// give the bits of one that does.
TEST(vxBIHTest, SegmentsEndingOnSplitPlanesKeepEveryBit)
{
    std::mt19937_64 rng(95);
    std::uniform_int_distribution<int> grid(0, 640);
    std::uniform_int_distribution<int> corner(-32, 32);
    auto const at = [&] { return grid(rng) / 64.0; };
    std::vector<Tri> tris;
    for (int i = 0; i < 3000; ++i)
    {
        vxVector const c(at(), at(), at());
        Tri t;
        for (vxVector& p : t)
            p = c + vxVector(corner(rng) / 64.0, corner(rng) / 64.0, corner(rng) / 64.0);
        tris.push_back(t);
    }
    std::uniform_int_distribution<int> pickTri(0, 2999);
    std::uniform_int_distribution<int> pickCorner(0, 2);
    std::uniform_int_distribution<int> axis(0, 2);
    std::vector<vxRay> rays;
    for (int i = 0; i < 4000; ++i)
    {
        vxVector from(at(), at(), at());
        vxVector to(at(), at(), at());
        for (int k = 0; k < 3; ++k)
        {
            Tri const& t = tris[std::size_t(pickTri(rng))];
            double const v = t[std::size_t(pickCorner(rng))](axis(rng));
            if (i % 2 == 0)
                to(k) = v;
            else
                from(k) = v;
        }
        rays.emplace_back(from, to, static_cast<uint32_t>(i + 5));
    }
    uint64_t const expected[] = {0x07b7ec8b6c59a4d0ull, 0x5982ae3c11612f76ull, 0x07b7ec8b6c59a4d0ull};
    ExpectHashes(TriSoup(tris), rays, expected);
}

// The binary walk tests an item whose box is inside out on some axis by quirks of its own box tests,
// which culling by float boxes would not follow: such a hierarchy keeps the binary walk.
TEST(vxBIHTest, AnItemBoxInsideOutKeepsTheBinaryWalk)
{
    struct InsideOut : TriSoup
    {
        using TriSoup::TriSoup;
        vxBoundingBox ItemBoundingBox(int item) const override
        {
            vxBoundingBox box = TriSoup::ItemBoundingBox(item);
            if (item == 7)
                std::swap(box.min.y, box.max.y);
            return box;
        }
    };
    std::vector<Tri> const tris = RandomTriangles(500, 0.6, 13);
    for (bool insideOut : {false, true})
    {
        SCOPED_TRACE(insideOut);
        std::unique_ptr<TriSoup> const soup =
            insideOut ? std::make_unique<InsideOut>(tris) : std::make_unique<TriSoup>(tris);
        ForEachBoxCulling(*soup,
                          [&](vxBIH const& bih, Culling const& culling)
                          {
                              EXPECT_EQ(bih.HasQuads(), !insideOut);
                              EXPECT_EQ(bih.HasWideRecords(), !insideOut && culling.wide);
                          });
    }
}

TEST(vxBIHTest, BatchedQueriesOfAnEmptyHierarchyFindNothing)
{
    TriSoup const none;
    vxBIH bih;
    bih.Build(&none);
    std::vector<vxRay> rays = RandomRays(20, -1.0, 1.0, 5);
    std::vector<vxIntersection> hits(rays.size());
    bool found[20];
    std::fill(found, found + 20, true);
    bih.IntersectRays(&none, rays.data(), hits.data(), found, 20, nullptr);
    EXPECT_EQ(std::count(found, found + 20, true), 0);
    std::fill(found, found + 20, true);
    bih.IntersectRays(nullptr, rays.data(), hits.data(), found, 20, nullptr);
    EXPECT_EQ(std::count(found, found + 20, true), 0);
}

// Leaves under wide records keep their items' corners, and the client is asked about those, each within
// the slack it is given, before any item itself: an item they rule out is neither asked about again nor
// tested, and the answers are those of the items left. Corners beyond what the leaves' steps can tell
// are not kept: the client is then asked about the items alone, with the same answers as all of them.
TEST(vxBIHTest, ItemsRuledOutByTheirCornersAreNeverTested)
{
    struct Cornered : TriSoup
    {
        using TriSoup::TriSoup;
        static bool RuledOut(int item) { return item % 3 == 0; }
        void ItemCorners(int item, vxVector corners[3]) const override
        {
            TriSoup::ItemCorners(item, corners);
            corners[item % 3].y += shift;
        }
        unsigned MayMeetNearCorners(int32_t const* items, vxVector const* near, unsigned keep, double slack,
                                    vxRay const& line) const override
        {
            ++calls;
            unsigned kept = keep;
            for (unsigned left = keep; left != 0; left &= left - 1)
            {
                int const k = __builtin_ctz(left);
                for (int c = 0; c < 3; ++c)
                    for (int a = 0; a < 3; ++a)
                        if (!(std::fabs(near[3 * k + c](a) -
                                        tris[std::size_t(items[k])][std::size_t(c)](a)) <= slack))
                            ++astray;
                if (RuledOut(items[k]))
                    kept &= ~(1u << k);
            }
            return TriSoup::MayMeetNearCorners(items, near, kept, slack, line);
        }
        bool MayMeetItem(int item, vxRay const& line) const override
        {
            if (calls > 0 && RuledOut(item))
                ++askedAgain;
            return TriSoup::MayMeetItem(item, line);
        }
        bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override
        {
            if (calls > 0 && RuledOut(item))
                ++ruledOutTests;
            return TriSoup::IntersectItem(item, ray, hit, state);
        }
        double shift = 0.0;
        mutable int calls = 0;
        mutable int astray = 0;
        mutable int askedAgain = 0;
        mutable int ruledOutTests = 0;
    };
    struct Case
    {
        char const* what;
        // How far one corner of each item is given away from where it lies.
        double shift;
        bool kept;
    };
    Case const cases[] = {{"as they lie", 0.0, true}, {"beyond their steps", 100.0, false}};
    std::vector<Tri> const tris = RandomTriangles(3000, 0.6, 29);
    TriSoup const all(tris);
    TriSoup const kept(WithoutEveryThird(tris));
    std::vector<vxRay> const rays = OffTheAxes(RandomRays(3000, -2.0, 12.0, 31));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Cornered soup(tris);
        soup.shift = c.shift;
        vxBIH bih;
        bih.SetQuadsAtAnySize(true);
        bih.Build(&soup);
        ASSERT_TRUE(bih.HasWideRecords());
        int hits = 0;
        for (vxRay const& original : rays)
        {
            vxRay ray = original;
            Answer const got = Query(bih, soup, ray);
            Answer const expected = BruteForce(c.kept ? kept : all, original);
            EXPECT_EQ(got.hit, expected.hit) << original.ToString();
            if (got.hit && expected.hit)
            {
                EXPECT_TRUE(got.item == expected.item || Tie(all, original, got.item, expected.t))
                    << original.ToString();
            }
            hits += got.hit ? 1 : 0;
        }
        EXPECT_GT(hits, 500);
        EXPECT_EQ(soup.calls > 0, c.kept);
        EXPECT_EQ(soup.astray, 0);
        EXPECT_EQ(soup.askedAgain, 0);
        EXPECT_EQ(soup.ruledOutTests, 0);
    }
}

// However a walk culls, what the hierarchy keeps for its queries stays within a bound a triangle (a
// million triangles' wide records, leaves, paths, nodes and index take about 84 bytes each), so that a
// large mesh's hierarchy fits a render's memory beside the renderer's own.
TEST(vxBIHTest, QueryLayoutStaysWithinItsBoundPerItem)
{
    TriSoup const soup(RandomTriangles(20000, 0.6, 17));
    for (Culling const& culling : kCullings)
    {
        SCOPED_TRACE(culling.what);
        vxBIH bih;
        culling.Set(bih);
        bih.Build(&soup);
        EXPECT_LE(bih.QueryBytes(), std::size_t(128) * std::size_t(soup.NumItems()));
    }
}

// A walk by float boxes asks the client to screen each item it admits before it works out the item's
// exact segment: an item ruled out is never tested, the answers are those of the items left, and every
// segment an item is tested with lies on the line it was screened with.
TEST(vxBIHTest, ItemsTheClientRulesOutAreNeverTested)
{
    struct Screening : TriSoup
    {
        using TriSoup::TriSoup;
        bool RuledOut(int item) const { return item % 3 == 0; }
        // Corners would be asked instead.
        bool HasCorners() const override { return false; }
        bool MayMeetItem(int item, vxRay const& line) const override
        {
            if (!screened.empty())
                screened[std::size_t(item)] = true;
            lastLine = line;
            return !RuledOut(item);
        }
        bool IntersectItem(int item, vxRay& ray, vxIntersection& hit, vxRenderState* state) const override
        {
            if (RuledOut(item))
                ++ruledOutTests;
            if (!screened.empty() && !screened[std::size_t(item)])
                ++unscreenedTests;
            else if (!screened.empty())
            {
                vxVector const d = lastLine.direction;
                for (vxVector const& p : {ray.origin, ray.End()})
                    farthest = std::max(farthest, (p - lastLine.origin).Cross(d).Length() / d.Length());
            }
            return TriSoup::IntersectItem(item, ray, hit, state);
        }
        mutable std::vector<bool> screened;
        mutable vxRay lastLine;
        mutable int ruledOutTests = 0;
        mutable int unscreenedTests = 0;
        mutable double farthest = 0.0;
    };
    std::vector<Tri> const tris = RandomTriangles(3000, 0.6, 19);
    TriSoup const left(WithoutEveryThird(tris));
    Screening const soup(tris);
    std::vector<vxRay> const rays = OffTheAxes(RandomRays(4000, -2.0, 12.0, 23));
    ForEachBoxCulling(
        soup,
        [&](vxBIH const& bih, Culling const&)
        {
            ASSERT_TRUE(bih.HasQuads());
            int hits = 0;
            for (int kind : {0, kOpacityRay})
                for (vxRay const& original : rays)
                {
                    // A single query's line is the only one screened until it ends, which
                    // the record needs.
                    soup.screened.assign(tris.size(), false);
                    vxRay ray = original;
                    Answer const got = Query(bih, soup, ray, kind);
                    Answer const expected = BruteForce(left, original);
                    EXPECT_EQ(got.hit, expected.hit) << original.ToString();
                    if (kind == 0 && got.hit && expected.hit)
                    {
                        EXPECT_TRUE(got.item == expected.item || Tie(left, original, got.item, expected.t))
                            << original.ToString();
                    }
                    hits += got.hit ? 1 : 0;
                }
            soup.screened.clear();
            std::vector<vxRay> batch = rays;
            std::vector<vxIntersection> found(batch.size());
            std::unique_ptr<bool[]> any(new bool[batch.size()]);
            bih.IntersectRays(&soup, batch.data(), found.data(), any.get(), int(batch.size()), nullptr);
            EXPECT_EQ(soup.ruledOutTests, 0);
            EXPECT_GT(hits, 1000);
            EXPECT_LT(soup.farthest, 1e-12);
            soup.ruledOutTests = 0;
        });
    EXPECT_EQ(soup.unscreenedTests, 0);
}
