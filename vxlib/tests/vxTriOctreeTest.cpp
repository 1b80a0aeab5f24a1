/*
 * Checks the class that presents a scene's triangles as numbered items to an accelerator. The
 * first test traces random rays through the hierarchy the scene builds over those items and
 * compares each answer with a plain loop over the triangles. The others ask the provider directly
 * for bounds, centres and hits on tiny scenes with results known by hand. Items count from 0 but
 * triangle handles from 1, so item 0 reports handle 1.
 */
#include "vxlib/render/vxTriOctree.h"

#include "vxlib/core/vxGeometry.h"
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/scene/vxScene.h"

#include "vxlib/tests/vxSceneTestSupport.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr int kColourRay = 0;
constexpr int kOpacityRay = 1;

// Corners lie within 0.6 of a random centre on each axis, which keeps the triangles small against
// the 10-unit scene. C++ leaves the order of the draws inside one argument list open, so a seed
// may give another scene under another compiler; checks should compare results, not recorded
// coordinates.
void AddRandomTriangles(vxScene& scene, int count, uint64_t seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(0.0, 10.0);
    std::uniform_real_distribution<double> corner(-0.6, 0.6);
    for (int i = 0; i < count; ++i)
    {
        vxVector const c(pos(rng), pos(rng), pos(rng));
        uint32_t h[3];
        for (uint32_t& p : h)
            p = scene.AddPoint(c + vxVector(corner(rng), corner(rng), corner(rng)));
        scene.AddTri(vxTri(h[0], h[1], h[2], 0));
    }
}

// A handle of 0 means no triangle, since handles start at 1.
struct Answer
{
    bool hit = false;
    unsigned long handle = 0;
    double t = 0;
};

// Reference answer: the ray is never shortened, so every triangle is tested over its full length
// and the smallest t wins. The strict comparison keeps the lowest handle on a tie, and the finite
// check drops NaN results, which would otherwise stick as the best because no later t compares
// less than NaN.
Answer BruteForce(vxScene const& scene, vxRay const& ray)
{
    Answer best;
    for (int h = 1; h <= scene.NumTris(); ++h)
    {
        vxVector p[3];
        scene.GetPointVecs(*scene.GetPTri(uint32_t(h)), p, false);
        vxIntersection work;
        if (vxIntersectRayTri(ray, p, work) && std::isfinite(work.t) && (!best.hit || work.t < best.t))
            best = {true, static_cast<unsigned long>(h), work.t};
    }
    return best;
}

// Lets the hierarchy name a different triangle than the loop did when both are met at the same t,
// as the order of visits may decide such a tie.
bool HitsAt(vxScene const& scene, vxRay const& ray, unsigned long handle, double t)
{
    vxVector p[3];
    scene.GetPointVecs(*scene.GetPTri(uint32_t(handle)), p, false);
    vxIntersection work;
    return vxIntersectRayTri(ray, p, work) && std::fabs(work.t - t) <= 1e-9;
}

// End points come from a box one unit larger than the scene on each side, so rays can start or
// stop outside it. When i % 4 is 1, only coordinate i % 3 differs between the ends: i = 5 runs
// along axis 2. Ids start at 1.
vxRay RandomRay(std::mt19937_64& rng, int i)
{
    std::uniform_real_distribution<double> pos(-1.0, 11.0);
    vxVector const from(pos(rng), pos(rng), pos(rng));
    vxVector to(pos(rng), pos(rng), pos(rng));
    // Some rays run along an axis, parallel to two families of split planes.
    if (i % 4 == 1)
    {
        vxVector along = from;
        along(i % 3) = to(i % 3);
        to = along;
    }
    return vxRay(from, to, uint32_t(i + 1));
}
} // namespace

