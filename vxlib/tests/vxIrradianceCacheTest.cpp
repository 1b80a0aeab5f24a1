#include "vxlib/scene/vxIrradianceCache.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace
{

vxVector const kOrigin(-1e8, -1e8, -1e8);
vxVector const kSize(2e8, 2e8, 2e8);
vxVector const kUp(0.0, 1.0, 0.0);
vxFCol const kBlack(0.0f, 0.0f, 0.0f);

// The owner's footprint is footprintPerDistance everywhere: orthographic, scale 1.
class vxIrradianceCacheTest : public ::testing::Test
{
protected:
    vxIrradianceCacheTest()
    {
        owner.projection = vxProjectionOrthographic;
        owner.footprintScale = 1.0;
        owner.footprintPerDistance = 1.0;
        cache.Init(&owner, kOrigin, kSize, false, 0.0f);
    }

    // A sample of radius t and weight w at P, facing along dir, with surface normal kUp.
    void Add(vxIrradianceCache& into, vxVector const& P, double t, double w, vxFCol const& colour,
             vxVector const& dir = kUp)
    {
        owner.footprintPerDistance = t * std::sqrt(w / 100.0);
        float const normal[3] = {0.0f, 1.0f, 0.0f};
        float const c[3] = {colour.r, colour.g, colour.b};
        into.AddSample(P, P + dir * (t * 1e-3), normal, c, t, 0.0);
    }
    void Add(vxVector const& P, double t, double w, vxFCol const& colour, vxVector const& dir = kUp)
    {
        Add(cache, P, t, w, colour, dir);
    }

    vxFCol Look(vxVector const& P, float& weight, vxVector const* normal = nullptr, bool useNormal = false)
    {
        return cache.Lookup(P, P, normal, useNormal, weight);
    }

    vxRenderState owner{nullptr};
    vxIrradianceCache cache;
};

void ExpectColour(vxFCol const& got, vxFCol const& want, float tolerance = 1e-5f)
{
    EXPECT_NEAR(got.r, want.r, tolerance);
    EXPECT_NEAR(got.g, want.g, tolerance);
    EXPECT_NEAR(got.b, want.b, tolerance);
}

TEST_F(vxIrradianceCacheTest, EmptyCacheIsBlackWithWeightZero)
{
    float weight = -1.0f;
    ExpectColour(Look(vxVector(1, 2, 3), weight), kBlack, 0.0f);
    EXPECT_EQ(weight, 0.0f);
}

TEST_F(vxIrradianceCacheTest, LoneSampleIsDroppedAsTheBrightest)
{
    Add(vxVector(10, 10, 10), 5.0, 4.0, vxFCol(1.0f, 0.5f, 0.25f));
    float weight = -1.0f;
    ExpectColour(Look(vxVector(11, 10, 10), weight), kBlack, 0.0f);
    EXPECT_EQ(weight, 0.0f);
}

// A black sample is never the brightest, so its influence shows in the weight: (1 - d / t) * w inside
// the radius, nothing at or beyond it.
TEST_F(vxIrradianceCacheTest, InfluenceFallsLinearlyToTheRadius)
{
    vxVector const P(100, -50, 30);
    Add(P, 5.0, 4.0, kBlack);
    struct Case
    {
        double distance;
        float weight;
    } const cases[] = {{0.0, 4.0f},  {1.0, 3.2f}, {2.5, 2.0f}, {4.0, 0.8f},
                       {4.9, 0.08f}, {5.0, 0.0f}, {5.1, 0.0f}, {40.0, 0.0f}};
    for (Case const& c : cases)
    {
        float weight = -1.0f;
        ExpectColour(Look(P + vxVector(0, 0, c.distance), weight), kBlack, 0.0f);
        EXPECT_NEAR(weight, c.weight, 1e-5f) << "distance " << c.distance;
    }
}

// t = max(detail * s, min(|Q - P| / 2, 40 * s), minRadius) and w = 100 * s^2 / t^2, with s the
// owner's footprint at P.
TEST_F(vxIrradianceCacheTest, RadiusOfInfluenceTakesTheLargestTerm)
{
    struct Case
    {
        char const* what;
        double s;
        bool perspective;
        double detail;
        double minRadius;
        double reach; // |Q - P|
        double t;
    } const cases[] = {
        {"detail", 1.0, false, 3.0, 0.0, 0.0, 3.0},
        {"half the reach", 1.0, false, 1.0, 0.0, 8.0, 4.0},
        {"reach capped at 40 footprints", 0.1, false, 1.0, 0.0, 100.0, 4.0},
        {"minimum radius", 1.0, false, 2.0, 6.0, 4.0, 6.0},
        {"footprint grows with distance", 0.1, true, 7.0, 0.0, 0.0, 14.0},
    };
    vxVector const P(20, 0, 0);
    for (Case const& c : cases)
    {
        vxIrradianceCache local;
        local.Init(&owner, kOrigin, kSize, false, 0.0f);
        owner.projection = c.perspective ? vxProjectionPerspective : vxProjectionOrthographic;
        owner.cameraPosition = vxVector(0, 0, 0);
        // 20 units from the camera, a perspective footprint of 0.1 per unit is 2.
        owner.footprintPerDistance = c.s;
        double const s = c.perspective ? c.s * 20.0 : c.s;
        float const normal[3] = {0.0f, 1.0f, 0.0f};
        float const black[3] = {0.0f, 0.0f, 0.0f};
        local.AddSample(P, P + vxVector(0, c.reach, 0), normal, black, c.minRadius, c.detail);
        float const w = float(100.0 * s * s / (c.t * c.t));

        float weight = -1.0f;
        local.Lookup(P + vxVector(0, 0, 0.5 * c.t), P, nullptr, false, weight);
        EXPECT_NEAR(weight, 0.5f * w, 1e-5f * w) << c.what;
        local.Lookup(P + vxVector(0, 0, 1.01 * c.t), P, nullptr, false, weight);
        EXPECT_EQ(weight, 0.0f) << c.what;
        local.Lookup(P + vxVector(0, 0, 0.99 * c.t), P, nullptr, false, weight);
        EXPECT_GT(weight, 0.0f) << c.what;
    }
}

// The brightest contribution is dropped; what remains is divided by its weight only when that is
// above 1.
TEST_F(vxIrradianceCacheTest, TwoEqualSamplesBlendOrScale)
{
    struct Case
    {
        double w; // looked up half a radius away, so h = w / 2
        vxFCol colour;
        float weight;
    } const cases[] = {
        {4.0, vxFCol(0.8f, 0.4f, 0.2f), 2.0f},
        {1.0, vxFCol(0.4f, 0.2f, 0.1f), 0.5f},
    };
    vxVector const P(-300, 7, 7);
    for (Case const& c : cases)
    {
        vxIrradianceCache local;
        local.Init(&owner, kOrigin, kSize, false, 0.0f);
        Add(local, P, 5.0, c.w, vxFCol(0.8f, 0.4f, 0.2f));
        Add(local, P, 5.0, c.w, vxFCol(0.8f, 0.4f, 0.2f));
        float weight = -1.0f;
        ExpectColour(local.Lookup(P + vxVector(2.5, 0, 0), P, nullptr, false, weight), c.colour);
        EXPECT_NEAR(weight, c.weight, 1e-5f);
    }
}

TEST_F(vxIrradianceCacheTest, NearbyPointsBlendTheCoveringSamples)
{
    Add(vxVector(0.5, 0.5, 0.5), 5.0, 4.0, vxFCol(1, 0, 0));
    Add(vxVector(2.5, 0.5, 0.5), 5.0, 4.0, vxFCol(0, 1, 0));
    Add(vxVector(4.5, 0.5, 0.5), 5.0, 4.0, vxFCol(0, 0, 1));
    Add(vxVector(30.5, 0.5, 0.5), 5.0, 4.0, vxFCol(1, 1, 1));
    // At x = 1.5: h = 3.2, 3.2 and 1.6; green is the brightest and goes; the white one is out of reach.
    float weight = -1.0f;
    ExpectColour(Look(vxVector(1.5, 0.5, 0.5), weight), vxFCol(2.0f / 3.0f, 0.0f, 1.0f / 3.0f));
    EXPECT_NEAR(weight, 4.8f, 1e-5f);
    // At green's centre red and blue have h = 2.4, green 4: green goes again, red and blue share evenly.
    ExpectColour(Look(vxVector(2.5, 0.5, 0.5), weight), vxFCol(0.5f, 0.0f, 0.5f));
    EXPECT_NEAR(weight, 4.8f, 1e-5f);
}

TEST_F(vxIrradianceCacheTest, SamplesFacingAwayNeverContribute)
{
    vxVector const P(5, 5, 5);
    Add(P, 5.0, 4.0, kBlack, vxVector(0, -1, 0));
    Add(P, 5.0, 4.0, kBlack, vxVector(1, 0, 0));
    Add(P, 5.0, 4.0, kBlack, vxVector(0, 1, 0));
    float weight = -1.0f;
    Look(P, weight);
    EXPECT_NEAR(weight, 12.0f, 1e-5f);
    for (bool useNormal : {false, true})
    {
        Look(P, weight, &kUp, useNormal);
        EXPECT_NEAR(weight, 4.0f, 1e-5f) << "useNormal " << useNormal;
    }
}

// With useNormal, h is scaled by max(0, n . sample normal) * (n . direction).
TEST_F(vxIrradianceCacheTest, UseNormalWeighsByAgreement)
{
    vxVector const P(5, 5, 5);
    float const black[3] = {0.0f, 0.0f, 0.0f};
    float const tilted[3] = {0.0f, 0.6f, 0.8f};
    float const under[3] = {0.0f, -1.0f, 0.0f};
    owner.footprintPerDistance = 1.0;
    // t = 5 from the detail, w = 4; directions (0, 0.8, 0.6) and straight up.
    cache.AddSample(P, P + vxVector(0, 0.8, 0.6), tilted, black, 0.0, 5.0);
    cache.AddSample(P, P + vxVector(0, 1, 0), under, black, 0.0, 5.0);
    float weight = -1.0f;
    Look(P, weight, &kUp, false);
    EXPECT_NEAR(weight, 8.0f, 1e-5f);
    Look(P, weight, &kUp, true);
    EXPECT_NEAR(weight, 4.0f * 0.6f * 0.8f, 1e-5f);
}

// A sample is stored once per node its box overlaps, but a lookup meets each node of its path once.
TEST_F(vxIrradianceCacheTest, SampleOnNodeCornersCountsEveryCopyAndIsSeenOnce)
{
    Add(vxVector(0, 0, 0), 5.0, 4.0, kBlack);
    EXPECT_EQ(cache.SampleCount(), 8);
    for (vxVector const& p : {vxVector(1, 1, 1), vxVector(-1, 1, -1), vxVector(-1, -1, -1)})
    {
        float weight = -1.0f;
        Look(p, weight);
        EXPECT_NEAR(weight, 4.0f * (1.0f - float(std::sqrt(3.0)) / 5.0f), 1e-5f);
    }
}

// A radius of 2.2e7 is stored at depth 3, in nodes of edge 5e7. Half a radius inside the root's lower
// corner, it and samples up to 0.75 radii further along any axis land in that corner's node alone.
double const kNodeRadius = 2.2e7;
vxVector const kNodeCentre = kOrigin + vxVector(0.5, 0.5, 0.5) * kNodeRadius;

TEST_F(vxIrradianceCacheTest, CloseSamplesMergeIntoOne)
{
    vxIrradianceCache merging;
    merging.Init(&owner, kOrigin, kSize, true, 0.33f);
    double const t = kNodeRadius;
    Add(merging, kNodeCentre, t, 4.0, vxFCol(1, 0, 0));
    EXPECT_EQ(merging.SampleCount(), 1);
    EXPECT_EQ(merging.SampleDepthAt(kNodeCentre), 3);
    // 0.3 t away: within a third of the radius, so it merges to halfway with the summed weight.
    Add(merging, kNodeCentre + vxVector(0.3 * t, 0, 0), t, 4.0, vxFCol(0, 0, 1));
    EXPECT_EQ(merging.SampleCount(), 1);
    // 0.6 t from the merged one: a sample of its own, white and so the brightest wherever it reaches.
    Add(merging, kNodeCentre + vxVector(0.75 * t, 0, 0), t, 4.0, vxFCol(1, 1, 1));
    EXPECT_EQ(merging.SampleCount(), 2);

    float weight = -1.0f;
    // Half a radius from the merged sample; the white one is nearer 0.8 radii away, but still the brightest.
    vxVector const probe = kNodeCentre + vxVector(0.15 * t, 0.5 * t, 0);
    ExpectColour(merging.Lookup(probe, probe, nullptr, false, weight), vxFCol(0.5f, 0.0f, 0.5f));
    EXPECT_NEAR(weight, 8.0f * 0.5f, 1e-4f);
}

TEST_F(vxIrradianceCacheTest, MergingNeedsTheOptionAndANonNegativeFactor)
{
    struct Case
    {
        bool merge;
        float factor;
        int32_t count;
    } const cases[] = {{true, 0.33f, 1}, {true, 0.0f, 1}, {false, 0.33f, 2}, {true, -0.33f, 2}};
    for (Case const& c : cases)
    {
        vxIrradianceCache local;
        local.Init(&owner, kOrigin, kSize, c.merge, c.factor);
        Add(local, kNodeCentre, kNodeRadius, 4.0, kBlack);
        Add(local, kNodeCentre, kNodeRadius, 4.0, kBlack);
        EXPECT_EQ(local.SampleCount(), c.count) << c.merge << " " << c.factor;
        float weight = -1.0f;
        local.Lookup(kNodeCentre, kNodeCentre, nullptr, false, weight);
        EXPECT_NEAR(weight, 8.0f, 1e-5f);
    }
}

// The storage depth is ceil(log2(|root size| / t)) - 1, at least 1; |root size| is 2e8 * sqrt(3).
TEST_F(vxIrradianceCacheTest, SmallSamplesAreStoredDeepAndLargeOnesNearTheRoot)
{
    struct Case
    {
        double t;
        int depth;
    } const cases[] = {{1e-3, 38}, {1.0, 28}, {5.0, 26}, {2e7, 4}, {1e8, 1}, {1e9, 1}};
    vxVector const P(12.5, -3.25, 7.0);
    for (Case const& c : cases)
    {
        vxIrradianceCache local;
        local.Init(&owner, kOrigin, kSize, false, 0.0f);
        Add(local, P, c.t, 4.0, kBlack);
        EXPECT_EQ(local.SampleDepthAt(P), c.depth) << "t " << c.t;
        float weight = -1.0f;
        local.Lookup(P + vxVector(0.5 * c.t, 0, 0), P, nullptr, false, weight);
        EXPECT_NEAR(weight, 2.0f, 1e-5f) << "t " << c.t;
    }
}

TEST_F(vxIrradianceCacheTest, SamplesThatCouldNeverBeFoundAreDropped)
{
    float const normal[3] = {0.0f, 1.0f, 0.0f};
    float const white[3] = {1.0f, 1.0f, 1.0f};
    double const nan = std::numeric_limits<double>::quiet_NaN();
    owner.footprintPerDistance = 0.0;
    cache.AddSample(vxVector(1, 1, 1), vxVector(1, 1, 1), normal, white, 0.0, 1.0);
    owner.footprintPerDistance = 1.0;
    cache.AddSample(vxVector(nan, 1, 1), vxVector(1, 1, 1), normal, white, 0.0, 1.0);
    cache.AddSample(vxVector(1, 1, 1), vxVector(1, 1, 1), normal, white, 1e-30, 1e-30);
    cache.AddSample(vxVector(1, 1, 1), vxVector(1, 1, 1), normal, white,
                    std::numeric_limits<double>::infinity(), 1.0);
    EXPECT_EQ(cache.SampleCount(), 0);
    EXPECT_EQ(cache.SampleDepthAt(vxVector(1, 1, 1)), 0);
}

// Far below every useful size the depth stops growing; such a sample is still found.
TEST_F(vxIrradianceCacheTest, TinySamplesStopAtTheDeepestLevel)
{
    vxVector const P(0.25, 0.25, 0.25);
    Add(P, 1e-15, 4.0, kBlack);
    EXPECT_EQ(cache.SampleDepthAt(P), 64);
    float weight = -1.0f;
    Look(P, weight);
    EXPECT_NEAR(weight, 4.0f, 1e-4f);
}

// Lookups re-pack a node's list; samples added afterwards, and merges into the packed ones, show.
TEST_F(vxIrradianceCacheTest, LookupsSeeSamplesAndMergesAfterRepacking)
{
    vxIrradianceCache merging;
    merging.Init(&owner, kOrigin, kSize, true, 0.33f);
    float weight = -1.0f;
    Add(merging, kNodeCentre, kNodeRadius, 4.0, kBlack);
    merging.Lookup(kNodeCentre, kNodeCentre, nullptr, false, weight);
    EXPECT_NEAR(weight, 4.0f, 1e-5f);
    Add(merging, kNodeCentre + vxVector(0, 0.5 * kNodeRadius, 0), kNodeRadius, 2.0, kBlack);
    merging.Lookup(kNodeCentre, kNodeCentre, nullptr, false, weight);
    EXPECT_NEAR(weight, 4.0f + 2.0f * 0.5f, 1e-5f);
    // Merges into the first (packed) sample.
    Add(merging, kNodeCentre, kNodeRadius, 4.0, kBlack);
    EXPECT_EQ(merging.SampleCount(), 2);
    merging.Lookup(kNodeCentre, kNodeCentre, nullptr, false, weight);
    EXPECT_NEAR(weight, 8.0f + 1.0f, 1e-5f);
}

TEST_F(vxIrradianceCacheTest, InitStartsEmpty)
{
    Add(vxVector(1, 1, 1), 5.0, 4.0, kBlack);
    ASSERT_GT(cache.SampleCount(), 0);
    cache.Init(&owner, kOrigin, kSize, false, 0.0f);
    EXPECT_EQ(cache.SampleCount(), 0);
    float weight = -1.0f;
    Look(vxVector(1, 1, 1), weight);
    EXPECT_EQ(weight, 0.0f);
}

TEST_F(vxIrradianceCacheTest, LightCacheMergesWithinAThirdAndIgnoresNormalAgreement)
{
    vxLightIrradianceCache light;
    float weight = -1.0f;
    float const normal[3] = {0.0f, 1.0f, 0.0f};
    float const black[3] = {0.0f, 0.0f, 0.0f};
    light.AddSample(kNodeCentre, kNodeCentre + kUp, normal, black, kNodeRadius, 0.0);
    EXPECT_EQ(light.Cache(), nullptr);
    ExpectColour(light.Lookup(kNodeCentre, kNodeCentre, nullptr, weight), kBlack, 0.0f);
    EXPECT_EQ(weight, 0.0f);

    light.Init(&owner, kOrigin, kSize);
    ASSERT_NE(light.Cache(), nullptr);
    Add(*light.Cache(), kNodeCentre, kNodeRadius, 4.0, kBlack);
    Add(*light.Cache(), kNodeCentre + vxVector(0.32 * kNodeRadius, 0, 0), kNodeRadius, 4.0, kBlack);
    EXPECT_EQ(light.Cache()->SampleCount(), 1);
    // 0.34 radii from the merged sample, now at 0.16.
    Add(*light.Cache(), kNodeCentre + vxVector(0.5 * kNodeRadius, 0, 0), kNodeRadius, 4.0, kBlack);
    EXPECT_EQ(light.Cache()->SampleCount(), 2);

    // The sample normals are (0, 1, 0); a tilted lookup normal still facing the samples changes nothing.
    vxVector const tilted = vxVector(0, 1, 1).Normalized();
    float plain = -1.0f;
    light.Lookup(kNodeCentre, kNodeCentre, nullptr, plain);
    light.Lookup(kNodeCentre, kNodeCentre, &tilted, weight);
    EXPECT_GT(plain, 0.0f);
    EXPECT_EQ(weight, plain);

    light.Init(&owner, kOrigin, kSize);
    EXPECT_EQ(light.Cache()->SampleCount(), 0);
}

// Eight threads insert into and look up one merging cache at once; run under ThreadSanitizer this
// also checks that publication is race-free. Every sample is the same grey, so any blend is that grey
// scaled by min(1, weight), whatever a lookup happened to see.
TEST_F(vxIrradianceCacheTest, EightThreadsInsertAndLookUpTogether)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 1500;
    constexpr float kGrey = 0.5f;
    vxIrradianceCache shared;
    shared.Init(&owner, kOrigin, kSize, true, 0.33f);
    owner.footprintPerDistance = 0.5;

    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                std::mt19937 gen(uint32_t(1000 + i));
                std::uniform_real_distribution<double> coord(-20.0, 20.0);
                std::uniform_real_distribution<double> radius(1.0, 6.0);
                float const normal[3] = {0.0f, 1.0f, 0.0f};
                float const grey[3] = {kGrey, kGrey, kGrey};
                for (int k = 0; k < kPerThread; ++k)
                {
                    vxVector const P(coord(gen), coord(gen), coord(gen));
                    shared.AddSample(P, P + kUp, normal, grey, radius(gen), 1.0);
                    vxVector const at(coord(gen), coord(gen), coord(gen));
                    float weight = -1.0f;
                    vxFCol const c = shared.Lookup(at, at, k % 2 ? &kUp : nullptr, k % 4 == 3, weight);
                    float const want = kGrey * std::min(1.0f, weight);
                    if (!(weight >= 0.0f) || !std::isfinite(weight) || std::fabs(c.r - want) > 1e-4f ||
                        c.g != c.r || c.b != c.r)
                        ++faults[std::size_t(i)];
                }
            });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(faults[std::size_t(i)], 0) << "thread " << i;
    EXPECT_GT(shared.SampleCount(), 0);
}

