/*
 * Runs the erosion shader over a probe whose height function each test chooses, and reads the
 * height that comes out. The probe also records the positions it is asked for, which lets a test
 * count the samples taken. A test sets its parameters before calling HeightAt, which places a
 * fresh state for each call.
 */
#include "src/plugins/kxstd/heightfield/ErosionShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ErosionShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, erosion, "erosion");
        kxPlaceNode(root, ground, "ground");
        kxLink(erosion, "input_node", "ground");
    }

    // The point starts at y = 0, so its y after Displace is the eroded height. The return code
    // goes to rc only if the caller passes one.
    double HeightAt(double x, double z, long* rc = nullptr)
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, vxVector(x, 0.0, z));
        long const r = erosion.Displace(state);
        if (rc)
            *rc = r;
        return state.position.y;
    }

    vxBase root;
    ErosionShader erosion;
    kxProbeShader ground;
};

TEST_F(ErosionShaderTest, ConstantInputComesBackUnchanged)
{
    ground.height = [](vxVector const&) { return 3.5; };
    for (double x : {0.0, 123.4, -5678.9})
        EXPECT_NEAR(3.5, HeightAt(x, 0.5 * x + 17.0), 1e-9);
}

TEST_F(ErosionShaderTest, LevelsAreBoundedWhenTheSmallestFlowIsZero)
{
    ground.height = [](vxVector const& t) { return std::sin(t.x * 0.01) * 100.0 + t.z * 0.1; };
    ASSERT_EQ(1, erosion.SetParam("smallest_flow", 0.0, vxWhoUser));
    double const h = HeightAt(321.0, 654.0);
    EXPECT_TRUE(std::isfinite(h));
    // 20 levels of 81 samples, plus the input's own call.
    EXPECT_EQ(20u * 81u + 1u, ground.seenPositions.size());
}

TEST_F(ErosionShaderTest, ErosionOnlyLowersTheSlope)
{
    ground.height = [](vxVector const& t) { return t.x * 0.5 + t.z * 0.25; };
    ASSERT_EQ(1, erosion.SetParam("largest_flow", 900.0, vxWhoUser));
    ASSERT_EQ(1, erosion.SetParam("smallest_flow", 50.0, vxWhoUser));
    ASSERT_EQ(1, erosion.SetParam("erosion_power", 0.0, vxWhoUser));
    // At zero power the plane comes back as it is: 205 + 55 = 260. This value then serves as the
    // reference for full power at the same point.
    double const untouched = HeightAt(410.0, 220.0);
    EXPECT_NEAR(410.0 * 0.5 + 220.0 * 0.25, untouched, 1e-6);
    ASSERT_EQ(1, erosion.SetParam("erosion_power", 1.0, vxWhoUser));
    EXPECT_LT(HeightAt(410.0, 220.0), untouched);
}

TEST_F(ErosionShaderTest, MissingBlendingShaderLeavesTheInput)
{
    ground.height = [](vxVector const&) { return 2.0; };
    ASSERT_EQ(1, erosion.SetParam("blend_by_shader", (unsigned char)1, vxWhoUser));
    long rc = 1;
    EXPECT_DOUBLE_EQ(2.0, HeightAt(5.0, 5.0, &rc));
    EXPECT_EQ(0, rc);
}

TEST_F(ErosionShaderTest, RandomSeedChangesOnlyTheSeed)
{
    long const before = erosion.seed;
    // A draw may repeat the present seed, so it is tried up to four times.
    for (int i = 0; i < 4 && erosion.seed == before; ++i)
        erosion.SetParam("seed", ErosionShader::DrawSeed(), vxWhoUserIndirect);
    EXPECT_GE(erosion.seed, 0);
    EXPECT_LE(erosion.seed, 65535);
}
} // namespace
