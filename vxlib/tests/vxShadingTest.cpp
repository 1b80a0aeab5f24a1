/*
 * Runs the shading services of a vxRenderState against small hand-built scenes and compares the
 * results with values worked out by hand. A fixture supplies a state whose positions, normals and
 * request flags can be told apart, and a probe shader that records its inputs before overwriting
 * them. Comparing both afterwards shows what a service set up, put back or left changed. The
 * lighting tests bind light states to that same state and use the per-thread ray counter as
 * evidence of tracing. The fixture starts with lighting off, so tests of diffuse illumination must
 * switch it on after binding their lights.
 */
#include "vxlib/render/vxRenderState.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxLightState.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);

// The checks are non-fatal, so one run reports each channel that is off.
void ExpectColour(vxFCol const& c, float r, float g, float b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}

// Records what it saw, writes an output it was asked for, and moves the state's inputs about, so that
// what the service restores and what it leaves shows.
class vxProbeShader : public vxShader
{
public:
    long Shade(vxRenderState& state) override
    {
        // Recording comes before any write, so these are the values the service prepared. Tests
        // index them in this order: geometry, position, texture.
        seenPositions = {state.positionInGeometry, state.position, state.positionInTexture};
        seenRequests = {state.doEmission, state.doDiffuseColour, state.doSpecular,
                        state.doLighting, state.doOpacity,       state.doAlpha};
        if (state.doDiffuseColour)
            state.diffuseColour = vxFCol(0.25f, 0.5f, 1.0f);
        // Each position gets its own value, unlike any the tests pass in, so a missing or swapped
        // restore shows up.
        state.positionInGeometry = vxVector(-1.0, -1.0, -1.0);
        state.position = vxVector(-2.0, -2.0, -2.0);
        state.positionInTexture = vxVector(-3.0, -3.0, -3.0);
        // Throws only after the positions are overwritten, so the caller has to restore them while
        // the exception unwinds.
        if (fail)
            throw 7;
        return 42;
    }
    long Displace(vxRenderState& state) override
    {
        seenPositions = {state.positionInGeometry, state.position, state.positionInTexture};
        // The normal must be read before the next line replaces it. Starting from (3, 0, 0) with
        // normal (0, 1, 0), this gives (3, 2, 0).
        state.position = state.position + state.normal * 2.0;
        state.normal = vxVector(1.0, 0.0, 0.0);
        state.positionInTexture = vxVector(9.0, 9.0, 9.0);
        state.normalInTexture = vxVector(0.0, 0.0, 1.0);
        return 17;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    bool fail = false;
    std::vector<vxVector> seenPositions;
    std::vector<unsigned char> seenRequests;
};

class vxShadingTest : public testing::Test
{
protected:
    vxShadingTest()
    {
        // A fixed seed keeps the random sequence the same from run to run.
        twister.sgenrand(99);
        state.rand = &twister;
        // The three positions differ in y (0, 1, 2), so a test can tell which one it is looking
        // at.
        state.positionInGeometry = vxVector(1.0, 0.0, 0.0);
        state.position = vxVector(1.0, 1.0, 0.0);
        state.positionInTexture = vxVector(1.0, 2.0, 0.0);
        state.normal = vxVector(0.0, 1.0, 0.0);
        state.normalInTexture = vxVector(0.0, 1.0, 0.0);
        state.doEmission = 0;
        state.doDiffuseColour = 1;
        state.doSpecular = 1;
        state.doLighting = 0;
        state.doOpacity = 1;
        state.doAlpha = 0;
    }
    ~vxShadingTest() override
    {
        // The light state array is declared after the state and is therefore destroyed first.
        // Clearing the pointer here keeps the state from holding the address of a freed array.
        state.lightStates = nullptr;
        state.lightCount = 0;
    }

    // Binds infinite, unshadowed lights shining from the given directions as the state's lights.
    void UseLights(std::vector<vxLight>& lights)
    {
        // Frees the array of an earlier call, so the state's pointer is stale until it is set
        // again below. Init gets addresses into the caller's vector, which therefore has to stay
        // alive and unresized while the lights are queried.
        lightStates = std::make_unique<vxLightState[]>(lights.size());
        for (std::size_t j = 0; j < lights.size(); ++j)
            lightStates[j].Init(&state, int(j), &lights[j]);
        state.lightStates = lightStates.get();
        state.lightCount = int(lights.size());
    }

    // The direction points from the surface to the light and need not have unit length: (1, 1, 0)
    // is expected to light a surface facing +y with cosine 0.7071.
    static vxLight Sun(vxVector const& towardsLight, vxFCol const& colour)
    {
        vxLight light;
        light.SetDir(towardsLight);
        light.SetCol(colour);
        light.SetDoShadows(0);
        return light;
    }

