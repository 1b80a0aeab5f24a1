/*
 * Checks the noise nodes by comparing their answers with direct calls to vxNoise3 and vxVoronoi3.
 * The fixture feeds one point constant to five nodes, while the seed and scale constants stay
 * unlinked until a test links them. The expected sample position is the point divided by the
 * scale, plus the vxNoff3 offset of the rounded seed. Tests write straight into the constants'
 * fields and evaluate again, so nodes must read their inputs at each evaluation. The last test
 * runs a nested network on eight threads, each with its own render state.
 */
#include "src/plugins/kxbase/NoiseNodes.h"
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/GetNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/core/vxNoise.h"
#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <latch>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace
{
double NoiseAt(vxVector const& q)
{
    double const c[3] = {q.x, q.y, q.z};
    return vxNoise3(c);
}

// The return value is what the cell node must give; the two vectors filled on the way are what the
// A and B nodes must give.
double CellAt(vxVector const& q, vxVector& nearest, vxVector& second)
{
    double const c[3] = {q.x, q.y, q.z};
    return vxVoronoi3(nearest, second, c);
}

// ASSERT_EQ leaves only this helper, so after a failed link the calling test is marked as failed
// but runs on.
void Link(vxBase& node, char const* param, char const* target)
{
    ASSERT_EQ(node.SetParam(param, vxString(target), vxWhoUser), 1) << param;
}

// A point source, a seed and a scale, all constants under one root, with the five noise nodes.
class NoiseNodesTest : public testing::Test
{
protected:
    // Links go by name, so every node is named under the root before the first link is made. Seed
    // and scale are left unlinked here, which lets tests see the nodes' behaviour without them.
    void SetUp() override
    {
        kxPlace(root, point, "point");
        kxPlace(root, seed, "seed");
        kxPlace(root, scale, "scale");
        kxPlace(root, perlin, "perlin");
        kxPlace(root, cell, "cell");
        kxPlace(root, diff, "diff");
        kxPlace(root, a, "a");
        kxPlace(root, b, "b");
        for (vxBase* node : Nodes())
            Link(*node, "input_node", "point");
    }

    std::vector<vxBase*> Nodes() { return {&perlin, &cell, &diff, &a, &b}; }

    void LinkAll(char const* param, char const* target)
    {
        for (vxBase* node : Nodes())
            Link(*node, param, target);
    }

    // Every node's result at point p against the node core's functions at q.
    void ExpectAt(vxVector const& p, vxVector const& q)
    {
        // The shared point stays at p after the call; a test that needs another position has to
        // set it again.
        point.vector = p;
        vxVector nearest, second;
        double const value = CellAt(q, nearest, second);
        // The comparison is exact: the reference is computed in double and narrowed once to float.
        // Callers must therefore build q without extra rounding.
        EXPECT_EQ(perlin.FloatValue(state), static_cast<float>(NoiseAt(q)));
        EXPECT_EQ(cell.FloatValue(state), static_cast<float>(value));
        EXPECT_EQ(a.VectorValue(state), nearest);
        EXPECT_EQ(b.VectorValue(state), second);
    }

    // Declared first and so destroyed last, after the nodes that were placed under it.
    vxBase root;
    ConstantVector point;
    ConstantScalar seed;
    ConstantVector scale;
    Perlin3Scalar perlin;
    Voronoi3CellScalar cell;
    Voronoi3DiffScalar diff;
    Voronoi3AVector a;
    Voronoi3BVector b;
    vxRenderState state{nullptr};
};

// The rule is floor(x + 0.5): 2.5 gives 3, -0.5 gives 0 and -1.5 gives -1. Rounding halves away
// from zero would give -2 for the last, and rounding halves to even would give 2 for the first.
TEST(NoiseSeedTest, RoundsToTheNearestIntegerHalvesUp)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value;
        int seed;
    };
    // NaN maps to 0 and values beyond the int range stop at INT_MAX or INT_MIN, because a plain
    // cast of such floats to int is undefined in C++.
    Case const cases[] = {
        {0.0f, 0},  {0.4f, 0},        {0.5f, 1},         {1.4f, 1},
        {-0.5f, 0}, {-0.6f, -1},      {-1.5f, -1},       {2.5f, 3},
        {nan, 0},   {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {std::numeric_limits<float>::infinity(), INT_MAX},
    };
    for (Case const& c : cases)
        EXPECT_EQ(kxNoiseSeed(c.value), c.seed) << c.value;
}

