/*
 * Checks how a scene's particles serve as items of a ray accelerator. A small inflator turns each
 * particle into a ball that can be intersected exactly, which gives known boxes and hit points.
 * The first test traces random rays through the scene's accelerator and compares each result with
 * a plain loop over all balls. The second calls the item provider directly and checks its boxes,
 * its refusals and what a hit does to the ray.
 */
#include "vxlib/render/vxParticleOctree.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// Each particle becomes a ball whose radius is its tag in hundredths.
class vxBallInflator : public vxParticleInflator
{
public:
    // A tag of 5 gives radius 0.05, and 100 gives radius 1.
    static double Radius(vxParticle const& p) { return double(p.tag) / 100.0; }

    vxBoundingBox ParticleBoundingBox(vxParticle& p) override
    {
        vxVector const r(Radius(p), Radius(p), Radius(p));
        return vxBoundingBox(vxVector(p.position) - r, vxVector(p.position) + r);
    }
    long InflateMore(vxRenderState&, vxParticle&, long&) override { return 0; }
    // On a miss the hit record stays untouched. When broken is set, a true hit is reported with a
    // NaN point, so the caller has to refuse it.
    bool IntersectRay(int, vxRay const& ray, vxRenderState&, vxParticle& p, vxIntersection& hit) override
    {
        double t = 0;
        if (!Hit(ray, p, t))
            return false;
        hit.t = t;
        hit.point = broken ? vxVector(std::numeric_limits<double>::quiet_NaN(), 0, 0)
                           : ray.origin + ray.direction * t;
        hit.normal = (hit.point - vxVector(p.position)) * (1.0 / Radius(p));
        return true;
    }

    // The nearer crossing of the ball's surface within the segment.
    static bool Hit(vxRay const& ray, vxParticle const& p, double& t)
    {
        // Solves |o + t d| = radius as a quadratic in t, where t runs from 0 at the origin to 1 at
        // the segment's end. For a ball of radius 1 at z = 5 and a ray from 0 to z = 10: a = 100,
        // b = -100, c = 24, root = 20, so t = 80 / 200 = 0.4 and the hit is at z = 4.
        vxVector const o = ray.origin - vxVector(p.position);
        double const a = ray.direction.LengthSq();
        double const b = 2 * o.Dot(ray.direction);
        double const c = o.LengthSq() - Radius(p) * Radius(p);
        double const disc = b * b - 4 * a * c;
        // A ray of zero length has a = 0 and would divide by zero below.
        if (disc < 0 || a == 0)
            return false;
        double const root = std::sqrt(disc);
        // The smaller root comes first as a is positive. The larger one counts when the ray starts
        // inside the ball; the small lower bound leaves out a surface at the origin itself.
        for (double const candidate : {(-b - root) / (2 * a), (-b + root) / (2 * a)})
            if (candidate > 1e-12 && candidate <= 1)
            {
                t = candidate;
                return true;
            }
        return false;
    }

    bool broken = false;
};
} // namespace

