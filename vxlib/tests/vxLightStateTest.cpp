/*
 * Checks how bright a light appears at a shaded point: falloff, colour, shadow rays, shadow maps,
 * soft shadows and environment lighting. A test typically binds a vxLight to a vxLightState
 * through Init and then calls Intensity, which takes shadow and quality settings from the shared
 * vxRenderState. Init has to come first, and again after the light's colour changes, because the
 * last result is kept. Besides colours, the tests compare the thread's ray counter to see how many
 * rays were traced. Derived fixtures add a square as a blocker, filled irradiance caches or a
 * started render of a sphere.
 */
#include "vxlib/scene/vxLightState.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxIrradianceCache.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxVector const kNoFootprint(0.0, 0.0, 0.0);

// The tolerance is absolute, so callers with large values have to pass a larger one: near 1e6
// neighbouring floats are already 0.0625 apart.
void ExpectColour(vxFCol const& c, float r, float g, float b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(c.r, r, tolerance);
    EXPECT_NEAR(c.g, g, tolerance);
    EXPECT_NEAR(c.b, b, tolerance);
}

// A render state without a renderer, with a generator of its own and nothing in its scene: every
// shadow ray gets through, and the rays it traces show on the thread's ray counter.
class vxLightStateTest : public testing::Test
{
protected:
    vxLightStateTest()
    {
        // A fixed seed makes the tests that count random choices repeatable.
        twister.sgenrand(1234);
        state.rand = &twister;
    }

    // Two ray numbers per traced ray.
    int RaysTraced(uint32_t before) const { return int((vxRayId[state.thread] - before) / 2); }
    // Taken before a query and handed to RaysTraced afterwards. The unsigned difference stays
    // right even if the counter wraps in between.
    uint32_t RayCounter() const { return vxRayId[state.thread]; }

    // A vxLight starts out infinite, white and casting shadows, so a point light has to be
    // switched over explicitly.
    static vxLight PointLight(vxVector const& at, double radius)
    {
        vxLight light;
        light.SetIsInfinite(0);
        light.SetPos(at);
        light.SetRadius(radius);
        return light;
    }

    vxMersenneTwister twister;
    vxRenderState state{nullptr};
    // Refers to the bound light and does not copy its flags, so the light has to outlive the
    // queries made on it.
    vxLightState lightState;
};

TEST_F(vxLightStateTest, WithoutALightIntensityIsWhiteAndEveryFlagIsFalse)
{
    vxLightState fresh;
    EXPECT_EQ(fresh.LightIndex(), -1);
    lightState.Init(&state, 2, nullptr);
    // A state that was never bound and one bound to a null light have to behave alike, so callers
    // need no check before asking.
    for (vxLightState* s : {&fresh, &lightState})
    {
        vxVector normal(0.0, 1.0, 0.0);
        ExpectColour(s->Intensity(vxVector(1.0, 2.0, 3.0), kNoFootprint, &normal), 1.0f, 1.0f, 1.0f);
        EXPECT_FALSE(s->DoShadowsFromSurfaces());
        EXPECT_FALSE(s->DoShadowsFromAtmosphere());
        EXPECT_FALSE(s->DoGlowInAtmosphere());
        EXPECT_FALSE(s->DoSpecularHighlights());
        EXPECT_FALSE(s->IsEnviroLight());
        EXPECT_EQ(s->PLight(), nullptr);
    }
}

TEST_F(vxLightStateTest, PointLightsFallOffSmoothlyNearTheLightAndAsTheSquareFarAway)
{
    struct Case
    {
        double radius;
        double distance;
        double attenuation;
    };
    // With radius 1 the value is 0.5 - 0.5 exp(-2 / d^2). At d = 100 the exponent is -0.0002,
    // which leaves nearly 1 / d^2 = 0.0001. With radius 2 at d = 0 the exponential is gone and 1 /
    // (2 * 4) = 0.125 remains.
    Case const cases[] = {
        {1.0, 1.0, 0.5 - 0.5 * std::exp(-2.0)},    // 0.4323
        {1.0, 100.0, 0.5 - 0.5 * std::exp(-2e-4)}, // about 1e-4
        {2.0, 0.0, 0.125},                         // 1 / (2 radius^2) at the light
        {0.0, 2.0, 0.25},                          // a tiny light falls off as 1 / d^2
        {5e-6, 0.01, 1.0 / (0.01 * 0.01)},         // inverse radius above 100000
        {0.0, 0.0, 1000000.0025},                  // at a tiny light
    };
    for (Case const& c : cases)
    {
        vxLight light = PointLight(vxVector(0.0, 0.0, c.distance), c.radius);
        light.SetCol(vxFCol(2.0f, 1.0f, 0.5f));
        light.SetDoShadows(0);
        lightState.Init(&state, 0, &light);
        vxVector normal(0.0, 0.0, 1.0);
        vxFCol const got = lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal);
        float const a = float(c.attenuation);
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " distance " << c.distance);
        // The tolerance grows with the value: at an attenuation of 10000 it is 0.01, since a float
        // cannot hold 20000 to within 1e-6.
        ExpectColour(got, 2.0f * a, a, 0.5f * a, 1e-6f * std::max(1.0f, a));
    }
    EXPECT_NEAR(0.5 - 0.5 * std::exp(-2.0), 0.4323, 1e-4);
}

