/*
 * Checks the lights that EnviroLightMaker adds to a scene: how many, in which directions, how
 * strong, and with which view. Most tests set parameters on a node, call Make on a scene tied to a
 * renderer of a chosen quality, and read the lights back. The rest cover a scene without a
 * renderer, the settings kept per mode, and the direction generator called directly.
 */
#include "kxlib/nodes/EnviroLightMaker.h"

#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A scene that a renderer of the given sample quality will render.
struct RenderedScene
{
    explicit RenderedScene(int quality)
    {
        render.sampleQuality = quality;
        scene.Init();
        scene.SetRender(&render);
    }
    // Declared before the scene that points at it, so it is destroyed after that scene.
    vxRender render;
    vxScene scene;
};

std::vector<vxVector> LightDirections(vxScene const& scene)
{
    std::vector<vxVector> d;
    // GetPLight numbers the lights from 1, so the loop runs up to and including NumLights.
    for (int i = 1; i <= scene.NumLights(); ++i)
        d.push_back(scene.GetPLight(uint32_t(i))->Dir());
    return d;
}

TEST(EnviroLightMakerTest, QualityGivesTheNumberOfLights)
{
    // Qualities of 1 and below, negative ones included, share the minimum of 12 lights; 2 and 3
    // add 6 lights each.
    for (auto [quality, lights] : {std::pair{0, 12}, {-3, 12}, {1, 12}, {2, 18}, {3, 24}})
    {
        SCOPED_TRACE(quality);
        EnviroLightMaker node;
        RenderedScene s(quality);
        EXPECT_EQ(node.Make(s.scene, vxSceneMaker::FinalRender), 1);
        EXPECT_EQ(s.scene.NumLights(), lights);
    }
}

TEST(EnviroLightMakerTest, WithoutARendererNothingIsAdded)
{
    EnviroLightMaker node;
    vxScene scene;
    scene.Init();
    // Adding no lights still counts as success, so the result is 1.
    EXPECT_EQ(node.Make(scene, vxSceneMaker::ObjectFileExport), 1);
    EXPECT_EQ(scene.NumLights(), 0);
}

// The directions of quality 2 are part of what a stored project renders as: any change to the
// generator, its seed or its spacing shows here.
TEST(EnviroLightMakerTest, EighteenLightsTakeTheSameDirectionsEveryRun)
{
    // Two separate nodes show that the directions do not depend on state left by an earlier Make.
    EnviroLightMaker first;
    EnviroLightMaker second;
    RenderedScene a(2);
    RenderedScene b(2);
    first.Make(a.scene, vxSceneMaker::FinalRender);
    second.Make(b.scene, vxSceneMaker::FinalRender);
    std::vector<vxVector> const da = LightDirections(a.scene);
    // An assertion, because the loops below index the stored directions by position.
    ASSERT_EQ(da.size(), 18u);
    EXPECT_EQ(da, LightDirections(b.scene));
    for (std::size_t i = 0; i < da.size(); ++i)
    {
        EXPECT_NEAR(da[i].Length(), 1.0, 1e-12);
        // The required angle shrinks as lights are added: light 1 must be at least 2.25 radians
        // from light 0, while light 17 needs only 2.25 / sqrt(17), about 0.546, from each earlier
        // one.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(std::acos(da[i].Dot(da[j])), 2.25 / std::sqrt(float(i)) - 1e-12) << i << " " << j;
    }
    // Comparing two runs cannot show a change that affects both alike; these fixed values do.
    vxVector const stored[3] = {
        vxVector(-0.39571105383313054, 0.48633525536052374, 0.77903195137791859),
        vxVector(0.075959365362177678, -0.65231703205080938, -0.75413040285496935),
        vxVector(0.73378926229780994, 0.6690913636700222, -0.11777124266401326),
    };
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(da[i].x, stored[i].x) << i;
        EXPECT_DOUBLE_EQ(da[i].y, stored[i].y) << i;
        EXPECT_DOUBLE_EQ(da[i].z, stored[i].z) << i;
    }
}

