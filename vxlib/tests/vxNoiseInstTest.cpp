#include "vxlib/core/vxNoiseInst.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxRand.h"

namespace
{
double Noise3(vxVector const& p)
{
    double const q[3] = {p.x, p.y, p.z};
    return vxNoise3(q);
}

// Runs of small steps that stay in a cell, cross one axis at a time, cross all three, step
// backwards across a boundary and jump far away.
std::vector<vxVector> WalkingPoints()
{
    std::vector<vxVector> points;
    vxVector p(0.05, 0.05, 0.05);
    for (int i = 0; i < 60; ++i)
    {
        points.push_back(p);
        p += vxVector(0.07, 0.013, 0.002);
    }
    for (int i = 0; i < 30; ++i)
    {
        points.push_back(p);
        p -= vxVector(0.0, 0.11, 0.0);
    }
    points.push_back(vxVector(-0.0, 1.0, 2.0));
    points.push_back(vxVector(-1e-18, 0.999999999999, 2.0));
    points.push_back(vxVector(-4096.5, 1e6 + 0.5, -3.25));
    points.push_back(vxVector(-4096.5, 1e6 + 0.75, -3.25));
    // Cells whose x and y bytes are 255, whose next cell's entries are the tables' last.
    points.push_back(vxVector(-0.5, -0.25, -0.75));
    points.push_back(vxVector(255.5, 255.25, 0.5));
    vxRand r(3);
    for (int i = 0; i < 200; ++i)
        points.push_back(vxVector(r.Double() * 40 - 20, r.Double() * 40 - 20, r.Double() * 40 - 20));
    return points;
}
} // namespace

TEST(vxNoiseInstTest, MatchesNoise3WithAndWithoutOffset)
{
    vxNoiseInst plain;
    vxNoiseInst unshifted;
    unshifted.Init(false, 7);
    vxNoiseInst shifted;
    shifted.Init(true, 7);
    vxVector const offset = vxNoff3(7);
    ASSERT_NE(offset, vxVector(0, 0, 0));
    for (vxVector const& p : WalkingPoints())
    {
        SCOPED_TRACE(testing::PrintToString(p));
        ASSERT_EQ(plain.Noise3(p), Noise3(p));
        ASSERT_EQ(unshifted.Noise3(p), Noise3(p));
        ASSERT_EQ(shifted.Noise3(p), Noise3(p + offset));
    }
#if defined(__AVX2__)
    // The point in lanes, through an evaluator of its own whose cell cache follows its points.
    vxNoiseInst lanes;
    lanes.Init(true, 7);
    for (vxVector const& p : WalkingPoints())
    {
        SCOPED_TRACE(testing::PrintToString(p));
        double const got = lanes.Noise3(_mm256_setr_pd(p.x, p.y, p.z, 0.0));
        ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(Noise3(p + offset)));
    }
#endif
}

TEST(vxNoiseInstTest, ReinitAndCopyKeepValuesRight)
{
    std::vector<vxVector> const points = WalkingPoints();
    vxNoiseInst a;
    a.Init(true, 3);
    a.Noise3(points[0]);
    vxNoiseInst b = a; // carries the cache of points[0]'s cell
    for (size_t i = 0; i < 20; ++i)
        ASSERT_EQ(b.Noise3(points[i]), a.Noise3(points[i]));

    a.Init(true, 200);
    vxVector const offset = vxNoff3(200);
    for (size_t i = 0; i < 20; ++i)
        ASSERT_EQ(a.Noise3(points[i]), Noise3(points[i] + offset));
    a.Init(false, 200);
    for (size_t i = 0; i < 20; ++i)
        ASSERT_EQ(a.Noise3(points[i]), Noise3(points[i]));
}

#if defined(__AVX2__)
// Four points a call, each lane against the point's own noise bit for bit: cells that fit an int and
// cells that do not (the lanes' other way of finding the bytes), or lie at an int's ends, side by side
// in one call, in each lane in turn, since the lanes are asked about such cells one part at a time.
TEST(vxNoiseInstTest, FourLanesMatchNoise3)
{
    std::vector<vxVector> points = WalkingPoints();
    points.resize(points.size() / 4 * 4);
    double const inf = std::numeric_limits<double>::infinity();
    vxVector const near[3] = {vxVector(0.3, 0.6, 0.9), vxVector(-2.5, 1.5, 7.25), vxVector(-0.0, -1.0, 4095.5)};
    for (vxVector const& far :
         {vxVector(3.0e9, 0.25, 0.5), vxVector(0.5, -7.0e12, 0.25), vxVector(0.25, 0.5, 1.0e19),
          vxVector(std::nan(""), 0.5, 0.5), vxVector(inf, -inf, 0.5), vxVector(0.25, 3.0e9 + 77.25, 0.5),
          vxVector(-2147487743.5, 0.25, 0.5), vxVector(0.5, 2147479551.5, 0.25)})
        for (int lane = 0; lane < 4; ++lane)
            for (int l = 0, k = 0; l < 4; ++l)
                points.push_back(l == lane ? far : near[k++]);
    ASSERT_EQ(points.size() % 4, 0u);
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (bool offset : {false, true})
    {
        vxNoiseInst lanes;
        lanes.Init(offset, 11);
        vxNoiseInst single;
        single.Init(offset, 11);
        for (std::size_t i = 0; i < points.size(); i += 4)
        {
            alignas(32) double c[3][4];
            for (int l = 0; l < 4; ++l)
            {
                c[0][l] = points[i + l].x;
                c[1][l] = points[i + l].y;
                c[2][l] = points[i + l].z;
            }
            alignas(32) double got[4];
            _mm256_store_pd(
                got, lanes.Noise3Lanes(_mm256_load_pd(c[0]), _mm256_load_pd(c[1]), _mm256_load_pd(c[2])));
            for (int l = 0; l < 4; ++l)
            {
                SCOPED_TRACE(testing::PrintToString(points[i + l]));
                ASSERT_EQ(bits(got[l]), bits(single.Noise3(points[i + l]))) << offset;
            }
        }
    }
}
#endif