TEST_F(vxLightStateTest, InfiniteLightsHaveNoFalloffAndUseTheAtmosphereColourOffSurfaces)
{
    vxLight light;
    light.SetCol(vxFCol(0.5f, 0.25f, 1.0f));
    light.SetColInAtmosphere(vxFCol(3.0f, 2.0f, 1.0f));
    light.SetDoShadows(0);
    lightState.Init(&state, 0, &light);
    vxVector normal(0.0, 1.0, 0.0);
    ExpectColour(lightState.Intensity(vxVector(1e6, 0.0, 0.0), kNoFootprint, &normal), 0.5f, 0.25f, 1.0f);
    // A null normal means that the point is not on a surface, which selects the atmosphere colour.
    // The position differs from the call before, so the kept result is not returned.
    ExpectColour(lightState.Intensity(vxVector(-1e6, 0.0, 0.0), kNoFootprint, nullptr), 3.0f, 2.0f, 1.0f);
}

TEST_F(vxLightStateTest, TheSamePositionAndFootprintGiveTheFirstResultWhateverTheNormal)
{
    vxLight light;
    light.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
    light.SetColInAtmosphere(vxFCol(0.5f, 0.5f, 0.5f));
    lightState.Init(&state, 0, &light);
    vxVector const p(1.0, 2.0, 3.0);
    vxVector const footprint(0.1, 0.1, 0.1);
    vxVector normal(0.0, 1.0, 0.0);
    uint32_t const before = RayCounter();
    ExpectColour(lightState.Intensity(p, footprint, &normal), 1.0f, 1.0f, 1.0f);
    // Position and footprint alone decide whether the kept result is returned. Evaluated anew, a
    // null normal would give the atmosphere colour 0.5; instead the surface colour 1 comes back
    // and no second ray is traced.
    ExpectColour(lightState.Intensity(p, footprint, nullptr), 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(RaysTraced(before), 1);
    // One footprint component differs, so the light is evaluated again, this time off the surface.
    ExpectColour(lightState.Intensity(p, vxVector(0.1, 0.1, 0.2), nullptr), 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(RaysTraced(before), 2);

    // Rebinding forgets the result.
    light.SetCol(vxFCol(0.25f, 0.25f, 0.25f));
    lightState.Init(&state, 0, &light);
    ExpectColour(lightState.Intensity(p, footprint, &normal), 0.25f, 0.25f, 0.25f);
}

TEST_F(vxLightStateTest, ABlackLightIsBlackWithoutTracingAnyRay)
{
    vxLight light = PointLight(vxVector(0.0, 5.0, 0.0), 1.0);
    light.SetCol(kBlack);
    light.SetDoSoftShadows(1);
    light.SetSoftShadowRadius(1.0);
    lightState.Init(&state, 0, &light);
    vxVector normal(0.0, 1.0, 0.0);
    uint32_t const before = RayCounter();
    ExpectColour(lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal), 0.0f, 0.0f, 0.0f);
    // The soft shadow settings would otherwise cost rays; a black light is settled before any are
    // sent.
    EXPECT_EQ(RaysTraced(before), 0);
}

TEST_F(vxLightStateTest, ShadowRaysFollowTheShadowSettings)
{
    struct Case
    {
        char const* what;
        unsigned char renderShadows;
        unsigned char lightShadows;
        unsigned char soft;
        int samples;
        float sampleQuality;
        int rays;
    };
    // The sample count is scaled by the quality and then rounded up to a full grid: 10 at quality
    // 0.5 gives 5, and 3 x 2 = 6 cells hold them. Zero or negative counts still trace one ray, so
    // a soft light keeps its shadow test.
    Case const cases[] = {
        {"hard", 1, 1, 0, 9, 1.0f, 1},
        {"render without shadows", 0, 1, 1, 10, 1.0f, 0},
        {"light without shadows", 1, 0, 1, 10, 1.0f, 0},
        {"10 soft samples: a 4 x 3 grid", 1, 1, 1, 10, 1.0f, 12},
        {"10 soft samples at half quality: 5, a 3 x 2 grid", 1, 1, 1, 10, 0.5f, 6},
        {"0 soft samples: one stratum", 1, 1, 1, 0, 1.0f, 1},
        {"negative soft samples: one stratum", 1, 1, 1, -4, 1.0f, 1},
        {"25 soft samples: 7 x 4", 1, 1, 1, 25, 1.0f, 28},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxLight light = PointLight(vxVector(0.0, 10.0, 0.0), 1.0);
        light.SetDoShadows(c.lightShadows);
        light.SetDoSoftShadows(c.soft);
        light.SetSoftShadowRadius(0.5);
        light.SetNumSoftShadowSamples(c.samples);
        state.doShadows = c.renderShadows;
        state.sampleQuality = c.sampleQuality;
        lightState.Init(&state, 0, &light);
        vxVector normal(0.0, 1.0, 0.0);
        uint32_t const before = RayCounter();
        vxFCol const got = lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal);
        EXPECT_EQ(RaysTraced(before), c.rays);
        // Nothing blocks the light, and the nested evaluations do not keep the lowered quality.
        float const a = float(0.5 - 0.5 * std::exp(-2.0 / 100.0));
        // exp(-0.02) is about 0.9802, so a is about 0.0099. The falloff is that of the light's
        // centre at distance 10; taken from each sample point instead, it would shift by more than
        // the tolerance.
        ExpectColour(got, a, a, a);
        EXPECT_EQ(state.sampleQuality, c.sampleQuality);
    }
}

