/*
 * Checks that the groups of render-state values a shader network declares for its shading cover
 * what that shading uses. A table of builders turns a fresh set of nodes into one network per row,
 * and two tests walk it. One renders the network as declared and again through a wrapper that
 * declares everything; the other shades single points with the undeclared groups overwritten by
 * values from elsewhere. Both demand equal results with no tolerance. A last test renders a shader
 * with a false declaration and expects different images, which proves that the image comparison
 * can fail.
 */
#include "src/plugins/kxstd/surface/DistributionShaders.h"
#include "src/plugins/kxstd/surface/MixShaders.h"
#include "src/plugins/kxstd/surface/PlainShaders.h"
#include "src/plugins/kxstd/surface/ReflectiveShader.h"
#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/DisplacementShaders.h"
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV1.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV2.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/RedirectShaders.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"
#include "src/plugins/kxstd/terrain/TwistAndShearShader.h"

#include "src/plugins/kxstd/tests/kxRenderTestSupport.h"
#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace
{
// Typed constants, because the switches go to SetParam as unsigned char; a bare 0 or 1 would
// arrive as an int.
unsigned char const kOff = 0;
unsigned char const kOn = 1;

// Shades and displaces as the shader it wraps, but says that its shading reads everything, so that
// the rasterised pass fills every group of the state for it.
class ReadsEverything : public vxSurfaceShader
{
public:
    // Keeps a reference, so the wrapped shader has to outlive the wrapper. The tests declare the
    // network first in the same scope, which destroys it last.
    explicit ReadsEverything(vxShader& of) : inner(of) {}
    long Displace(vxRenderState& state) override { return inner.Displace(state); }
    // Passed on like the displacement itself, so that the two renders compared get the same
    // geometry and differ in the shading groups alone. ShadingReads is not overridden here: the
    // base class's answer stands in for the full set.
    uint32_t DisplacementReads() const override { return inner.DisplacementReads(); }
    long Shade(vxRenderState& state) override { return inner.Shade(state); }
    bool HasDisplacement() override { return inner.HasDisplacement(); }
    bool HasShade() override { return inner.HasShade(); }

private:
    vxShader& inner;
};

// Colours by the texture position while saying that it reads nothing: what a wrong declaration does.
class ReadsTextureSaysNothing : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 1; }
    uint32_t DisplacementReads() const override { return 0u; }
    long Shade(vxRenderState& state) override
    {
        // The input shades first; the lines below then replace the diffuse and final colours it
        // left.
        kxShadeInput(*this, state);
        // The absolute sine keeps f between 0 and 1 and makes the colour change along x: at x = 0
        // it is (0, 0.5, 1), where the sine reaches 1 or -1 it is (1, 0.5, 0). A stale texture
        // position therefore shifts the colour by a visible amount.
        float const f = float(std::fabs(std::sin(state.positionInTexture.x * 3.0)));
        state.diffuseColour = vxFCol(f, 0.5f, 1.0f - f);
        state.finalColour = state.diffuseColour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        return 1;
    }
    uint32_t ShadingReads() const override { return 0u; }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }
};

