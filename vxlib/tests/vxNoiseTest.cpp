/*
 * Holds the lattice noise to exact reference values and to properties it must keep: zeros at
 * whole-number points, a period of 256, defined results for far coordinates, ordered Voronoi
 * distances. vxNoiseTest fills the shared tables once for its suite, while vxNoiseLoadTest runs
 * its checks in child processes, because the state before the first vxNoiseInit exists once per
 * process. Fixed values are compared exactly, so even a reordering of floating-point operations
 * that is equal on paper can fail here.
 */
#include "vxlib/core/vxNoise.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "vxlib/core/vxNoiseTables.h"
#include "vxlib/core/vxRand.h"

namespace
{
// The tables are filled before the first test of the suite and shared by all of them; no test here
// may write to vxNoiseTab.
class vxNoiseTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { vxNoiseInit(); }
};

// Checks that must see the library as it was loaded run in a fresh process.
class vxNoiseLoadTest : public testing::Test
{
protected:
    // The threadsafe style starts the program anew for the child. The fast style only forks, so
    // the child would inherit tables that an earlier test had already filled.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The exit code is the child's verdict for EXPECT_EXIT. Any number of failures becomes 1, since an
// exit status keeps only eight bits and a count of 256 would read as success.
[[noreturn]] void ExitWith(int failures)
{
    std::exit(failures == 0 ? 0 : 1);
}

// Returns 1 for a failure so that calls can be added up. Unlike &&, a sum evaluates each call, so
// one run names every check that failed.
int Check(bool ok, char const* what)
{
    if (!ok)
        std::fprintf(stderr, "failed: %s\n", what);
    return ok ? 0 : 1;
}

// gradient is what vxNoise3 returns at p and value what vxOldSharpNoise3 returns; vxSharpNoise3
// gives half of value.
struct Point3Case
{
    double p[3];
    double gradient;
    double value;
};

// Reference values computed independently of this code from the same table construction.
Point3Case const kPoint3Cases[] = {
    {{0.5, 0.5, 0.5}, 0.04546247420290547, 0.33266981067570706},
    {{1.25, -2.5, 3.75}, -0.00577184891122043, -0.04165995142915493},
    {{-7.1, 0.3, 12.9}, 0.05458132433934054, 0.5229411871003501},
    {{1000.3, -2000.7, 0.001}, 0.10383578950766688, -0.1281895659789068},
    {{-0.0001, 255.9999, -4095.5}, 0.35966613686045523, 0.06954692827708862},
};

// Each runs in a fresh process and exits 0 when every check held.
[[noreturn]] void ExpectZeroBeforeInit()
{
    // Off the lattice on purpose: at whole numbers gradient noise is zero even with filled tables,
    // and the checks would prove nothing.
    double const p[4] = {0.3, 1.7, -2.2, 5.5};
    int const c[3] = {1, 2, 3};
    int const failures =
        Check(vxNoise1(0.3) == 0.0, "vxNoise1") + Check(vxNoise2(p) == 0.0, "vxNoise2") +
        Check(vxNoise3(p) == 0.0, "vxNoise3") + Check(vxNoise4(p) == 0.0, "vxNoise4") +
        Check(vxSharpNoise3(p) == 0.0, "vxSharpNoise3") +
        Check(vxOldSharpNoise3(p) == 0.0, "vxOldSharpNoise3") +
        Check(vxCellNoise2(c) == 0.0, "vxCellNoise2") + Check(vxCellNoise3(c) == 0.0, "vxCellNoise3") +
        Check(vxCellInt3(c) == 0, "vxCellInt3") + Check(vxNoff1(7) == 0.0, "vxNoff1") +
        Check(vxNoff2(7) == vx2Vector(0, 0), "vxNoff2") + Check(vxNoff3(7) == vxVector(0, 0, 0), "vxNoff3");
    ExitWith(failures);
}

[[noreturn]] void ExpectGlobalGeneratorUntouchedByInit()
{
    vxGlobalRand.Seed(12345);
    vxRand reference(12345);
    // The reference makes the same three draws as the global generator, so the fourth draw of both
    // must agree. Had either vxNoiseInit drawn from or reseeded vxGlobalRand, they would differ.
    for (int i = 0; i < 3; ++i)
        reference.Int();
    for (int i = 0; i < 3; ++i)
        vxGlobalRand.Int();
    vxNoiseInit();
    vxNoiseInit();
    uint32_t const next = vxGlobalRand.Int();
    // The tables still come from the fixed seeds.
    double const p[3] = {kPoint3Cases[1].p[0], kPoint3Cases[1].p[1], kPoint3Cases[1].p[2]};
    ExitWith(Check(next == reference.Int(), "next draw") +
             Check(vxNoise3(p) == kPoint3Cases[1].gradient, "table values"));
}

[[noreturn]] void ExpectFullTablesAfterConcurrentInit()
{
    double const p[3] = {1.25, -2.5, 3.75};
    // One slot per thread, so the threads write without a lock; the slots are read after the
    // joins.
    std::vector<double> results(8, 0.0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back(
            [&results, &p, i]
            {
                // Every thread reads right after its own call, so vxNoiseInit may not return while
                // another thread is still filling the tables.
                vxNoiseInit();
                results[i] = vxNoise3(p);
            });
    for (std::thread& t : threads)
        t.join();
    int failures = 0;
    for (double r : results)
        failures += Check(r == -0.00577184891122043, "value after concurrent init");
    ExitWith(failures);
}
} // namespace

TEST_F(vxNoiseLoadTest, EverythingIsZeroBeforeInit)
{
    EXPECT_EXIT(ExpectZeroBeforeInit(), testing::ExitedWithCode(0), "");
}

TEST_F(vxNoiseLoadTest, InitLeavesTheGlobalGeneratorAlone)
{
    EXPECT_EXIT(ExpectGlobalGeneratorUntouchedByInit(), testing::ExitedWithCode(0), "");
}

TEST_F(vxNoiseLoadTest, ConcurrentFirstUseSeesFullTables)
{
    EXPECT_EXIT(ExpectFullTablesAfterConcurrentInit(), testing::ExitedWithCode(0), "");
}

TEST_F(vxNoiseTest, TablesHaveTheirShape)
{
    vxNoiseTables const& t = vxNoiseTab;
    // 256 different values from 0 to 255 make the first part of p a permutation: each byte occurs
    // once.
    std::set<int> const values(t.p, t.p + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    // The first 258 entries are repeated from index 256 on, so index 513 is still valid. A sum of
    // two bytes, at most 510, can thus be used as an index without wrapping, and so can the entry
    // after it.
    for (int i = 0; i < 258; ++i)
    {
        ASSERT_EQ(t.p[256 + i], t.p[i]);
        ASSERT_EQ(t.g1[256 + i], t.g1[i]);
        ASSERT_EQ(t.g2[256 + i][1], t.g2[i][1]);
        ASSERT_EQ(t.g3[256 + i][2], t.g3[i][2]);
        ASSERT_EQ(t.c[256 + i][2], t.c[i][2]);
    }
    // One-dimensional gradients lie in [-1, 1), the others are unit vectors up to rounding, and
    // offsets lie in [0, 2^24).
    for (int i = 0; i < 256; ++i)
    {
        ASSERT_GE(t.g1[i], -1.0);
        ASSERT_LT(t.g1[i], 1.0);
        ASSERT_NEAR(std::hypot(t.g2[i][0], t.g2[i][1]), 1.0, 1e-15);
        ASSERT_NEAR(std::sqrt(t.g3[i][0] * t.g3[i][0] + t.g3[i][1] * t.g3[i][1] + t.g3[i][2] * t.g3[i][2]),
                    1.0, 1e-15);
        ASSERT_GE(t.o4[i][3], 0.0);
        ASSERT_LT(t.o4[i][3], 16777216.0);
    }
    // Two raw entries tie the tables to their seeds; tables from another seed would pass the shape
    // checks above.
    EXPECT_EQ(t.p[0], 46);
    EXPECT_EQ(t.c[0][0], 287089214u);
}

TEST_F(vxNoiseTest, FixedValues3D)
{
    for (Point3Case const& c : kPoint3Cases)
    {
        SCOPED_TRACE(testing::Message() << c.p[0] << ", " << c.p[1] << ", " << c.p[2]);
        EXPECT_EQ(vxNoise3(c.p), c.gradient);
        EXPECT_EQ(vxOldSharpNoise3(c.p), c.value);
        // Halving a double of this size is exact, so equality is safe to demand: 0.3326... must
        // give 0.1663... to the last bit.
        EXPECT_EQ(vxSharpNoise3(c.p), 0.5 * c.value);
    }
}

TEST_F(vxNoiseTest, FixedValuesOtherDimensions)
{
    EXPECT_EQ(vxNoise1(0.5), -0.298828125);
    EXPECT_EQ(vxNoise1(-3.25), -0.03021240234375);
    EXPECT_EQ(vxNoise1(100.7), 0.08721562499999203);
    EXPECT_EQ(vxNoise1(-5000.3), -0.18105937500012442);

    double const p2[][2] = {{0.5, 0.5}, {-1.3, 2.7}, {77.77, -0.01}};
    EXPECT_EQ(vxNoise2(p2[0]), -0.22610316496500907);
    EXPECT_EQ(vxNoise2(p2[1]), -0.34897731973735174);
    EXPECT_EQ(vxNoise2(p2[2]), 0.2388552817508783);

    double const p4[][4] = {{0.5, 0.5, 0.5, 0.5}, {1.3, -0.2, 2.6, -3.9}};
    EXPECT_EQ(vxNoise4(p4[0]), -0.29884994073812066);
    EXPECT_EQ(vxNoise4(p4[1]), 0.1561036204641782);
}

// Many points of every kind (fine steps, scattered, negative, far, on and next to the lattice) folded
// into one hash per function, taken before the noise was reworked for speed: any changed bit shows.
TEST_F(vxNoiseTest, ManyPointsKeepTheirExactBits)
{
    std::vector<double> points;
    // The fixed seed matters as much as the noise itself: other points would give other hashes.
    vxRand r(77);
    for (int i = 0; i < 3000; ++i)
        for (double scale : {1.0, 40.0, 3e5})
            points.push_back((r.Double() - 0.5) * scale);
    for (int i = 0; i < 600; ++i)
        points.push_back(-7.0 + 0.0131 * i);
    for (double v :
         {0.0, -0.0, 1.0, -1.0, 255.0, 256.0, -4096.0, -4097.5, 1e-300, 1.0 - 1e-16, 4096.0 - 1e-12})
        points.push_back(v);
    auto hashOf = [&](auto noise)
    {
        uint64_t hash = 1469598103934665603ull;
        // The window moves by one value, so neighbouring points share two coordinates. The 9000 +
        // 600 + 11 = 9611 values make 9609 points, and nearly every value serves as x, y and z in
        // turn.
        for (std::size_t i = 0; i + 2 < points.size(); ++i)
        {
            double const p[3] = {points[i], points[i + 1], points[i + 2]};
            double const v = noise(p);
            unsigned char bytes[sizeof v];
            // The hash runs over the bytes of the result, so it also sees the sign of a zero,
            // which == ignores. It depends on the machine's byte order for the same reason.
            std::memcpy(bytes, &v, sizeof v);
            for (unsigned char b : bytes)
                hash = (hash ^ b) * 1099511628211ull;
        }
        return hash;
    };
    // A changed hash tells that some bit differs but not where; the fixed-value tests above help
    // to find the place.
    EXPECT_EQ(14932460573635348407ull, hashOf([](double const* p) { return vxNoise3(p); }));
    EXPECT_EQ(15600127630864073458ull, hashOf([](double const* p) { return vxOldSharpNoise3(p); }));
    EXPECT_EQ(9690768529738823767ull, hashOf([](double const* p) { return vxNoise2(p); }));
}

// Every corner of cells at and next to the wrap of the bytes, and of scattered cells.
TEST_F(vxNoiseTest, CornerRowsAreTheHashedGradients)
{
    // 255 is the byte whose upper neighbour wraps to 0. With the six random ones there are 13
    // bytes per axis, hence 2197 cells of eight corners.
    std::vector<int> bytes = {0, 1, 2, 127, 128, 254, 255};
    vxRand r(9);
    for (int i = 0; i < 6; ++i)
        bytes.push_back(int(r.Int() & 255u));
    for (int x : bytes)
        for (int y : bytes)
            for (int z : bytes)
            {
                double const* corner[8];
                vxNoiseCornerRows3(x, y, z, corner);
                for (int k = 0; k < 8; ++k)
                {
                    // Bit 0 of k steps x, bit 1 steps y and bit 2 steps z, so corner 6 is (x, y +
                    // 1, z + 1). The mask takes 255 + 1 back to 0.
                    int const h =
                        vxNoiseHash3((x + (k & 1)) & 255, (y + ((k >> 1) & 1)) & 255, (z + (k >> 2)) & 255);
                    double const* g = vxNoiseTab.g3[h];
                    ASSERT_TRUE(corner[k][0] == g[0] && corner[k][1] == g[1] && corner[k][2] == g[2])
                        << "cell " << x << ", " << y << ", " << z << " corner " << k;
                    // The near face's fourth component is the far face's first, which the lanes read
                    // from the near row's block.
                    if (k < 4)
                        ASSERT_TRUE(std::memcmp(&corner[k][3], &corner[k + 4][0], sizeof(double)) == 0)
                            << "cell " << x << ", " << y << ", " << z << " corner " << k;
                    // Each row begins on a 32-byte boundary, the size of four doubles.
                    ASSERT_EQ(reinterpret_cast<uintptr_t>(corner[k]) % 32, 0u);
                }
            }
}

// The kept cell answers with vxNoise3's very bits (sign of zero and not-a-number included) through
// runs within a cell, crossings of one axis or all three, steps back, jumps, far and non-finite points.
TEST_F(vxNoiseTest, CellCacheGivesNoise3sBits)
{
    std::vector<std::array<double, 3>> points;
    std::array<double, 3> p = {0.05, -0.05, 0.95};
    // x enters a new cell about every 14 steps, y crosses zero at the fourth step, and z drifts
    // down from 0.95 without leaving its cell.
    for (int i = 0; i < 80; ++i, p[0] += 0.07, p[1] += 0.013, p[2] -= 0.002)
        points.push_back(p);
    // Carries on from the last point with y near 0.99 and walks it back down through several
    // cells.
    for (int i = 0; i < 30; ++i, p[1] -= 0.11)
        points.push_back(p);
    vxRand r(4);
    for (int i = 0; i < 300; ++i)
    {
        double const scale = i % 3 == 0 ? 3e5 : 40.0;
        points.push_back(
            {(r.Double() - 0.5) * scale, (r.Double() - 0.5) * scale, (r.Double() - 0.5) * scale});
        // A neighbour in the same cell, most of the time.
        std::array<double, 3> q = points.back();
        // The nudged axis changes with i, so each of the three takes its turn.
        q[i % 3] += 1e-3;
        points.push_back(q);
    }
    double const nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    // Several points come twice in a row, so the second is asked of a cell the first has just left
    // behind. The finite point after the not-a-number and infinite ones must not be answered from
    // what they left.
    for (std::array<double, 3> const& q :
         std::vector<std::array<double, 3>>{{-4096.0, 0.5, 0.5},
                                            {-4096.0, 0.5, 0.75},
                                            {-4095.0 - 1e-13, 0.5, 0.75},
                                            {-0.0, 1.0, 2.0},
                                            {-1e-18, 0.999999999999, 2.0},
                                            {1.0 - 1e-16, 1.0, 2.0},
                                            {nan, 0.5, 0.5},
                                            {nan, 0.5, 0.5},
                                            {0.25, 0.5, 0.5},
                                            {inf, 0.5, 0.5},
                                            {inf, 0.5, 0.5},
                                            {1e300, -1e300, 3.5e19},
                                            {1e300, -1e300, 3.5e19},
                                            {0.25, 0.5, 0.5},
                                            // Cells on both sides of the range of an int, and at its ends.
                                            {2147479550.5, 0.5, 0.5},
                                            {0.5, 2147483903.5 - 4096.0, 0.5},
                                            {0.5, 0.5, -2147483649.5 - 4096.0},
                                            {-2147483392.5, 0.5, 0.5},
                                            {-2147487743.5, 0.5, 0.5},
                                            {0.5, 0.5, 2147479551.5}})
        points.push_back(q);
    // One object for all points: the state carried from one point to the next is what is being
    // tested.
    vxNoise3Cell cell;
    for (std::array<double, 3> const& q : points)
    {
        double const expected = vxNoise3(q.data());
        double const got = cell.Ready(q.data());
        // Bytes are compared because == would reject two equal not-a-numbers and accept zeros of
        // different sign.
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
            << q[0] << ", " << q[1] << ", " << q[2] << ": " << got << " instead of " << expected;
    }
}

// At the centre of a cell every easing weight is one half, so the noise is the mean of the
// corners' gradients dotted with their offsets.
TEST_F(vxNoiseTest, CellCentreIsTheMeanOfTheCorners)
{
    vxNoiseTables const& t = vxNoiseTab;
    double const p[3] = {0.5, 0.5, 0.5};
    double sum = 0.0;
    for (int k = 0; k < 8; ++k)
    {
        int const x = k & 1, y = (k >> 1) & 1, z = k >> 2;
        // The hash goes through the permutation once per axis: p[x], then that plus y, then that
        // plus z.
        double const* g = t.g3[t.p[t.p[t.p[x] + y] + z]];
        // The offset runs from the corner to the centre, so an axis contributes 0.5 - 1 = -0.5 at
        // the far corner and 0.5 at the near one.
        sum += g[0] * (x ? -0.5 : 0.5) + g[1] * (y ? -0.5 : 0.5) + g[2] * (z ? -0.5 : 0.5);
    }
    // This is also the first point of kPoint3Cases. A tolerance is needed because the plain mean
    // rounds differently from the noise's own steps.
    EXPECT_NEAR(vxNoise3(p), sum / 8.0, 1e-15);
}

// At a whole-number point the weights leave a single corner, and the offset from that corner is
// zero, so the product is zero whatever the gradient.
TEST_F(vxNoiseTest, GradientNoiseVanishesOnTheLattice)
{
    for (double v : {0.0, 1.0, -1.0, 17.0, -4096.0, -5000.0, 255.0, 1e9})
    {
        double const p[4] = {v, 2.0, -3.0, v};
        SCOPED_TRACE(v);
        EXPECT_EQ(vxNoise1(v), 0.0);
        EXPECT_EQ(vxNoise2(p), 0.0);
        EXPECT_EQ(vxNoise3(p), 0.0);
        EXPECT_EQ(vxNoise4(p), 0.0);
    }
}

// Shifts by multiples of 256 land on the same table entries; dyadic fractions keep the offsets
// within the cell exact, beyond the range of an int too.
TEST_F(vxNoiseTest, LatticeRepeatsEvery256)
{
    double const base[4] = {0.25, -1.625, 3.1875, 0.75};
    for (double shift : {256.0, -256.0, 512.0 * 7, 1099511627776.0 /* 2^40 */})
    {
        SCOPED_TRACE(shift);
        // A function is compared only when it reads the shifted axis: axis 2 concerns the
        // three-dimensional functions and vxNoise4, axis 3 vxNoise4 alone.
        for (int axis = 0; axis < 4; ++axis)
        {
            double q[4] = {base[0], base[1], base[2], base[3]};
            q[axis] += shift;
            if (axis == 0)
            {
                EXPECT_EQ(vxNoise1(q[0]), vxNoise1(base[0]));
            }
            if (axis < 2)
            {
                EXPECT_EQ(vxNoise2(q), vxNoise2(base));
            }
            if (axis < 3)
            {
                EXPECT_EQ(vxNoise3(q), vxNoise3(base));
                EXPECT_EQ(vxOldSharpNoise3(q), vxOldSharpNoise3(base));
            }
            EXPECT_EQ(vxNoise4(q), vxNoise4(base));
        }
    }
}

TEST_F(vxNoiseTest, FarAndNonFiniteCoordinatesAreSafe)
{
    // Far beyond the range of a 64-bit integer, where a direct conversion to int would be
    // undefined.
    double const far[3] = {1e300, -1e300, 3.5e19};
    double const v = vxNoise3(far);
    EXPECT_TRUE(std::isfinite(v));
    double const bad[3] = {NAN, 0.5, INFINITY};
    EXPECT_TRUE(std::isnan(vxNoise3(bad)));
    // The byte is the low eight bits of the cell number, also for negatives: -1 gives 255 and -256
    // gives 0.
    EXPECT_EQ(vxNoiseCellByte(-1.0), 255);
    EXPECT_EQ(vxNoiseCellByte(-256.0), 0);
    EXPECT_EQ(vxNoiseCellByte(1099511627776.0 + 3.0), 3);
    // 2^61 + 2^9 is a multiple of 256 that a double holds exactly, so the byte is 0. The same goes
    // for -2^80 below.
    EXPECT_EQ(vxNoiseCellByte(0x1p61 + 0x1p9), 0);
    EXPECT_EQ(vxNoiseCellByte(-0x1p80), 0);
    // Infinity and not-a-number have no cell; byte 0 keeps the table index in range.
    EXPECT_EQ(vxNoiseCellByte(INFINITY), 0);
    EXPECT_EQ(vxNoiseCellByte(NAN), 0);
}

TEST_F(vxNoiseTest, CellFunctionsUseTheLowEightBits)
{
    struct Case
    {
        int c[3];
        double value;
        uint32_t word;
    };
    Case const cases[] = {
        {{1, 2, 3}, -0.14534877627312817, 217571281u},
        {{-5, 7, 300}, -0.02837615024368615, 641496176u},
        {{0, 0, 0}, -0.04111283040320832, 248903809u},
    };
    for (Case const& k : cases)
    {
        // Shifts by multiples of 256 keep the low bytes: {1, 2, 3} becomes {257, -510, 256003} and
        // must give the same result.
        int const wrapped[3] = {k.c[0] + 256, k.c[1] - 512, k.c[2] + 256 * 1000};
        EXPECT_EQ(vxCellNoise3(k.c), k.value);
        EXPECT_EQ(vxCellInt3(k.c), k.word);
        EXPECT_EQ(vxCellNoise3(wrapped), k.value);
        EXPECT_EQ(vxCellInt3(wrapped), k.word);
    }
    // -5 and 251 share their low byte, as do 300 and 44.
    int const a[2] = {1, 2}, b[2] = {-5, 300}, bWrapped[2] = {251, 44};
    EXPECT_EQ(vxCellNoise2(a), 0.10819878619080943);
    EXPECT_EQ(vxCellNoise2(b), -0.3535533905932738);
    EXPECT_EQ(vxCellNoise2(bWrapped), vxCellNoise2(b));
}

TEST_F(vxNoiseTest, OffsetsWrapTheirIndex)
{
    EXPECT_EQ(vxNoff1(0), 14325321.76953125);
    EXPECT_EQ(vxNoff1(256), vxNoff1(0));
    EXPECT_EQ(vxNoff1(-1), 7570417.98828125);
    EXPECT_EQ(vxNoff1(-1), vxNoiseTab.o1[255]);
    // 7 - 2304 is -2297, whose low eight bits are 7 again, so this is entry 7 reached from a
    // negative index.
    EXPECT_EQ(vxNoff1(7 - 256 * 9), 16052528.77734375);
    EXPECT_EQ(vxNoff2(7), vx2Vector(3965838.25390625, 9063145.58984375));
    EXPECT_EQ(vxNoff3(7), vxVector(7686121.04296875, 8241844.1953125, 10239785.21875));
    EXPECT_EQ(vxNoff3(-1), vxVector(1472941.78515625, 8305026.91796875, 7618107.37109375));
}

TEST_F(vxNoiseTest, Voronoi2FixedValues)
{
    struct Case
    {
        double p[2];
        double value;
        // Written through the first two arguments, while value is the return value.
        vx2Vector nearest, second;
    };
    Case const cases[] = {
        {{0.3, 0.7},
         0.4320256422750328,
         {0.21065865431649572, -0.2999384965478862},
         {0.285905096679011, -0.36454489933801115}},
        {{-4.6, 12.2},
         -0.41278175058475275,
         {0.06893237680338338, 0.3464466094067262},
         {0.4622111579866033, 0.26082406224590393}},
        {{1000000.25, -299999.5},
         -0.16709733515438274,
         {-0.7339112533954903, -0.44137337955180556},
         {0.17551800643559545, 0.9348329490749165}},
    };
    for (Case const& c : cases)
    {
        vx2Vector nearest, second;
        EXPECT_EQ(vxVoronoi2(nearest, second, c.p), c.value);
        EXPECT_EQ(nearest, c.nearest);
        EXPECT_EQ(second, c.second);
    }
}

TEST_F(vxNoiseTest, Voronoi3FixedValues)
{
    double const p[][3] = {{0.3, 0.7, -1.2}, {10.5, -20.25, 30.125}};
    vxVector nearest, second;
    EXPECT_EQ(vxVoronoi3(nearest, second, p[0]), -0.4019419521620411);
    EXPECT_EQ(nearest, vxVector(-0.18454285755574862, 0.41169946846897454, -0.09529042051210168));
    EXPECT_EQ(second, vxVector(-0.19755342483875254, 0.7501603306685467, -0.2854630919340242));
    // The same two vectors are passed again, so the function must overwrite them and not build on
    // what they hold.
    EXPECT_EQ(vxVoronoi3(nearest, second, p[1]), -0.21124403119928561);
    EXPECT_EQ(nearest, vxVector(0.27432236921944586, -0.23962660538590086, -0.03741656512377034));
    EXPECT_EQ(second, vxVector(0.22929504688385904, -0.3105016550752744, -0.3820680203850344));
}

TEST_F(vxNoiseTest, Voronoi2AtAFeaturePointIsAtDistanceZero)
{
    vxNoiseTables const& t = vxNoiseTab;
    // The offsets are cut to whole numbers and shift the cell before hashing, so that each
    // coordinate of a feature point gets a hash of its own.
    auto key = [](int i) { return static_cast<int>(vxNoff1(i)); };
    // Gives the cells (0, 5), (3, 2), (-2, 7) and (300, -295), which cover negative numbers and
    // numbers beyond a byte.
    for (int cell : {0, 3, -2, 300})
    {
        int const x = cell, y = 5 - cell;
        // Rebuilds the feature point as the library places it: keys 1 and 2 select the gradient
        // for its x, keys 4 and 5 the one for its y.
        double const hx = t.g2[t.p[((y + key(2)) & 255) + t.p[(x + key(1)) & 255]]][0];
        double const hy = t.g2[t.p[((y + key(5)) & 255) + t.p[(x + key(4)) & 255]]][0];
        // A gradient component lies in [-1, 1], so the point stays in its cell: -1 puts it on the
        // low edge, 0 in the middle and 1 on the high edge.
        double const feature[2] = {x + 0.5 + 0.5 * hx, y + 0.5 + 0.5 * hy};
        vx2Vector nearest, second;
        vxVoronoi2(nearest, second, feature);
        // Exact zero is expected, so the formula above must round just as vxVoronoi2 does; keep
        // the two in step.
        EXPECT_EQ(nearest, vx2Vector(0, 0)) << "cell " << cell;
        EXPECT_GT(second.LengthSq(), 0.0);
    }
}

TEST_F(vxNoiseTest, VoronoiOrdersItsTwoDistances)
{
    vxRand r(5);
    for (int i = 0; i < 500; ++i)
    {
        double const p[3] = {r.Double() * 200 - 100, r.Double() * 200 - 100, r.Double() * 200 - 100};
        vx2Vector n2, s2;
        double const v2 = vxVoronoi2(n2, s2, p);
        // Squared lengths keep the order of the distances and need no root. In the first fixed 2D
        // case they are about 0.134 and 0.215.
        ASSERT_LE(n2.LengthSq(), s2.LengthSq());
        ASSERT_LT(s2.LengthSq(), 200.0);
        ASSERT_LE(std::fabs(v2), 0.5);
        vxVector n3, s3;
        double const v3 = vxVoronoi3(n3, s3, p);
        ASSERT_LE(n3.LengthSq(), s3.LengthSq());
        ASSERT_LT(s3.LengthSq(), 300.0);
        ASSERT_LE(std::fabs(v3), 0.5);
    }
}
