#include "src/plugins/kxstd/surface/DistributionShaders.h"
#include "src/plugins/kxstd/surface/ImageMapShader.h"
#include "src/plugins/kxstd/surface/MixShaders.h"
#include "src/plugins/kxstd/surface/PlainShaders.h"
#include "src/plugins/kxstd/surface/ReflectiveShader.h"
#include "src/plugins/kxstd/surface/SurfaceLayer.h"
#include "src/plugins/kxstd/terrain/FakeStonesShader.h"
#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"
#include "src/plugins/kxstd/terrain/RedirectShaders.h"
#include "src/plugins/kxstd/terrain/TerrainSets.h"
#include "src/plugins/kxstd/terrain/VisualiseShaders.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/scene/vxMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{
unsigned char const kOff = 0;
unsigned char const kOn = 1;

// Networks of the standard shaders whose displacement does or does not read the piece's corners. A
// material whose displacement reads them must not share edge midpoints, and one that does not must
// keep them: saying less than the code reads would let a render depend on which thread split an
// edge first, saying more would cost every shared midpoint.
struct Network
{
    Network()
    {
        kxPlaceNode(root, fractal, "fractal");
        kxPlaceNode(root, compute, "compute");
        kxPlaceNode(root, layer, "layer");
        kxPlaceNode(root, stones, "stones");
        kxPlaceNode(root, blendStones, "blend_stones");
        kxPlaceNode(root, image, "image");
        kxPlaceNode(root, merge, "merge");
        kxPlaceNode(root, warp, "warp");
        EXPECT_EQ(1, layer.SetParam("fractal_breakup", kOff, vxWhoUser));
    }

    // The stones, blended by the second stones or only linked to them.
    FakeStonesShader& Stones(unsigned char blend)
    {
        kxLink(stones, "blending_shader", "blend_stones");
        EXPECT_EQ(1, stones.SetParam("blend_by_shader", blend, vxWhoUser));
        return stones;
    }
    ImageMapShader& Image(long projection)
    {
        EXPECT_EQ(1, image.SetParam("projection_type", projection, vxWhoUser));
        return image;
    }
    // The merge of the terrain over the fractal with shader A, mixed by the named controller.
    MergeShader& Merge(vxString const& a, vxString const& controller)
    {
        Over(compute, "input_node", "fractal");
        Over(merge, "input_node", "compute");
        Over(merge, "mix_controller", controller);
        return static_cast<MergeShader&>(Over(merge, "shader_A", a));
    }
    // The shader on top, linked to the named node by one of its parameters.
    static vxShader& Over(vxShader& top, char const* param, vxString const& name)
    {
        EXPECT_EQ(1, top.SetParam(param, name, vxWhoUser)) << param;
        return top;
    }

    vxBase root;
    PowerFractalShaderV3 fractal;
    ComputeTerrain compute;
    SurfaceLayer layer;
    FakeStonesShader stones;
    FakeStonesShader blendStones;
    ImageMapShader image;
    MergeShader merge;
    WarpShader warp;
};

bool ReadsCorners(vxShader& displacing)
{
    vxMaterial const m(nullptr, &displacing, nullptr, 1.0f);
    return (m.DisplacementReads() & vxReadsCorners) != 0;
}

