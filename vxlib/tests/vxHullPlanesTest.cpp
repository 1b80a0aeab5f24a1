/*
 * Tests the quick answer that a segment misses a set of triangles against the slow one of trying
 * every triangle. The promise is one-sided: when Separates says true, no triangle may be met,
 * while false only means that nothing was proved. Random segments around several shapes check that
 * promise, and counts of the outcomes keep a hull that always gives one answer from passing.
 * Further tests cover how often rays leaving a ball are separated, fixed segments around a box,
 * and inputs that yield no planes.
 */
#include "vxlib/render/vxHullPlanes.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
double const kInf = std::numeric_limits<double>::infinity();
double const kNaN = std::numeric_limits<double>::quiet_NaN();

// Returns the corners as a flat list, three in a row for each triangle, so triangle t starts at
// index 3 * t. Scene handles count from 1, hence the inclusive loop. A triangle that does not
// yield three points is left out whole, which keeps the size a multiple of three.
std::vector<vxVector> Corners(vxScene const& scene)
{
    std::vector<vxVector> corners;
    for (int j = 1; j <= scene.NumTris(); ++j)
    {
        vxVector p[3];
        if (scene.GetPointVecs(*scene.GetPTri(uint32_t(j)), p, false) == 3)
            corners.insert(corners.end(), p, p + 3);
    }
    return corners;
}

// Every triangle tried, as the walks try them.
bool MeetsAny(std::vector<vxVector> const& corners, vxVector const& a, vxVector const& b)
{
    vxRay const ray(a, b);
    // Written as t + 2 < size because the size is unsigned: size - 2 would wrap round to a huge
    // number for an empty list.
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3)
    {
        vxRayTriHit hit;
        if (vxIntersectRayTri(ray, &corners[t], hit))
            return true;
    }
    return false;
}

// Held through unique_ptr, so a growing vector moves pointers and not scenes. The scene pointers
// that MakeShapes keeps while adding triangles therefore stay valid.
struct Shape
{
    std::string name;
    vxScene scene;
};