    // Declared before the state, which points to it, so it is destroyed after the state.
    vxMersenneTwister twister;
    vxRenderState state{nullptr};
    std::unique_ptr<vxLightState[]> lightStates;
    vxProbeShader shader;
};

TEST_F(vxShadingTest, ShadeAtTheCurrentPointRunsTheShaderOnTheLiveState)
{
    EXPECT_EQ(state.Shade(&shader, state.position), 42);
    ASSERT_EQ(shader.seenPositions.size(), 3u);
    // Geometry and texture positions still hold their own values instead of (1, 1, 0), which shows
    // that they were not moved to the shading point.
    EXPECT_VEC_NEAR(shader.seenPositions[0], vxVector(1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(shader.seenPositions[2], vxVector(1.0, 2.0, 0.0), 0.0);
    // Nothing is put back: what the shader wrote stays.
    EXPECT_VEC_NEAR(state.position, vxVector(-2.0, -2.0, -2.0), 0.0);
    ExpectColour(state.diffuseColour, 0.25f, 0.5f, 1.0f);
}

TEST_F(vxShadingTest, ShadeElsewhereMovesTheThreePositionsThereAndBack)
{
    EXPECT_EQ(state.Shade(&shader, vxVector(5.0, 6.0, 7.0)), 42);
    for (vxVector const& seen : shader.seenPositions)
        EXPECT_VEC_NEAR(seen, vxVector(5.0, 6.0, 7.0), 0.0);
    // The flags reach the shader as the fixture set them, in the order the probe lists them.
    EXPECT_EQ(shader.seenRequests, (std::vector<unsigned char>{0, 1, 1, 0, 1, 0}));
    EXPECT_VEC_NEAR(state.positionInGeometry, vxVector(1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 1.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(1.0, 2.0, 0.0), 0.0);
    // The outputs are the caller's to read.
    ExpectColour(state.diffuseColour, 0.25f, 0.5f, 1.0f);

    // A point that is not a number counts as elsewhere; so does a shader that throws.
    double const nan = std::nan("");
    // Only x differs from the current position. NaN compares unequal even to itself, so an
    // equality test sends this point down the path that moves the positions.
    state.Shade(&shader, vxVector(nan, 1.0, 0.0));
    EXPECT_TRUE(std::isnan(shader.seenPositions[0].x));
    shader.fail = true;
    EXPECT_THROW(state.Shade(&shader, vxVector(5.0, 6.0, 7.0)), int);
    EXPECT_VEC_NEAR(state.position, vxVector(1.0, 1.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInGeometry, vxVector(1.0, 0.0, 0.0), 0.0);
}

TEST_F(vxShadingTest, DisplaceLeavesTheDisplacedPointAndRestoresNormalsAndTexture)
{
    // The geometry position is expected to stay at the undisplaced (1, 0, 0), while the other two
    // start at the given point. The probe then moves the position by twice the normal, to (3, 2,
    // 0).
    EXPECT_EQ(state.Displace(&shader, vxVector(3.0, 0.0, 0.0)), 17);
    ASSERT_EQ(shader.seenPositions.size(), 3u);
    EXPECT_VEC_NEAR(shader.seenPositions[0], vxVector(1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(shader.seenPositions[1], vxVector(3.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(shader.seenPositions[2], vxVector(3.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.position, vxVector(3.0, 2.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInGeometry, vxVector(1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.normal, vxVector(0.0, 1.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(1.0, 2.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(state.normalInTexture, vxVector(0.0, 1.0, 0.0), 0.0);
}

TEST_F(vxShadingTest, DiffuseIlluminationSumsTheLightsByTheirCosine)
{
    double const c = std::sqrt(0.5);
    // With the normal along +y the cosines are 1, 0.7071 and -0.7071. Green becomes 2 * 0.7071 =
    // 1.414, and blue stays 0 without translucency. With 0.5 translucency blue becomes 0.5 * 4 *
    // 0.7071 = 1.414, while green is unchanged because its light is in front.
    std::vector<vxLight> lights = {
        Sun(vxVector(0.0, 1.0, 0.0), vxFCol(1.0f, 0.0f, 0.0f)),
        Sun(vxVector(1.0, 1.0, 0.0), vxFCol(0.0f, 2.0f, 0.0f)),
        // Behind the surface.
        Sun(vxVector(0.0, -1.0, 1.0), vxFCol(0.0f, 0.0f, 4.0f)),
    };
    UseLights(lights);
    state.doLighting = 1;
    float const front = float(c);
    ExpectColour(state.DiffuseIllumination(kBlack), 1.0f, 2.0f * front, 0.0f);

    // Translucency lets the light from behind through, by its cosine.
    ExpectColour(state.DiffuseIllumination(vxFCol(0.0f, 0.5f, 0.5f)), 1.0f, 2.0f * front,
                 0.5f * 4.0f * front);

    // Without the lighting request nothing is lit.
    state.doLighting = 0;
    ExpectColour(state.DiffuseIllumination(vxFCol(1.0f, 1.0f, 1.0f)), 0.0f, 0.0f, 0.0f);
}

// Each light adds what it brings to the point by its cosine: a light near by changes with the
// distance, one at infinity without shadows arrives with its colour, and only a shadowed one traces.
TEST_F(vxShadingTest, DiffuseIlluminationAddsEachLightsIntensityByItsCosine)
{
    struct Case
    {
        bool infinite;
        unsigned char shadows;
        vxVector towardsLight;
    };
    // The vector serves as both direction and offset from the shaded point. The two finite lights
    // sit at distances 5 and 0.5 with cosines 0.8 and 1, one farther and one nearer than unit
    // distance.
    Case const cases[] = {
        {true, 0, vxVector(1.0, 1.0, 0.0)},
        {false, 0, vxVector(3.0, 4.0, 0.0)},
        {false, 0, vxVector(0.0, 0.5, 0.0)},
        {true, 1, vxVector(0.0, 1.0, 1.0)},
    };
    for (Case const& c : cases)
    {
        std::vector<vxLight> lights = {Sun(c.towardsLight.Normalized(), vxFCol(0.5f, 1.0f, 2.0f))};
        lights[0].SetIsInfinite(c.infinite ? 1 : 0);
        lights[0].SetPos(state.position + c.towardsLight);
        lights[0].SetDoShadows(c.shadows);
        UseLights(lights);
        state.doLighting = 1;
        // The counter is compared right after the query, before the direct Intensity call below,
        // so rays from that call cannot affect the check.
        uint32_t const rays = vxRayId[state.thread];
        vxFCol const lit = state.DiffuseIllumination(kBlack);
        EXPECT_EQ(vxRayId[state.thread] != rays, c.shadows != 0) << "only a shadowed light traces";
        // A copy is handed over by pointer, so nothing done through it can reach the state's
        // normal.
        vxVector normal = state.normal;
        float const cosine = float(normal.Dot(lightStates[0].Dir()));
        ASSERT_GT(cosine, 0.0f);
        // The channels are compared exactly, so the product has to be formed in the same float
        // arithmetic: intensity times a cosine already rounded to float.
        vxFCol const expected =
            lightStates[0].Intensity(state.position, vxVector(0.0, 0.0, 0.0), &normal) * cosine;
        EXPECT_EQ(lit.r, expected.r) << c.infinite << " " << c.towardsLight.y;
        EXPECT_EQ(lit.g, expected.g);
        EXPECT_EQ(lit.b, expected.b);
        if (!c.infinite)
        {
            // The light's green is 1, so a result equal to the bare cosine would mean that
            // distance had no effect.
            EXPECT_NE(lit.g, 1.0f * cosine) << "a light near by brings more or less than its colour";
        }
    }
}

TEST_F(vxShadingTest, DiffuseIlluminationFootprintIsTheCornersExtent)
{
    // A light that gives a different answer for every footprint: its cached result must not be reused
    // when the corners change.
    std::vector<vxLight> lights = {Sun(vxVector(0.0, 1.0, 0.0), vxFCol(1.0f, 1.0f, 1.0f))};
    lights[0].SetDoShadows(1);
    UseLights(lights);
    state.doLighting = 1;
    state.cornerPosition[0] = vxVector(0.0, 0.0, 0.0);
    state.cornerPosition[1] = vxVector(1.0, 0.0, 0.0);
    state.cornerPosition[2] = vxVector(0.0, 0.0, 1.0);
    state.DiffuseIllumination(kBlack);
    uint32_t const before = vxRayId[state.thread];
    state.DiffuseIllumination(kBlack);
    EXPECT_EQ(vxRayId[state.thread], before) << "the same sample asks again";
    // Position, normal and light stay as they were. Only the extent in z grows from 1 to 2, so a
    // new ray can only come from the changed footprint.
    state.cornerPosition[2] = vxVector(0.0, 0.0, 2.0);
    state.DiffuseIllumination(kBlack);
    EXPECT_NE(vxRayId[state.thread], before) << "a wider sample asks anew";
}

TEST_F(vxShadingTest, SpotSizeIsOnePixelAtTheDistanceOrEverywhereTheSameWhenOrthographic)
{
    state.footprintPerDistance = 2.0;
    state.footprintScale = 0.25;
    state.cameraPosition = vxVector(0.0, 0.0, 0.0);
    state.projection = vxProjectionPerspective;
    // The distance is 5 (a 3-4-5 triangle), so the size is 5 * 2 * 0.25 = 2.5. The orthographic
    // case below drops the distance and leaves 2 * 0.25 = 0.5.
    EXPECT_DOUBLE_EQ(state.SpotSize(vxVector(0.0, 3.0, 4.0)), 2.5);
    EXPECT_DOUBLE_EQ(state.SpotSize(vxVector(0.0, 0.0, 0.0)), 0.0);
    state.projection = vxProjectionOrthographic;
    EXPECT_DOUBLE_EQ(state.SpotSize(vxVector(0.0, 3.0, 4.0)), 0.5);
    EXPECT_DOUBLE_EQ(state.SpotSize(vxVector(100.0, 0.0, 0.0)), 0.5);
}

TEST_F(vxShadingTest, AtmosphereRaysAtTheDepthLimitAreOpaqueAndBlack)
{
    state.depth = state.maxDepth;
    ExpectColour(state.AtmosOpacity(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 1.0)), 1.0f, 1.0f, 1.0f);
    // Starts at black so that the expected white proves the call wrote the opacity.
    vxFCol opacity = kBlack;
    ExpectColour(state.AtmosColor(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 1.0), &opacity), 0.0f, 0.0f,
                 0.0f);
    ExpectColour(opacity, 1.0f, 1.0f, 1.0f);
}

TEST_F(vxShadingTest, QuickTraceColorWeighsEnvironmentLightsAroundTheReflection)
{
    std::vector<vxLight> lights = {
        Sun(vxVector(0.0, 1.0, 0.0), vxFCol(1.0f, 1.0f, 1.0f)),
        Sun(vxVector(0.0, 1.0, 0.0), vxFCol(8.0f, 8.0f, 8.0f)),
    };
    // Only the first light is marked as environment. The second is eight times brighter, so any
    // contribution from it would clearly break the expected weights.
    lights[0].SetIsEnviroLight(1);
    UseLights(lights);
    vxVector const n(0.0, 1.0, 0.0);
    vxVector const from(0.0, 0.0, 0.0);
    EXPECT_EQ(state.QuickTraceColor(from, vxVector(0.0, 1.0, 0.0), n), kBlack)
        << "no environment light counted";

    // The marked light was already bound for the black result above; the count also has to be
    // non-zero before it contributes.
    state.enviroLightCount = 1;
    struct Case
    {
        vxVector to;
        float weight;
    };
    double const c = std::sqrt(0.5);
    Case const cases[] = {
        {vxVector(0.0, 1.0, 0.0), 2.0f},           // b = 1, a / (r . n) = 1
        {vxVector(1.0, 1.0, 0.0), float(2.0 * c)}, // b = 0.7071, a / (r . n) = 1.41
        {vxVector(1.0, 0.0, 0.0), 0.0f},           // along the surface: b = 0
        {vxVector(0.0, -1.0, 0.0), 0.0f},          // into the surface
    };
    for (Case const& k : cases)
    {
        vxFCol const got = state.QuickTraceColor(from, k.to, n);
        ExpectColour(got, k.weight, k.weight, k.weight, 1e-6f);
    }
}

TEST_F(vxShadingTest, EnvironmentInTheAtmosphereIsBlackWithoutLightsAndLooksUpTheCacheAfterThePrePass)
{
    vxIrradianceCache cache;
    cache.Init(&state, vxVector(-1e8, -1e8, -1e8), vxVector(2e8, 2e8, 2e8), true, 0.1f);
    state.atmosIrradianceCache = &cache;
    state.cameraPosition = vxVector(0.0, 0.0, -10.0);
    state.footprintPerDistance = 1.0;
    float const none[3] = {0.0f, 0.0f, 0.0f};
    float const colour[3] = {0.5f, 1.0f, 2.0f};
    // Both samples carry the same colour and the query lies midway between them, so any normalised
    // blend returns that colour whatever the weights are. The first colour array is zero, which
    // shows which of the two is returned.
    cache.AddSample(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0), none, colour, 10.0, 1.0);
    cache.AddSample(vxVector(4.0, 0.0, 0.0), vxVector(4.0, 0.0, 0.0), none, colour, 10.0, 1.0);
    vxVector const p(2.0, 0.0, 0.0);
    vxVector const extent(0.1, 0.1, 0.1);
    // The cache already holds samples here, so black comes from the zero light count and not from
    // an empty cache.
    EXPECT_EQ(state.EnviroIlluminationInAtmosphere(p, extent), kBlack);
    state.enviroAtmosLightCount = 1;
    ExpectColour(state.EnviroIlluminationInAtmosphere(p, extent), 0.5f, 1.0f, 2.0f, 1e-5f);
    // The cache is local to this test and is destroyed before the fixture's state, so the pointer
    // is cleared first.
    state.atmosIrradianceCache = nullptr;
}
} // namespace
