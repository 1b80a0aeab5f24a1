/*
 * Checks shaders that turn the normal or the texture coordinates into a colour, and one that
 * copies the displaced position into the texture coordinates. The tests call Shade or Displace
 * directly on one shared render state, then read back its colours or positions. Where an input
 * matters, a probe node is linked in by name, and its call count and colour show that it ran
 * first. Colours from an earlier call stay in the state, so some tests fill or clear them before
 * the next one.
 */
#include "src/plugins/kxstd/terrain/VisualiseShaders.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

namespace
{
void ExpectColour(vxFCol const& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}

class VisualiseShadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, normals, "normals");
        kxPlaceNode(root, coords, "coords");
        kxPlaceNode(root, fromXYZ, "from_xyz");
        kxPlaceNode(root, probe, "probe");
        kxPlaceState(state, vxVector(1.0, 2.0, 3.0));
    }

    vxBase root;
    VisualiseNormal normals;
    VisualiseTexCoords coords;
    TexCoordsFromXYZ fromXYZ;
    kxProbeShader probe;
    vxRenderState state{nullptr};
};

TEST_F(VisualiseShadersTest, NormalsMapEachAxisToAChannelWithZFlippedByDefault)
{
    struct Case
    {
        vxVector normal;
        float r, g, b;
    };
    // Each channel is 0.5 + 0.5 * the unit normal's component, with z negated. So z = 1 gives blue
    // 0, a normal of length 4 along -x gives red 0 just as a unit one would, and a zero normal
    // gives mid grey instead of a division by zero.
    Case const cases[] = {
        {vxVector(0.0, 1.0, 0.0), 0.5f, 1.0f, 0.5f},
        {vxVector(0.0, 0.0, 1.0), 0.5f, 0.5f, 0.0f},
        {vxVector(0.0, 0.0, 0.0), 0.5f, 0.5f, 0.5f},
        {vxVector(-4.0, 0.0, 0.0), 0.0f, 0.5f, 0.5f},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.normal.ToString());
        state.normal = k.normal;
        EXPECT_EQ(normals.Shade(state), 1);
        ExpectColour(state.emittedColour, k.r, k.g, k.b);
        ExpectColour(state.diffuseColour, 0.0f, 0.0f, 0.0f);
    }
    EXPECT_FALSE(normals.HasDisplacement());
    EXPECT_TRUE(normals.HasShade());
}

TEST_F(VisualiseShadersTest, FlipsNegateTheirAxisAndDiffuseWritesTheLitColour)
{
    ASSERT_EQ(normals.SetParam("flip_X", static_cast<unsigned char>(1), vxWhoUser), 1);
    ASSERT_EQ(normals.SetParam("flip_Z", static_cast<unsigned char>(0), vxWhoUser), 1);
    ASSERT_EQ(normals.SetParam("diffuse", static_cast<unsigned char>(1), vxWhoUser), 1);
    state.normal = vxVector(1.0, 0.0, 1.0);
    normals.Shade(state);
    // The normal (1, 0, 1) has unit components of about 0.7071, and half of that is c, about
    // 0.354. With x flipped and z no longer flipped, red is about 0.146 and blue about 0.854.
    float const c = float(0.7071067811865475) * 0.5f;
    ExpectColour(state.diffuseColour, 0.5f - c, 0.5f, 0.5f + c);
    ExpectColour(state.emittedColour, 0.5f - c, 0.5f, 0.5f + c);
}

TEST_F(VisualiseShadersTest, WithNeitherOutputTheColourIsBlackEvenInTheFinalColour)
{
    ASSERT_EQ(coords.SetParam("luminous", static_cast<unsigned char>(0), vxWhoUser), 1);
    EXPECT_FALSE(coords.HasShade());
    // The colours start white, so the black read below must have been written by Shade, even
    // though HasShade answers false.
    state.emittedColour = vxFCol(1.0f, 1.0f, 1.0f);
    state.finalColour = vxFCol(1.0f, 1.0f, 1.0f);
    state.doLighting = 1;
    coords.Shade(state);
    ExpectColour(state.emittedColour, 0.0f, 0.0f, 0.0f);
    ExpectColour(state.diffuseColour, 0.0f, 0.0f, 0.0f);
    ExpectColour(state.finalColour, 0.0f, 0.0f, 0.0f);
}

TEST_F(VisualiseShadersTest, TextureCoordinatesRepeatEveryUnitOrShowAsTheyAre)
{
    // Repeating keeps the part above the next lower whole number: 2.25 gives 0.25, 10 gives 0, and
    // -0.25 gives 0.75, not 0.25 or -0.25.
    state.positionInTexture = vxVector(2.25, -0.25, 10.0);
    coords.Shade(state);
    ExpectColour(state.emittedColour, 0.25f, 0.75f, 0.0f);
    ASSERT_EQ(coords.SetParam("repeat", static_cast<unsigned char>(0), vxWhoUser), 1);
    coords.Shade(state);
    ExpectColour(state.emittedColour, 2.25f, -0.25f, 10.0f);
}

TEST_F(VisualiseShadersTest, TheInputShadesFirstAndKeepsTheOutputsNotWritten)
{
    kxLink(coords, "input_node", "probe");
    state.doLighting = 1;
    state.positionInTexture = vxVector(0.25, 2.0, 3.0);
    probe.colour = vxFCol(0.2f, 0.3f, 0.4f);
    coords.Shade(state);
    EXPECT_EQ(probe.shades, 1);
    // Not diffuse: the probe's colour gives way to black, and the final colour is the emitted one.
    ExpectColour(state.diffuseColour, 0.0f, 0.0f, 0.0f);
    ExpectColour(state.finalColour, 0.25f, 0.0f, 0.0f);

    ASSERT_EQ(coords.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    // The last call left 0.25 in red; clearing it shows that the disabled shader passes on its
    // input's result and writes no emitted colour of its own.
    state.emittedColour = vxFCol(0.0f, 0.0f, 0.0f);
    coords.Shade(state);
    EXPECT_EQ(probe.shades, 2);
    ExpectColour(state.diffuseColour, 0.2f, 0.3f, 0.4f);
    ExpectColour(state.emittedColour, 0.0f, 0.0f, 0.0f);
}

TEST_F(VisualiseShadersTest, TexCoordsFollowTheDisplacedPositionOnlyWhenEnabled)
{
    probe.height = [](vxVector const&) { return 5.0; };
    kxLink(fromXYZ, "input_node", "probe");
    fromXYZ.Displace(state);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(1.0, 7.0, 3.0), 0.0);

    // The first Displace overwrote the texture position with (1, 7, 3), so the state must be reset
    // before the disabled case can show it unchanged.
    kxPlaceState(state, vxVector(1.0, 2.0, 3.0));
    ASSERT_EQ(fromXYZ.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    fromXYZ.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 7.0, 3.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(1.0, 2.0, 3.0), 0.0);
}
} // namespace
