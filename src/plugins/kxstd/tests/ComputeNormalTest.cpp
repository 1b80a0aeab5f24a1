/*
 * Checks the normal that ComputeNormal leaves in the render state when its input is a probe shader
 * with a settable height function. The fixture puts both nodes under one root and links them by
 * name. NormalAt displaces a fresh state on each call, so no result carries over into the next.
 */
#include "src/plugins/kxstd/terrain/ComputeNormal.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ComputeNormalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, compute, "compute");
        kxPlaceNode(root, ground, "ground");
        kxLink(compute, "input_node", "ground");
    }

    vxVector NormalAt(vxVector const& p, vxVector const& n = vxVector(0.0, 1.0, 0.0))
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, p, n);
        EXPECT_EQ(1, compute.Displace(state));
        return state.normal;
    }

    vxBase root;
    ComputeNormal compute;
    kxProbeShader ground;
};

TEST_F(ComputeNormalTest, FlatGroundKeepsItsNormalEitherWay)
{
    for (unsigned char smooth : {0, 1})
    {
        ASSERT_EQ(1, compute.SetParam("smooth_surface", smooth, vxWhoUser));
        vxVector const n = NormalAt(vxVector(3.0, 0.0, 4.0));
        EXPECT_NEAR(0.0, n.x, 1e-12);
        EXPECT_NEAR(1.0, n.y, 1e-12);
        EXPECT_NEAR(0.0, n.z, 1e-12);
    }
}

TEST_F(ComputeNormalTest, SlopeOfTheDisplacedSurface)
{
    // The height equals x, so the surface is the plane y = x, with unit normal (-1, 1, 0) /
    // sqrt(2). A patch size of 0 or -5 must give the same finite answer as 1.
    ground.height = [](vxVector const& t) { return t.x; };
    for (double size : {1.0, 0.0, -5.0})
    {
        ASSERT_EQ(1, compute.SetParam("patch_size", size, vxWhoUser));
        vxVector const n = NormalAt(vxVector(2.0, 0.0, 1.0));
        EXPECT_NEAR(-std::sqrt(0.5), n.x, 1e-9);
        EXPECT_NEAR(std::sqrt(0.5), n.y, 1e-9);
        EXPECT_NEAR(0.0, n.z, 1e-9);
    }
}

TEST_F(ComputeNormalTest, NormalAlongZCollapsesTheTriangle)
{
    // The result is exactly zero, not NaN, so a caller cannot count on unit length here.
    EXPECT_EQ(vxVector(0.0, 0.0, 0.0), NormalAt(vxVector(1.0, 1.0, 1.0), vxVector(0.0, 0.0, 1.0)));
}

TEST_F(ComputeNormalTest, DisabledPassesTheInputThrough)
{
    ground.height = [](vxVector const&) { return 2.0; };
    ASSERT_EQ(1, compute.SetParam("enable", (unsigned char)0, vxWhoUser));
    vxRenderState state(nullptr);
    kxPlaceState(state, vxVector(1.0, 0.0, 1.0));
    ASSERT_EQ(1, compute.Displace(state));
    EXPECT_EQ(vxVector(1.0, 2.0, 1.0), state.position);
    // One visit to the probe shows that a disabled node displaces through its input once and takes
    // no extra samples.
    EXPECT_EQ(1u, ground.seenPositions.size());
}
} // namespace
