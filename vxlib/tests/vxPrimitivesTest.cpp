/*
 * Builds spheres, discs and planes in a vxScene and checks the point and triangle counts,
 * positions, winding and handles that result. Handles start at 1 and follow the order of creation,
 * so several expectations depend on which point or triangle a shape adds first. Two shared helpers
 * cover what the shapes have in common: one checks the triangle records, the other that a surface
 * has no gaps.
 */
#include "vxlib/scene/vxScene.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace
{
// Every triangle carries the material and no tex-verts or normals, and names three distinct points.
void ExpectPlainTriangles(vxScene const& scene, uint32_t material)
{
    for (int h = 1; h <= scene.NumTris(); ++h)
    {
        vxTri const& t = *scene.GetPTri(h);
        EXPECT_EQ(t.material, material);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(t.texVerts[k], 0u);
            EXPECT_EQ(t.normals[k], 0u);
            EXPECT_GE(t.pts[k], 1u);
            EXPECT_LE(t.pts[k], uint32_t(scene.NumPts()));
        }
        EXPECT_NE(t.pts[0], t.pts[1]);
        EXPECT_NE(t.pts[1], t.pts[2]);
        EXPECT_NE(t.pts[0], t.pts[2]);
    }
}

// A closed surface uses each edge once in each direction.
void ExpectClosed(vxScene const& scene)
{
    // A multiset keeps repeats, so an edge used twice in the same direction counts 2 and fails
    // below; a plain set would merge the two.
    std::multiset<std::pair<uint32_t, uint32_t>> edges;
    for (int h = 1; h <= scene.NumTris(); ++h)
    {
        vxTri const& t = *scene.GetPTri(h);
        for (int k = 0; k < 3; ++k)
            edges.insert({t.pts[k], t.pts[(k + 1) % 3]});
    }
    // A hole leaves the reversed pair at count 0, and a triangle wound against its neighbour
    // repeats a direction. A scene without triangles passes, so callers check the triangle count
    // as well.
    for (auto const& e : edges)
    {
        EXPECT_EQ(edges.count(e), 1u);
        EXPECT_EQ(edges.count({e.second, e.first}), 1u) << e.first << "-" << e.second;
    }
}
} // namespace

TEST(vxPrimitivesTest, SphereOfEightSegmentsAndFourRings)
{
    vxScene scene;
    vxVector const c(1, 2, 3);
    EXPECT_EQ(scene.AddPolySphere(c, 2.0, 8, 4, 5), 1);
    // Four rings leave three circles of 8 points between the poles: 3 * 8 + 2 = 26. The caps take
    // 8 triangles each and the two bands 16 each: 8 + 32 + 8 = 48.
    EXPECT_EQ(scene.NumPts(), 26);
    EXPECT_EQ(scene.NumTris(), 48);
    EXPECT_VEC_NEAR(scene.GetPPoint(1)->Vector(), c - vxVector(0, 2, 0), 1e-6);
    EXPECT_VEC_NEAR(scene.GetPPoint(26)->Vector(), c + vxVector(0, 2, 0), 1e-6);
    for (int h = 1; h <= scene.NumPts(); ++h)
        EXPECT_NEAR((scene.GetPPoint(h)->Vector() - c).Length(), 2.0, 1e-6) << h;
    ExpectPlainTriangles(scene, 5);
    ExpectClosed(scene);

    // The south cap faces outwards: its normal, as the scene computes it, points away from the centre.
    vxTri const* cap = scene.GetPTri(1);
    vxVector corners[3];
    scene.GetPointVecs(*cap, corners, false);
    vxVector const mid = (corners[0] + corners[1] + corners[2]) * (1.0 / 3.0);
    // ExpectClosed would also accept a sphere turned wholly inside out, since its edges still pair
    // up. With neighbours known to agree in winding, one outward triangle settles the direction of
    // them all.
    EXPECT_GT(scene.CalcTriNormal(cap, false).Dot(mid - c), 0.0);
}

TEST(vxPrimitivesTest, SphereAboutAnyAxisStaysOnItsSurface)
{
    // (0, 1, 1) and (1, 2, -2) are parallel to their own helper vector (-x, z, y).
    vxVector const axes[] = {vxVector(0, 0, 1), vxVector(0, 1, 1), vxVector(1, 2, -2), vxVector(3, -1, 0.5)};
    for (vxVector const& axis : axes)
    {
        vxScene scene;
        vxVector const a = axis * (1.0 / axis.Length());
        ASSERT_EQ(scene.AddPolySphere(vxVector(0, 0, 0), 1.5, a, 0.3, 6, 5, 1), 1);
        EXPECT_EQ(scene.NumPts(), 6 * 4 + 2);
        EXPECT_EQ(scene.NumTris(), 6 + 2 * 6 * 3 + 6);
        for (int h = 1; h <= scene.NumPts(); ++h)
            EXPECT_NEAR(scene.GetPPoint(h)->Vector().Length(), 1.5, 1e-5)
                << axis.ToString() << " point " << h;
        ExpectClosed(scene);
    }
}

