/*
 * Holds a shader network's claim that it leaves opacity white against what its shading does at
 * seven sample points. A table pairs short recipes, which rewire a fresh network and hand back its
 * top shader, with the expected claim and with whether opacity is seen to change. The one test
 * asks for the claim directly and through a material, then shades every point from a white opacity
 * and compares. The fixture has to load the plug-in first, because building the network also
 * builds its default shaders.
 */
#include "src/plugins/kxstd/surface/DefaultShader.h"
#include "src/plugins/kxstd/surface/DistributionShaders.h"
#include "src/plugins/kxstd/surface/ImageMapShader.h"
#include "src/plugins/kxstd/surface/MixShaders.h"
#include "src/plugins/kxstd/surface/PlainShaders.h"
#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"

#include "src/plugins/kxstd/tests/kxSurfaceTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxMaterial.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Switch parameters are set with an unsigned char, so the two values carry that type into SetParam
// and kxSwitch.
unsigned char const kOff = 0;
unsigned char const kOn = 1;
// Full opacity in every channel, used both as the value shading starts from and as the one it is
// compared with.
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

// The bundled example's fractal, terrain and layers on a small scale, a see-through default shader and
// opaque ones to put over, under or beside them.
struct Network
{
    // Names every node before any link is made, because links refer to nodes by name. The chain
    // built here runs from snow through rock and compute down to fractal. The other nodes stay
    // outside it until a case links them in.
    Network()
    {
        kxPlaceNode(root, fractal, "fractal");
        kxPlaceNode(root, compute, "compute");
        kxPlaceNode(root, rock, "rock");
        kxPlaceNode(root, snow, "snow");
        kxPlaceNode(root, lambert, "lambert");
        kxPlaceNode(root, constant, "constant");
        kxPlaceNode(root, *glass, "glass");
        kxPlaceNode(root, *plain, "plain");
        kxPlaceNode(root, merge, "merge");
        kxPlaceNode(root, layered, "layered");
        kxPlaceNode(root, distribution, "distribution");
        kxPlaceNode(root, stones, "stones");
        kxPlaceNode(root, image, "image");
        // Scales of 40 and 4 suit sample points that lie only a few units from the origin.
        EXPECT_EQ(1, fractal.SetParam("lead-in_scale", 40.0, vxWhoUser));
        EXPECT_EQ(1, fractal.SetParam("feature_scale", 4.0, vxWhoUser));
        kxLink(compute, "input_node", "fractal");
        kxLink(rock, "input_node", "compute");
        kxLink(snow, "input_node", "rock");
        kxSwitch(rock, "fractal_breakup", kOff);
        // The inner call runs first and returns snow, so one statement sets both switches.
        kxSwitch(kxSwitch(snow, "fractal_breakup", kOff), "limit_minimum_altitude", kOn);
        // The sample points' heights run from 0.05 to 1.2, so some lie below this altitude and
        // some above it, and snow is tried on both sides of its limit.
        EXPECT_EQ(1, snow.SetParam("minimum_altitude", 0.5, vxWhoUser));
        EXPECT_EQ(1, snow.SetParam("min_alt_fuzzy_zone", 0.5, vxWhoUser));
        // Every channel is below one, so shading through glass has something to take away from
        // white in each of them.
        EXPECT_EQ(1, glass->SetParam("opacity", vxFCol(0.5f, 0.6f, 0.7f), vxWhoUser));
        EXPECT_EQ(1, distribution.SetParam("fractal_breakup", kOff, vxWhoUser));
        EXPECT_EQ(1, stones.SetParam("stone_scale", 0.5, vxWhoUser));
        EXPECT_EQ(1, stones.SetParam("stone_density", 1.0, vxWhoUser));
    }

    vxBase root;
    PowerFractalShaderV3 fractal;
    ComputeTerrain compute;
    SurfaceLayer rock;
    SurfaceLayer snow;
    LambertShader lambert;
    ConstantShader constant;
    // Made once the plug-in is loaded, which makes their reflective children.
    std::unique_ptr<DefaultShader> glass = std::make_unique<DefaultShader>();
    // Keeps its default opacity, which the table counts as opaque until a case gives it an opacity
    // function or keys its colour out.
    std::unique_ptr<DefaultShader> plain = std::make_unique<DefaultShader>();
    MergeShader merge;
    LayeredShader layered;
    DistributionShaderV4 distribution;
    FakeStonesShader stones;
    ImageMapShader image;
};

