/*
 * Tests the stones shader on flat ground, through Displace and Shade as a renderer would call them
 * and through ComputeStones directly for coverage, height and centre. The fixture fixes the seed
 * and switches the density variation off, so the density a test sets is the one that counts. Place
 * must fill a state before each evaluation.
 */
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

namespace
{
class FakeStonesShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, stones, "stones");
        ASSERT_EQ(1, stones.SetParam("seed", long(7), vxWhoUser));
        ASSERT_EQ(1, stones.SetParam("vary_density", (unsigned char)0, vxWhoUser));
    }

    // Adds to the placed state a small triangle with legs of 0.01 in the ground plane, and a known
    // colour in which a change by Shade would show.
    static void Place(vxRenderState& state, vxVector const& p)
    {
        kxPlaceState(state, p);
        state.triCorners[0] = p;
        state.triCorners[1] = p + vxVector(0.01, 0.0, 0.0);
        state.triCorners[2] = p + vxVector(0.0, 0.0, 0.01);
        state.diffuseColour = vxFCol(0.2f, 0.3f, 0.4f);
        state.doLighting = 0;
    }

    vxBase root;
    FakeStonesShader stones;
};

TEST_F(FakeStonesShaderTest, NoDensityLeavesTheStateUnchanged)
{
    ASSERT_EQ(1, stones.SetParam("stone_density", 0.0, vxWhoUser));
    for (int i = 0; i < 50; ++i)
    {
        vxRenderState state(nullptr);
        vxVector const p(0.37 * i, 0.0, 0.61 * i);
        Place(state, p);
        // Both calls work on the same state, so the checks below cover anything that either of
        // them changed.
        ASSERT_EQ(1, stones.Displace(state));
        ASSERT_EQ(1, stones.Shade(state));
        EXPECT_EQ(p, state.position);
        EXPECT_EQ(vxVector(0.0, 1.0, 0.0), state.normal);
        EXPECT_EQ(0.2f, state.diffuseColour.r);
        EXPECT_EQ(0.4f, state.diffuseColour.b);
    }
}

TEST_F(FakeStonesShaderTest, FullDensityRaisesStonesAndTheirBordersStayLow)
{
    ASSERT_EQ(1, stones.SetParam("stone_density", 1.0, vxWhoUser));
    int raised = 0;
    for (int i = 0; i < 200; ++i)
    {
        vxRenderState state(nullptr);
        Place(state, vxVector(0.173 * i, 0.0, 0.291 * i));
        double coverage = 0.0, height = 0.0;
        vxVector centre;
        stones.ComputeStones(state, 1.0, 1.0, coverage, height, centre);
        EXPECT_GE(height, 0.0);
        EXPECT_LE(height, 0.5 * 2.0);
        // The height bounds also hold for bare ground, so the raised points are counted to show
        // that stones are really met.
        raised += height > 0.0;
    }
    EXPECT_GT(raised, 20);
}

TEST_F(FakeStonesShaderTest, FarAwayCoverageIsTheDensity)
{
    ASSERT_EQ(1, stones.SetParam("stone_density", 0.3, vxWhoUser));
    vxRenderState state(nullptr);
    Place(state, vxVector(1.0, 0.0, 2.0));
    // Values that no result would have: they show that coverage and height are written and that
    // the centre is left alone when there is no single stone to report.
    double coverage = -1.0, height = -1.0;
    vxVector centre(9.0, 9.0, 9.0);
    stones.ComputeStones(state, 0.0, 0.0, coverage, height, centre);
    EXPECT_DOUBLE_EQ(0.3, coverage);
    EXPECT_DOUBLE_EQ(0.0, height);
    EXPECT_EQ(vxVector(9.0, 9.0, 9.0), centre);
}

TEST_F(FakeStonesShaderTest, MissingBlendingShaderRemovesAllStones)
{
    ASSERT_EQ(1, stones.SetParam("stone_density", 1.0, vxWhoUser));
    ASSERT_EQ(1, stones.SetParam("blend_by_shader", (unsigned char)1, vxWhoUser));
    vxRenderState state(nullptr);
    Place(state, vxVector(1.0, 0.0, 2.0));
    double coverage = -1.0, height = -1.0;
    vxVector centre;
    stones.ComputeStones(state, 1.0, 1.0, coverage, height, centre);
    // Even at full density, a blend that names no shader counts as zero, and the results are
    // overwritten with it.
    EXPECT_EQ(0.0, coverage);
    EXPECT_EQ(0.0, height);
}

TEST_F(FakeStonesShaderTest, OlderColourNamesAreRead)
{
    ASSERT_EQ(1, stones.SetParamFromString("color_variation", vxString("0"), vxWhoUser));
    EXPECT_EQ(0, stones.colourVariation);
    stones.SetParamFromString("diffuse_color", vxString("0.5 0.25 1"), vxWhoUser);
    vxString text;
    long index = -1;
    ASSERT_EQ(1, stones.FindParam(index, "diffuse_colour"));
    ASSERT_EQ(1, stones.GetStringFromParam(index, text, vxWhoUser));
    vxString original;
    FakeStonesShader fresh;
    // The two shaders are of one class, so the index found in the first also serves the second.
    // Comparing with a fresh shader's text shows the change without relying on how a colour is
    // written out.
    fresh.GetStringFromParam(index, original, vxWhoUser);
    EXPECT_FALSE(text == original);
}
} // namespace
