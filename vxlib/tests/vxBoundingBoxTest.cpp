/*
 * Checks how an axis-aligned box is built, grown and cut, and whether rays, boxes, planes and
 * triangles meet it. The expected answers are tables worked out by hand, and the triangle test is
 * also compared with a clipping of the same triangles on random data. Touching is settled
 * differently by kind: a ray, plane or triangle that just touches the box meets it, but two boxes
 * must share a volume.
 */
#include "vxlib/core/vxBoundingBox.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxRay.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
vxBoundingBox const kUnitCube(vxVector(-1, -1, -1), vxVector(1, 1, 1));

// Reference for the triangle test: what is left of the triangle after clipping it to the six faces.
bool ClippedTriangleIsLeft(vxBoundingBox const& box, vxVector const tri[3])
{
    // Clipping a convex polygon by a plane adds at most one corner, so six faces leave at most 3 +
    // 6 = 9 of them.
    vxVector a[12] = {tri[0], tri[1], tri[2]};
    vxVector b[24];
    signed char side[24];
    int count = 3;
    for (int axis = 0; axis < 3 && count > 0; ++axis)
    {
        for (int sign : {1, -1})
        {
            double plane[4] = {0, 0, 0, 0};
            plane[axis] = sign;
            // The plane's value is zero or more inside the box: x - min for the lower face, max -
            // x for the upper one. With min x = -0.7 a point at x = -1 gives -0.3 and is cut off.
            plane[3] = sign > 0 ? -box.min(axis) : box.max(axis);
            count = vxClipPolygonAgainstPlane(count, a, plane, side, b);
            std::copy(b, b + count, a);
        }
    }
    return count > 0;
}
} // namespace

TEST(vxBoundingBoxTest, ConstructorsKeepWhatTheyAreGiven)
{
    vxBoundingBox const empty;
    EXPECT_EQ(empty.min, vxVector(0, 0, 0));
    EXPECT_EQ(empty.max, vxVector(0, 0, 0));
    vxBoundingBox const point(vxVector(1, 2, 3));
    EXPECT_EQ(point.min, vxVector(1, 2, 3));
    EXPECT_EQ(point.max, vxVector(1, 2, 3));
    // Corners in the wrong order are kept as given, not swapped.
    vxBoundingBox const inverted(vxVector(1, 1, 1), vxVector(0, 0, 0));
    EXPECT_EQ(inverted.min, vxVector(1, 1, 1));
}

TEST(vxBoundingBoxTest, UnionAndIntersection)
{
    vxBoundingBox grown(vxVector(0, 0, 0));
    grown.Union(vxVector(1, -2, 3)).Union(vxVector(-1, 5, 0));
    EXPECT_EQ(grown, vxBoundingBox(vxVector(-1, -2, 0), vxVector(1, 5, 3)));

    vxBoundingBox merged(vxVector(0, 0, 0), vxVector(1, 1, 1));
    merged.Union(vxBoundingBox(vxVector(2, -1, 0.5), vxVector(3, 0, 0.7)));
    EXPECT_EQ(merged, vxBoundingBox(vxVector(0, -1, 0), vxVector(3, 1, 1)));

    vxBoundingBox const a(vxVector(0, 0, 0), vxVector(1, 1, 1));
    vxBoundingBox const far(vxVector(2, 2, 2), vxVector(3, 3, 3));
    // The result has the larger min and the smaller max on each axis, here 2 and 1. With true it
    // stays inverted; with false max is raised to min, leaving the point (2, 2, 2).
    EXPECT_EQ(vxBoundingBox(a).Intersection(far, true), vxBoundingBox(vxVector(2, 2, 2), vxVector(1, 1, 1)));
    EXPECT_EQ(vxBoundingBox(a).Intersection(far, false), vxBoundingBox(vxVector(2, 2, 2), vxVector(2, 2, 2)));
    vxBoundingBox const part(vxVector(0.5, -1, 0.25), vxVector(4, 0.5, 0.75));
    EXPECT_EQ(vxBoundingBox(a).Intersection(part, false),
              vxBoundingBox(vxVector(0.5, 0, 0.25), vxVector(1, 0.5, 0.75)));
}

