/*
 * Checks ray hits, bounding boxes, shading and direction sampling for a cloud of spheres and for a
 * recursive flake of spheres, in builds where VX_BUILD_WINDOWS is non-zero. Faster searches are
 * held against a plain one: the flake is also written out sphere by sphere into a cloud, and the
 * built cloud is searched both through a hierarchy and without one. Expected colours are worked
 * out from formulas in the tests themselves. The built cloud is reached through a global accessor,
 * so it has to be built before it is read.
 */
#if VX_BUILD_WINDOWS

#include "vxlib/windows/vxSphereCloudWin.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRenderState.h"

#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
vxSphereCloud UnitSphereAtOrigin()
{
    vxSphereCloud cloud;
    cloud.Allocate(1);
    cloud.Add(vxVector(0, 0, 0), 1.0);
    return cloud;
}

double Uniform(vxMersenneTwister& rand)
{
    // The divisor is the largest 32-bit value, so a draw of that value gives exactly 1: both ends
    // of the range can occur.
    return double(rand.genrand()) / 4294967295.0;
}

vxVector RandomPoint(vxMersenneTwister& rand, vxVector const& low, vxVector const& high)
{
    // Drawing in three statements fixes the order x, y, z. As arguments of one call the draws
    // could be evaluated in any order, and the same seed could then give different points with
    // another compiler.
    double const x = Uniform(rand);
    double const y = Uniform(rand);
    double const z = Uniform(rand);
    return vxVector(low.x + x * (high.x - low.x), low.y + y * (high.y - low.y), low.z + z * (high.z - low.z));
}

void ExpectColourNear(vxFCol const& actual, vxFCol const& expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Every sphere of a flake from the given depth down, in a cloud of its own.
void AddFlakeSpheres(vxSphereCloud& cloud, vxVector const& centre, double radius, int depth)
{
    cloud.Add(centre, radius);
    // Depth 8 still adds its own sphere but no children, so a flake started at depth 8 is a single
    // sphere.
    if (depth >= 8)
        return;
    vxVector const directions[6] = {vxVector(1, 0, 0),  vxVector(-1, 0, 0), vxVector(0, 1, 0),
                                    vxVector(0, -1, 0), vxVector(0, 0, 1),  vxVector(0, 0, -1)};
    // The distance 4r/3 is the sum of the radii r and r/3, so a child touches its parent from
    // outside: radius 3 at the origin gives children of radius 1 centred 4 away. All six
    // directions are used at each level, so one grandchild per child grows back into the first
    // sphere.
    for (vxVector const& direction : directions)
        AddFlakeSpheres(cloud, centre + direction * (4.0 * radius / 3.0), radius / 3.0, depth + 1);
}

vxSphereCloud FlakeAsCloud(double radius, int depth)
{
    long total = 0;
    // Each level has six times the spheres of the one above. From depth 1 that is 1 + 6 + 36 and
    // so on up to 6^7, 335923 in all; from depth 8 it is 1.
    for (long level = depth, size = 1; level <= 8; ++level, size *= 6)
        total += size;
    vxSphereCloud cloud;
    cloud.Allocate(total);
    AddFlakeSpheres(cloud, vxVector(0, 0, 0), radius, depth);
    EXPECT_EQ(cloud.Count(), total);
    return cloud;
}
} // namespace

