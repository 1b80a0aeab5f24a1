#include "vxlib/render/vxTracedGroups.h"

#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxGeomGroup.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
// A particle that is never met: only its place in the particles' hierarchy counts here.
class BoxInflator : public vxParticleInflator
{
public:
    vxBoundingBox ParticleBoundingBox(vxParticle&) override
    {
        return vxBoundingBox(vxVector(-1.0, -3.0, -1.0), vxVector(1.0, -1.0, 1.0));
    }
    long InflateMore(vxRenderState&, vxParticle&, long&) override { return 0; }
    bool IntersectRay(int, vxRay const&, vxRenderState&, vxParticle&, vxIntersection&) override
    {
        return false;
    }
};

// A scene of a ball group (plain triangles, moved only or turned too) and a subdividing plane group.
void MakeScene(vxScene& top, vxTransform<double> const& ballToWorld,
               vxParticleInflator* planeParticle = nullptr)
{
    top.Init();
    int const ball = top.BeginGroup();
    vxScene& b = *top.GetPGroup(ball)->Scene();
    b.SetAllowsTriSubdivision(false);
    b.SetCastsShadows(false);
    b.SetTransform(ballToWorld);
    top.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.0, 16, 8, 0);
    top.EndGroup();
    int const plane = top.BeginGroup();
    top.GetPGroup(plane)->Scene()->SetIsVisibleToCamera(false);
    top.AddPolyPlane(vxVector(-5.0, -2.0, -5.0), vxVector(10.0, 0.0, 0.0), vxVector(0.0, 0.0, 10.0), 0);
    if (planeParticle)
        top.AddParticle(vxParticle(vxVector(0.0, -2.0, 0.0), planeParticle, 1));
    top.EndGroup();
    top.PrepForRender();
}

TEST(vxTracedGroups, AskOnlyTheGroupsARayOfTheKindMayMeet)
{
    // The subdividing plane holds a particle too: its triangles are met as pieces, its particles are not.
    BoxInflator inflator;
    vxScene top;
    MakeScene(top, vxTranslate(vxVector(0.0, 0.0, 0.0)), &inflator);
    vxTracedGroups pass;
    pass.Reset(&top);
    ASSERT_NE(nullptr, pass.Groups(top));
    ASSERT_TRUE(pass.Groups(top)[1].ParticlesToMeet());

    struct Case
    {
        int kind;
        std::vector<int> tris;
        bool trisLabel;
        bool particlesToMeet;
        std::vector<int> particles;
    };
    // The ball casts no shadows, the plane is not seen by the camera; kinds from 2 up are the camera's.
    Case const cases[] = {
        {-1, {}, false, false, {}}, {0, {1}, true, true, {2}}, {1, {}, false, true, {2}},
        {2, {1}, true, false, {}},  {3, {1}, true, false, {}}, {7, {1}, true, false, {}},
    };
    for (Case const& c : cases)
    {
        vxGroupQueries const& tris = pass.Queries(c.kind, false);
        EXPECT_EQ(c.tris, tris.groups) << c.kind;
        EXPECT_EQ(c.trisLabel, tris.labels) << c.kind;
        EXPECT_EQ(c.particlesToMeet, tris.particlesToMeet) << c.kind;
        EXPECT_EQ(c.particles, pass.Queries(c.kind, true).groups) << c.kind;
    }
}

TEST(vxTracedGroup, ReadsWhatRaysAskOfAGroup)
{
    BoxInflator inflator;
    vxScene top;
    MakeScene(top, vxTranslate(vxVector(0.5, 1.0, -2.0)), &inflator);
    vxTracedGroup const ball = vxTracedGroup::Of(top, 1);
    vxTracedGroup const plane = vxTracedGroup::Of(top, 2);
    EXPECT_EQ(top.GetPGroup(1)->Scene(), ball.scene);
    EXPECT_FALSE(ball.subdivides);
    EXPECT_TRUE(plane.subdivides);
    EXPECT_EQ(top.GetPGroup(1)->Scene()->GetPTriAccelerator(), ball.tris);
    EXPECT_TRUE(ball.triClient);
    EXPECT_FALSE(ball.ParticlesToMeet());
    // A group without particles turns no ray away by their box.
    EXPECT_FALSE(ball.particleBounds.usable);
    // The plane's triangles span x and z from -5 to 5, its particle -1 to 1: each box from its own
    // hierarchy.
    struct Segment
    {
        vxVector from, to;
        bool clearOfTris;
        bool clearOfParticles;
    };
    Segment const segments[] = {
        {vxVector(0.0, -5.0, 0.0), vxVector(0.0, 5.0, 0.0), false, false},
        {vxVector(3.0, -5.0, 3.0), vxVector(3.0, 5.0, 3.0), false, true},
        {vxVector(8.0, -5.0, 0.0), vxVector(8.0, 5.0, 0.0), true, true},
    };
    for (Segment const& s : segments)
    {
        EXPECT_EQ(s.clearOfTris, vxSegmentClearOfBox(s.from, s.to, plane.triBounds)) << s.from.ToString();
        EXPECT_EQ(s.clearOfParticles, vxSegmentClearOfBox(s.from, s.to, plane.particleBounds))
            << s.from.ToString();
    }
    struct Case
    {
        int kind;
        bool ball;
        bool plane;
    };
    // Reflections, shadows, camera, and their depth-0 forms; no kind below 0.
    Case const cases[] = {
        {-1, false, false}, {0, true, true}, {1, false, true}, {2, true, false}, {3, true, false}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.ball, ball.Sees(c.kind)) << c.kind;
        EXPECT_EQ(c.plane, plane.Sees(c.kind)) << c.kind;
    }
    EXPECT_EQ(nullptr, vxTracedGroup::Of(top, 0).scene);
    EXPECT_EQ(nullptr, vxTracedGroup::Of(top, 3).scene);
}