TEST_F(vxLightStateTest, AnInfiniteSoftLightDrawsTwoNumbersPerGridCell)
{
    vxLight light;
    light.SetDir(vxVector(0.0, 1.0, 0.0));
    light.SetDoSoftShadows(1);
    light.SetSoftShadowAngularRadiusInRadians(0.01);
    light.SetNumSoftShadowSamples(10);
    lightState.Init(&state, 0, &light);
    // Copied after Init, so only the numbers that Intensity draws count. 10 samples give a 4 x 3
    // grid, and 12 cells with two numbers each leave the copy 24 numbers behind.
    vxMersenneTwister reference = twister;
    vxVector normal(0.0, 1.0, 0.0);
    lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal);
    for (int i = 0; i < 2 * 12; ++i)
        reference.genrand();
    // Equal next numbers show that both generators have advanced equally far.
    EXPECT_EQ(twister.genrand(), reference.genrand());
}

TEST_F(vxLightStateTest, SoftShadowsNeedAnArea)
{
    struct Case
    {
        unsigned char infinite;
        double radius;
        double angularRadius;
        bool soft;
    };
    // A point light is judged by its radius and an infinite one by its angular radius. In the
    // second row the large angular radius 0.5 must not make up for the radius 1e-7, and in the
    // last row the roles are swapped.
    Case const cases[] = {
        {0, 0.5, 0.0, true},
        {0, 1e-7, 0.5, false},
        {1, 0.5, 0.01, true},
        {1, 0.5, 1e-7, false},
    };
    for (Case const& c : cases)
    {
        vxLight light;
        light.SetIsInfinite(c.infinite);
        light.SetDoSoftShadows(1);
        light.SetSoftShadowRadius(c.radius);
        light.SetSoftShadowAngularRadiusInRadians(c.angularRadius);
        lightState.Init(&state, 0, &light);
        EXPECT_EQ(lightState.DoSoftShadows(), c.soft) << int(c.infinite) << " " << c.radius;
        if (c.soft)
        {
            EXPECT_EQ(lightState.SoftShadowRadius(), c.radius);
            EXPECT_EQ(lightState.SoftShadowAngularRadiusInRadians(), c.angularRadius);
        }
    }
    // Without shadows a light is never soft.
    vxLight light;
    light.SetDoSoftShadows(1);
    light.SetDoShadows(0);
    // This angular radius would be enough to make the light soft, but switching shadows off
    // overrides it.
    light.SetSoftShadowAngularRadiusInRadians(0.5);
    lightState.Init(&state, 0, &light);
    EXPECT_FALSE(lightState.DoSoftShadows());
}

TEST_F(vxLightStateTest, AnInfiniteSoftLightWithoutADirectionStillBinds)
{
    vxLight light;
    // A zero vector has no unit direction, yet the colour must still come out finite.
    light.SetDir(vxVector(0.0, 0.0, 0.0));
    light.SetDoSoftShadows(1);
    light.SetSoftShadowAngularRadiusInRadians(0.1);
    lightState.Init(&state, 0, &light);
    vxVector normal(0.0, 1.0, 0.0);
    // Its shadow rays have no length, so nothing can block them.
    vxFCol const got = lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal);
    ExpectColour(got, 1.0f, 1.0f, 1.0f);
}

TEST_F(vxLightStateTest, InverseRadiusIsGuardedForTinyLights)
{
    vxLight light = PointLight(vxVector(0.0, 0.0, 0.0), 0.5);
    lightState.Init(&state, 0, &light);
    EXPECT_EQ(lightState.InvRadius(), 2.0);
    light.SetRadius(0.0);
    lightState.Init(&state, 0, &light);
    // 1 / 0 would be infinite. A fixed large value takes its place, the same one that the falloff
    // test expects at the position of a light with radius 0.
    EXPECT_EQ(lightState.InvRadius(), 1000000.0025);
}

