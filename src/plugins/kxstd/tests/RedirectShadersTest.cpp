/*
 * Tests three shaders that call other shaders with a changed render state: one swaps the normal
 * for a world axis, one translates and scales the texture position, and one bends it by a
 * displacement. Probe shaders with set heights stand in for the linked nodes and record the
 * normals and positions they are given. The tests therefore check both what a linked shader sees
 * and what is left in the state afterwards.
 */
#include "src/plugins/kxstd/terrain/RedirectShaders.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RedirectShadersTest : public ::testing::Test
{
protected:
    // Nodes are placed under the root by name before any test links them, since kxLink refers to
    // its target by that name. The input probe moves a point by 1 along the normal (0.6, 0.8, 0),
    // so (1, 2, 3) becomes (1.6, 2.8, 3), a result several tests look for.
    void SetUp() override
    {
        kxPlaceNode(root, redirect, "redirect");
        kxPlaceNode(root, transform, "transform");
        kxPlaceNode(root, warp, "warp");
        kxPlaceNode(root, push, "push");
        kxPlaceNode(root, pattern, "pattern");
        kxPlaceNode(root, input, "input");
        push.height = [](vxVector const&) { return 5.0; };
        pattern.height = [](vxVector const& t) { return std::sin(t.x) + 0.5 * std::cos(t.z); };
        input.height = [](vxVector const&) { return 1.0; };
        kxPlaceState(state, vxVector(1.0, 2.0, 3.0), vxVector(0.6, 0.8, 0.0));
    }

    // Declared ahead of the nodes placed under it, so it is destroyed after them.
    vxBase root;
    RedirectShader redirect;
    TransformShader transform;
    WarpShader warp;
    kxProbeShader push;
    kxProbeShader pattern;
    kxProbeShader input;
    vxRenderState state{nullptr};
};

TEST_F(RedirectShadersTest, OnlyAYShaderMovesThePointUpTheWorldAxisWhateverTheNormal)
{
    kxLink(redirect, "Y_shader", "push");
    EXPECT_EQ(redirect.Displace(state), 1);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 7.0, 3.0), 1e-12);
    // The probe was given the world axis as its normal, but the caller must get its own normal
    // back unchanged.
    EXPECT_VEC_NEAR(state.normal, vxVector(0.6, 0.8, 0.0), 0.0);
    ASSERT_EQ(push.seenNormals.size(), 1u);
    EXPECT_VEC_NEAR(push.seenNormals[0], vxVector(0.0, 1.0, 0.0), 0.0);
}

// One probe is linked to all three axes, so the order of its records is the order of the calls.
TEST_F(RedirectShadersTest, EveryAxisAddsItsDisplacementInTurnAfterTheInput)
{
    kxLink(redirect, "input_node", "input");
    kxLink(redirect, "X_shader", "push");
    kxLink(redirect, "Y_shader", "push");
    kxLink(redirect, "Z_shader", "push");
    redirect.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.6 + 5.0, 2.8 + 5.0, 3.0 + 5.0), 1e-12);
    ASSERT_EQ(push.seenNormals.size(), 3u);
    EXPECT_VEC_NEAR(push.seenNormals[0], vxVector(1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(push.seenNormals[2], vxVector(0.0, 0.0, 1.0), 0.0);
    // By the Z call the input, X and Y have already acted: x is 1.6 + 5 and y is 2.8 + 5, while z
    // is still 3. Each axis builds on the moved point.
    EXPECT_VEC_NEAR(push.seenPositions[2], vxVector(6.6, 7.8, 3.0), 1e-12);
}

TEST_F(RedirectShadersTest, WithoutLinksOrDisabledOnlyTheInputDisplaces)
{
    kxLink(redirect, "input_node", "input");
    redirect.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.6, 2.8, 3.0), 1e-12);

    // The first Displace moved the point, so the state is set up again before the disabled case.
    kxPlaceState(state, vxVector(1.0, 2.0, 3.0), vxVector(0.6, 0.8, 0.0));
    kxLink(redirect, "Y_shader", "push");
    ASSERT_EQ(redirect.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    redirect.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.6, 2.8, 3.0), 1e-12);
    EXPECT_TRUE(push.seenNormals.empty());
}

