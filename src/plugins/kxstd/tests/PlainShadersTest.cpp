/*
 * Shades single samples with the lambert, constant, distance and translucent shaders and compares
 * the colours left in the render state with values worked out by hand. A test sets parameters,
 * fills the state's inputs and request flags, calls Shade and reads the colours back. Where light
 * is needed, LitState owns the suns and their per-light states and lends them to its render state
 * for as long as it lives. The translucent tests also count how often the shader builds its table.
 */
#include "src/plugins/kxstd/surface/PlainShaders.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Compares each channel by absolute difference, for results that went through arithmetic; colours
// that are merely copied are compared exactly.
void ExpectColourNear(vxFCol const& a, vxFCol const& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.g, b.g, tolerance);
    EXPECT_NEAR(a.b, b.b, tolerance);
}

// A state on flat ground lit by unshadowed suns.
class LitState
{
public:
    // Each vector points from the ground towards its sun, so (0, 1, 0) is a light straight
    // overhead.
    explicit LitState(std::vector<vxVector> const& towardsLights)
    {
        for (vxVector const& d : towardsLights)
        {
            vxLight light;
            light.SetDir(d);
            light.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
            light.SetDoShadows(0);
            lights.push_back(light);
        }
        kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
        states = std::make_unique<vxLightState[]>(lights.size());
        // Runs only after the list is complete: a later push_back could move the lights and leave
        // the addresses taken here dangling.
        for (std::size_t j = 0; j < lights.size(); ++j)
            states[j].Init(&state, int(j), &lights[j]);
        // A borrowed pointer; the array stays owned by states.
        state.lightStates = states.get();
        state.lightCount = int(lights.size());
        state.doLighting = 1;
    }
    // The array is declared after the state and so is destroyed before it. Clearing the pointer
    // and count first keeps the state from holding a dead address while it is torn down.
    ~LitState()
    {
        state.lightStates = nullptr;
        state.lightCount = 0;
    }

    std::vector<vxLight> lights;
    vxRenderState state{nullptr};
    std::unique_ptr<vxLightState[]> states;
};

TEST(LambertShaderTest, APlaneUnderOneLightGetsDiffuseTimesTheCosine)
{
    LambertShader lambert;
    ASSERT_EQ(lambert.SetParam("diffuse_colour", vxFCol(0.8f, 0.4f, 0.2f), vxWhoSystem), 1);
    // At 60 degrees the cosine is 0.5, so the diffuse colour (0.8, 0.4, 0.2) comes out as (0.4,
    // 0.2, 0.1); 89 degrees is almost grazing, with a cosine near 0.017.
    for (double degrees : {0.0, 30.0, 60.0, 89.0})
    {
        SCOPED_TRACE(degrees);
        double const a = degrees * 3.14159265358979 / 180.0;
        // A unit vector tilted from straight up towards x, so its y is the cosine with the
        // ground's normal.
        LitState lit({vxVector(std::sin(a), std::cos(a), 0.0)});
        lambert.Shade(lit.state);
        float const c = float(std::cos(a));
        ExpectColourNear(lit.state.finalColour, vxFCol(0.8f * c, 0.4f * c, 0.2f * c), 1e-5f);
    }
    // From below only a translucent surface is lit.
    LitState below({vxVector(0.0, -1.0, 0.0)});
    lambert.Shade(below.state);
    EXPECT_EQ(below.state.finalColour, vxFCol(0.0f, 0.0f, 0.0f));
    ASSERT_EQ(lambert.SetParam("translucent", static_cast<unsigned char>(1), vxWhoSystem), 1);
    ASSERT_EQ(lambert.SetParam("translucency_amount", 0.5, vxWhoSystem), 1);
    lambert.Shade(below.state);
    // The light is straight below, so its cosine is 1 in size and the amount of 0.5 simply halves
    // the diffuse colour.
    ExpectColourNear(below.state.finalColour, vxFCol(0.4f, 0.2f, 0.1f), 1e-5f);
}

