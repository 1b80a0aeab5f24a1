/*
 * Runs the shaders that merge, layer, select or adjust colours on stub shaders with a fixed
 * colour, opacity and offset, so that the expected numbers can be worked out by hand. The merge
 * tests share a fixture with an input and a shader A, while the layer and selection tests wire
 * their own small networks. Call counters on the stubs show which of them ran, not just what came
 * out. Nodes are placed under a root by name before links refer to them. The last test changes a
 * link and then shades from eight threads at once.
 */
#include "src/plugins/kxstd/surface/MixShaders.h"

#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/scene/vxMaterial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Moves the point by a fixed offset and paints every colour one fixed colour; counts its calls.
class kxFixedShader : public vxSurfaceShader
{
public:
    // Adds to the position rather than setting it, so a state used twice must be placed again in
    // between. The texture position moves half as far, which lets a test see that both positions
    // are combined.
    long Displace(vxRenderState& state) override
    {
        ++displaces;
        state.position += offset;
        state.positionInTexture += offset * 0.5;
        return 1;
    }
    // Overwrites the colours, final opacity and final alpha whatever the state asks for, so
    // shading the same state again does not accumulate.
    long Shade(vxRenderState& state) override
    {
        ++shades;
        state.emittedColour = state.diffuseColour = state.specularColour = state.finalColour = colour;
        state.finalOpacity = opacity;
        state.finalAlpha = opacity;
        return 1;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    vxVector offset{0.0, 0.0, 0.0};
    vxFCol colour{0.0f, 0.0f, 0.0f};
    // White unless a test changes it, so a stub is opaque by default.
    vxFCol opacity{1.0f, 1.0f, 1.0f};
    // Atomic because the threaded test shades one stub from eight threads. The counts are never
    // reset, so tests compare running totals.
    std::atomic<int> displaces{0};
    std::atomic<int> shades{0};
};

// Blended channels carry float rounding, so they are compared within a millionth. Values passed
// through unblended are compared exactly elsewhere.
void ExpectColourNear(vxFCol const& a, vxFCol const& b)
{
    EXPECT_NEAR(a.r, b.r, 1e-6f);
    EXPECT_NEAR(a.g, b.g, 1e-6f);
    EXPECT_NEAR(a.b, b.b, 1e-6f);
}

class MergeShaderTest : public ::testing::Test
{
protected:
    // Input is opaque and A fully transparent, so an even mix of their opacities is one half. With
    // the state at the origin, the heights after displacement are the offsets themselves: 1 for
    // input and 3 for A.
    void SetUp() override
    {
        kxPlaceNode(root, input, "input");
        kxPlaceNode(root, a, "a");
        kxPlaceNode(root, merge, "merge");
        kxLink(merge, "input_node", "input");
        kxLink(merge, "shader_A", "a");
        input.colour = vxFCol(0.2f, 0.4f, 0.8f);
        a.colour = vxFCol(0.6f, 0.5f, 0.25f);
        a.opacity = vxFCol(0.0f, 0.0f, 0.0f);
        input.offset = vxVector(0.0, 1.0, 0.0);
        a.offset = vxVector(0.0, 3.0, 0.0);
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    }