// The bundled example's network, scaled to a small plane, and the nodes the cases put over it.
struct Network
{
    Network()
    {
        // Naming comes before linking, since kxLink, here and in the builders, refers to its
        // target by these strings.
        kxPlaceNode(root, fractal, "fractal");
        kxPlaceNode(root, blendFractal, "blend_fractal");
        kxPlaceNode(root, compute, "compute");
        kxPlaceNode(root, rock, "rock");
        kxPlaceNode(root, grass, "grass");
        kxPlaceNode(root, snow, "snow");
        kxPlaceNode(root, lambert, "lambert");
        kxPlaceNode(root, translucent, "translucent");
        kxPlaceNode(root, distance, "distance");
        kxPlaceNode(root, constant, "constant");
        kxPlaceNode(root, liar, "liar");
        kxPlaceNode(root, fractalV1, "fractal_v1");
        kxPlaceNode(root, fractalV2, "fractal_v2");
        kxPlaceNode(root, directional, "directional");
        kxPlaceNode(root, twist, "twist");
        kxPlaceNode(root, merge, "merge");
        kxPlaceNode(root, layered, "layered");
        kxPlaceNode(root, multi, "multi");
        kxPlaceNode(root, adjust, "adjust");
        kxPlaceNode(root, transform, "transform");
        kxPlaceNode(root, warp, "warp");
        kxPlaceNode(root, stones, "stones");
        kxPlaceNode(root, reflective, "reflective");
        kxPlaceNode(root, distribution, "distribution");
        kxPlaceNode(root, oldDistribution, "old_distribution");
        // The casts give the braced list one element type, as the two versions are different
        // classes; both then get the same limits.
        for (DistributionShaderBase* d : {static_cast<DistributionShaderBase*>(&distribution),
                                          static_cast<DistributionShaderBase*>(&oldDistribution)})
        {
            EXPECT_EQ(1, d->SetParam("fractal_breakup", kOff, vxWhoUser));
            EXPECT_EQ(1, d->SetParam("colour", vxFCol(0.7f, 0.4f, 0.2f), vxWhoUser));
            EXPECT_EQ(1, d->SetParam("limit_maximum_slope", kOn, vxWhoUser));
            EXPECT_EQ(1, d->SetParam("maximum_slope_angle", 40.0, vxWhoUser));
            EXPECT_EQ(1, d->SetParam("limit_minimum_altitude", kOn, vxWhoUser));
            EXPECT_EQ(1, d->SetParam("minimum_altitude", 0.2, vxWhoUser));
            EXPECT_EQ(1, d->SetParam("min_alt_fuzzy_zone", 0.3, vxWhoUser));
        }
        // Settings for nodes that stay unlinked until a builder uses them. They move each node
        // away from a plain pass-through, such as a mix of 0.3 or unequal scales per axis, so that
        // its own effect shows in the result.
        EXPECT_EQ(1, merge.SetParam("mix_to_A", 0.3, vxWhoUser));
        EXPECT_EQ(1, transform.SetParam("translate_by", vxVector(3.0, 0.5, -1.0), vxWhoUser));
        EXPECT_EQ(1, transform.SetParam("scale_by", vxVector(2.0, 1.5, 0.5), vxWhoUser));
        EXPECT_EQ(1, stones.SetParam("stone_scale", 0.8, vxWhoUser));
        EXPECT_EQ(1, stones.SetParam("stone_density", 0.6, vxWhoUser));
        EXPECT_EQ(1, stones.SetParam("diffuse_colour", vxFCol(0.6f, 0.5f, 0.4f), vxWhoUser));
        EXPECT_EQ(1, adjust.SetParam("gamma", vxFCol(1.8f, 1.2f, 0.7f), vxWhoUser));
        EXPECT_EQ(1, reflective.SetParam("ray_traced_reflections", kOff, vxWhoUser));
        EXPECT_EQ(1, reflective.SetParam("reflectivity", vxFCol(0.5f, 0.5f, 0.5f), vxWhoUser));
        for (vxShader* f : {static_cast<vxShader*>(&fractalV1), static_cast<vxShader*>(&fractalV2)})
        {
            EXPECT_EQ(1, f->SetParam("lead-in_scale", 40.0, vxWhoUser));
            // The plane that Render builds is 20 across, so a feature scale of 4 goes into it five
            // times and the colours vary over the image.
            EXPECT_EQ(1, f->SetParam("feature_scale", 4.0, vxWhoUser));
            EXPECT_EQ(1, f->SetParam("apply_high_color", kOn, vxWhoUser));
        }
        EXPECT_EQ(1, directional.SetParam("perform_shading", kOn, vxWhoUser));
        EXPECT_EQ(1, directional.SetParam("shade_by_amplitude", kOff, vxWhoUser));
        EXPECT_EQ(1, directional.SetParam("shade_by_direction", kOn, vxWhoUser));
        EXPECT_EQ(1, directional.SetParam("direction_noise_scale", 3.0, vxWhoUser));
        for (PowerFractalShaderV3* f : {&fractal, &blendFractal})
        {
            EXPECT_EQ(1, f->SetParam("lead-in_scale", 40.0, vxWhoUser));
            EXPECT_EQ(1, f->SetParam("feature_scale", 4.0, vxWhoUser));
            EXPECT_EQ(1, f->SetParam("displacement_amplitude", 1.5, vxWhoUser));
        }
        // Fractals draw their seeds from the clock: some of those darkened a fractal's
        // image past what Render takes for lit all over.
        EXPECT_EQ(1, fractal.SetParam("seed", 31L, vxWhoUser));
        // fractal and blendFractal are of one class and share their other settings, so the seed is
        // what tells them apart. With equal seeds the row that merges the two by the higher would
        // have nothing to choose between.
        EXPECT_EQ(1, blendFractal.SetParam("seed", 77L, vxWhoUser));
        EXPECT_EQ(1, fractalV1.SetParam("seed", 53L, vxWhoUser));
        EXPECT_EQ(1, fractalV2.SetParam("seed", 97L, vxWhoUser));
        // Builds the chain from the bottom up: snow takes grass as its input, grass takes rock,
        // rock takes compute and compute takes fractal. A builder that returns or links snow gets
        // the whole chain, one that links compute gets the terrain without layers.
        kxLink(compute, "input_node", "fractal");
        kxLink(rock, "input_node", "compute");
        kxLink(grass, "input_node", "rock");
        kxLink(snow, "input_node", "grass");
        for (SurfaceLayer* l : {&rock, &grass, &snow})
            EXPECT_EQ(1, l->SetParam("fractal_breakup", kOff, vxWhoUser));
        EXPECT_EQ(1, rock.SetParam("diffuse_colour", vxFCol(0.34f, 0.3f, 0.26f), vxWhoUser));
        EXPECT_EQ(1, grass.SetParam("diffuse_colour", vxFCol(0.22f, 0.36f, 0.12f), vxWhoUser));
        EXPECT_EQ(1, grass.SetParam("limit_maximum_slope", kOn, vxWhoUser));
        // The limit lies at 20 degrees with a fuzzy zone of 8, so the tilted normal of the point
        // test, at 30 degrees, is beyond both.
        EXPECT_EQ(1, grass.SetParam("maximum_slope_angle", 20.0, vxWhoUser));
        EXPECT_EQ(1, grass.SetParam("max_slope_fuzzy_zone", 8.0, vxWhoUser));
        EXPECT_EQ(1, snow.SetParam("diffuse_colour", vxFCol(0.92f, 0.93f, 0.95f), vxWhoUser));
        EXPECT_EQ(1, snow.SetParam("limit_minimum_altitude", kOn, vxWhoUser));
        // The point test uses heights on either side of this 0.5: 0.3 and 0.45 lie below it, 0.6
        // and 0.7 above.
        EXPECT_EQ(1, snow.SetParam("minimum_altitude", 0.5, vxWhoUser));
        EXPECT_EQ(1, snow.SetParam("min_alt_fuzzy_zone", 0.5, vxWhoUser));
    }