TEST_F(vxLightStateTest, PositionDirectionAndSizeOfPointAndInfiniteLights)
{
    vxLight point = PointLight(vxVector(0.0, 3.0, 4.0), 5.0);
    lightState.Init(&state, 0, &point);
    double distance = 0.0;
    // The offsets 3 and 4 make the distance exactly 5, so the direction is (0, 0.6, 0.8), and the
    // radius 5 seen from there gives atan(5 / 5) = atan(1).
    EXPECT_VEC_NEAR(lightState.TracePos(vxVector(0.0, 0.0, 0.0), distance), vxVector(0.0, 3.0, 4.0), 0.0);
    EXPECT_EQ(distance, 5.0);
    EXPECT_VEC_NEAR(lightState.Dir(vxVector(0.0, 0.0, 0.0)), vxVector(0.0, 0.6, 0.8), 1e-15);
    EXPECT_NEAR(lightState.AngularRadiusInRadians(vxVector(0.0, 0.0, 0.0)), std::atan(1.0), 1e-15);
    // At the light itself the distance is 0. The expected 5e12 corresponds to the radius 5 divided
    // by 1e-12 instead of by zero.
    EXPECT_NEAR(lightState.AngularRadiusInRadians(vxVector(0.0, 3.0, 4.0)), std::atan(5e12), 1e-15);
    // Dir() without an argument measures from the state's position, so that has to be set first.
    // It returns a reference to the same vector on each call; copy the value if it must survive a
    // later one.
    state.position = vxVector(0.0, 3.0, 0.0);
    vxVector& kept = lightState.Dir();
    EXPECT_VEC_NEAR(kept, vxVector(0.0, 0.0, 1.0), 1e-15);
    EXPECT_VEC_NEAR(lightState.Dir(), vxVector(0.0, 0.0, 1.0), 1e-15);
    EXPECT_EQ(&kept, &lightState.Dir());

    vxLight sun;
    sun.SetDir(vxVector(0.0, 2.0, 0.0));
    sun.SetAngularRadiusInRadians(0.25);
    lightState.Init(&state, 0, &sun);
    // An infinite light has no position of its own, so TracePos goes 1e8 from the asked point
    // along the unit direction. The length 2 given to SetDir must not stretch this to 2e8.
    EXPECT_VEC_NEAR(lightState.TracePos(vxVector(1.0, 0.0, 0.0), distance), vxVector(1.0, 1e8, 0.0), 0.0);
    EXPECT_EQ(distance, 1e8);
    EXPECT_VEC_NEAR(lightState.Dir(vxVector(5.0, 5.0, 5.0)), vxVector(0.0, 1.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(lightState.Dir(), vxVector(0.0, 1.0, 0.0), 0.0);
    EXPECT_EQ(lightState.AngularRadiusInRadians(vxVector(5.0, 5.0, 5.0)), 0.25);
}

TEST_F(vxLightStateTest, ShadowQueriesNeedTheRendersShadowSettings)
{
    struct Case
    {
        unsigned char doShadows;
        unsigned char rayTraced;
        bool fromSurfaces;
        bool fromAtmosphere;
    };
    // Shadows from surfaces need both settings here, because this light has no view to use in
    // place of rays. The atmosphere needs only doShadows.
    Case const cases[] = {{1, 1, true, true}, {1, 0, false, true}, {0, 1, false, false}};
    vxLight light;
    lightState.Init(&state, 0, &light);
    for (Case const& c : cases)
    {
        state.doShadows = c.doShadows;
        state.doRayTracedShadows = c.rayTraced;
        EXPECT_EQ(lightState.DoShadowsFromSurfaces(), c.fromSurfaces);
        EXPECT_EQ(lightState.DoShadowsFromAtmosphere(), c.fromAtmosphere);
    }
    state.doShadows = 1;
    state.doRayTracedShadows = 1;
    // The light is changed without a new Init: these flags are read from the bound light at each
    // query, unlike the intensity, which is kept.
    light.SetDoShadowsFromSurfaces(0);
    light.SetDoShadowsFromAtmosphere(0);
    light.SetDoGlowInAtmosphere(0);
    light.SetIsEnviroLight(1);
    EXPECT_FALSE(lightState.DoShadowsFromSurfaces());
    EXPECT_FALSE(lightState.DoShadowsFromAtmosphere());
    EXPECT_FALSE(lightState.DoGlowInAtmosphere());
    EXPECT_TRUE(lightState.DoSpecularHighlights());
    EXPECT_TRUE(lightState.IsEnviroLight());
}

TEST_F(vxLightStateTest, WithoutRayTracedShadowsOnlyTheAtmosphereShadowsALightWithoutMaps)
{
    vxLight light = PointLight(vxVector(0.0, 1.0, 0.0), 1.0);
    state.doRayTracedShadows = 0;
    lightState.Init(&state, 0, &light);
    vxVector normal(0.0, 1.0, 0.0);
    uint32_t const before = RayCounter();
    // Shadows are still enabled, but with neither rays nor a view nothing tests the surfaces, so
    // the plain falloff at distance 1 comes back, about 0.4323.
    vxFCol const got = lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal);
    EXPECT_EQ(RaysTraced(before), 0);
    float const a = float(0.5 - 0.5 * std::exp(-2.0));
    ExpectColour(got, a, a, a);
}

TEST_F(vxLightStateTest, AnEnvironmentLightWithoutShadowsIsItsColour)
{
    vxLight light;
    light.SetIsEnviroLight(1);
    light.SetCol(vxFCol(0.5f, 0.5f, 0.5f));
    // With shadows off the surroundings do not matter, so the test sets up no irradiance caches.
    state.doShadows = 0;
    lightState.Init(&state, 0, &light);
    vxVector normal(0.0, 1.0, 0.0);
    uint32_t const before = RayCounter();
    ExpectColour(lightState.Intensity(vxVector(0.0, 0.0, 0.0), kNoFootprint, &normal), 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(RaysTraced(before), 0);
}

// A square [0, 1] x [0, 1] in the plane z = 0 between the shaded points (z = 1) and the lights (z < 0),
// traced through the state's own scene.
class vxLightStateShadowTest : public vxLightStateTest
{
protected:
    vxLightStateShadowTest()
    {
        scene.Init();
        scene.BeginGroup();
        uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, 0.0f));
        scene.AddPolyPlane(vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0),
                           material);
        scene.EndGroup();
        // Group 1 is the one opened above. Subdivision is settled before the scene is prepared and
        // before the cache is built on top of it.
        scene.GetPGroup(1)->Scene()->SetAllowsTriSubdivision(false);
        scene.PrepForRender();
        cache = std::make_unique<vxSubdivCache>(&scene, 1, false);
        state.subdivCache = cache.get();
        state.cameraPosition = vxVector(0.5, 0.5, 10.0);
        state.footprintPerDistance = 0.01;
        state.rasterisedPass = 0;
    }
    // The cache and the scene belong to this class and are destroyed before the base class's
    // state, so the state has to let go of its pointer first.
    ~vxLightStateShadowTest() override { state.subdivCache = nullptr; }

    vxFCol LightAt(vxVector const& shaded, vxLight& light)
    {
        // Binding again on each call drops the kept result, so a test can ask about the same point
        // after changing the light.
        lightState.Init(&state, 0, &light);
        vxVector normal(0.0, 0.0, -1.0);
        return lightState.Intensity(shaded, kNoFootprint, &normal);
    }

    vxScene scene;
    std::unique_ptr<vxSubdivCache> cache;
};