TEST(vxSphereCloudWinTest, DescribesEachSphereByItsBoxAndExtent)
{
    vxSphereCloud const cloud = UnitSphereAtOrigin();
    EXPECT_EQ(cloud.NumItems(), 1);
    EXPECT_EQ(cloud.ItemBoundingBox(0), vxBoundingBox(vxVector(-1, -1, -1), vxVector(1, 1, 1)));
    // The second argument is the axis, 0 to 2 for x to z.
    EXPECT_EQ(cloud.ItemMin(0, 2), -1.0);
    EXPECT_EQ(cloud.ItemMax(0, 2), 1.0);

    vxSphereCloud other;
    other.Allocate(2);
    // Allocated spheres have radius 1 even before anything is added.
    EXPECT_EQ(other.Radius(1), 1.0);
    EXPECT_EQ(other.Add(vxVector(2, -3, 4), 0.5), 1);
    EXPECT_EQ(other.ItemCentre(0, 1), -3.0);
    EXPECT_EQ(other.ItemBoundingBox(0), vxBoundingBox(vxVector(1.5, -3.5, 3.5), vxVector(2.5, -2.5, 4.5)));
    EXPECT_EQ(other.Add(vxVector(0, 0, 0), 1), 1);
    // Add returns 0 once the allocated places are used up, and the count stays at 2.
    EXPECT_EQ(other.Add(vxVector(0, 0, 0), 1), 0);
    EXPECT_EQ(other.NumItems(), 2);
}

TEST(vxSphereCloudWinTest, ItemHitEndsTheRayOnTheFacingSurfaceOnly)
{
    struct Case
    {
        vxVector origin;
        vxVector direction;
        bool hits;
        vxVector point;
        vxVector normal;
    };
    // The point and normal are compared only for rows that hit; the others leave them at their
    // defaults.
    Case const cases[] = {
        {vxVector(-5, 0, 0), vxVector(10, 0, 0), true, vxVector(-1, 0, 0), vxVector(-1, 0, 0)},
        // Ending exactly on the surface still counts.
        {vxVector(-5, 0, 0), vxVector(4, 0, 0), true, vxVector(-1, 0, 0), vxVector(-1, 0, 0)},
        {vxVector(0, 5, 0), vxVector(0, -10, 0), true, vxVector(0, 1, 0), vxVector(0, 1, 0)},
        // From inside, ending short, moving away, passing by, grazing and of no length.
        {vxVector(0, 0, 0), vxVector(10, 0, 0), false, {}, {}},
        {vxVector(0.5, 0, 0), vxVector(-10, 0, 0), false, {}, {}},
        {vxVector(-5, 0, 0), vxVector(3, 0, 0), false, {}, {}},
        {vxVector(5, 0, 0), vxVector(10, 0, 0), false, {}, {}},
        {vxVector(-5, 2, 0), vxVector(10, 0, 0), false, {}, {}},
        {vxVector(-5, 1, 0), vxVector(10, 0, 0), false, {}, {}},
        {vxVector(-1, 0, 0), vxVector(0, 0, 0), false, {}, {}},
    };
    vxSphereCloud const cloud = UnitSphereAtOrigin();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.origin.ToString() + " along " + c.direction.ToString());
        vxRay ray(c.origin, c.origin + c.direction, 7);
        // Asked for before the copy is taken, so that invLengthSq holds a computed value: a miss
        // must keep it, and a hit must put it back to -1 because the ray's length has changed.
        ray.InvLengthSq();
        vxRay const before = ray;
        vxIntersection hit;
        // A marker value: a hit must report its point and normal without writing t.
        hit.t = 0.25;
        ASSERT_EQ(cloud.IntersectItem(0, ray, hit, nullptr), c.hits);
        if (!c.hits)
        {
            EXPECT_EQ(ray.direction, before.direction);
            EXPECT_EQ(ray.invLengthSq, before.invLengthSq);
            EXPECT_EQ(hit.point, vxVector(0, 0, 0));
            continue;
        }
        EXPECT_EQ(hit.point, c.point);
        EXPECT_EQ(hit.normal, c.normal);
        // A shortened ray must match one built directly from the origin to the hit point, in its
        // derived values as well as its direction. Updating the direction alone would leave those
        // values stale.
        vxRay const expected(c.origin, c.point, 7);
        EXPECT_EQ(ray.origin, c.origin);
        EXPECT_EQ(ray.id, 7u);
        EXPECT_EQ(ray.direction, expected.direction);
        EXPECT_EQ(ray.UnitDirection(), expected.UnitDirection());
        EXPECT_EQ(ray.InvDirection(), expected.InvDirection());
        EXPECT_EQ(ray.ScaledDirection(), expected.ScaledDirection());
        EXPECT_EQ(ray.DominantAxis(), expected.DominantAxis());
        EXPECT_EQ(ray.invLengthSq, -1.0);
        EXPECT_EQ(hit.t, 0.25);
    }

    vxRay ray(vxVector(-5, 0, 0), vxVector(5, 0, 0), 0);
    vxIntersection hit;
    ASSERT_TRUE(cloud.IntersectItem(0, ray, hit, nullptr));
    // The direction spans the whole segment and is not of unit length: it was 10 long, and the
    // surface at x = -1 cuts it to 4.
    EXPECT_EQ(ray.direction, vxVector(4, 0, 0));
}