TEST(vxBoundingBoxTest, RayClipsToTheSegmentInsideTheBox)
{
    struct Case
    {
        vxVector from, to;
        bool hit;
        double tNear, tFar;
    };
    // Parameters run from 0 at the start to 1 at the end. In the first row z covers 10 units and
    // meets -1 after 4 and 1 after 6, giving 0.4 and 0.6. In the last row the ray leaves through y
    // = 1 at 1/4, before it reaches x = -1 at 2/3, so it misses.
    Case const cases[] = {
        {{0, 0, -5}, {0, 0, 5}, true, 0.4, 0.6},
        {{0, 0, 5}, {0, 0, -5}, true, 0.4, 0.6},     // negative direction
        {{2, 0, -5}, {2, 0, 5}, false, 0, 0},        // parallel on x, outside
        {{1, 0, -5}, {1, 0, 5}, true, 0.4, 0.6},     // parallel on the bound counts as inside
        {{0, 0, -5}, {0, 0, -3}, false, 0, 0},       // ends before the box
        {{0, 0, 3}, {0, 0, 5}, false, 0, 0},         // starts after it
        {{0, 0, 0}, {0, 0, 4}, true, 0, 0.25},       // starts inside
        {{0, 0, -1.5}, {0, 0, 0}, true, 1.0 / 3, 1}, // ends inside
        {{-3, -3, 0}, {3, 3, 0}, true, 1.0 / 3, 2.0 / 3},
        {{-3, -1, 0}, {1, 3, 0}, true, 0.5, 0.5}, // grazes the corner (-1, 1)
        {{-3, 0, 0}, {0, 4, 0}, false, 0, 0},     // passes beside the corner
    };
    for (Case const& c : cases)
    {
        double tNear = -7;
        double tFar = -7;
        vxRay const ray(c.from, c.to);
        ASSERT_EQ(kUnitCube.IntersectRay(ray, &tNear, &tFar), c.hit) << ray.ToString();
        if (c.hit)
        {
            EXPECT_NEAR(tNear, c.tNear, 1e-15) << ray.ToString();
            EXPECT_NEAR(tFar, c.tFar, 1e-15) << ray.ToString();
        }
        // Null outputs are allowed and must not change the answer.
        EXPECT_EQ(kUnitCube.IntersectRay(ray, nullptr, nullptr), c.hit);
    }
}

TEST(vxBoundingBoxTest, InvertedBoxStopsRays)
{
    vxBoundingBox const inverted(vxVector(1, 1, 1), vxVector(-1, -1, -1));
    // Along z the lower bound 1 is met at 0.6 and the upper bound -1 at 0.4, an entry after the
    // exit, so it is a miss. Sorting the two parameters would turn it into a hit.
    EXPECT_FALSE(inverted.IntersectRay(vxRay(vxVector(0, 0, -5), vxVector(0, 0, 5)), nullptr, nullptr));
    EXPECT_FALSE(inverted.IntersectRay(vxRay(vxVector(-5, -4, -3), vxVector(5, 4, 3)), nullptr, nullptr));
    // A flat box is not inverted: a ray through it meets it at one parameter.
    vxBoundingBox const flat(vxVector(-1, -1, 0), vxVector(1, 1, 0));
    double tNear = 0;
    double tFar = 0;
    EXPECT_TRUE(flat.IntersectRay(vxRay(vxVector(0, 0, -1), vxVector(0, 0, 1)), &tNear, &tFar));
    EXPECT_EQ(tNear, 0.5);
    EXPECT_EQ(tFar, 0.5);
}