    // Returns the node it changed, so that a builder can end with this call and hand back the
    // shader to be shaded. A parameter name the node does not accept fails the expectation and is
    // printed.
    static vxShader& Set(vxShader& node, char const* param, unsigned char value)
    {
        EXPECT_EQ(1, node.SetParam(param, value, vxWhoUser)) << param;
        return node;
    }
    // Links the parameter of top to the node placed under the given name, then returns top, not
    // the linked node. The order of calls in a builder matters only for the last one, whose result
    // becomes the root of the network.
    static vxShader& Over(vxShader& top, char const* param, char const* name)
    {
        kxLink(top, param, name);
        return top;
    }

    // Declared first, so it is constructed before the nodes placed under it and destroyed after
    // them.
    vxBase root;
    PowerFractalShaderV3 fractal;
    PowerFractalShaderV3 blendFractal;
    ComputeTerrain compute;
    SurfaceLayer rock;
    SurfaceLayer grass;
    SurfaceLayer snow;
    LambertShader lambert;
    TranslucentShader translucent;
    DistanceShader distance;
    ConstantShader constant;
    ReadsTextureSaysNothing liar;
    PowerFractalShaderV1 fractalV1;
    PowerFractalShaderV2 fractalV2;
    DirectionalDisplacementShader directional;
    TwistAndShearShader twist;
    MergeShader merge;
    LayeredShader layered;
    MultiShader multi;
    ColourAdjustShader adjust;
    TransformShader transform;
    WarpShader warp;
    FakeStonesShader stones;
    ReflectiveShader reflective;
    DistributionShaderV4 distribution;
    DistributionShaderV3 oldDistribution;
};