TEST(vxTriOctreeTest, HierarchyOverTheSceneAgreesWithTestingEveryTriangle)
{
    vxScene scene;
    AddRandomTriangles(scene, 1000, 17);
    // The accelerator and its client are fetched only after this call, which readies the scene for
    // tracing.
    scene.PrepForRender();
    vxAcceleratorClient const* client = scene.GetPTriAcceleratorClient();
    vxBIH const* bih = scene.GetPTriAccelerator();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(bih, nullptr);
    EXPECT_EQ(client->NumItems(), 1000);

    std::mt19937_64 rng(99);
    int hits = 0;
    int wrong = 0;
    for (int i = 0; i < 10000; ++i)
    {
        vxRay const original = RandomRay(rng, i);
        Answer const expected = BruteForce(scene, original);
        // The search shortens the ray it is given, so it works on a copy and the original stays
        // whole for the re-test and the failure text.
        vxRay ray = original;
        vxIntersection hit;
        hit.kind = kColourRay;
        bool const got = bih->IntersectRay(client, ray, hit, nullptr);
        bool ok = got == expected.hit;
        if (ok && got)
        {
            ++hits;
            // Both t values must agree even though the search cut its ray short along the way, so
            // t has to stay measured on the ray's original length.
            ok = std::fabs(hit.t - expected.t) <= 1e-9 &&
                 (hit.triIndex == expected.handle || HitsAt(scene, original, hit.triIndex, expected.t)) &&
                 hit.scene == &scene && hit.renderTri == nullptr;
            EXPECT_VEC_NEAR(ray.End(), hit.point, 1e-9);
        }
        // Wrong answers are all counted but only the first five are printed, which keeps a broken
        // hierarchy from flooding the log.
        if (!ok && ++wrong <= 5)
            ADD_FAILURE() << "ray " << i << " " << original.ToString() << ": got " << got << " handle "
                          << hit.triIndex << " t " << hit.t << ", expected " << expected.hit << " handle "
                          << expected.handle << " t " << expected.t;
    }
    EXPECT_EQ(wrong, 0);
    // Enough rays hit for the comparison to mean something.
    EXPECT_GT(hits, 1000);
}