TEST(vxSphereCloudWinTest, HitAllKeepsTheNearestHitWhateverTheOrder)
{
    vxSphereCloud cloud;
    cloud.Allocate(3);
    // The farther sphere, met at x = 8, is added before the one met at x = 3, so stopping at the
    // first hit found would give the wrong answer.
    cloud.Add(vxVector(10, 0, 0), 2);
    cloud.Add(vxVector(4, 0, 0), 1);
    // Contains the start, so it is never hit.
    cloud.Add(vxVector(0, 0, 0), 0.5);
    vxVector hit;
    vxVector normal;
    ASSERT_TRUE(vxSphereCloudHitAll(cloud, vxVector(0, 0, 0), vxVector(20, 0, 0), hit, normal));
    EXPECT_EQ(hit, vxVector(3, 0, 0));
    EXPECT_EQ(normal, vxVector(-1, 0, 0));

    // On a miss the outputs are still written: the hit becomes the end of the segment and the
    // normal points back along it.
    EXPECT_FALSE(vxSphereCloudHitAll(cloud, vxVector(0, 5, 0), vxVector(0, 5, 2), hit, normal));
    EXPECT_EQ(hit, vxVector(0, 5, 2));
    EXPECT_EQ(normal, vxVector(0, 0, -1));
}

TEST(vxSphereCloudWinTest, FlakeGivesTheNearestHitOfAllItsSpheres)
{
    struct Case
    {
        vxVector start;
        vxVector end;
        int depth;
        bool hits;
    };
    // The flake reaches just under 6 from its centre, so y = 7 misses, while y = 3.5 passes over
    // the main sphere and meets the child centred at y = 4. The ray from the centre leaves the
    // main sphere without hitting it, but meets spheres that grew back inside, such as the one of
    // radius 1/3 at x = 8/3.
    Case cases[] = {
        // Crosses the main sphere before the children on the far side are tried.
        {vxVector(-20, 0, 0), vxVector(20, 0, 0), 1, true},
        {vxVector(20, 0.3, 0.2), vxVector(-20, 0.3, 0.2), 1, true},
        // Starts inside the flake's bounds but outside every sphere.
        {vxVector(2.5, 2.5, 0), vxVector(6, -2, 0), 1, true},
        {vxVector(2.5, 2.5, 0), vxVector(0, 0, 0), 1, true},
        {vxVector(0, 0, 0), vxVector(20, 0, 0), 1, true},
        {vxVector(-20, 3.5, 0), vxVector(20, 3.5, 0), 1, true},
        {vxVector(-20, 7, 0), vxVector(20, 7, 0), 1, false},
        // At the last depth the children are gone.
        {vxVector(-20, 3.5, 0), vxVector(20, 3.5, 0), 8, false},
        {vxVector(-20, 0, 0), vxVector(20, 0, 0), 8, true},
    };
    vxSphereCloud const whole = FlakeAsCloud(3, 1);
    vxSphereCloud const single = FlakeAsCloud(3, 8);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    vxMersenneTwister rand;
    rand.sgenrand(11);
    for (int i = 0; i < 20; ++i)
    {
        vxVector const start = RandomPoint(rand, vxVector(-8, -8, -8), vxVector(8, 8, 8));
        // The false is only a filler: the expected result is compared with this field for the
        // hand-written rows alone.
        all.push_back({start, RandomPoint(rand, vxVector(-4, -4, -4), vxVector(4, 4, 4)), 1, false});
    }
    int hits = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        Case const& c = all[i];
        SCOPED_TRACE("case " + std::to_string(i));
        vxVector expectedHit;
        vxVector expectedNormal;
        bool const expected =
            vxSphereCloudHitAll(c.depth == 8 ? single : whole, c.start, c.end, expectedHit, expectedNormal);
        if (i < std::size(cases))
        {
            EXPECT_EQ(expected, c.hits);
        }
        // Unlike the search over a cloud, the flake must leave its outputs alone on a miss, and
        // these values would show a write.
        vxVector hit(99, 99, 99);
        vxVector normal(99, 99, 99);
        ASSERT_EQ(vxSphereFlakeHit(c.start, c.end, vxVector(0, 0, 0), 3, hit, normal, c.depth), expected);
        if (!expected)
        {
            EXPECT_EQ(hit, vxVector(99, 99, 99));
            continue;
        }
        ++hits;
        EXPECT_VEC_NEAR(hit, expectedHit, 1e-9);
        EXPECT_VEC_NEAR(normal, expectedNormal, 1e-9);
    }
    // Seven hand-written rows hit, so at least 14 of the 20 random segments must hit as well. This
    // keeps the comparison from passing on misses alone.
    EXPECT_GT(hits, 20);
}