// Each network is built on fresh nodes, and the shader named last shades.
using Build = std::function<vxShader&(Network&)>;
// One row of the table. leftOut is a lower bound: the test fails if the declaration contains one
// of its bits, but a declaration may leave out more than it names. With corners and edges listed,
// a network that declares the texture group passes and one that also declares edges fails.
struct Case
{
    char const* what;
    Build build;
    // Groups the network's declaration must leave out.
    uint32_t leftOut;
};

// A row added here goes through both the image test and the point test. The lambdas spell out
// their return type because a deduced one would drop the reference. Groups a row does not list are
// simply not checked by the mask: rows with the snow layer do not list the geometry position, and
// rows with fake stones do not list the corners.
Case const kCases[] = {
    {"the bundled example's fractal, terrain and three layers",
     [](Network& t) -> vxShader& { return t.snow; }, vxReadsCorners | vxReadsEdges},
    {"a layer blended by a fractal's colours",
     [](Network& t) -> vxShader&
     {
         // The link alone is not the whole setup: blend_by_shader has to be switched on as well
         // for the blending shader to count.
         Network::Over(t.rock, "blending_shader", "blend_fractal");
         return Network::Set(t.rock, "blend_by_shader", kOn);
     },
     vxReadsCorners | vxReadsEdges},
    {"a layer that intersects the terrain under it",
     [](Network& t) -> vxShader& { return Network::Set(t.grass, "intersect_underlying", kOn); },
     vxReadsCorners | vxReadsEdges},
    {"a layer whose child layer has a limit of its own",
     [](Network& t) -> vxShader&
     {
         // The constructor linked snow to grass and grass to rock. Making snow a child of rock
         // while it still took grass as its input would close a loop, so its input is replaced
         // first.
         EXPECT_EQ(1, t.snow.SetParam("input_node", vxString(""), vxWhoUser));
         return Network::Over(t.rock, "child_layers", "snow");
     },
     vxReadsCorners | vxReadsEdges},
    {"a fractal's colours alone", [](Network& t) -> vxShader& { return t.fractal; },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"plain lighting over the terrain",
     [](Network& t) -> vxShader& { return Network::Over(t.lambert, "input_node", "compute"); },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"a distance blend over the layers",
     [](Network& t) -> vxShader& { return Network::Over(t.distance, "input_node", "snow"); },
     vxReadsCorners | vxReadsEdges},
    {"light through the surface over the terrain",
     [](Network& t) -> vxShader& { return Network::Over(t.translucent, "input_node", "compute"); },
     vxReadsEdges | vxReadsGeometryPosition},
    {"the first fractal's colours", [](Network& t) -> vxShader& { return t.fractalV1; },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"the second fractal's colours, blended by a plain light",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.fractalV2, "blending_shader", "lambert");
         return Network::Set(t.fractalV2, "blend_by_shader", kOn);
     },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"a directional displacement shaded by its direction, under a twist",
     [](Network& t) -> vxShader& { return Network::Over(t.twist, "input_node", "directional"); },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"a constant colour over the fractal",
     [](Network& t) -> vxShader& { return Network::Over(t.constant, "input_node", "fractal"); },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"the layers merged with a fractal's colours, mixed by another fractal",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.merge, "input_node", "snow");
         // Three nodes meet here: the layers as the input, the first fractal version as shader A,
         // and blend_fractal as the controller of the mix, so the declaration has to join what all
         // three chains use.
         Network::Over(t.merge, "mix_controller", "blend_fractal");
         return Network::Over(t.merge, "shader_A", "fractal_v1");
     },
     vxReadsCorners | vxReadsEdges},
    {"two fractals' colours merged by the higher",
     [](Network& t) -> vxShader&
     {
         // The choice by altitude is passed as a long, as the parameter is a selection and not an
         // on/off switch.
         EXPECT_EQ(1, t.merge.SetParam("choose_by_altitude", 1L, vxWhoUser));
         Network::Over(t.merge, "input_node", "fractal");
         return Network::Over(t.merge, "shader_A", "blend_fractal");
     },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"the terrain merged with fake stones, which fade by the piece's size",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.merge, "input_node", "compute");
         return Network::Over(t.merge, "shader_A", "stones");
     },
     vxReadsEdges | vxReadsGeometryPosition},
    {"two layered shaders over the terrain, blended by a fractal",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.layered, "input_node", "compute");
         Network::Over(t.layered, "shader_name_A", "lambert");
         Network::Over(t.layered, "shader_name_B", "fractal_v2");
         Network::Over(t.layered, "blending_shader", "blend_fractal");
         return Network::Set(t.layered, "blend_by_shader", kOn);
     },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"the layers picked by the material",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.multi, "shader_1", "snow");
         return Network::Over(t.multi, "shader_2", "fractal_v1");
     },
     vxReadsCorners | vxReadsEdges},
    {"the layers' colours adjusted",
     [](Network& t) -> vxShader& { return Network::Over(t.adjust, "input_node", "snow"); },
     vxReadsCorners | vxReadsEdges},
    {"a fractal's colours moved and scaled in texture space",
     [](Network& t) -> vxShader& { return Network::Over(t.transform, "shader", "blend_fractal"); },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"a fractal's colours warped by another fractal, over the terrain",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.warp, "input_node", "compute");
         Network::Over(t.warp, "warper", "blend_fractal");
         return Network::Over(t.warp, "shader", "fractal_v1");
     },
     vxReadsCorners | vxReadsEdges | vxReadsGeometryPosition},
    {"fake stones over the terrain, faded by the piece's size",
     [](Network& t) -> vxShader& { return Network::Over(t.stones, "input_node", "compute"); },
     vxReadsEdges | vxReadsGeometryPosition},
    {"fake stones over the terrain with the layers as their surface",
     [](Network& t) -> vxShader&
     {
         // Compared with the row above, the layers as surface shader bring in their altitude
         // limit, so the geometry position is no longer among the groups that must be left out.
         Network::Over(t.stones, "input_node", "compute");
         return Network::Over(t.stones, "surface_shader", "snow");
     },
     vxReadsEdges},
    {"a distribution by the texture's slope and the height over the geometry, over plain lighting",
     [](Network& t) -> vxShader&
     {
         // The two keys differ on purpose: slope key 1 takes the texture's slope, altitude key 0
         // the height over the geometry. The geometry position is then in use, and the mask does
         // not list it although plain lighting alone would leave it out.
         EXPECT_EQ(1, t.distribution.SetParam("slope_key", 1L, vxWhoUser));
         EXPECT_EQ(1, t.distribution.SetParam("altitude_key", 0L, vxWhoUser));
         return Network::Over(t.distribution, "input_node", "lambert");
     },
     vxReadsCorners | vxReadsEdges},
    {"a distribution over the terrain, blended by a fractal, with a fractal's colours as its child",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.distribution, "input_node", "compute");
         Network::Over(t.distribution, "child_layers", "fractal_v1");
         Network::Over(t.distribution, "blending_shader", "blend_fractal");
         return Network::Set(t.distribution, "blend_by_shader", kOn);
     },
     vxReadsCorners | vxReadsEdges},
    {"an older distribution over the terrain, with fake stones as its child layers",
     [](Network& t) -> vxShader&
     {
         Network::Over(t.oldDistribution, "input_node", "compute");
         return Network::Over(t.oldDistribution, "child_layers", "stones");
     },
     vxReadsEdges},
    {"a gloss without traced reflections over the layers",
     [](Network& t) -> vxShader& { return Network::Over(t.reflective, "input_node", "snow"); }, vxReadsEdges},
};