TEST(vxParticleOctreeTest, HierarchyOverParticlesAgreesWithTestingEveryBall)
{
    // Declared before the scene, so it outlives the particles that point to it.
    vxBallInflator balls;
    vxScene scene;
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    std::uniform_int_distribution<int> radius(5, 40);
    for (int i = 0; i < 1000; ++i)
        scene.AddParticle(vxParticle(vxVector(pos(rng), pos(rng), pos(rng)), &balls, radius(rng)));
    scene.PrepForRender();
    EXPECT_EQ(scene.GetPParticleAcceleratorClient()->NumItems(), 1000);
    EXPECT_LE(scene.BoundingBoxR().min.x, 0.4);
    EXPECT_GE(scene.BoundingBoxR().max.z, 9.6);

    vxRenderState state(nullptr);
    // Rays start and end up to 1 outside the cube of centres, so some enter the scene from outside
    // and some miss it.
    std::uniform_real_distribution<double> end(-1.0, 11.0);
    int hits = 0;
    for (int i = 0; i < 3000; ++i)
    {
        vxRay const original(vxVector(end(rng), end(rng), end(rng)), vxVector(end(rng), end(rng), end(rng)),
                             uint32_t(i + 1));
        // A value past the segment's end: it stays 2 when no ball is hit, so bestT <= 1 tells a
        // hit.
        double bestT = 2;
        // Particle handles run from 1 to NumParticles() inclusive, while the provider's items
        // below count from 0.
        for (int h = 1; h <= scene.NumParticles(); ++h)
        {
            double t = 0;
            if (vxBallInflator::Hit(original, *scene.GetPParticle(uint32_t(h)), t) && t < bestT)
                bestT = t;
        }
        // A copy is traced because a hit can shorten the ray; the original serves the failure
        // message.
        vxRay ray = original;
        vxIntersection hit;
        bool const got = scene.GetPParticleAccelerator()->IntersectRay(scene.GetPParticleAcceleratorClient(),
                                                                       ray, hit, &state);
        ASSERT_EQ(got, bestT <= 1) << "ray " << i << " " << original.ToString();
        if (got)
        {
            ++hits;
            EXPECT_NEAR(hit.t, bestT, 1e-9) << "ray " << i;
        }
    }
    // Keeps the comparison meaningful: rays that all missed would agree as well.
    EXPECT_GT(hits, 300);
}

TEST(vxParticleOctreeTest, ItemsNeedAnInflatorAndARenderState)
{
    vxBallInflator balls;
    vxScene scene;
    scene.AddParticle(vxParticle(vxVector(0, 0, 5), &balls, 100));
    scene.AddParticle(vxParticle(vxVector(3, 0, 0), nullptr, 100));
    vxParticleOctree const provider(&scene);
    ASSERT_EQ(provider.NumItems(), 2);
    EXPECT_EQ(provider.ItemBoundingBox(0), vxBoundingBox(vxVector(-1, -1, 4), vxVector(1, 1, 6)));
    // The second argument is the axis: 2 is z, where the ball of radius 1 at z = 5 spans 4 to 6.
    EXPECT_EQ(provider.ItemCentre(0, 2), 5.0);
    EXPECT_EQ(provider.ItemMin(0, 2), 4.0);
    EXPECT_EQ(provider.ItemMax(0, 0), 1.0);
    // Without an inflator the particle is only its position.
    EXPECT_EQ(provider.ItemBoundingBox(1), vxBoundingBox(vxVector(3, 0, 0)));

    vxRenderState state(nullptr);
    vxRay ray(vxVector(0, 0, 0), vxVector(0, 0, 10), 1);
    vxIntersection hit;
    // Both refusals come before the successful hit, since that hit shortens this ray to end at its
    // hit point.
    EXPECT_FALSE(provider.IntersectItem(0, ray, hit, nullptr));
    EXPECT_FALSE(provider.IntersectItem(1, ray, hit, &state));
    ASSERT_TRUE(provider.IntersectItem(0, ray, hit, &state));
    EXPECT_VEC_NEAR(hit.point, vxVector(0, 0, 4), 1e-12);
    EXPECT_VEC_NEAR(ray.End(), vxVector(0, 0, 4), 1e-12);

    vxRay shadow(vxVector(0, 0, 0), vxVector(0, 0, 10), 2);
    vxIntersection any;
    // With kind set to 1 the hit is still reported, but the ray keeps its full length.
    any.kind = 1;
    ASSERT_TRUE(provider.IntersectItem(0, shadow, any, &state));
    EXPECT_EQ(shadow.End(), vxVector(0, 0, 10));

    // The inflator now reports a NaN point. The provider must turn this into a miss and leave the
    // ray's end alone.
    balls.broken = true;
    vxRay third(vxVector(0, 0, 0), vxVector(0, 0, 10), 3);
    vxIntersection refused;
    EXPECT_FALSE(provider.IntersectItem(0, third, refused, &state));
    EXPECT_EQ(third.End(), vxVector(0, 0, 10));
}