TEST(vxSphereCloudWinTest, BuiltCloudGrowsFromItsFirstSphereByTouchingAndIsFoundThroughItsHierarchy)
{
    vxBuildExperimentCloud();
    // The second build must not add to the first: the count below stays at 10000.
    vxBuildExperimentCloud();
    vxSphereCloud const& cloud = vxExperimentCloud();
    ASSERT_EQ(cloud.Count(), 10000);
    EXPECT_EQ(cloud.Centre(0), vxVector(2000, 0, 2000));
    vxBoundingBox bounds = cloud.ItemBoundingBox(0);
    for (long i = 0; i < cloud.Count(); ++i)
    {
        ASSERT_EQ(cloud.Radius(i), 30.0) << i;
        bounds.Union(cloud.ItemBoundingBox(int(i)));
        if (i == 0)
            continue;
        long touched = i - 1;
        // Two spheres of radius 30 touch when their centres are 60 apart. The search runs back
        // through the earlier spheres and ends at -1 if none is touched.
        while (touched >= 0 && std::fabs((cloud.Centre(i) - cloud.Centre(touched)).Length() - 60.0) > 1e-6)
            --touched;
        ASSERT_GE(touched, 0) << "sphere " << i << " touches none before it";
    }

    // The hierarchy must find what testing every sphere finds.
    vxBIH hierarchy;
    hierarchy.Build(&cloud);
    vxMersenneTwister rand;
    rand.sgenrand(5);
    // Starts may lie up to 2000 outside the bounds on each axis while ends lie within them, so the
    // segments head into the cloud.
    vxVector const margin(2000, 2000, 2000);
    int hits = 0;
    for (int i = 0; i < 100; ++i)
    {
        vxVector const start = RandomPoint(rand, bounds.min - margin, bounds.max + margin);
        vxVector const end = RandomPoint(rand, bounds.min, bounds.max);
        vxVector expectedHit;
        vxVector expectedNormal;
        bool const expected = vxSphereCloudHitAll(cloud, start, end, expectedHit, expectedNormal);
        // A hit shortens the ray, so each query needs a new one.
        vxRay ray(start, end, 0);
        vxIntersection hit;
        ASSERT_EQ(hierarchy.IntersectRay(&cloud, ray, hit, nullptr), expected) << i;
        if (!expected)
            continue;
        ++hits;
        EXPECT_VEC_NEAR(hit.point, expectedHit, 1e-6);
        EXPECT_VEC_NEAR(hit.normal, expectedNormal, 1e-9);
    }
    EXPECT_GT(hits, 20);

    vxRenderState state(nullptr);
    // Even a straight chain of 10000 touching spheres would end within 600000 of the first, so
    // nothing is near this point.
    vxVector const far(0, 1e7, 0);
    // A segment of no length gathers no fog and gives exact black, hence the tolerance of 0. A
    // length of 1e5 gives 1 - exp(-1), about 0.632.
    ExpectColourNear(vxExperimentPrimary(state, far, far), vxFCol(0.0f, 0.0f, 0.0f), 0);
    float const fog = float(1.0 - std::exp(-1.0));
    ExpectColourNear(vxExperimentPrimary(state, far, far + vxVector(0, 1e5, 0)), vxFCol(fog), 1e-6f);
}