// The network rendered rasterised on one thread, seen from straight above.
std::vector<uint8_t> Render(vxShader& shader)
{
    // The image is small because each row of the table is rendered twice.
    vxExample::Settings settings;
    settings.width = 48;
    settings.height = 48;
    settings.rayTrace = false;
    vxExample::Scene example;
    // The plane runs from -10 to 10 in x and z, centred under the camera at height 30, whose angle
    // of minus half pi turns it straight down. A failed expectation in here is recorded but does
    // not stop the function, which still returns its pixels.
    EXPECT_TRUE(kxPlaneUnderOverheadSun(example, shader, vxVector(-10.0, 0.0, -10.0),
                                        vxVector(20.0, 0.0, 0.0), vxVector(0.0, 0.0, 20.0)));
    example.view.Init(vxVector(0.0, 30.0, 0.0), 0.0, -std::numbers::pi / 2.0, 0.0, settings.width,
                      settings.height, 2.0, 2.0, vxProjectionPerspective);
    // The last argument is the thread count. With one thread the shading order does not vary
    // between the two renders whose bytes are compared.
    vxExample::Result const image = vxExample::Render(example, settings, 1);
    EXPECT_TRUE(image.ok);
    // Lit and varied all over, so that a stale group would show.
    std::size_t dark = 0;
    // Steps over three bytes per pixel. A pixel is dark when its channels add up to less than 30:
    // (9, 10, 10) counts, (10, 10, 10) does not.
    for (std::size_t i = 0; i < image.pixels.size(); i += 3)
        dark += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2] < 30 ? 1 : 0;
    // Dividing the byte count by 30 gives a tenth of the pixels: 48 by 48 pixels are 6912 bytes,
    // so fewer than 230 of the 2304 pixels may be dark.
    EXPECT_LT(dark, image.pixels.size() / 30);
    return image.pixels;
}