TEST_F(NoiseNodesTest, SeedInputSelectsTheOffsetOfItsRoundedValue)
{
    LinkAll("seed", "seed");
    vxVector const p(0.3, 1.7, -2.2);
    struct Case
    {
        double value;
        int seed;
    };
    // The rounded seeds are written out by hand: 0.4 must use vxNoff3(0), while 0.5 must already
    // use vxNoff3(1).
    Case const cases[] = {{0.0, 0}, {0.4, 0}, {0.5, 1}, {1.4, 1}, {-0.6, -1}, {-0.5, 0}, {7.0, 7}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.value);
        seed.scalar = c.value;
        ExpectAt(p, p + vxNoff3(c.seed));
    }
    // The seeds really lead to different noise here, so the table above tells them apart.
    std::set<float> values;
    for (int s : {-1, 0, 1, 7})
        values.insert(static_cast<float>(NoiseAt(p + vxNoff3(s))));
    // A set drops duplicates, so two seeds with equal noise would leave fewer than four values.
    EXPECT_EQ(values.size(), 4u);
}

TEST_F(NoiseNodesTest, UnlinkedSeedStillShiftsByTheOffsetOfSeedZero)
{
    vxVector const p(0.3, 1.7, -2.2);
    ExpectAt(p, p + vxNoff3(0));
    point.vector = p;
    // Shows that the offset of seed 0 has an effect: a node that skipped it when unlinked would
    // return the plain noise at p.
    EXPECT_NE(perlin.FloatValue(state), static_cast<float>(NoiseAt(p)));
}

TEST_F(NoiseNodesTest, ScaleDividesThePointComponentwise)
{
    LinkAll("scale", "scale");
    struct Case
    {
        vxVector scale;
        vxVector factor;
    };
    // Each factor is the reciprocal of its scale, so -4 becomes -0.25. The last row covers
    // division near zero: 0 and 1e-13 both give 1e12 and -1e-13 gives -1e12, as if the component
    // were 1e-12 with its sign kept.
    Case const cases[] = {
        {vxVector(2.0, 2.0, 2.0), vxVector(0.5, 0.5, 0.5)},
        {vxVector(0.25, -4.0, 1.0), vxVector(4.0, -0.25, 1.0)},
        {vxVector(0.0, 1e-13, -1e-13), vxVector(1e12, 1e12, -1e12)},
    };
    vxVector const p(0.3, 1.7, -2.2);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.scale.x);
        scale.vector = c.scale;
        vxVector const scaled(p.x * c.factor.x, p.y * c.factor.y, p.z * c.factor.z);
        // The seed offset is added after scaling and is not scaled itself; swapping the two steps
        // would sample another position.
        ExpectAt(p, scaled + vxNoff3(0));
    }
    // Scaled by two at 2p is the unscaled node at p.
    scale.vector = vxVector(2.0, 2.0, 2.0);
    // Doubling and halving are exact in binary floating point, so both evaluations sample the same
    // position and may be compared exactly.
    point.vector = p * 2.0;
    float const scaledValue = perlin.FloatValue(state);
    ASSERT_EQ(perlin.SetParam("scale", vxString(""), vxWhoUser), 1);
    point.vector = p;
    EXPECT_EQ(perlin.FloatValue(state), scaledValue);
}

TEST_F(NoiseNodesTest, WithoutMainInputEveryNodeGivesZero)
{
    // Seed and scale stay linked, so the zeros below must come from the missing main input alone.
    LinkAll("scale", "scale");
    LinkAll("seed", "seed");
    // Disabled nodes normally pass their input on; with nothing to pass they must give zero as
    // well.
    for (bool enabled : {true, false})
    {
        for (vxBase* node : Nodes())
        {
            Link(*node, "input_node", "");
            ASSERT_EQ(node->SetParam("enable", static_cast<unsigned char>(enabled), vxWhoUser), 1);
        }
        EXPECT_EQ(perlin.FloatValue(state), 0.0f);
        EXPECT_EQ(cell.FloatValue(state), 0.0f);
        EXPECT_EQ(diff.FloatValue(state), 0.0f);
        EXPECT_EQ(a.VectorValue(state), vxVector(0.0, 0.0, 0.0));
        EXPECT_EQ(b.VectorValue(state), vxVector(0.0, 0.0, 0.0));
    }
}