// A ball of float corners (its quads fold either way by their rounding), a box, a flat disc seen from
// both sides, and two balls apart, whose centre lies outside both.
void MakeShapes(std::vector<std::unique_ptr<Shape>>& shapes)
{
    auto add = [&](std::string name)
    {
        shapes.push_back(std::make_unique<Shape>());
        shapes.back()->name = std::move(name);
        shapes.back()->scene.Init();
        // Needed for a hull with planes: a scene that may subdivide gets none, as
        // NothingToSeparateBy checks.
        shapes.back()->scene.SetAllowsTriSubdivision(false);
        return &shapes.back()->scene;
    };
    add("ball")->AddPolySphere(vxVector(0.25, 2.5, -3.7), 1.0, 48, 24, 0);
    // The box must stay the second shape added, since SegmentsNearABox picks it by index 1.
    vxScene* box = add("box");
    vxVector const c[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    uint32_t h[8];
    for (int k = 0; k < 8; ++k)
        h[k] = box->AddPoint(vxPoint(c[k]));
    // Corners run counterclockwise seen from outside, so the normals point outwards. Each face is
    // cut along the diagonal from its first to its third corner: {4, 5, 6, 7} becomes 4, 5, 6 and
    // 4, 6, 7.
    int const faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (auto const& f : faces)
    {
        box->AddTri(vxTri(h[f[0]], h[f[1]], h[f[2]], 0));
        box->AddTri(vxTri(h[f[0]], h[f[2]], h[f[3]], 0));
    }
    add("disc")->AddPolyDisc(vxVector(0.0, 0.5, 0.0), 2.0, 0.0, vxVector(0.0, 1.0, 0.0), 0.0, 24, 0);
    vxScene* two = add("two balls");
    two->AddPolySphere(vxVector(-3.0, 0.0, 0.0), 1.0, 24, 12, 0);
    two->AddPolySphere(vxVector(3.0, 0.0, 0.0), 1.0, 24, 12, 0);
}

// Three independent normal values have a joint density that depends only on their distance from
// the origin, so after scaling to length one all directions are equally likely. Scaling a point
// from a cube would favour its corners.
vxVector RandomUnit(std::mt19937_64& random)
{
    std::normal_distribution<double> normal;
    vxVector v(normal(random), normal(random), normal(random));
    return v * (1.0 / v.Length());
}

TEST(vxHullPlanes, NoSegmentItSeparatesMeetsATriangle)
{
    std::vector<std::unique_ptr<Shape>> shapes;
    MakeShapes(shapes);
    // A fixed seed repeats the same segments with a given standard library. The distributions may
    // differ between libraries, so the counts below are only lower bounds.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (auto const& shape : shapes)
    {
        std::vector<vxVector> const corners = Corners(shape->scene);
        vxHullPlanes const hull(shape->scene);
        ASSERT_GT(hull.NumPlanes(), 0) << shape->name;
        int separated = 0;
        int met = 0;
        for (int i = 0; i < 6000; ++i)
        {
            // Starts on a triangle or just off it, or anywhere near; ends near, through, or far away.
            std::size_t const t = 3 * std::size_t(random() % (corners.size() / 3));
            double u = unit(random);
            double v = unit(random);
            // Folds the far half of the parallelogram back onto the triangle, keeping the points
            // evenly spread: u = 0.8, v = 0.7 becomes 0.2 and 0.3.
            if (u + v > 1.0)
            {
                u = 1.0 - u;
                v = 1.0 - v;
            }
            vxVector const* p = &corners[t];
            vxVector a = p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v;
            // Kinds 0 and 3 keep the start on the triangle, up to rounding. Kind 1 shifts it by
            // 1e-7 up to 0.1, and kind 2 puts it within 4 of the origin, wherever the shape is.
            int const kind = i % 4;
            if (kind == 1)
                a = a + RandomUnit(random) * (1e-7 * std::pow(10.0, 6.0 * unit(random)));
            else if (kind == 2)
                a = RandomUnit(random) * (4.0 * unit(random));
            // The length goes by i % 3 and the start by i % 4. As 3 and 4 share no factor, all
            // twelve pairings occur, 500 times each in 6000 rounds.
            double const length = i % 3 == 0 ? 1e8 : 3.0 * unit(random);
            vxVector const b = a + RandomUnit(random) * length;
            bool const meets = MeetsAny(corners, a, b);
            met += meets;
            if (hull.Separates(a, b))
            {
                ++separated;
                EXPECT_FALSE(meets) << shape->name << " segment " << i;
            }
        }
        // Both outcomes are common, so neither answer alone passes.
        EXPECT_GT(separated, 100) << shape->name;
        EXPECT_GT(met, 300) << shape->name;
    }
}

// What the rays that skip their walk look like: from a point of a face (nudged along the ray, as a
// shadow ray's start is) towards a light outside.
TEST(vxHullPlanes, SeparatesRaysLeavingAClosedBallOutwards)
{
    vxScene ball;
    ball.Init();
    ball.SetAllowsTriSubdivision(false);
    vxVector const centre(0.25, 2.5, -3.7);
    ball.AddPolySphere(centre, 1.0, 96, 48, 0);
    std::vector<vxVector> const corners = Corners(ball);
    vxHullPlanes const hull(ball);
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int tried = 0;
    int separated = 0;
    // Counts accepted rays rather than rounds, so directions skipped below do not shrink the
    // sample.
    for (int i = 0; tried < 4000; ++i)
    {
        std::size_t const t = 3 * std::size_t(random() % (corners.size() / 3));
        vxVector const* p = &corners[t];
        // u and v stay below 0.35, so their sum is under 0.7 and no folding is needed. All three
        // corner weights are at least about 0.05, which keeps the point away from the edges.
        double const u = 0.05 + 0.3 * unit(random);
        double const v = 0.05 + 0.3 * unit(random);
        vxVector const on = p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v;
        vxVector const sun = RandomUnit(random);
        vxVector const out = on - centre;
        // sun has length one, so this drops directions more than about 78 degrees from the outward
        // radius, the grazing and inward ones.
        if (sun.Dot(out) < 0.2 * out.Length())
            continue;
        ++tried;
        // With the cosine at least 0.2, the nudge of 1e-5 lifts the start by at least 2e-6 along
        // the outward radius.
        vxVector const a = on + sun * 1e-5;
        separated += hull.Separates(a, a + sun * 1e8);
    }
    // Over 95 percent must be separated; a few misses are allowed because false is a permitted
    // answer.
    EXPECT_GT(separated, 3800);
}

TEST(vxHullPlanes, SegmentsNearABox)
{
    std::vector<std::unique_ptr<Shape>> shapes;
    MakeShapes(shapes);
    vxHullPlanes const hull(shapes[1]->scene);
    struct Case
    {
        char const* what;
        vxVector a;
        vxVector b;
        bool separated;
    };
    // The box spans -1 to 1 on each axis. The first two cases bracket the margin: a start 1e-6
    // above the top is separated, one 1e-12 above is not, though it misses the box too. An end
    // that is infinite or not a number always gives false, even where the segment plainly lies
    // above the box.
    Case const cases[] = {
        {"leaving the top", {0.2, 0.3, 1.0 + 1e-6}, {0.2, 0.3, 5.0}, true},
        {"leaving the top within the margin", {0.2, 0.3, 1.0 + 1e-12}, {0.2, 0.3, 5.0}, false},
        {"starting on the top", {0.2, 0.3, 1.0}, {0.5, 0.3, 5.0}, false},
        {"along the top, above it", {0.5, 0.0, 1.5}, {3.0, 0.0, 1.5}, true},
        {"along the top, far and long", {0.0, 0.0, 1.5}, {1e8, 0.0, 1.5}, true},
        {"towards the top, stopping short", {0.0, 0.0, 1.5}, {0.0, 0.0, 1.1}, true},
        {"into the top", {0.0, 0.0, 1.5}, {0.0, 0.0, 0.5}, false},
        {"through the box", {2.0, 2.0, 2.0}, {-2.0, -2.0, -2.0}, false},
        {"starting inside", {0.0, 0.0, 0.0}, {0.0, 0.0, 5.0}, false},
        {"ending exactly on a corner", {1.5, 1.5, 1.5}, {1.0, 1.0, 1.0}, false},
        {"past an edge, clear of both faces", {1.5, 0.0, 1.5}, {1.5, 0.0, 3.0}, true},
        {"an end not a number", {0.0, 0.0, 2.0}, {0.0, kNaN, 3.0}, false},
        {"an infinite end", {0.0, 0.0, 2.0}, {0.0, 0.0, kInf}, false},
        {"an infinite start", {0.0, 0.0, kInf}, {0.0, 0.0, 2.0}, false},
    };
    std::vector<vxVector> const corners = Corners(shapes[1]->scene);
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.separated, hull.Separates(c.a, c.b)) << c.what;
        // Only the true rows are checked against the triangles, since a false row may miss the box
        // as well.
        if (c.separated)
        {
            EXPECT_FALSE(MeetsAny(corners, c.a, c.b)) << c.what;
        }
    }
}