TEST(vxPrimitivesTest, SphereLimits)
{
    vxScene scene;
    // A single ring is refused with 0 and must add nothing, because the next call counts its
    // points in the same scene.
    EXPECT_EQ(scene.AddPolySphere(vxVector(0, 0, 0), 1.0, 8, 1, 1), 0);
    EXPECT_EQ(scene.NumPts(), 0);
    // Without segments only the poles remain.
    EXPECT_EQ(scene.AddPolySphere(vxVector(0, 0, 0), 1.0, 0, 4, 1), 1);
    EXPECT_EQ(scene.NumPts(), 2);
    EXPECT_EQ(scene.NumTris(), 0);
    // Two rings: caps only, joined at the equator.
    vxScene caps;
    EXPECT_EQ(caps.AddPolySphere(vxVector(0, 0, 0), 1.0, 5, 2, 1), 1);
    EXPECT_EQ(caps.NumPts(), 7);
    EXPECT_EQ(caps.NumTris(), 10);
    ExpectClosed(caps);
}

TEST(vxPrimitivesTest, DiscOfSixteenSegments)
{
    vxScene scene;
    vxVector const c(0, 1, 0);
    EXPECT_EQ(scene.AddPolyDisc(c, 3.0, 1.0, vxVector(0, 1, 0), 0.0, 16, 2), 1);
    EXPECT_EQ(scene.NumPts(), 32);
    EXPECT_EQ(scene.NumTris(), 32);
    ExpectPlainTriangles(scene, 2);
    for (int h = 1; h <= 32; ++h)
    {
        vxVector const d = scene.GetPPoint(h)->Vector() - c;
        EXPECT_NEAR(d.y, 0.0, 1e-6);
        // Each segment adds its outer point before its inner one, so odd handles lie at radius 3
        // and even ones at 1.
        EXPECT_NEAR(d.Length(), h % 2 == 1 ? 3.0 : 1.0, 1e-6) << h;
    }
    // Angle 0 lies along W, which is +z for the axis +y.
    EXPECT_VEC_NEAR(scene.GetPPoint(1)->Vector(), vxVector(0, 1, 3), 1e-6);

    vxScene none;
    // Zero segments still counts as success, although no point is added.
    EXPECT_EQ(none.AddPolyDisc(c, 3.0, 0.0, vxVector(0, 1, 0), 0.0, 0, 2), 1);
    EXPECT_EQ(none.NumPts(), 0);
}

TEST(vxPrimitivesTest, PlaneHasFourCornersAndTwoTriangles)
{
    vxScene scene;
    vxVector const p(1, 0, 1), u(2, 0, 0), v(0, 0, 3);
    EXPECT_EQ(scene.AddPolyPlane(p, u, v, 9), 1);
    ASSERT_EQ(scene.NumPts(), 4);
    EXPECT_EQ(scene.NumTris(), 2);
    vxVector const expected[4] = {p, p + u, p + v, p + u + v};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(scene.GetPPoint(uint32_t(i + 1))->Vector(), expected[i]);
    vxTri const& second = *scene.GetPTri(2);
    // The order 3, 2, 4 sets the facing: the edges from corner 3 are u - v and u, whose cross
    // product is u x v.
    EXPECT_EQ(second.pts[0], 3u);
    EXPECT_EQ(second.pts[1], 2u);
    EXPECT_EQ(second.pts[2], 4u);
    ExpectPlainTriangles(scene, 9);
    // Both halves face the same way.
    EXPECT_VEC_NEAR(scene.CalcTriNormal(scene.GetPTri(1), false), scene.CalcTriNormal(&second, false), 1e-12);
}

TEST(vxPrimitivesTest, ShapesGoToTheOpenGroup)
{
    vxScene top;
    top.BeginGroup();
    top.BeginGroup();
    top.AddPolyPlane(vxVector(0, 0, 0), vxVector(1, 0, 0), vxVector(0, 1, 0), 1);
    top.AddPolySphere(vxVector(0, 0, 0), 1.0, 4, 3, 1);
    vxScene const& group2 = *top.GetPGroup(2)->Scene();
    EXPECT_EQ(top.NumPts(), 0);
    // The plane gives 4 points, and the sphere of 4 segments and 3 rings two circles and two
    // poles: 4 + 8 + 2 = 14.
    EXPECT_EQ(group2.NumPts(), 4 + 4 * 2 + 2);
    EXPECT_EQ(group2.NumTris(), 2 + 4 + 8 + 4);
    // The sphere's handles are counted in the group, after the plane's.
    EXPECT_EQ(group2.GetPTri(3)->pts[0], 5u);
}