TEST_F(vxLightStateShadowTest, HardShadowsAreBlackBehindTheSquareAndWhiteBesideIt)
{
    vxLight sun;
    sun.SetDir(vxVector(0.0, 0.0, -1.0));
    // The direction points to the light. From (0.5, 0.5, 1) the ray meets the square at (0.5, 0.5,
    // 0); from x = 1.5 it passes beside it.
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), sun), 0.0f, 0.0f, 0.0f);
    ExpectColour(LightAt(vxVector(1.5, 0.5, 1.0), sun), 1.0f, 1.0f, 1.0f);
    // Without shadows from surfaces only the (empty) atmosphere could shade it.
    sun.SetDoShadowsFromSurfaces(0);
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), sun), 1.0f, 1.0f, 1.0f);
}

TEST_F(vxLightStateShadowTest, WithoutShadowRaysOnlyALightWithAViewIsShadowedBySurfaces)
{
    state.doRayTracedShadows = 0;
    vxLight sun;
    sun.SetDir(vxVector(0.0, 0.0, -1.0));
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), sun), 1.0f, 1.0f, 1.0f);
    // A view of 0 x 0 pixels has no room for a shadow map and counts as no view at all.
    vxView empty;
    empty.Init(vxVector(0.5, 0.5, -10.0), 0.0, 0.0, 0.0, 0, 0, 1.0, 1.0, vxProjectionPerspective);
    sun.AttachView(&empty);
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), sun), 1.0f, 1.0f, 1.0f);
    vxView view;
    view.Init(vxVector(0.5, 0.5, -10.0), 0.0, 0.0, 0.0, 64, 64, 1.0, 1.0, vxProjectionPerspective);
    sun.AttachView(&view);
    // Now the view has pixels and stands in for the shadow rays: the square lies between it and
    // the point.
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), sun), 0.0f, 0.0f, 0.0f);
}