using Build = std::function<vxShader&(Network&)>;
// One row of the table: how to wire the network and what must then be true of it.
struct Case
{
    char const* what;
    // Changes the network it is given and returns the shader to test, which is a member of that
    // network or owned by it, so the reference lasts only as long as the network does.
    Build build;
    bool leavesOpaque;
    // Whether some point's shading takes a white opacity below white, so that a no is seen to be
    // needed; a no that only cannot be sure leaves it white.
    bool lowers;
};

// The two flags allow three kinds of row. True with false is an opaque network, false with true is
// one that visibly lets light through, and false with false is one that cannot promise opacity
// although these points show no change. True with true would contradict itself and does not occur.
Case const kCases[] = {
    {"the bundled example's fractal, terrain and layers", [](Network& t) -> vxShader& { return t.snow; },
     true, false},
    {"a constant colour over the terrain",
     [](Network& t) -> vxShader& { return kxOver(t.constant, "input_node", "compute"); }, true, false},
    {"a default shader at full opacity over the layers",
     [](Network& t) -> vxShader& { return kxOver(*t.plain, "input_node", "snow"); }, true, false},
    {"a default shader that lets light through", [](Network& t) -> vxShader& { return *t.glass; }, false,
     true},
    {"a see-through default shader switched off",
     [](Network& t) -> vxShader& { return kxSwitch(*t.glass, "enable", kOff); }, true, false},
    {"a default shader whose opacity is a fractal's colour",
     [](Network& t) -> vxShader& { return kxOver(*t.plain, "opacity_function", "fractal"); }, false, true},
    {"a default shader that keys its colour out",
     [](Network& t) -> vxShader& { return kxSwitch(*t.plain, "alpha_from_colour", kOn); }, false, false},
    {"a layer over a see-through input",
     [](Network& t) -> vxShader& { return kxOver(t.rock, "input_node", "glass"); }, false, true},
    {"a layer whose child layer lets light through",
     [](Network& t) -> vxShader& { return kxOver(t.rock, "child_layers", "glass"); }, false, true},
    {"a layer whose child layer is lit plainly",
     [](Network& t) -> vxShader& { return kxOver(t.rock, "child_layers", "lambert"); }, true, false},
    {"a layer with a child, blended by a fractal as coverage",
     [](Network& t) -> vxShader&
     {
         // Both the terrain below and the child are opaque. With the fractal used as coverage the
         // answer stays yes; the next row differs only in switching blend_as_coverage off, and its
         // answer is no.
         kxOver(t.rock, "child_layers", "lambert");
         kxOver(t.rock, "blending_shader", "fractal");
         return kxSwitch(t.rock, "blend_by_shader", kOn);
     },
     true, false},
    {"a layer with a child, its softened weight scaled by a fractal",
     [](Network& t) -> vxShader&
     {
         kxOver(t.rock, "child_layers", "lambert");
         kxOver(t.rock, "blending_shader", "fractal");
         // This switch alone turns the answer to no. Opacity still stays white at the sample
         // points, so the row records a caution and not a visible loss.
         kxSwitch(t.rock, "blend_as_coverage", kOff);
         return kxSwitch(t.rock, "blend_by_shader", kOn);
     },
     false, false},
    {"a distribution whose child layer lets light through",
     [](Network& t) -> vxShader&
     {
         kxOver(t.distribution, "input_node", "compute");
         return kxOver(t.distribution, "child_layers", "glass");
     },
     false, true},
    {"a merge of the layers with a constant colour",
     [](Network& t) -> vxShader&
     {
         kxOver(t.merge, "input_node", "snow");
         return kxOver(t.merge, "shader_A", "constant");
     },
     true, false},
    {"a merge of the layers with a see-through shader",
     [](Network& t) -> vxShader&
     {
         kxOver(t.merge, "input_node", "snow");
         return kxOver(t.merge, "shader_A", "glass");
     },
     false, true},
    {"a merge of two opaque shaders by a fractal's colour",
     [](Network& t) -> vxShader&
     {
         // Input and shader A are both opaque, as in the earlier merge with a constant colour.
         // Only the fractal as mix controller turns the answer to no.
         kxOver(t.merge, "input_node", "snow");
         kxOver(t.merge, "shader_A", "constant");
         return kxOver(t.merge, "mix_controller", "fractal");
     },
     false, false},
    {"layers of which one lets light through",
     [](Network& t) -> vxShader&
     {
         kxOver(t.layered, "input_node", "compute");
         // A is opaque and B is not, so one see-through layer among several is enough for a no.
         kxOver(t.layered, "shader_name_A", "lambert");
         return kxOver(t.layered, "shader_name_B", "glass");
     },
     false, true},
    {"stones shaded by a see-through shader",
     [](Network& t) -> vxShader&
     {
         kxOver(t.stones, "input_node", "compute");
         return kxOver(t.stones, "surface_shader", "glass");
     },
     false, true},
    {"stones shaded by the layers",
     [](Network& t) -> vxShader&
     {
         EXPECT_EQ(1, t.snow.SetParam("input_node", vxString(""), vxWhoUser));
         return kxOver(t.stones, "surface_shader", "snow");
     },
     true, false},
    {"an image whose alpha is its opacity",
     [](Network& t) -> vxShader& { return kxSwitch(t.image, "alpha_as_opacity", kOn); }, false, false},
};

class LeavesOpaqueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched off before the plug-in loads, so that the load is covered as well. If loading
        // fails, the fatal assertion keeps the test body from running, and with it the
        // construction of a Network.
        vxDoDlgBoxes = 0;
        ASSERT_TRUE(kxLoadStandardPlugin());
    }
    // Sets the flag to one whatever it was before the test; it also runs when SetUp has failed.
    void TearDown() override { vxDoDlgBoxes = 1; }
};

// The rasterised pass shades a piece of an opaque material only if nothing nearer hides it: a network
// that says it stays opaque must leave a white opacity white to the bit at every point, and one that
// says no must have a reason.
TEST_F(LeavesOpaqueTest, ANetworkSaysItStaysOpaqueOnlyWhereItsShadingLeavesOpacityWhite)
{
    // A unit normal leaning 30 degrees from vertical, since 0.25 + 0.75 = 1, so that slopes are
    // tried as well as level ground.
    vxVector const tilted(0.5, 0.8660254037844386, 0.0);
    vxVector const up(0.0, 1.0, 0.0);
    struct Point
    {
        vxVector p, n;
    } const points[] = {{{1.0, 0.5, 2.0}, up},       {{-3.0, 0.3, 0.5}, tilted}, {{4.0, 0.7, -2.0}, tilted},
                        {{0.2, 0.45, -0.7}, up},     {{-1.5, 0.6, 3.5}, tilted}, {{2.5, 1.2, 1.5}, up},
                        {{-0.6, 0.05, -2.2}, tilted}};
    for (Case const& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // A new network for each row, because the recipes change links and switches that would
        // otherwise carry over into the next one.
        Network t;
        vxShader& top = c.build(t);
        EXPECT_EQ(vxLeavesOpaqueOf(&top), c.leavesOpaque);
        // A material that has this network as its shader must give the same answer as the network
        // itself.
        EXPECT_EQ(vxMaterial(nullptr, &top, nullptr, 1.0f).ShadesOpaque(), c.leavesOpaque);
        bool lowered = false;
        for (Point const& at : points)
        {
            vxRenderState state(nullptr);
            kxPlaceState(state, at.p, at.n);
            // The geometry position is put at height zero while the shaded position keeps its
            // height, as if the point had been raised from a flat plane.
            state.positionInGeometry = vxVector(at.p.x, 0.0, at.p.z);
            state.doEmission = state.doDiffuseColour = state.doSpecular = state.doLighting = 1;
            state.doOpacity = state.doAlpha = 1;
            // Has to be set before shading: starting from white, any departure can only come from
            // the network.
            state.finalOpacity = kWhite;
            top.Shade(state);
            // One changed point is enough, and the flag stays set for the rest. It trips on any
            // difference from white, not just on a smaller value.
            lowered = lowered || !(state.finalOpacity == kWhite);
        }
        if (c.leavesOpaque)
            EXPECT_FALSE(lowered);
        // Binds both ways: a row marked as lowering must show it at one of the points at least,
        // and a merely cautious row must not.
        EXPECT_EQ(lowered, c.lowers);
    }
}

} // namespace