TEST(EnviroLightMakerTest, TheLightsShareFourTimesTheStrength)
{
    EnviroLightMaker node;
    node.SetParam("strength_on_surfaces", 2.0, vxWhoUser);
    node.SetParam("colour_on_surfaces", vxFCol(1.0f, 0.5f, 0.25f), vxWhoUser);
    node.SetParam("strength_in_atmosphere", 3.0, vxWhoUser);
    RenderedScene s(0);
    node.Make(s.scene, vxSceneMaker::FinalRender);
    ASSERT_EQ(s.scene.NumLights(), 12);
    // Four times the strength is split over 12 lights: 2 * 4 / 12 = 0.6667. Green is half of that,
    // 0.3333, and the atmosphere's red is 3 * 4 / 12 = 1.
    float const share = 2.0f * 4.0f / 12.0f;
    vxLight const& light = *s.scene.GetPLight(1);
    EXPECT_FLOAT_EQ(light.Col().r, share);
    EXPECT_FLOAT_EQ(light.Col().g, 0.5f * share);
    EXPECT_FLOAT_EQ(light.ColInAtmosphere().r, 3.0f * 4.0f / 12.0f);
    EXPECT_NEAR(light.Col().r, 0.6667, 1e-4);
    EXPECT_TRUE(light.IsEnviroLight());
    EXPECT_TRUE(light.IsInfinite());
    EXPECT_FALSE(light.DoSpecularHighlights());
    EXPECT_FALSE(light.DoGlowInAtmosphere());
    // The radius is one degree, pi / 180, in radians.
    EXPECT_DOUBLE_EQ(light.AngularRadiusInRadians(), 0.017453292519943278);
}

TEST(EnviroLightMakerTest, EachLightsViewLooksBackAtTheOrigin)
{
    EnviroLightMaker node;
    RenderedScene s(2);
    node.Make(s.scene, vxSceneMaker::FinalRender);
    ASSERT_NE(node.LatestViews(), nullptr);
    for (int i = 1; i <= s.scene.NumLights(); ++i)
    {
        vxLight const& light = *s.scene.GetPLight(uint32_t(i));
        ASSERT_NE(light.PView(), nullptr);
        vxVector const eye = light.PView()->Pos();
        // The eye sits 1e9 units out along the light's direction, so the tolerance is wider here
        // than for unit vectors.
        EXPECT_NEAR((eye - light.Dir() * 1e9).Length(), 0.0, 1e-3);
        // Opposite unit vectors add up to zero, so a short sum means the view looks back along the
        // light's direction.
        EXPECT_NEAR((light.PView()->Dir() + light.Dir()).Length(), 0.0, 1e-9) << i;
    }
}

TEST(EnviroLightMakerTest, OnlyGlobalIlluminationMakesGILights)
{
    for (long mode : {0L, 1L})
    {
        EnviroLightMaker node;
        node.SetParam("mode", mode, vxWhoUser);
        RenderedScene s(0);
        node.Make(s.scene, vxSceneMaker::FinalRender);
        // Mode 0 still makes environment lights, as the next check shows; only the global
        // illumination mark differs.
        EXPECT_EQ(bool(s.scene.GetPLight(1)->IsGILight()), mode == 1);
        EXPECT_TRUE(s.scene.GetPLight(1)->IsEnviroLight());
    }
}

TEST(EnviroLightMakerTest, EachModeKeepsItsOwnSettings)
{
    EnviroLightMaker node;
    // No mode has been set yet, so these edits go to mode 1, the one a new node starts in.
    node.SetParam("strength_on_surfaces", 3.0, vxWhoUser);
    node.SetParam("colour_in_atmosphere", vxFCol(0.1f, 0.2f, 0.3f), vxWhoUser);
    node.SetParam("mode", 0L, vxWhoUser);
    // Mode 0 brings back its own defaults...
    EXPECT_EQ(node.strengthOnSurfaces, 1.0);
    EXPECT_EQ(node.colourOnSurfaces, vxFCol(0.65f, 0.8f, 1.0f));
    EXPECT_EQ(node.ambientColourOnSurfaces, vxFCol(0.65f, 0.8f, 1.0f));
    node.SetParam("strength_on_surfaces", 0.5, vxWhoUser);
    // In mode 0 an edit of the shared parameter also reaches the ambient copy, which is what
    // survives the switch back.
    EXPECT_EQ(node.ambientStrengthOnSurfaces, 0.5);
    // ...and switching back restores what mode 1 used, while mode 0 keeps its own.
    node.SetParam("mode", 1L, vxWhoUser);
    EXPECT_EQ(node.strengthOnSurfaces, 3.0);
    EXPECT_EQ(node.colourInAtmosphere, vxFCol(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(node.ambientStrengthOnSurfaces, 0.5);
    EXPECT_EQ(node.ambientColourOnSurfaces, vxFCol(0.65f, 0.8f, 1.0f));
}

TEST(EnviroLightMakerTest, ASpacingNoDrawCanMeetStillEnds)
{
    // No three directions on a sphere lie 4 radians apart: every light from the third on settles for
    // its farthest draw, the same one every run.
    std::vector<vxVector> const d = EnviroLightMaker::Directions(6, 4.0);
    ASSERT_EQ(d.size(), 6u);
    for (vxVector const& v : d)
        EXPECT_NEAR(v.Length(), 1.0, 1e-12);
    EXPECT_EQ(d, EnviroLightMaker::Directions(6, 4.0));
    // With the default spacing, a large count must also come back complete rather than cut short.
    EXPECT_EQ(EnviroLightMaker::Directions(300).size(), 300u);
}
} // namespace