TEST_F(vxLightStateShadowTest, ASoftShadowIsPartlyLitAtTheEdgeOfTheSquare)
{
    vxLight lamp = PointLight(vxVector(1.0, 0.5, -1.0), 0.0);
    lamp.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
    lamp.SetDoSoftShadows(1);
    lamp.SetSoftShadowRadius(0.5);
    lamp.SetNumSoftShadowSamples(16);
    // Radius 0 selects the 1 / d^2 falloff, and the lamp is 2 away from (1, 0.5, 1). The soft
    // shadow radius is a separate setting that only spreads the samples.
    float const full = 1.0f / 4.0f;
    // The square's plane lies halfway between lamp and point, so the sample rays cross it at x
    // from about 0.5 to 1, inside the square.
    ExpectColour(LightAt(vxVector(0.5, 0.5, 1.0), lamp), 0.0f, 0.0f, 0.0f);
    // Here the crossings spread from about 0.75 to 1.25, on both sides of the edge at x = 1. The
    // wide bounds leave room for the random sample positions.
    vxFCol const edge = LightAt(vxVector(1.0, 0.5, 1.0), lamp);
    EXPECT_GT(edge.r, 0.25f * full);
    EXPECT_LT(edge.r, 0.75f * full);
    // 2 along x and 2 along z make d^2 = 8, so the light is 1 / 8, half of full. The rays cross
    // the plane near x = 2, beside the square.
    ExpectColour(LightAt(vxVector(3.0, 0.5, 1.0), lamp), full / 2.0f, full / 2.0f, full / 2.0f, 1e-6f);
}

// Lets every ray through, and while a ray crosses it asks a light about a point of its own, as a shader
// may.
class vxAskingCutOut : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    // Runs while a shadow ray crosses the square, so the question starts a second shadow test
    // before the first has finished. The opacity is written after it, so nothing the nested test
    // does to a shared state can replace it; black lets the ray go on.
    long Shade(vxRenderState& state) override
    {
        ++calls;
        vxVector normal(0.0, 0.0, -1.0);
        if (asked)
            seen = asked->Intensity(askedAbout, kNoFootprint, &normal);
        state.finalOpacity = kBlack;
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

    // Not owned. While it is null, Shade asks nothing.
    vxLightState* asked = nullptr;
    vxVector askedAbout;
    // Grey is neither the lit nor the shadowed answer, so a question that was not asked shows up.
    vxFCol seen{0.5f, 0.5f, 0.5f};
    int calls = 0;
};

// The sun's shadow test of a point behind a see-through square runs, from the square's shader, the
// test of a point behind an opaque square: each keeps its own answer.
TEST_F(vxLightStateTest, AShadowTestRunInsideAnotherKeepsItsOwnAnswer)
{
    vxAskingCutOut cutOut;
    vxScene scene;
    scene.Init();
    scene.BeginGroup();
    scene.AddPolyPlane(vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0),
                       scene.AddMaterial(vxMaterial(nullptr, &cutOut, nullptr, 0.0f)));
    scene.AddPolyPlane(vxVector(2.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0),
                       scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, 0.0f)));
    scene.EndGroup();
    scene.GetPGroup(1)->Scene()->SetAllowsTriSubdivision(false);
    scene.PrepForRender();
    vxSubdivCache cache(&scene, 1, false);
    state.subdivCache = &cache;
    state.cameraPosition = vxVector(0.5, 0.5, 10.0);
    state.footprintPerDistance = 0.01;
    state.rasterisedPass = 0;

    vxLight sun;
    sun.SetDir(vxVector(0.0, 0.0, -1.0));
    // A separate light state, since each keeps its own last result. Both are bound to the same
    // render state, which is what the nested test could disturb.
    vxLightState inner;
    inner.Init(&state, 1, &sun);
    lightState.Init(&state, 0, &sun);
    cutOut.asked = &inner;
    vxVector normal(0.0, 0.0, -1.0);
    // The second round uses new points, (0.25, 0.75, 1) for the outer test and (2.25, 0.75, 1) for
    // the inner one, so neither is answered from a kept result.
    for (vxVector const& behindOpaque : {vxVector(2.5, 0.5, 1.0), vxVector(2.25, 0.75, 1.0)})
    {
        cutOut.askedAbout = behindOpaque;
        int const calls = cutOut.calls;
        ExpectColour(lightState.Intensity(vxVector(0.5, 0.5, 1.0) + (behindOpaque - vxVector(2.5, 0.5, 1.0)),
                                          kNoFootprint, &normal),
                     1.0f, 1.0f, 1.0f);
        // Shows that the shader ran in this round; otherwise a black left in seen by the first
        // round would pass unnoticed.
        EXPECT_GT(cutOut.calls, calls);
        ExpectColour(cutOut.seen, 0.0f, 0.0f, 0.0f);
    }
    // The cache is local to the test and is destroyed before the fixture's state.
    state.subdivCache = nullptr;
}