TEST(vxBoundingBoxTest, BoxOverlapNeedsAVolume)
{
    vxBoundingBox const a(vxVector(0, 0, 0), vxVector(1, 1, 1));
    struct Case
    {
        vxBoundingBox b;
        bool overlap;
    };
    // For the inverted box, comparing each min with the other box's max would pass on every axis,
    // as 0 < 0.2 and 0.8 < 1, so the order of a box's own bounds has to count as well.
    Case const cases[] = {
        {{{1, 0, 0}, {2, 1, 1}}, false}, // touching faces
        {{{0.5, 0, 0}, {2, 1, 1}}, true},
        {{{0.2, 0.2, 0.2}, {0.3, 0.3, 0.3}}, true}, // inside
        {{{-1, -1, -1}, {2, 2, 2}}, true},          // around
        {{{0.5, 0.5, 1}, {0.6, 0.6, 2}}, false},
        {{{0.5, 0.5, 0.5}, {0.5, 0.6, 0.6}}, false}, // flat
        {{{0.8, 0.8, 0.8}, {0.2, 0.2, 0.2}}, false}, // inverted inside a
        {{{2, 0, 0}, {3, 1, 1}}, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(a.IntersectBoundingBox(c.b), c.overlap) << c.b.ToString();
        EXPECT_EQ(c.b.IntersectBoundingBox(a), c.overlap) << c.b.ToString();
    }
}

TEST(vxBoundingBoxTest, PlaneAgainstCentredBox)
{
    // The box tested is centred on the origin with half sides h, so the far-off corners here must
    // not matter. It reaches 3 along z and 1 + 2 + 3 = 6 along (1, 1, 1), and meets the plane n .
    // p + d = 0 when d is no larger than that in size.
    vxBoundingBox const unused(vxVector(100, 100, 100), vxVector(101, 101, 101));
    vxVector const h(1, 2, 3);
    EXPECT_TRUE(unused.IntersectPlane(vxVector(0, 0, 1), -2.9, h));
    EXPECT_TRUE(unused.IntersectPlane(vxVector(0, 0, 1), -3, h)); // touching
    EXPECT_FALSE(unused.IntersectPlane(vxVector(0, 0, 1), -3.1, h));
    EXPECT_FALSE(unused.IntersectPlane(vxVector(0, 0, -1), -3.1, h));
    EXPECT_TRUE(unused.IntersectPlane(vxVector(1, 1, 1), -5.9, h));
    EXPECT_FALSE(unused.IntersectPlane(vxVector(1, 1, 1), -6.1, h));
}

TEST(vxBoundingBoxTest, TriangleOverlapCases)
{
    struct Case
    {
        char const* what;
        vxVector tri[3];
        bool overlap;
    };
    // The two edge cases lie in the planes x + y = 2.5 and 1.5, while the cube reaches 2 at its
    // edge; the two after them have x + y + z = 3.5 and 2.5 against 3 at the corner. The point has
    // no normal or edge directions, and such zero axes must not count as separating.
    Case const cases[] = {
        {"inside", {{0, 0, 0}, {0.5, 0, 0}, {0, 0.5, 0}}, true},
        {"far away", {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, false},
        {"slices through, corners outside", {{-5, -5, 0}, {5, -5, 0}, {0, 5, 0}}, true},
        {"touches a face", {{1, -0.5, -0.5}, {1, 0.5, -0.5}, {1, 0, 0.5}}, true},
        {"just beyond a face", {{1.01, -0.5, -0.5}, {1.01, 0.5, -0.5}, {1.01, 0, 0.5}}, false},
        // Its bounds overlap the box but it passes beside the edge (1, 1, z): an edge axis separates.
        {"beside an edge", {{2.5, 0, -0.5}, {0, 2.5, -0.5}, {1.25, 1.25, 0.5}}, false},
        {"across an edge", {{1.5, 0, -0.5}, {0, 1.5, -0.5}, {0.75, 0.75, 0.5}}, true},
        // Its bounds hold the box corner but its plane passes beside it.
        {"plane beside the corner", {{3.5, 0, 0}, {0, 3.5, 0}, {0, 0, 3.5}}, false},
        {"plane through the corner region", {{2.5, 0, 0}, {0, 2.5, 0}, {0, 0, 2.5}}, true},
        {"degenerate point inside", {{0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}, {0.1, 0.1, 0.1}}, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(kUnitCube.IntersectTri(c.tri), c.overlap) << c.what;
}

TEST(vxBoundingBoxTest, TriangleOverlapAgreesWithClippingOnRandomData)
{
    std::mt19937 gen(1234);
    std::uniform_real_distribution<double> coord(-3, 3);
    // The box is off centre with unequal sides, so a mix-up of axes or a forgotten centre shows.
    vxBoundingBox const box(vxVector(-0.7, -1, -0.3), vxVector(1.2, 0.5, 1));
    int hits = 0;
    for (int i = 0; i < 5000; ++i)
    {
        vxVector tri[3];
        for (auto& p : tri)
            p = vxVector(coord(gen), coord(gen), coord(gen));
        bool const expected = ClippedTriangleIsLeft(box, tri);
        hits += expected;
        ASSERT_EQ(box.IntersectTri(tri), expected)
            << "triangle " << i << ": (" << tri[0].x << ", " << tri[0].y << ", " << tri[0].z << ") ("
            << tri[1].x << ", " << tri[1].y << ", " << tri[1].z << ") (" << tri[2].x << ", " << tri[2].y
            << ", " << tri[2].z << ")";
    }
    // Both outcomes must be well represented for the comparison to mean anything.
    EXPECT_GT(hits, 500);
    EXPECT_LT(hits, 4500);
}