// The dialog box switch is a global, so TearDown sets it to 1 again for later tests in the same
// process. It runs even after a failed expectation.
class ShadingReadsTest : public ::testing::Test
{
protected:
    void SetUp() override { vxDoDlgBoxes = 0; }
    void TearDown() override { vxDoDlgBoxes = 1; }
};

// The pass leaves a group the material's shaders do not say they read holding another point's values.
// Each network renders the same whether the pass fills only what its shaders declare or everything,
// and its declaration leaves out the groups named: a declaration that says less than the shading reads
// changes the image, one that says more costs each shading its fills.
TEST_F(ShadingReadsTest, ANetworkRendersTheSameWithOnlyTheGroupsItDeclaresFilled)
{
    for (Case const& c : kCases)
    {
        SCOPED_TRACE(c.what);
        // Builders change parameters and links, so a network shared between rows would carry one
        // row's changes into the next.
        Network t;
        vxShader& top = c.build(t);
        EXPECT_EQ(vxShadingReadsOf(&top) & c.leftOut, 0u);
        ReadsEverything everything(top);
        // The vectors compare by size and then byte by byte, so a single channel that is off by
        // one fails the row.
        EXPECT_EQ(Render(top), Render(everything));
    }
}

// A state at p over ground with the normal n, the piece's corners and edges around it; far, with
// another normal, for a state that another point left behind.
vxRenderState PlacedState(vxVector const& p, vxVector const& n, bool far)
{
    // The far state is moved by an offset in all three axes and gets a unit normal that leans
    // fully sideways. For p = (1, 0.5, 2) its q is (38, 11.5, -21), well outside the points under
    // test.
    vxVector const q = far ? p + vxVector(37.0, 11.0, -23.0) : p;
    vxVector const m = far ? vxVector(0.6, 0.0, 0.8) : n;
    vxRenderState state(nullptr);
    kxPlaceState(state, q, m);
    // The ground lies below the point, so that a layer's altitude over it falls in the fuzzy zones.
    state.positionInGeometry = vxVector(q.x, 0.0, q.z);
    // Position and normals are set to the point itself even in the far state, because they belong
    // to none of the groups that may go stale.
    state.position = p;
    state.normal = n;
    state.normalInGeometry = n;
    vxVector const corners[3] = {q, q + vxVector(0.2, 0.0, 0.0), q + vxVector(0.0, 0.0, 0.2)};
    for (int k = 0; k < 3; ++k)
    {
        state.triCorners[k] = corners[k];
        state.cornerFinalPosition[k] = corners[k];
        state.cornerViewPosition[k] = corners[k];
        state.cornerScreenPosition[k] = corners[k] * 10.0;
        // Subtracting q leaves the offset of the corner, 0 or 0.2 along an axis, so these corners
        // stay around p in the far state too. LeaveStale does not touch this array.
        state.cornerPosition[k] = p + (corners[k] - q);
    }
    state.edge01 = vxVector(1.0, 0.0, 0.0);
    // The first edge is the same in both states and the second turns from z to y, so the plane the
    // two span differs: a normal taken from them would point along y for the near state and along
    // z for the far one.
    state.edge02 = far ? vxVector(0.0, 1.0, 0.0) : vxVector(0.0, 0.0, 1.0);
    state.specularColour = vxFCol(1.0f, 1.0f, 1.0f);
    return state;
}