// An environment light whose irradiance cache holds two samples around (2.5, 0, 0), far enough apart
// not to merge, so that a lookup there sees their blend.
class vxEnviroLightStateTest : public vxLightStateTest
{
protected:
    // Sizes the cache array and lightCount together, and sets the probability of 1 / 4 that deep
    // rays use.
    static constexpr int kLights = 4;

    vxEnviroLightStateTest()
    {
        state.cameraPosition = vxVector(0.0, 0.0, -10.0);
        state.footprintPerDistance = 1.0;
        state.lightCount = kLights;
        state.lightIrradianceCaches = caches;
        vxVector const origin(-1e8, -1e8, -1e8);
        vxVector const size(2e8, 2e8, 2e8);
        for (vxLightIrradianceCache& cache : caches)
            cache.Init(&state, origin, size);
        float const up[3] = {0.0f, 1.0f, 0.0f};
        float const colour[3] = {0.5f, 0.25f, 1.0f};
        // Both samples carry the same colour, so their blend is that colour whatever weights the
        // lookup gives them.
        caches[0].AddSample(vxVector(0.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0), up, colour, 10.0, 1.0);
        caches[0].AddSample(vxVector(5.0, 0.0, 0.0), vxVector(5.0, 1.0, 0.0), up, colour, 10.0, 1.0);
        light.SetIsEnviroLight(1);
        light.SetDir(vxVector(0.0, 1.0, 0.0));
        light.SetColInAtmosphere(vxFCol(2.0f, 2.0f, 2.0f));
    }
    // The cache array is destroyed before the base class's state that points to it.
    ~vxEnviroLightStateTest() override
    {
        state.lightIrradianceCaches = nullptr;
        state.lightCount = 0;
    }

    vxLightIrradianceCache caches[kLights];
    vxLight light;
};

TEST_F(vxEnviroLightStateTest, DeepRaysSampleEachEnvironmentLightWithProbabilityOnePerLight)
{
    lightState.Init(&state, 0, &light);
    for (int depth : {1, 3})
    {
        SCOPED_TRACE(depth);
        state.depth = depth;
        int sampled = 0;
        int const calls = 400;
        for (int i = 0; i < calls; ++i)
        {
            // The height changes by 0.001 per call, up to 0.399, which avoids the kept result but
            // stays near both samples.
            vxFCol const got = lightState.Intensity(vxVector(2.5, 1e-3 * i, 0.0), kNoFootprint, nullptr);
            // A light left out by the random choice returns exact black.
            if (got == kBlack)
                continue;
            ++sampled;
            // The cache's blend, scaled up by the square root of the inverse probability.
            float const scale = depth > 2 ? 2.0f * 2.0f : 2.0f;
            ExpectColour(got, 0.5f * scale, 0.25f * scale, 1.0f * scale, 1e-5f);
        }
        if (depth > 2)
        {
            // About 100 of the 400 calls are expected, with a standard deviation near 8.7, so the
            // margin of 40 is wide.
            EXPECT_GT(sampled, calls / kLights - 40);
            EXPECT_LT(sampled, calls / kLights + 40);
        }
        else
            EXPECT_EQ(sampled, calls);
    }
}

TEST_F(vxEnviroLightStateTest, OnlyEveryThirdLightProbesForDetailNearTheSurface)
{
    light.SetDoDetailFromSurfaces(1);
    vxVector normal(0.0, 1.0, 0.0);
    // Indices 0 and 3 are multiples of 3 and trace one probe, index 1 traces none. The index is
    // the one given to Init, not a property of the light.
    for (int index : {0, 1, 3})
    {
        lightState.Init(&state, index, &light);
        uint32_t const before = RayCounter();
        lightState.Intensity(vxVector(2.5, 0.0, 0.0), kNoFootprint, &normal);
        EXPECT_EQ(RaysTraced(before), index % 3 == 0 ? 1 : 0) << index;
    }
    // Deep rays do without the probe, even for index 0, which had one above.
    state.depth = 3;
    lightState.Init(&state, 0, &light);
    uint32_t const before = RayCounter();
    lightState.Intensity(vxVector(2.5, 0.0, 0.0), kNoFootprint, &normal);
    EXPECT_EQ(RaysTraced(before), 0);
}