// Each network is built on fresh nodes, and the shader named last is the material's displacement.
TEST(DisplacementReadsTest, CornersAreReadOnlyWhereAShaderOfTheNetworkReadsThem)
{
    using Build = std::function<vxShader&(Network&)>;
    struct Case
    {
        char const* what;
        Build build;
        bool corners;
    } const cases[] = {
        {"the bundled example's fractal, terrain and layer",
         [](Network& t) -> vxShader&
         {
             Network::Over(t.compute, "input_node", "fractal");
             return Network::Over(t.layer, "input_node", "compute");
         },
         false},
        {"fake stones blended by fake stones, whose shading reads the corners",
         [](Network& t) -> vxShader& { return t.Stones(kOn); }, true},
        {"a blending shader linked but not blended by",
         [](Network& t) -> vxShader& { return t.Stones(kOff); }, false},
        {"a layer over the blended stones",
         [](Network& t) -> vxShader& { return t.Over(t.layer, "input_node", t.Stones(kOn).Name()); }, true},
        {"a layer whose child layer is the blended stones",
         [](Network& t) -> vxShader& { return t.Over(t.layer, "child_layers", t.Stones(kOn).Name()); }, true},
        {"a layer broken up by a shader",
         [](Network& t) -> vxShader&
         {
             EXPECT_EQ(1, t.layer.SetParam("fractal_breakup", kOn, vxWhoUser));
             return t.Over(t.layer, "breakup_shader", "blend_stones");
         },
         true},
        {"stones whose surface shader is a camera-projected image",
         [](Network& t) -> vxShader& { return t.Over(t.stones, "surface_shader", t.Image(3).Name()); }, true},
        {"a terrain over a camera-projected image",
         [](Network& t) -> vxShader& { return t.Over(t.compute, "input_node", t.Image(3).Name()); }, true},
        {"a terrain over a flat-projected image",
         [](Network& t) -> vxShader& { return t.Over(t.compute, "input_node", t.Image(0).Name()); }, false},
        {"a merge of the terrain with a layer, mixed by a flat-projected image",
         [](Network& t) -> vxShader& { return t.Merge("layer", t.Image(0).Name()); }, false},
        {"a merge of the terrain with the blended stones",
         [](Network& t) -> vxShader& { return t.Merge(t.Stones(kOn).Name(), ""); }, true},
        {"a merge of the terrain with a layer, mixed by a camera-projected image",
         [](Network& t) -> vxShader& { return t.Merge("layer", t.Image(3).Name()); }, true},
        {"a merge whose mix takes A's colour, A a camera-projected image",
         [](Network& t) -> vxShader&
         {
             EXPECT_EQ(1, t.merge.SetParam("displace_merge_mode", 5L, vxWhoUser));
             return t.Merge(t.Image(3).Name(), "");
         },
         true},
        {"a merge chosen by altitude, A the blended stones",
         [](Network& t) -> vxShader&
         {
             EXPECT_EQ(1, t.merge.SetParam("choose_by_altitude", 1L, vxWhoUser));
             EXPECT_EQ(1, t.merge.SetParam("merge_displacement", kOff, vxWhoUser));
             EXPECT_EQ(1, t.merge.SetParam("merge_colour", kOn, vxWhoUser));
             return t.Merge(t.Stones(kOn).Name(), "");
         },
         false},
        {"a warp bent by the blended stones",
         [](Network& t) -> vxShader&
         {
             t.Over(t.warp, "shader", "fractal");
             return t.Over(t.warp, "warper", t.Stones(kOn).Name());
         },
         true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Network t;
        EXPECT_EQ(ReadsCorners(c.build(t)), c.corners);
    }
}

// A material keeps the reads it worked out until it is told to look again, as a render does at the
// start of each pass: a parameter changed since then would otherwise go unseen.
TEST(DisplacementReadsTest, AMaterialSeesAChangedBlendOnlyOnceItLooksAgain)
{
    Network t;
    FakeStonesShader& stones = t.stones;
    kxLink(stones, "blending_shader", "blend_stones");
    vxMaterial m(nullptr, &stones, nullptr, 1.0f);
    EXPECT_EQ(m.DisplacementReads() & vxReadsCorners, 0u);
    ASSERT_EQ(1, stones.SetParam("blend_by_shader", kOn, vxWhoUser));
    m.NoteDisplacementReads();
    EXPECT_NE(m.DisplacementReads() & vxReadsCorners, 0u);
}

// The shaders whose displacement only hands on to the input say that they displace nothing exactly
// while what they hand on to does, however deep the chain: a network with one displacing member is
// never skipped, and a shader that says so leaves the state as it found it.
TEST(DisplacementReadsTest, AShaderDisplacesNothingOnlyWhileItsWholeChainDoes)
{
    using Make = std::function<std::unique_ptr<vxShader>()>;
    struct Case
    {
        char const* what;
        Make make;
    } const cases[] = {
        {"lambert", [] { return std::make_unique<LambertShader>(); }},
        {"constant", [] { return std::make_unique<ConstantShader>(); }},
        {"distance", [] { return std::make_unique<DistanceShader>(); }},
        {"translucent", [] { return std::make_unique<TranslucentShader>(); }},
        {"colour adjust", [] { return std::make_unique<ColourAdjustShader>(); }},
        {"reflective", [] { return std::make_unique<ReflectiveShader>(); }},
        {"visualise normal", [] { return std::make_unique<VisualiseNormal>(); }},
        {"visualise texture coordinates", [] { return std::make_unique<VisualiseTexCoords>(); }},
        {"distribution v2", [] { return std::make_unique<DistributionShaderV2>(); }},
    };
    auto placed = [](vxRenderState& state)
    { kxPlaceState(state, vxVector(3.5, 0.25, -7.0), vxVector(0.0, 0.6, 0.8)); };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxBase root;
        kxProbeShader probe;
        probe.height = [](vxVector const& p) { return 0.5 + 0.01 * p.x; };
        ConstantShader between;
        std::unique_ptr<vxShader> const shader = c.make();
        kxPlaceNode(root, probe, "probe");
        kxPlaceNode(root, between, "between");
        kxPlaceNode(root, *shader, "top");
        vxMaterial m(nullptr, shader.get(), nullptr, 1.0f);

        EXPECT_TRUE(shader->DisplacesNothing());
        EXPECT_FALSE(m.SurfaceMayDisplace());
        vxRenderState before(nullptr), after(nullptr);
        placed(before);
        placed(after);
        shader->Displace(after);
        vxVector const* const fields[][2] = {{&before.position, &after.position},
                                             {&before.positionInTexture, &after.positionInTexture},
                                             {&before.normal, &after.normal},
                                             {&before.normalInGeometry, &after.normalInGeometry},
                                             {&before.normalInTexture, &after.normalInTexture}};
        for (auto const& f : fields)
            EXPECT_EQ(std::memcmp(f[0], f[1], sizeof(vxVector)), 0);

        kxLink(*shader, "input_node", "probe");
        m.NoteDisplacementReads();
        EXPECT_FALSE(shader->DisplacesNothing());
        EXPECT_TRUE(m.SurfaceMayDisplace());
        placed(after);
        shader->Displace(after);
        EXPECT_NE(after.position, before.position);

        kxLink(*shader, "input_node", "between");
        kxLink(between, "input_node", "probe");
        m.NoteDisplacementReads();
        EXPECT_FALSE(shader->DisplacesNothing());
        EXPECT_TRUE(m.SurfaceMayDisplace());

        kxLink(between, "input_node", "");
        m.NoteDisplacementReads();
        EXPECT_TRUE(shader->DisplacesNothing());
        EXPECT_FALSE(m.SurfaceMayDisplace());
    }
}

// The bundled example's terrain displaces through its whole chain, and a plain shader over it does too.
TEST(DisplacementReadsTest, TheBundledExamplesTerrainMayDisplaceAtEveryLink)
{
    Network t;
    ConstantShader over;
    kxPlaceNode(t.root, over, "over");
    Network::Over(t.compute, "input_node", "fractal");
    Network::Over(t.layer, "input_node", "compute");
    Network::Over(over, "input_node", "layer");
    for (vxShader* s : std::initializer_list<vxShader*>{&t.fractal, &t.compute, &t.layer, &over})
    {
        vxMaterial const m(s, s, nullptr, 1.0f);
        EXPECT_FALSE(s->DisplacesNothing()) << s->Name().chars;
        EXPECT_TRUE(m.GeometryMayDisplace() && m.SurfaceMayDisplace()) << s->Name().chars;
    }
}
} // namespace