    vxBase root;
    kxFixedShader input;
    kxFixedShader a;
    MergeShader merge;
    vxRenderState state{nullptr};
};

// The mix is left at its default of one half. For red, with input 0.2 and A 0.6, mode 0 gives 0.4,
// mode 1 adds half of A for 0.5, and mode 2 subtracts it for -0.1, so results are not clamped.
// Mode 4 goes halfway to the absolute difference: (0.2 + 0.4) / 2 = 0.3. Opacity is mixed evenly
// in modes 0 to 8, whatever they do to colour.
TEST_F(MergeShaderTest, ColourModesCombineTheInputAndA)
{
    struct Case
    {
        long mode;
        vxFCol diffuse;
        vxFCol emitted;
        vxFCol opacity;
    };
    vxFCol const i = input.colour;
    vxFCol const x = a.colour;
    vxFCol const half(0.5f, 0.5f, 0.5f);
    // Halfway from the input to the screen of both colours. For red the screen is 1 - 0.8 * 0.4 =
    // 0.68, and (0.2 + 0.68) / 2 = 0.44.
    vxFCol const screened(0.44f, 0.55f, 0.825f);
    Case const cases[] = {
        {0, vxFCol(0.4f, 0.45f, 0.525f), vxFCol(0.4f, 0.45f, 0.525f), half},
        {1, vxFCol(0.5f, 0.65f, 0.925f), vxFCol(0.5f, 0.65f, 0.925f), half},
        {2, vxFCol(-0.1f, 0.15f, 0.675f), vxFCol(-0.1f, 0.15f, 0.675f), half},
        {3, vxFCol(0.1f, -0.15f, -0.675f), vxFCol(0.1f, -0.15f, -0.675f), half},
        {4, vxFCol(0.3f, 0.25f, 0.675f), vxFCol(0.3f, 0.25f, 0.675f), half},
        {5, vxFCol(0.16f, 0.3f, 0.5f), vxFCol(0.16f, 0.3f, 0.5f), half},
        {6, vxFCol(0.16f, 0.3f, 0.5f), vxFCol(0.16f, 0.3f, 0.5f), half},
        // The screen modes share the diffuse colour; A's emitted colour stays in the second.
        {7, screened, i, half},
        {8, screened, x, half},
        // An unknown mode leaves what A made.
        {9, x, x, vxFCol(0.0f, 0.0f, 0.0f)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(merge.SetParam("colour_merge_mode", c.mode, vxWhoSystem), 1);
        merge.Shade(state);
        ExpectColourNear(state.diffuseColour, c.diffuse);
        ExpectColourNear(state.emittedColour, c.emitted);
        ExpectColourNear(state.finalOpacity, c.opacity);
    }
}

TEST_F(MergeShaderTest, DisplacementModesCombineTheInputAndA)
{
    // Heights are weighted by the luminance of the mix colour and not by the plain number 0.5. The
    // two differ slightly, by more than the tolerance used below.
    double const m = kxLuminance(0.5f, 0.5f, 0.5f);
    double const lA = kxLuminance(0.6f, 0.5f, 0.25f);
    double const lI = kxLuminance(0.2f, 0.4f, 0.8f);
    // Heights: kept 0, input 1, A 3.
    struct Case
    {
        long mode;
        double height;
    };
    // Mode 0 moves from 1 towards 3, giving 1 + 2m. Modes 5 and 6 multiply one shader's height by
    // the luminance of the other's colour, and so differ here although their colours agree. Mode 4
    // gives the same height as mode 2, unlike its colour. The screen modes keep the input's
    // height, and an unknown mode leaves A's.
    Case const cases[] = {
        {0, 1.0 + 2.0 * m},
        {1, 1.0 + 3.0 * m},
        {2, 1.0 - 3.0 * m},
        {3, 3.0 * m - 1.0},
        {4, 1.0 - 3.0 * m},
        {5, (1.0 - m) + m * lA},
        {6, (1.0 - m) + m * 3.0 * lI},
        {7, 1.0},
        {8, 1.0},
        {9, 3.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(merge.SetParam("displace_merge_mode", c.mode, vxWhoSystem), 1);
        // Needed for every mode, since the stubs add to the position and the previous height would
        // otherwise be carried along.
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        merge.Displace(state);
        EXPECT_NEAR(state.position.y, c.height, 1e-6);
        EXPECT_NEAR(state.positionInTexture.y, c.height * 0.5, 1e-6);
    }
}

// At either end of the mix the other shader cannot contribute, and the counters prove that it is
// not even called.
TEST_F(MergeShaderTest, AConstantMixOfZeroOrOneRunsOnlyOneShader)
{
    ASSERT_EQ(merge.SetParam("mix_to_A", 0.0, vxWhoSystem), 1);
    merge.Shade(state);
    EXPECT_EQ(input.shades, 1);
    EXPECT_EQ(a.shades, 0);
    ASSERT_EQ(merge.SetParam("mix_to_A", 1.0, vxWhoSystem), 1);
    merge.Shade(state);
    merge.Displace(state);
    // Still one from the first half of the test: with the mix at one, neither shading nor
    // displacing reaches the input.
    EXPECT_EQ(input.shades, 1);
    EXPECT_EQ(a.shades, 1);
    EXPECT_EQ(a.displaces, 1);
    EXPECT_EQ(input.displaces, 0);
}

// Value 1 picks the higher result and value 2 the lower. The chosen height is taken whole, 3 or 1,
// and not mixed to about 2.
TEST_F(MergeShaderTest, HighestTakesTheShaderThatRisesFurther)
{
    ASSERT_EQ(merge.SetParam("choose_by_altitude", 1L, vxWhoSystem), 1);
    merge.Displace(state);
    EXPECT_NEAR(state.position.y, 3.0, 1e-9);
    ASSERT_EQ(merge.SetParam("choose_by_altitude", 2L, vxWhoSystem), 1);
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    merge.Displace(state);
    EXPECT_NEAR(state.position.y, 1.0, 1e-9);
}

// Without A the merge keeps what the input makes, instead of dropping it.
TEST_F(MergeShaderTest, WithoutShaderAItPassesTheInputThrough)
{
    kxLink(merge, "shader_A", "");
    merge.Shade(state);
    merge.Displace(state);
    // Exact equality is intended, because nothing is blended when the input is passed through.
    EXPECT_EQ(state.diffuseColour, input.colour);
    EXPECT_EQ(state.position, vxVector(0.0, 1.0, 0.0));
}

TEST(LayeredShaderTest, AHalfBlendHalvesColourChangesButKeepsTheFullOpacityChange)
{
    vxBase root;
    kxFixedShader base, layer, grey;
    LayeredShader layered;
    kxPlaceNode(root, base, "base");
    kxPlaceNode(root, layer, "layer");
    kxPlaceNode(root, grey, "grey");
    kxPlaceNode(root, layered, "layered");
    base.colour = vxFCol(0.2f, 0.2f, 0.2f);
    layer.colour = vxFCol(0.8f, 0.6f, 1.0f);
    layer.opacity = vxFCol(0.0f, 0.5f, 0.0f);
    layer.offset = vxVector(0.0, 2.0, 0.0);
    grey.colour = vxFCol(0.5f, 0.5f, 0.5f);
    kxLink(layered, "input_node", "base");
    // The layer sits in slot C with A and B left unlinked, so empty slots before it must not stop
    // it.
    kxLink(layered, "shader_name_C", "layer");
    vxRenderState state(nullptr);
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    layered.Shade(state);
    EXPECT_EQ(state.diffuseColour, layer.colour);

    ASSERT_EQ(layered.SetParam("blend_by_shader", static_cast<unsigned char>(1), vxWhoSystem), 1);
    kxLink(layered, "blending_shader", "grey");
    layered.Shade(state);
    // Each channel goes halfway from base to layer: red from 0.2 to 0.8 gives 0.5. Alpha is halved
    // likewise, green from 1 to 0.5 giving 0.75, while the opacity checked after it takes the
    // layer's value in full.
    ExpectColourNear(state.diffuseColour, vxFCol(0.5f, 0.4f, 0.6f));
    ExpectColourNear(state.finalAlpha, vxFCol(0.5f, 0.75f, 0.5f));
    EXPECT_EQ(state.finalOpacity, layer.opacity);
    layered.Displace(state);
    // Half grey has a luminance a little over one half, so the layer's offset of 2 becomes 1.0001.
    EXPECT_NEAR(state.position.y, 1.0001, 1e-6);

    // A switched-off layer is skipped.
    ASSERT_EQ(layered.SetParam("shader_C", static_cast<unsigned char>(0), vxWhoSystem), 1);
    layered.Shade(state);
    EXPECT_EQ(state.diffuseColour, base.colour);
}

// Numbers 1 and 16 are the ends of the range and have shaders. 0 and 17 lie outside it and 5 has
// no shader linked; for these Shade still returns 1 but runs neither stub.
TEST(MultiShaderTest, TheMaterialNumberChoosesTheShader)
{
    vxBase root;
    kxFixedShader first, second;
    MultiShader multi;
    kxPlaceNode(root, first, "first");
    kxPlaceNode(root, second, "second");
    kxPlaceNode(root, multi, "multi");
    first.colour = vxFCol(1.0f, 0.0f, 0.0f);
    second.colour = vxFCol(0.0f, 1.0f, 0.0f);
    kxLink(multi, "shader_1", "first");
    kxLink(multi, "shader_16", "second");
    struct Case
    {
        long number;
        int firstShades;
        int secondShades;
    };
    // The counts are running totals, so a row that repeats 1 and 1 means that nothing new was
    // called.
    Case const cases[] = {{1, 1, 0}, {16, 1, 1}, {0, 1, 1}, {17, 1, 1}, {5, 1, 1}};
    vxRenderState state(nullptr);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.number);
        vxMaterial material(nullptr, nullptr, &multi, nullptr, 0.0f, 0, c.number, vxString(""));
        state.material = &material;
        EXPECT_EQ(multi.Shade(state), 1);
        EXPECT_EQ(first.shades, c.firstShades);
        EXPECT_EQ(second.shades, c.secondShades);
        // The material dies at the end of this pass while the state lives on, so the pointer is
        // cleared first. The call after the loop then relies on it being null.
        state.material = nullptr;
    }
    EXPECT_EQ(multi.Shade(state), 1);
    EXPECT_EQ(first.shades + second.shades, 2);
}

class ColourAdjustShaderTest : public ::testing::Test
{
protected:
    void SetUp() override { kxPlaceNode(root, adjust, "adjust"); }