TEST_F(NoiseNodesTest, DisabledNodesHandOnTheirMainInput)
{
    // A vector read as a scalar is its length, here sqrt(9 + 16) = 5, so the scalar nodes answer 5
    // and the vector nodes the vector itself.
    point.vector = vxVector(3.0, 4.0, 0.0);
    for (vxBase* node : Nodes())
        ASSERT_EQ(node->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_EQ(perlin.FloatValue(state), 5.0f);
    EXPECT_EQ(diff.FloatValue(state), 5.0f);
    EXPECT_EQ(a.VectorValue(state), point.vector);
    EXPECT_EQ(b.VectorValue(state), point.vector);
}

TEST_F(NoiseNodesTest, VoronoiDifferenceIsNeverNegative)
{
    LinkAll("seed", "seed");
    seed.scalar = 3.0;
    int zeros = 0;
    for (int i = 0; i < 4000; ++i)
    {
        // The path runs from x = 0 to about 148, with y within 5 of zero and z from -20 to about
        // 24, so the samples are spread widely.
        point.vector = vxVector(0.037 * i, std::sin(0.1 * i) * 5.0, 0.011 * i - 20.0);
        float const d = diff.FloatValue(state);
        ASSERT_GE(d, 0.0f) << i;
        zeros += d == 0.0f;
        // The nearest-point vector's length is what the A node answers as a scalar.
        vxVector const nearest = a.VectorValue(state);
        vxVector const second = b.VectorValue(state);
        EXPECT_FLOAT_EQ(a.FloatValue(state), static_cast<float>(std::sqrt(nearest.Dot(nearest))));
        // The lengths are subtracted in double and narrowed once; subtracting two floats could
        // differ in the last bits and fail the exact comparison.
        EXPECT_EQ(d, static_cast<float>(std::sqrt(second.Dot(second)) - std::sqrt(nearest.Dot(nearest))));
    }
    // A node that returned 0 everywhere would pass the check for negative values, so exact zeros
    // are limited to fewer than 10 in 4000.
    EXPECT_LT(zeros, 10);
}

TEST_F(NoiseNodesTest, ThreadSlotOutsideTheTablesStillEvaluates)
{
    vxVector const p(0.3, 1.7, -2.2);
    point.vector = p;
    float const expected = static_cast<float>(NoiseAt(p + vxNoff3(0)));
    // Kept so that the state has its own slot number again when the fixture destroys it.
    int const own = state.thread;
    for (int slot : {-1, 256, 100000})
    {
        state.thread = slot;
        EXPECT_EQ(perlin.FloatValue(state), expected) << slot;
    }
    state.thread = own;
}

// The same network from eight threads at once, each with its own render state and its own seed
// (read from the frame number), gives what one thread gives.
TEST(NoiseNodesThreadTest, EightThreadsAtOnceGiveTheSingleThreadValues)
{
    vxBase root;
    GetPositionVector position;
    GetFrameNumber frame;
    ConstantVector scale;
    Perlin3Scalar perlin;
    Voronoi3AVector voronoi;
    Perlin3Scalar nested;
    kxPlace(root, position, "position");
    kxPlace(root, frame, "frame");
    kxPlace(root, scale, "scale");
    kxPlace(root, perlin, "perlin");
    kxPlace(root, voronoi, "voronoi");
    kxPlace(root, nested, "nested");
    scale.vector = vxVector(0.5, 0.25, 2.0);
    Link(perlin, "input_node", "position");
    Link(perlin, "scale", "scale");
    Link(perlin, "seed", "frame");
    Link(voronoi, "input_node", "position");
    Link(voronoi, "seed", "frame");
    // Evaluating this node evaluates the Voronoi node inside it, on the same thread and with the
    // same render state.
    Link(nested, "input_node", "voronoi");
    Link(nested, "seed", "frame");

    constexpr int kThreads = 8;
    constexpr int kPoints = 3000;
    // Even entries of out hold the plain Perlin values and odd ones the nested values. The seed
    // travels through frameNumber, which keeps it private to each render state although the nodes
    // are shared.
    auto run = [&](vxRenderState& state, int seed, std::vector<float>& out)
    {
        state.frameNumber = seed;
        out.resize(2 * kPoints);
        for (int i = 0; i < kPoints; ++i)
        {
            state.position = vxVector(0.013 * i, 0.4 * std::cos(0.05 * i), -0.007 * i);
            out[2 * i] = perlin.FloatValue(state);
            out[2 * i + 1] = nested.FloatValue(state);
        }
    };

    std::vector<std::vector<float>> expected(kThreads);
    {
        vxRenderState state(nullptr);
        for (int t = 0; t < kThreads; ++t)
            run(state, t, expected[t]);
    }
    // If seeds 0 and 1 gave the same values, a thread that picked up another's seed would go
    // unnoticed.
    ASSERT_NE(expected[0], expected[1]);

    // Sized before the threads start, so each thread writes only its own elements and nothing is
    // reallocated; no lock is needed.
    std::vector<std::vector<float>> got(kThreads);
    std::vector<int> slots(kThreads, -1);
    {
        // All states live at once, so each thread holds a slot of its own while they all run.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop changes it while earlier threads are
        // already running.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    vxRenderState state(nullptr);
                    slots[t] = state.thread;
                    // Nobody passes until kThreads arrivals, so the number of threads must match
                    // the latch count or all of them wait forever.
                    start.arrive_and_wait();
                    run(state, t, got[t]);
                });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), static_cast<std::size_t>(kThreads));
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(got[t], expected[t]) << t;
}
} // namespace