// The linked pattern seen through a transform of scale 2 at a point is the pattern itself at half
// that point: the pattern is twice as large.
TEST_F(RedirectShadersTest, ScaleTwoMakesTheLinkedPatternTwiceAsLarge)
{
    // For p = (4, 1, 2.5) the pattern is asked at (2, 0.5, 1.25), so the height must be sin(2) +
    // 0.5 * cos(1.25).
    kxLink(transform, "shader", "pattern");
    ASSERT_EQ(transform.SetParam("scale_by", vxVector(2.0, 2.0, 2.0), vxWhoUser), 1);
    vxVector const points[] = {vxVector(0.3, 0.0, -1.0), vxVector(4.0, 1.0, 2.5), vxVector(-7.25, 3.0, 0.5)};
    for (vxVector const& p : points)
    {
        SCOPED_TRACE(p.ToString());
        kxPlaceState(state, p);
        transform.Displace(state);
        vxVector const scaled = state.position;
        EXPECT_VEC_NEAR(state.positionInTexture, p, 0.0);

        kxPlaceState(state, p * 0.5);
        pattern.Displace(state);
        // The comparison run starts at half the point, so its own starting height is taken off,
        // not that of p.
        double const plain = state.position.y - p.y * 0.5;
        EXPECT_NEAR(scaled.y - p.y, plain, 1e-12);
    }
}

TEST_F(RedirectShadersTest, TranslationMovesThePatternAndAZeroScaleIsGuarded)
{
    kxLink(transform, "shader", "pattern");
    ASSERT_EQ(transform.SetParam("translate_by", vxVector(1.0, 2.0, 3.0), vxWhoUser), 1);
    ASSERT_EQ(transform.SetParam("scale_by", vxVector(2.0, 0.0, -4.0), vxWhoUser), 1);
    kxPlaceState(state, vxVector(5.0, 2.0, 7.0));
    transform.Shade(state);
    ASSERT_EQ(pattern.seenTexture.size(), 1u);
    // The translation is taken off before the division: (5 - 1) / 2 = 2 and (7 - 3) / -4 = -1. On
    // y the difference is 0, which stays 0 under the guarded scale.
    EXPECT_VEC_NEAR(pattern.seenTexture[0], vxVector(2.0, 0.0, -1.0), 0.0);

    ASSERT_EQ(transform.SetParam("translate_shader", static_cast<unsigned char>(0), vxWhoUser), 1);
    transform.Shade(state);
    // With translation off, the whole position is divided: 5 / 2 = 2.5 and 7 / -4 = -1.75. Here y
    // is not 0, which shows that a scale of zero is replaced by 1e-12.
    EXPECT_VEC_NEAR(pattern.seenTexture[1], vxVector(2.5, 2.0 / 1e-12, -1.75), 0.0);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(5.0, 2.0, 7.0), 0.0);
}

TEST_F(RedirectShadersTest, WithoutItsShaderATransformOrWarpRunsOnlyItsInput)
{
    // The casts give both pointers one type, which the braced list needs in order to be looped
    // over.
    for (vxShader* node : {static_cast<vxShader*>(&transform), static_cast<vxShader*>(&warp)})
    {
        kxLink(*node, "input_node", "input");
        kxPlaceState(state, vxVector(1.0, 2.0, 3.0), vxVector(0.6, 0.8, 0.0));
        node->Displace(state);
        EXPECT_VEC_NEAR(state.position, vxVector(1.6, 2.8, 3.0), 1e-12);
        EXPECT_VEC_NEAR(state.positionInTexture, vxVector(1.0, 2.0, 3.0), 0.0);
    }
    EXPECT_TRUE(pattern.seenTexture.empty());
}

TEST_F(RedirectShadersTest, TheWarperBendsTheTexturePositionAndEverythingElseIsPutBack)
{
    kxLink(warp, "warper", "push");
    kxLink(warp, "shader", "pattern");
    kxPlaceState(state, vxVector(1.0, 2.0, 3.0));
    // Kept different from the position, so the checks can tell which of the two the warp changed.
    state.positionInTexture = vxVector(10.0, 20.0, 30.0);
    warp.Displace(state);
    ASSERT_EQ(pattern.seenTexture.size(), 1u);
    // The push probe moves a point by 5 along the upward normal, so y goes from 20 to 25 in the
    // texture position alone.
    EXPECT_VEC_NEAR(pattern.seenTexture[0], vxVector(10.0, 25.0, 30.0), 0.0);
    EXPECT_VEC_NEAR(pattern.seenPositions[0], vxVector(1.0, 2.0, 3.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(10.0, 20.0, 30.0), 0.0);
    // The height comes from texture x = 10 and z = 30, yet it is added to the real position, and
    // the 5 from the warper must not appear in it.
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 2.0 + std::sin(10.0) + 0.5 * std::cos(30.0), 3.0), 1e-12);
    EXPECT_VEC_NEAR(state.normal, vxVector(0.0, 1.0, 0.0), 0.0);

    kxLink(warp, "warper", "");
    warp.Shade(state);
    EXPECT_VEC_NEAR(pattern.seenTexture[1], vxVector(10.0, 20.0, 30.0), 0.0);
}
} // namespace