// Without merging the stored samples do not depend on who inserted first; only the order of the sums
// does, which moves results by rounding alone.
TEST_F(vxIrradianceCacheTest, ConcurrentInsertionWithoutMergingMatchesOneThread)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 400;
    owner.footprintPerDistance = 0.5;
    struct Input
    {
        vxVector P;
        double radius;
        vxFCol colour;
    };
    std::vector<Input> inputs;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> coord(-20.0, 20.0);
    std::uniform_real_distribution<double> radius(1.0, 6.0);
    std::uniform_real_distribution<float> channel(0.0f, 1.0f);
    for (int k = 0; k < kThreads * kPerThread; ++k)
        inputs.push_back({vxVector(coord(gen), coord(gen), coord(gen)), radius(gen),
                          vxFCol(channel(gen), channel(gen), channel(gen))});

    float const normal[3] = {0.0f, 1.0f, 0.0f};
    auto insert = [&](vxIrradianceCache& into, Input const& in)
    {
        float const c[3] = {in.colour.r, in.colour.g, in.colour.b};
        into.AddSample(in.P, in.P + kUp, normal, c, in.radius, 1.0);
    };
    vxIrradianceCache serial;
    serial.Init(&owner, kOrigin, kSize, false, 0.0f);
    for (Input const& in : inputs)
        insert(serial, in);

    vxIrradianceCache parallel;
    parallel.Init(&owner, kOrigin, kSize, false, 0.0f);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&, i]
            {
                for (int k = i; k < int(inputs.size()); k += kThreads)
                {
                    insert(parallel, inputs[std::size_t(k)]);
                    float weight = 0.0f;
                    parallel.Lookup(inputs[std::size_t(k)].P, inputs[std::size_t(k)].P, nullptr, false,
                                    weight);
                }
            });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(parallel.SampleCount(), serial.SampleCount());
    for (int k = 0; k < 200; ++k)
    {
        vxVector const at(coord(gen), coord(gen), coord(gen));
        float ws = 0.0f;
        float wp = 0.0f;
        vxFCol const a = serial.Lookup(at, at, nullptr, false, ws);
        vxFCol const b = parallel.Lookup(at, at, nullptr, false, wp);
        EXPECT_NEAR(wp, ws, 1e-4f * std::max(1.0f, ws));
        ExpectColour(b, a, 1e-4f);
    }
}

} // namespace