    // Shades a fresh state each time, so results depend only on the colour given and the settings
    // made so far.
    vxFCol Adjusted(vxFCol const& in)
    {
        vxRenderState state(nullptr);
        state.diffuseColour = in;
        adjust.Shade(state);
        return state.diffuseColour;
    }

    vxBase root;
    ColourAdjustShader adjust;
};

// The single number follows the colour's median, not its mean: (0, 0.1, 0.3) gives 0.1. Setting
// the number shifts all channels by the difference, so going from 0.1 to 0.2 gives (0.1, 0.2,
// 0.4), and a gamma median moved from 2 to 3 adds one to each channel.
TEST_F(ColourAdjustShaderTest, EachColourStaysInStepWithItsMedian)
{
    ASSERT_EQ(adjust.SetParam("black_point", vxFCol(0.0f, 0.1f, 0.3f), vxWhoUser), 1);
    EXPECT_FLOAT_EQ(float(adjust.blackPointAdjust), 0.1f);
    ASSERT_EQ(adjust.SetParam("black_point_adjust", 0.2, vxWhoUser), 1);
    ExpectColourNear(adjust.blackPoint, vxFCol(0.1f, 0.2f, 0.4f));
    ASSERT_EQ(adjust.SetParam("gamma", vxFCol(1.0f, 2.0f, 4.0f), vxWhoUser), 1);
    EXPECT_EQ(adjust.gammaAdjust, 2.0);
    ASSERT_EQ(adjust.SetParam("gamma_adjust", 3.0, vxWhoUser), 1);
    ExpectColourNear(adjust.gamma, vxFCol(2.0f, 3.0f, 5.0f));
}

TEST_F(ColourAdjustShaderTest, GammaAndLevelsMapTheDiffuseColour)
{
    // Defaults only clamp.
    ExpectColourNear(Adjusted(vxFCol(-0.5f, 0.5f, 1.5f)), vxFCol(0.0f, 0.5f, 1.0f));
    ASSERT_EQ(adjust.SetParam("clamp_above_white", static_cast<unsigned char>(0), vxWhoUser), 1);
    ASSERT_EQ(adjust.SetParam("clamp_below_black", static_cast<unsigned char>(0), vxWhoUser), 1);
    ExpectColourNear(Adjusted(vxFCol(-0.5f, 0.5f, 1.5f)), vxFCol(-0.5f, 0.5f, 1.5f));
    ASSERT_EQ(adjust.SetParam("gamma", vxFCol(2.0f, 2.0f, 2.0f), vxWhoUser), 1);
    // Gamma 2 takes the square root below one, 0.25 to 0.5. Above one it scales the excess
    // instead: 1 + 0.5 / 2 = 1.25, where a root would give about 1.22.
    ExpectColourNear(Adjusted(vxFCol(0.25f, 1.5f, 0.0f)), vxFCol(0.5f, 1.25f, 0.0f));
    // A white point on the black point divides by a millionth, not by zero.
    ASSERT_EQ(adjust.SetParam("gamma", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser), 1);
    ASSERT_EQ(adjust.SetParam("white_point", vxFCol(0.0f, 1.0f, 1.0f), vxWhoUser), 1);
    // Red has black and white both at 0, so 0.5 / 0.000001 = 500000. This shows only because the
    // upper clamp was switched off earlier in the test.
    vxFCol const c = Adjusted(vxFCol(0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(c.r, 5e5f, 1.0f);
    EXPECT_NEAR(c.g, 0.5f, 1e-6f);
}

TEST_F(ColourAdjustShaderTest, TheLitColourFollowsTheChange)
{
    vxRenderState state(nullptr);
    // Red above one is clamped, so the diffuse colour really changes and the final colour has a
    // change to follow.
    state.diffuseColour = vxFCol(1.5f, 0.5f, 0.5f);
    state.finalColour = vxFCol(0.3f, 0.3f, 0.3f);
    state.doLighting = 0;
    adjust.Shade(state);
    // Without lights the illumination is black, so the final colour stays.
    EXPECT_EQ(state.finalColour, vxFCol(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(state.diffuseColour, vxFCol(1.0f, 0.5f, 0.5f));
}
} // namespace

namespace
{
// The first samples after a change resolve the list while other threads shade too.
TEST(LayeredShaderTest, ThreadsShadingAtOnceAllSeeTheResolvedList)
{
    vxBase root;
    kxFixedShader layer;
    LayeredShader layered;
    kxPlaceNode(root, layer, "layer");
    kxPlaceNode(root, layered, "layered");
    layer.colour = vxFCol(0.3f, 0.6f, 0.9f);
    for (int round = 0; round < 20; ++round)
    {
        // Changing the name each round makes the list need resolving again. Even rounds link
        // nothing and odd rounds link the layer, so a list left from the round before would give
        // the wrong colour.
        kxLink(layered, "shader_name_A", round % 2 ? "layer" : "");
        vxFCol const expected = round % 2 ? layer.colour : vxFCol(0.0f, 0.0f, 0.0f);
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back(
                [&]
                {
                    // Each thread has its own state, so the shaders are what the threads share
                    // while shading.
                    vxRenderState state(nullptr);
                    layered.Shade(state);
                    wrong += !(state.diffuseColour == expected);
                });
        // All threads must finish before the next round changes the link, and before the locals
        // they capture by reference go out of scope.
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(wrong.load(), 0) << round;
    }
}
} // namespace