TEST(vxSphereCloudWinTest, ShadeAveragesFourBouncesThenContinuesByChance)
{
    vxRenderState state(nullptr);
    // Far above anything, so every bounce escapes into the fog.
    vxVector const high(0, 1e8, 0);
    vxVector const up(0, 1, 0);
    // An escaping bounce is about ten fog lengths long, so the fog is about 0.99995 and the result
    // is almost the surface colour itself.
    float const fog = float(1.0 - std::exp(-(1e6 + 0.1) / 1e5));
    vxFCol const escaped = vxFCol(0.4f, 0.8f, 0.08f) * fog;
    ExpectColourNear(vxExperimentShade(state, high, up, 1), escaped, 1e-5f);

    int continued = 0;
    int const calls = 400;
    for (int i = 0; i < calls; ++i)
    {
        vxFCol const colour = vxExperimentShade(state, high, up, 2 + i % 3);
        // Green is the largest channel of the escaped colour, so a zero here can only mean that
        // the path was ended.
        if (colour.g == 0.0f)
        {
            EXPECT_EQ(colour, vxFCol(0.0f, 0.0f, 0.0f));
            continue;
        }
        ++continued;
        // Paths that continue are divided by their chance of continuing, which keeps the average
        // over all calls at the escaped colour: 0.6708204 times escaped / 0.6708204.
        ExpectColourNear(colour, escaped * (1.0f / 0.6708204f), 1e-5f);
    }
    // With 400 calls the standard error of this share is about 0.023, so the tolerance is about
    // three of them.
    EXPECT_NEAR(double(continued) / calls, 0.6708204, 0.07);
}