TEST(vxHullPlanes, NothingToSeparateBy)
{
    vxVector const nan(kNaN, 0.0, 0.0);
    // The three points lie on one line, so the triangle has no normal to build a plane from.
    vxVector const flat[3] = {{0.0, 0.0, 0.0}, {1.0, 1.0, 1.0}, {2.0, 2.0, 2.0}};
    struct Case
    {
        char const* what;
        std::vector<vxVector> corners;
    };
    Case const cases[] = {
        {"no triangles", {}},
        {"a corner not a number", {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, nan}},
        {"a triangle without area", {flat[0], flat[1], flat[2]}},
    };
    for (Case const& c : cases)
    {
        vxHullPlanes const hull(c.corners);
        EXPECT_EQ(0, hull.NumPlanes()) << c.what;
        EXPECT_FALSE(hull.Separates(vxVector(0.0, 0.0, 5.0), vxVector(0.0, 0.0, 6.0))) << c.what;
    }
    // Met as displaced pieces, which may lie anywhere.
    vxScene subdividing;
    subdividing.Init();
    subdividing.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.0, 8, 4, 0);
    EXPECT_EQ(0, vxHullPlanes(subdividing).NumPlanes());
    // Too large to be worth the making.
    std::vector<vxVector> many;
    // The inclusive bound makes one triangle more than the limit. Each has a proper area, so it is
    // the number alone that leaves the hull without planes.
    for (int t = 0; t <= vxHullPlanes::kMostTriangles; ++t)
        many.insert(many.end(), {vxVector(t, 0.0, 0.0), vxVector(t + 1.0, 0.0, 0.0), vxVector(t, 1.0, 0.0)});
    EXPECT_EQ(0, vxHullPlanes(many).NumPlanes());
    // A single triangle separates on both of its sides.
    vxHullPlanes const one(std::vector<vxVector>{{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}});
    EXPECT_TRUE(one.Separates(vxVector(0.2, 0.2, 0.5), vxVector(0.2, 0.2, 1.0)));
    EXPECT_TRUE(one.Separates(vxVector(0.2, 0.2, -0.5), vxVector(0.2, 0.2, -1.0)));
    // Crosses the plane z = 0 at (0.2, 0.2), inside the triangle because 0.2 + 0.2 is below 1.
    EXPECT_FALSE(one.Separates(vxVector(0.2, 0.2, 0.5), vxVector(0.2, 0.2, -0.5)));
}

} // namespace
