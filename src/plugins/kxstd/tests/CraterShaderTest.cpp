/*
 * Checks the crater's height profile along the x axis, from the floor at the origin, over the rim
 * at radius 500, to the end of the skirt at 1500. HeightAt displaces a point of flat ground and
 * also requires a unit normal, so that check runs at each radius sampled. The second node serves
 * as rim shader in one test and as input in another.
 */
#include "src/plugins/kxstd/terrain/CraterShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

namespace
{
class CraterShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, crater, "crater");
        kxPlaceNode(root, rim, "rim");
    }

    // The height the crater gives a point on flat ground r from its centre.
    double HeightAt(double r)
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, vxVector(r, 0.0, 0.0));
        EXPECT_EQ(1, crater.Displace(state));
        EXPECT_NEAR(1.0, state.normal.Length(), 1e-12);
        return state.position.y;
    }

    vxBase root;
    CraterShader crater;
    kxProbeShader rim;
};

TEST_F(CraterShaderTest, ProfileRunsFromTheFloorOverTheRimToTheGround)
{
    // K is the height of the softened crest: 97.78 - 100 = -2.22, just below the ground. Sampling
    // on both sides of 500 and of 1500 shows that the pieces of the profile meet without a step.
    double const K = 110.0 / 1.125 - 100.0;
    EXPECT_DOUBLE_EQ(-100.0, HeightAt(0.0));
    EXPECT_NEAR(K, HeightAt(500.0 - 1e-9), 1e-6);
    EXPECT_NEAR(K, HeightAt(500.0), 1e-9);
    EXPECT_NEAR(0.0, HeightAt(1500.0 - 1e-9), 1e-6);
    EXPECT_DOUBLE_EQ(0.0, HeightAt(1500.0));
    EXPECT_DOUBLE_EQ(0.0, HeightAt(4000.0));
    double const bowl = HeightAt(250.0);
    EXPECT_GT(bowl, -100.0);
    EXPECT_LT(bowl, K);
    // Halfway down the skirt: u = 0.5, v = 0.5 exp(-2), a = (1 - (1 - v)^1.125) K.
    double const v = 0.5 * std::exp(-2.0);
    // With these numbers v is about 0.0677 and the height about -0.168.
    EXPECT_NEAR((1.0 - std::pow(1.0 - v, 1.125)) * K, HeightAt(1000.0), 1e-9);
}

TEST_F(CraterShaderTest, HardRimAndMissingSkirt)
{
    ASSERT_EQ(1, crater.SetParam("rim_softness", 0.0, vxWhoUser));
    EXPECT_NEAR(10.0, HeightAt(500.0), 1e-9);
    ASSERT_EQ(1, crater.SetParam("rim_skirt", 0.0, vxWhoUser));
    EXPECT_NEAR(10.0, HeightAt(500.0 - 1e-9), 1e-6);
    // Without a skirt, radius 500 already counts as open ground, so the height drops from 10 to 0
    // there.
    EXPECT_DOUBLE_EQ(0.0, HeightAt(500.0));
}

TEST_F(CraterShaderTest, RimShaderActsTowardsTheCrest)
{
    ASSERT_EQ(1, crater.SetParam("rim_softness", 0.0, vxWhoUser));
    kxLink(crater, "rim_shader", "rim");
    rim.height = [](vxVector const&) { return 4.0; };
    // The crest at 10 plus the rim shader's 4 gives 14, while the floor and the distant ground
    // take none of it.
    EXPECT_NEAR(14.0, HeightAt(500.0), 1e-9);
    EXPECT_DOUBLE_EQ(-100.0, HeightAt(0.0));
    EXPECT_DOUBLE_EQ(0.0, HeightAt(4000.0));
}

TEST_F(CraterShaderTest, DisabledStillAppliesTheInput)
{
    kxLink(crater, "input_node", "rim");
    rim.height = [](vxVector const&) { return 3.0; };
    ASSERT_EQ(1, crater.SetParam("enable", (unsigned char)0, vxWhoUser));
    // Only the input's 3 remains; the crater's own floor of -100 is not added.
    EXPECT_DOUBLE_EQ(3.0, HeightAt(0.0));
}
} // namespace