TEST(LambertShaderTest, ItWritesItsColourEvenWhenOnlyTheDiffuseColourIsAsked)
{
    vxBase root;
    kxProbeShader input;
    LambertShader lambert;
    kxPlaceNode(root, input, "input");
    kxPlaceNode(root, lambert, "lambert");
    kxLink(lambert, "input_node", "input");
    input.colour = vxFCol(0.1f, 0.2f, 0.3f);
    vxRenderState state(nullptr);
    state.doLighting = 0;
    lambert.Shade(state);
    // The linked input is ignored until use_existing_colour is on; what appears is the shader's
    // own default, white.
    EXPECT_EQ(state.diffuseColour, vxFCol(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(lambert.SetParam("use_existing_colour", static_cast<unsigned char>(1), vxWhoSystem), 1);
    lambert.Shade(state);
    EXPECT_EQ(state.diffuseColour, input.colour);
    // When set from a string, the spelling diffuse_color reaches the same parameter as
    // diffuse_colour.
    EXPECT_EQ(lambert.SetParamFromString("diffuse_color", vxString("0.5 0.5 0.5"), vxWhoSystem), 1);
    EXPECT_EQ(lambert.diffuseColour, vxFCol(0.5f, 0.5f, 0.5f));
}

TEST(ConstantShaderTest, WritesOnlyWhatIsAsked)
{
    ConstantShader constant;
    ASSERT_EQ(constant.SetParamFromString("color", vxString("0.1 0.2 0.3"), vxWhoSystem), 1);
    ASSERT_EQ(constant.SetParam("alpha", vxFCol(0.5f, 0.5f, 0.5f), vxWhoSystem), 1);
    vxRenderState state(nullptr);
    // Differs from the shader's own colour, so the final colour tells which of the two was used.
    state.emittedColour = vxFCol(0.9f, 0.9f, 0.9f);
    state.doEmission = 0;
    state.doLighting = 1;
    state.doAlpha = 1;
    constant.Shade(state);
    // Not asked for the emitted colour, it copies the state's own.
    EXPECT_EQ(state.finalColour, vxFCol(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(state.finalAlpha, vxFCol(0.5f, 0.5f, 0.5f));
    // Once emission is asked for, the final colour is the shader's own instead of the one already
    // in the state.
    state.doEmission = 1;
    constant.Shade(state);
    EXPECT_EQ(state.finalColour, vxFCol(0.1f, 0.2f, 0.3f));
}

// A node that offers a view, as camera nodes do.
class kxViewNode : public vxBase
{
public:
    kxViewNode() { DeclareTrue("is_camera"); }
    // Hands out the address of a member, valid only while this node lives; any other name gives
    // null.
    void* RequestMember(char const* name) override { return vxString(name) == "view" ? &view : nullptr; }
    // Left at its defaults. The depths expected below correspond to an eye at the origin looking
    // along positive z.
    vxView view;
};

TEST(DistanceShaderTest, TheDefaultsFadeFromBlackToWhiteOverTenThousandMetres)
{
    vxBase root;
    kxViewNode eye;
    DistanceShader distance;
    kxPlaceNode(root, eye, "eye");
    kxPlaceNode(root, distance, "distance");
    vxRenderState state(nullptr);
    // 2500 of 10000 metres is a quarter of the fade, hence the grey of 0.25 once a camera is
    // linked.
    state.position = vxVector(0.0, 0.0, 2500.0);
    state.diffuseColour = state.emittedColour = state.finalColour = vxFCol(0.7f, 0.1f, 0.4f);
    // Belonging to no render and with no camera, the sample is left alone.
    distance.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.7f, 0.1f, 0.4f));

    kxLink(distance, "camera", "eye");
    distance.Shade(state);
    ExpectColourNear(state.diffuseColour, vxFCol(0.25f, 0.25f, 0.25f));
    ExpectColourNear(state.emittedColour, vxFCol(0.25f, 0.25f, 0.25f));
    ExpectColourNear(state.finalColour, vxFCol(0.25f, 0.25f, 0.25f));

    // Depth along the view: a point to the side at depth 2500 counts as 2500.
    ASSERT_EQ(distance.SetParam("distance_mode", 1L, vxWhoSystem), 1);
    // The straight-line distance is about 4717, which would give a grey near 0.47; only the depth
    // along z gives 0.25.
    state.position = vxVector(4000.0, 0.0, 2500.0);
    distance.Shade(state);
    ExpectColourNear(state.diffuseColour, vxFCol(0.25f, 0.25f, 0.25f));

    // Only the far colour: at the near distance the colours stay.
    ASSERT_EQ(distance.SetParam("apply_near_colour", static_cast<unsigned char>(0), vxWhoSystem), 1);
    // At distance zero the far colour has no weight, and with the near colour off nothing darkens
    // the sample to black.
    state.position = vxVector(0.0, 0.0, 0.0);
    state.diffuseColour = vxFCol(0.7f, 0.1f, 0.4f);
    distance.Shade(state);
    EXPECT_EQ(state.diffuseColour, vxFCol(0.7f, 0.1f, 0.4f));
}

class TranslucentShaderTest : public ::testing::Test
{
protected:
    // Each test gets a new fixture and so a new shader whose build count starts at zero.
    TranslucentShader shader;
};

TEST_F(TranslucentShaderTest, TheTableIsBuiltOnceWhileEightThreadsShade)
{
    // Sized beforehand so that each thread writes its own element, without a lock or a
    // reallocation.
    std::vector<vxFCol> colours(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(
            [&, t]
            {
                // Each thread has its own lights and state, so the shader and its table are all
                // that they contend for.
                LitState own({vxVector(0.0, 1.0, 0.0)});
                shader.Shade(own.state);
                colours[std::size_t(t)] = own.state.finalColour;
            });
    for (std::thread& t : threads)
        t.join();
    // All eight may find the table missing at the same time, yet just one build may happen.
    EXPECT_EQ(shader.TableBuilds(), 1);
    for (vxFCol const& c : colours)
        EXPECT_EQ(c, colours[0]);
    // Guards against eight equal but black results passing the comparison above.
    EXPECT_GT(colours[0].b, 0.0f);

    // The same settings give the same table, whoever builds it.
    LitState lit({vxVector(0.0, 1.0, 0.0)});
    // Starting a render makes the table be built afresh, which raises the count to 2. The colour
    // is compared exactly, so the build must be deterministic.
    shader.StartRender(lit.state);
    shader.Shade(lit.state);
    EXPECT_EQ(lit.state.finalColour, colours[0]);
    EXPECT_EQ(shader.TableBuilds(), 2);
}

TEST_F(TranslucentShaderTest, DegenerateSettingsGiveNoNaN)
{
    struct Case
    {
        vxFCol translucency;
        double distance;
    };
    // One case has a black translucency colour, the other a zero distance. Both settings are given
    // each time because the shader is shared and would otherwise keep those of the case before.
    Case const cases[] = {{vxFCol(0.0f, 0.0f, 0.0f), 1.0}, {vxFCol(0.7f, 0.9f, 1.0f), 0.0}};
    for (Case const& c : cases)
    {
        LitState lit({vxVector(0.0, 1.0, 0.0)});
        ASSERT_EQ(shader.SetParam("translucency_colour", c.translucency, vxWhoSystem), 1);
        ASSERT_EQ(shader.SetParam("translucency_distance", c.distance, vxWhoSystem), 1);
        shader.Shade(lit.state);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_FALSE(std::isnan(lit.state.finalColour(ch))) << c.distance;
    }
}

TEST_F(TranslucentShaderTest, SampleCountsAreBoundedAndZeroLeavesTheState)
{
    LitState lit({vxVector(0.0, 1.0, 0.0)});
    lit.state.diffuseColour = vxFCol(0.3f, 0.3f, 0.3f);
    ASSERT_EQ(shader.SetParam("number_of_samples", 0L, vxWhoSystem), 1);
    shader.Shade(lit.state);
    EXPECT_EQ(lit.state.diffuseColour, vxFCol(0.3f, 0.3f, 0.3f));
    // With no samples to take, Shade returns before it builds a table.
    EXPECT_EQ(shader.TableBuilds(), 0);
    // The number fits in a signed 32-bit int, so it is the shader's own bound on the count, not an
    // overflow, that lets this Shade end in reasonable time.
    ASSERT_EQ(shader.SetParamFromString("number_of_samples", vxString("2000000000"), vxWhoSystem), 1);
    shader.Shade(lit.state);
    EXPECT_EQ(shader.TableBuilds(), 1);
    // Not wanting the final colour, the state is left untouched.
    vxRenderState plain(nullptr);
    plain.diffuseColour = vxFCol(0.3f, 0.3f, 0.3f);
    shader.Shade(plain);
    EXPECT_EQ(plain.diffuseColour, vxFCol(0.3f, 0.3f, 0.3f));
}
} // namespace