// Puts the groups that reads leaves out back as the far state holds them.
void LeaveStale(vxRenderState& state, vxRenderState const& stale, uint32_t reads)
{
    // A missing bit means the pass would not fill the group, so it takes the stale values; a set
    // bit leaves the point's own. With the texture bit alone set, the texture position and normal
    // stay and the other three groups are overwritten.
    if (!(reads & vxReadsTexture))
    {
        state.positionInTexture = stale.positionInTexture;
        state.normalInTexture = stale.normalInTexture;
    }
    if (!(reads & vxReadsGeometryPosition))
        state.positionInGeometry = stale.positionInGeometry;
    if (!(reads & vxReadsEdges))
    {
        state.edge01 = stale.edge01;
        state.edge02 = stale.edge02;
    }
    if (!(reads & vxReadsCorners))
        for (int k = 0; k < 3; ++k)
        {
            state.triCorners[k] = stale.triCorners[k];
            state.cornerFinalPosition[k] = stale.cornerFinalPosition[k];
            state.cornerViewPosition[k] = stale.cornerViewPosition[k];
            state.cornerScreenPosition[k] = stale.cornerScreenPosition[k];
        }
}

// The same at single shading points, where the values a stale group holds lie far from the point's
// own, and every colour the shading leaves is compared to the bit.
TEST_F(ShadingReadsTest, AShadingPointsColoursDoNotDependOnTheGroupsLeftOut)
{
    // A unit vector 30 degrees from up, as its y is the cosine of 30. That is past the grass
    // layer's limit of 20 but within the distributions' 40, so the slope limits do not all act
    // alike.
    vxVector const tilted = vxVector(0.5, 0.8660254037844386, 0.0);
    vxVector const up(0.0, 1.0, 0.0);
    struct Point
    {
        vxVector p, n;
    } const points[] = {{{1.0, 0.5, 2.0}, up},
                        {{-3.0, 0.3, 0.5}, tilted},
                        {{4.0, 0.7, -2.0}, tilted},
                        {{0.2, 0.45, -0.7}, up},
                        {{-1.5, 0.6, 3.5}, tilted}};
    // Gathers the six colours so that one comparison covers them and a failure prints both sets.
    auto colours = [](vxRenderState const& s)
    {
        return std::vector<vxFCol>{s.diffuseColour, s.emittedColour, s.specularColour,
                                   s.finalColour,   s.finalOpacity,  s.finalAlpha};
    };
    for (Case const& c : kCases)
    {
        SCOPED_TRACE(c.what);
        Network t;
        vxShader& top = c.build(t);
        uint32_t const reads = vxShadingReadsOf(&top);
        for (Point const& at : points)
        {
            SCOPED_TRACE(at.p.ToString());
            vxRenderState own = PlacedState(at.p, at.n, false);
            // Starts as a copy of own, so after LeaveStale the two states differ in the undeclared
            // groups and nowhere else. If a network declares every group, both calls to Shade see
            // the same values.
            vxRenderState left = own;
            LeaveStale(left, PlacedState(at.p, at.n, true), reads);
            top.Shade(own);
            top.Shade(left);
            EXPECT_EQ(colours(own), colours(left));
        }
    }
}

// The comparison sees a declaration that leaves out what the shading reads.
TEST_F(ShadingReadsTest, AShaderThatReadsMoreThanItDeclaresRendersDifferently)
{
    Network t;
    // Placed over the terrain so that the geometry and the lighting are like those of the table's
    // rows; the checks on brightness inside Render have to hold here as well.
    vxShader& liar = Network::Over(t.liar, "input_node", "compute");
    ReadsEverything everything(liar);
    EXPECT_NE(Render(liar), Render(everything));
}
} // namespace