TEST(vxSphereCloudWinTest, TestSceneColoursByTheNearestObjectThenBlendsTowardsTheSky)
{
    struct Case
    {
        char const* what;
        vxVector start;
        vxVector end;
        bool hits;
        vxVector normal;
        float scale;
    };
    Case const cases[] = {
        // The second flake lies behind on the same line and is tested first.
        {"plain sphere", vxVector(5000, 5000, 20000), vxVector(5000, 5000, -20000), true, vxVector(0, 0, 1),
         100.0f},
        {"second flake", vxVector(5000, 20000, -5000), vxVector(5000, 0, -5000), true, vxVector(0, 1, 0),
         30.0f},
        {"sky", vxVector(0, 20000, 0), vxVector(10000, 30000, -10000), false, {}, 0.0f},
    };
    vxRenderState state(nullptr);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxVector hit;
        vxVector normal;
        vxFCol const colour = vxExperimentTestScene(state, c.start, c.end, hit, normal, 1);
        vxVector const unit = (c.end - c.start).Normalized();
        // With nothing hit, the end of the segment stands in for the hit point, and the fog below
        // is worked out over the full length.
        vxVector expectedHit = c.end;
        vxVector expectedNormal = unit * -1.0;
        vxFCol lit(0.0f);
        if (c.hits)
        {
            expectedNormal = c.normal;
            // The scale also tells the objects apart: 100 is the plain sphere, whose near surface
            // is at z = 7500, and 30 is the flake, whose hit is found by the flake search itself.
            if (c.scale == 100.0f)
                expectedHit = vxVector(5000, 5000, 7500);
            else
                ASSERT_TRUE(vxSphereFlakeHit(c.start, c.end, vxVector(5000, 5000, -5000), 2500, expectedHit,
                                             expectedNormal, 1));
            // Maps a normal component from [-1, 1] to [0, scale]. The plain sphere's normal (0, 0,
            // 1) gives the colour (50, 50, 100).
            auto const part = [&](double n) { return float(std::max(0.0, n * 0.5 + 0.5) * c.scale); };
            lit = vxFCol(part(c.normal.x), part(c.normal.y), part(c.normal.z));
        }
        EXPECT_VEC_NEAR(hit, expectedHit, 1e-6);
        EXPECT_VEC_NEAR(normal, expectedNormal, 1e-9);
        // The sky is the cube of the cosine to a fixed direction. The sky row looks straight along
        // it, so its value is 1, and with a length of about 17320 the fog leaves about 0.823 in
        // each channel.
        double const sun = std::max(0.0, unit.Dot(vxVector(0.57735, 0.57735, -0.57735)));
        float const fog = float(1.0 - std::exp(-(expectedHit - c.start).Length() / 10000.0));
        ExpectColourNear(colour, lit + (vxFCol(float(sun * sun * sun)) - lit) * fog, 1e-3f);
    }
}

TEST(vxSphereCloudWinTest, SamplersStayInTheNormalsHemisphere)
{
    vxRenderState state(nullptr);
    vxVector const normal(0.6, 0, 0.8);
    double sumCosine = 0;
    // The mean of this many uniform cosines has a standard error of about 0.002, well inside the
    // tolerance of 0.01.
    int const draws = 20000;
    for (int i = 0; i < draws; ++i)
    {
        vxVector const d = vxSampleHemisphereUniform(state, normal);
        ASSERT_NEAR(d.Length(), 1.0, 1e-9);
        ASSERT_GE(d.Dot(normal), 0.0);
        sumCosine += d.Dot(normal);
    }
    // Uniform over the hemisphere, not cosine-weighted (which would give 2/3).
    EXPECT_NEAR(sumCosine / draws, 0.5, 0.01);

    vxVector const up(0, 0, 1);
    // This direction points away from the surface, so its mirror image about up is (-1, 0, 1),
    // normalised.
    vxVector const incoming = vxVector(1, 0, 1).Normalized();
    vxMersenneTwister rand;
    rand.sgenrand(3);
    for (int i = 0; i < 200; ++i)
    {
        // The z range starts at 0.05, which keeps the incoming direction above the surface.
        vxVector const tilted = RandomPoint(rand, vxVector(-1, -1, 0.05), vxVector(1, 1, 1)).Normalized();
        EXPECT_GE(vxSampleGlossy(state, up, tilted, 0.5, 2, 3).Dot(up), 0.0);
        // A huge first exponent gives the mirror direction.
        EXPECT_VEC_NEAR(vxSampleGlossy(state, up, incoming, 0.5, 1e9, 0), vxVector(-1, 0, 1).Normalized(),
                        1e-6);
        // Without the mirror's pull and without spread, only the part along the normal is left.
        vxVector const straight = vxSampleGlossy(state, up, incoming, 0.0, -1, 0);
        EXPECT_EQ(straight.x, 0.0);
        EXPECT_EQ(straight.y, 0.0);
        EXPECT_GE(straight.z, 0.0);
    }

    // No frame fits a zero normal: the samplers give up rather than draw for ever.
    EXPECT_EQ(vxSampleHemisphereUniform(state, vxVector(0, 0, 0)), vxVector(0, 0, 0));
    EXPECT_EQ(vxSampleGlossy(state, vxVector(0, 0, 0), incoming, 1, 1, 1), vxVector(0, 0, 0));
}

#endif