TEST(vxTracedGroup, TellsSegmentsClearOfTheBoxAsTheGroupsTransformCarriesThem)
{
    struct Case
    {
        char const* what;
        vxTransform<double> toWorld;
        bool moved;
    };
    Case const cases[] = {
        {"moved", vxTranslate(vxVector(0.5, 1.0, -2.0)), true},
        {"not moved at all", vxTransform<double>(), true},
        {"turned and moved", vxTranslate(vxVector(0.5, 1.0, -2.0)) * vxRotateY(0.7), false},
        {"scaled", vxScale(2.0, 2.0, 0.5), false},
    };
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-3.0, 3.0);
    for (Case const& c : cases)
    {
        vxScene top;
        MakeScene(top, c.toWorld);
        vxTracedGroup const ball = vxTracedGroup::Of(top, 1);
        EXPECT_EQ(c.moved, ball.moved) << c.what;
        vxBoundingBox const& box = ball.tris->Bounds();
        int clear = 0;
        for (int i = 0; i < 2000; ++i)
        {
            // Round the ball wherever the transform puts it.
            vxVector const local(unit(random), unit(random), unit(random));
            vxVector const along =
                vxVector(unit(random), unit(random), unit(random)) * (i % 5 == 0 ? 1e6 : 1.0);
            vxVector const from = c.toWorld.Point(local);
            vxVector const to = c.toWorld.Point(local + along);
            bool const expected = vxSegmentClearOfGroupBox(c.toWorld, box, from, to);
            EXPECT_EQ(expected, ball.SegmentClearOf(box, from, to)) << c.what << " segment " << i;
            // The box a ray's search tests a moved group by, made once as the group is read.
            if (ball.moved)
            {
                EXPECT_EQ(expected, vxSegmentClearOfBox(from + ball.shift, to + ball.shift, ball.triBounds))
                    << c.what << " segment " << i;
            }
            clear += expected;
        }
        EXPECT_GT(clear, 200) << c.what;
        EXPECT_LT(clear, 1800) << c.what;
    }
}

TEST(vxTracedGroups, ReadOncePerPassFromTheSceneAsItIsThen)
{
    vxScene top;
    MakeScene(top, vxTranslate(vxVector(0.0, 0.0, 0.0)));
    vxScene other;
    other.Init();

    vxTracedGroups pass;
    EXPECT_EQ(nullptr, pass.Groups(top));
    EXPECT_EQ(nullptr, pass.HullPlanes(top, 1));
    pass.Reset(&top);
    EXPECT_EQ(nullptr, pass.Groups(other));
    EXPECT_EQ(nullptr, pass.HullPlanes(other, 1));
    EXPECT_EQ(nullptr, pass.HullPlanes(top, 0));
    EXPECT_EQ(nullptr, pass.HullPlanes(top, 3));

    // Asked from several threads at once, the pass reads the groups and makes the ball's planes once; a
    // thread that finds another at work goes on without.
    vxTracedGroup const* groupsSeen[8] = {};
    vxHullPlanes const* planesSeen[8] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                groupsSeen[t] = pass.Groups(top);
                planesSeen[t] = pass.HullPlanes(top, 1);
            });
    for (std::thread& t : threads)
        t.join();
    vxTracedGroup const* groups = pass.Groups(top);
    vxHullPlanes const* planes = pass.HullPlanes(top, 1);
    ASSERT_NE(nullptr, groups);
    ASSERT_NE(nullptr, planes);
    for (int t = 0; t < 8; ++t)
    {
        if (groupsSeen[t])
            EXPECT_EQ(groups, groupsSeen[t]);
        if (planesSeen[t])
            EXPECT_EQ(planes, planesSeen[t]);
    }
    EXPECT_EQ(top.GetPGroup(2)->Scene(), groups[1].scene);
    EXPECT_FALSE(groups[0].castsShadows);
    vxVector const a(0.0, 1.1, 0.0);
    vxVector const b(0.0, 3.0, 0.0);
    EXPECT_TRUE(planes->Separates(a, b));
    // A subdividing group's triangles are met as displaced pieces: no planes.
    ASSERT_NE(nullptr, pass.HullPlanes(top, 2));
    EXPECT_EQ(0, pass.HullPlanes(top, 2)->NumPlanes());

    // Between passes the ball moved up and came to cast shadows: the next pass sees it as it is.
    vxScene& ball = *top.GetPGroup(1)->Scene();
    for (int h = 1; h <= ball.NumPts(); ++h)
        ball.GetPPoint(uint32_t(h))->y += 2.0f;
    ball.SetCastsShadows(true);
    pass.Reset(&top);
    vxHullPlanes const* moved = pass.HullPlanes(top, 1);
    ASSERT_NE(nullptr, moved);
    EXPECT_FALSE(moved->Separates(a, b));
    ASSERT_NE(nullptr, pass.Groups(top));
    EXPECT_TRUE(pass.Groups(top)[0].castsShadows);
    pass.Reset(nullptr);
    EXPECT_EQ(nullptr, pass.Groups(top));
    EXPECT_EQ(nullptr, pass.HullPlanes(top, 1));
}
} // namespace