TEST(vxTriOctreeTest, ItemsAreTheScenesTrianglesByHandle)
{
    vxScene scene;
    vxAddTestTriangle(scene, vxVector(0, 4, 1), vxVector(0, 0, 0), vxVector(3, 0, 0));
    vxTriOctree const provider(&scene);
    EXPECT_EQ(provider.NumItems(), 1);
    EXPECT_EQ(provider.ItemBoundingBox(0), vxBoundingBox(vxVector(0, 0, 0), vxVector(3, 4, 1)));
    // The centre is the mean of the corners, (0 + 0 + 3) / 3 = 1, not the middle of the box, which
    // would be 1.5.
    EXPECT_DOUBLE_EQ(provider.ItemCentre(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(provider.ItemCentre(0, 1), 4.0 / 3.0);
    EXPECT_EQ(provider.ItemMin(0, 2), 0.0);
    EXPECT_EQ(provider.ItemMax(0, 1), 4.0);

    vxTriOctree const none(nullptr);
    EXPECT_EQ(none.NumItems(), 0);
}

TEST(vxTriOctreeTest, DisplaceableTrianglesGrowByTheirLongestEdge)
{
    vxScene scene;
    vxMaterial flat;
    // A tolerance of zero turns displacement off for this material, while the default material
    // allows it.
    flat.SetDisplacementTolerance(0.0f);
    uint32_t const displaced = scene.AddMaterial(vxMaterial());
    uint32_t const still = scene.AddMaterial(flat);
    uint32_t const a = scene.AddPoint(vxVector(0, 0, 0));
    uint32_t const b = scene.AddPoint(vxVector(3, 0, 0));
    uint32_t const c = scene.AddPoint(vxVector(0, 4, 0));
    scene.AddTri(vxTri(a, b, c, displaced));
    scene.AddTri(vxTri(a, b, c, still));
    scene.AddTri(vxTri(a, b, c, 0));
    vxTriOctree const provider(&scene);

    vxBoundingBox const plain(vxVector(0, 0, 0), vxVector(3, 4, 0));
    // The sides are 3, 4 and 5, so the box grows by 5 in every direction, z included. ItemMin and
    // ItemMax keep the bare corners' range.
    EXPECT_EQ(provider.ItemBoundingBox(0), vxBoundingBox(vxVector(-5, -5, -5), vxVector(8, 9, 5)));
    EXPECT_EQ(provider.ItemMin(0, 0), 0.0);
    EXPECT_EQ(provider.ItemMax(0, 1), 4.0);
    EXPECT_EQ(provider.ItemBoundingBox(1), plain);
    EXPECT_EQ(provider.ItemBoundingBox(2), plain);
    // The provider was made before this switch, so the smaller box shows that bounds are worked
    // out when asked for, not stored.
    scene.SetAllowsTriSubdivision(false);
    EXPECT_EQ(provider.ItemBoundingBox(0), plain);
}

TEST(vxTriOctreeTest, ItemHitEndsTheRayUnlessAnAnyHitOpacityRayMayStop)
{
    vxScene scene;
    vxAddTestTriangle(scene, vxVector(0, 0, 1), vxVector(2, 0, 1), vxVector(0, 2, 1));
    vxTriOctree const provider(&scene);

    struct Case
    {
        int kind;
        bool anyHit;
        bool ends;
    };
    // The ray is left whole only when the kind is odd and anyHit is set; kinds 0 and 2 are cut at
    // the hit even with anyHit.
    for (Case const k : {Case{kColourRay, true, true}, Case{kOpacityRay, true, false},
                         Case{kOpacityRay, false, true}, Case{3, true, false}, Case{2, true, true}})
    {
        vxRay ray(vxVector(0.5, 0.5, 0), vxVector(0.5, 0.5, 4), 1);
        vxIntersection hit;
        hit.kind = k.kind;
        hit.anyHit = k.anyHit;
        ASSERT_TRUE(provider.IntersectItem(0, ray, hit, nullptr)) << k.kind;
        EXPECT_EQ(hit.triIndex, 1u);
        EXPECT_EQ(hit.scene, &scene);
        EXPECT_VEC_NEAR(hit.point, vxVector(0.5, 0.5, 1), 1e-12);
        EXPECT_VEC_NEAR(ray.End(), k.ends ? vxVector(0.5, 0.5, 1) : vxVector(0.5, 0.5, 4), 1e-12) << k.kind;
    }

    vxRay miss(vxVector(5, 5, 0), vxVector(5, 5, 4), 1);
    vxIntersection untouched;
    // A marker value: a miss must leave the record and the ray's end as they came.
    untouched.t = 0.25;
    EXPECT_FALSE(provider.IntersectItem(0, miss, untouched, nullptr));
    EXPECT_EQ(untouched.t, 0.25);
    EXPECT_EQ(untouched.scene, nullptr);
    EXPECT_EQ(miss.End(), vxVector(5, 5, 4));
}

TEST(vxTriOctreeTest, BrokenTrianglesAreNeverHit)
{
    vxScene scene;
    double const nan = std::numeric_limits<double>::quiet_NaN();
    uint32_t const n = scene.AddPoint(vxVector(nan, nan, nan));
    uint32_t const a = scene.AddPoint(vxVector(-5, -5, 2));
    uint32_t const b = scene.AddPoint(vxVector(5, -5, 2));
    uint32_t const c = scene.AddPoint(vxVector(0, 5, 2));
    scene.AddTri(vxTri(n, b, c, 0));
    // Only four points exist, so handle 99 refers to none of them.
    scene.AddTri(vxTri(a, b, 99, 0));
    scene.AddTri(vxTri(a, b, c, 0));
    scene.PrepForRender();

    vxRay ray(vxVector(0, 0, 0), vxVector(0, 0, 4), 1);
    vxIntersection hit;
    ASSERT_TRUE(
        scene.GetPTriAccelerator()->IntersectRay(scene.GetPTriAcceleratorClient(), ray, hit, nullptr));
    // The two broken triangles come first in the scene, and the third must still be found under
    // its own handle.
    EXPECT_EQ(hit.triIndex, 3u);
    EXPECT_VEC_NEAR(hit.point, vxVector(0, 0, 2), 1e-12);

    vxTriOctree const provider(&scene);
    vxRay again(vxVector(0, 0, 0), vxVector(0, 0, 4), 1);
    vxIntersection first;
    EXPECT_FALSE(provider.IntersectItem(0, again, first, nullptr));
    EXPECT_FALSE(provider.IntersectItem(1, again, first, nullptr));
    // Item 5 lies past the last of the three triangles and must count as a miss, not as a bad
    // access.
    EXPECT_FALSE(provider.IntersectItem(5, again, first, nullptr));
}

TEST(vxTriOctreeTest, OwnOctreeIsEmptySoItFindsNothing)
{
    vxScene scene;
    // This triangle lies across the ray at z = 1, so the miss below comes from the empty tree and
    // not from the geometry.
    vxAddTestTriangle(scene, vxVector(-1, -1, 1), vxVector(1, -1, 1), vxVector(0, 1, 1));
    vxTriOctree provider(&scene);
    provider.Build(&provider);
    vxRay ray(vxVector(0, 0, 0), vxVector(0, 0, 2), 1);
    vxIntersection hit;
    EXPECT_FALSE(provider.IntersectRay(&provider, ray, hit, nullptr));
    EXPECT_EQ(ray.End(), vxVector(0, 0, 2));
}
