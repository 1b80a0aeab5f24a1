#include "vxlib/core/vxNoiseInst.h"

#include <gtest/gtest.h>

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