// A subdividing polygon sphere of radius 1 at the origin under a sun from the side, with a render
// state forked as a bucket forks its own once a ray-traced final pass without a pre pass has started.
class vxLitSphereTest : public testing::Test
{
protected:
    vxLitSphereTest()
    {
        scene.Init();
        int const group = scene.BeginGroup();
        sphere = scene.GetPGroup(group)->Scene();
        sphere->SetAllowsTriSubdivision(true);
        uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, 0.0f));
        scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.0, 24, 12, material);
        scene.EndGroup();
        vxLight sun;
        sun.SetCol(vxFCol(1.0f, 1.0f, 1.0f));
        sun.SetDir(toSun);
        scene.AddLight(sun);
        scene.PrepForRender();

        // Dialogs are off and standard output is captured while the renderer starts. Both are
        // restored before the early return, so a failed start does not carry over into other
        // tests.
        vxDoDlgBoxes = 0;
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
        testing::internal::CaptureStdout();
        initialised = render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, false, 1, true, false, false, 0, 0.0f, 0, false,
                                  0, 1, 0, 1.0, 0, 0, 64, false);
        // The first step only starts the pass.
        started = initialised && render.RenderMore() == 1;
        testing::internal::GetCapturedStdout();
        vxDoDlgBoxes = 1;
        // The ASSERT macros cannot be used in a constructor. After a failed start traced stays
        // null, and the test checks started before touching it.
        if (!started)
            return;
        traced = std::make_unique<vxRenderState>(*render.state);
        traced->ForkForThread();
        // As while shading a camera ray's hit.
        traced->depth = 1;
    }

    vxFCol SunAt(vxVector const& p, vxVector& normal)
    {
        // Bound by the renderer when the pass started, so no Init is needed here.
        return traced->lightStates[0].Intensity(p, kNoFootprint, &normal);
    }

    // Initialised before the constructor body runs, which hands it to the sun.
    vxVector const toSun = vxVector(1.0, 0.3, -0.2).Normalized();
    vxScene scene;
    vxScene* sphere = nullptr;
    vxView view;
    vxRender render;
    int initialised = 0;
    bool started = false;
    // Declared last so that it is destroyed first, while the render it was copied from and the
    // scene still exist.
    std::unique_ptr<vxRenderState> traced;
};

// Near the terminator a facet that faces the sun borders facets that face away. A shadow ray that left
// from behind its start point would cross those and darken lit points with specks.
TEST_F(vxLitSphereTest, LitFacetsNearTheTerminatorAreNotShadowed)
{
    ASSERT_EQ(1, initialised);
    ASSERT_TRUE(started);
    ASSERT_GE(traced->lightCount, 1);
    ASSERT_NE(nullptr, traced->subdivCache);

    // Corners, edges and the middle of each facet, as barycentric weights of corners 1 and 2.
    static constexpr double kWeights[][2] = {{0.02, 0.02}, {0.96, 0.02}, {0.02, 0.96}, {0.49, 0.02},
                                             {0.02, 0.49}, {0.49, 0.49}, {0.33, 0.33}};
    int tested = 0;
    int shadowed = 0;
    std::ostringstream first;
    // Triangle numbers run from 1 to NumTris inclusive.
    for (int t = 1; t <= sphere->NumTris(); ++t)
    {
        vxVector c[3];
        ASSERT_EQ(3, sphere->GetPointVecs(*sphere->GetPTri(uint32_t(t)), c, true));
        vxVector normal = (c[1] - c[0]).Cross(c[2] - c[0]).Normalized();
        // The sign of the cross product depends on the corner order. The sphere is centred on the
        // origin, so the sum of the corners points outwards, and the normal is turned to agree
        // with it.
        if (normal.Dot(c[0] + c[1] + c[2]) < 0.0)
            normal = normal * -1.0;
        double const facing = normal.Dot(toSun);
        // The cosine of the angle to the sun: below 0.4 the facet lies within about 24 degrees of
        // the terminator. The negated form also skips a cosine that is not a number.
        if (!(facing > 0.0 && facing < 0.4))
            continue;
        for (auto const& w : kWeights)
        {
            // Corner 0 gets the rest of the weight: (0.02, 0.02) leaves it 0.96, close to that
            // corner, and (0.49, 0.49) leaves 0.02, near the middle of the opposite edge.
            vxVector const p = c[0] + (c[1] - c[0]) * w[0] + (c[2] - c[0]) * w[1];
            vxFCol const got = SunAt(p, normal);
            ++tested;
            // An infinite white light has no falloff, so an unblocked point gives exactly 1 and
            // needs no tolerance.
            if (got.r == 1.0f && got.g == 1.0f && got.b == 1.0f)
                continue;
            // Counts every failure but describes only the first five.
            if (shadowed++ < 5)
                first << " facet " << t << " facing " << facing << " at " << p.x << ", " << p.y << ", " << p.z
                      << " got " << got.r << ";";
        }
    }
    // Without this the test could pass with nothing tested. Each facet gives seven points, so at
    // least eight facets are needed.
    EXPECT_GT(tested, 50) << "the band next to the terminator holds facets";
    EXPECT_EQ(0, shadowed) << "of " << tested << ":" << first.str();

    // The sphere does cast shadows: behind it, away from the sun, the light is gone.
    vxVector behind = toSun;
    // The point is 1.5 from the centre, outside the sphere, and its ray to the sun runs through
    // the centre. The normal faces the sun, so the black comes from the shadow and not from the
    // facing.
    EXPECT_EQ(kBlack, SunAt(toSun * -1.5, behind));
}
} // namespace
