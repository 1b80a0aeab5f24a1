/*
 * Loads the standard plug-in module once and checks what it adds to the class pool: which classes,
 * in which order and menus, and whether nodes can be made and destroyed by name and through the
 * exported factories. The suite set-up records the class count before and after loading, so the
 * ids in between are the module's. MatchedRows lines those ids up with the expected rows in kRows,
 * and the first two tests work from its answer, while the later ones ask the pool by name. Each
 * test asserts the load first, because its other checks mean nothing without it.
 */
#include "src/plugins/kxstd/tests/PowerFractalTestSupport.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxPluginSymbols.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
// One expected registration. The category and name are compared with the pool's answers, and the
// stem leads to the exported factory symbols. Two rows may share a name when a class is offered in
// two menus.
struct Row
{
    char const* category;
    char const* name;
    // The factories are <stem>_create and <stem>_destroy, capitalised for the notifier.
    char const* stem;
    bool capitalised;
};

// The whole table in registration order: the order gives the classes their ids and the menus their
// order, so it is part of what projects rely on. Rows whose classes are not built yet are simply not
// registered; those that are must appear in this order with these categories.
Row const kRows[] = {
    {"shader/surface/", "default_shader", "DefaultShader", false},
    {"shader/surface/", "surface_layer", "SurfaceLayer", false},
    {"shader/displacement/", "alpine_fractal_shader", "AlpineFractalShader", false},
    {"hidden/", "distribution_shader_v2", "DistributionShaderV2", false},
    {"hidden/", "distribution_shader_v3", "DistributionShaderV3", false},
    {"shader/colour/", "distribution_shader_v4", "DistributionShaderV4", false},
    {"shader/atmosphere/", "cloud_layer_v2", "CloudLayerV2", false},
    {"hidden/", "layered_shader", "LayeredShader", false},
    {"shader/colour/", "cloud_fractal_shader_v3", "CloudFractalShaderV3", false},
    {"shader/displacement/", "crater_shader", "CraterShader", false},
    {"shader/colour/", "colour_adjust_shader", "ColourAdjustShader", false},
    {"shader/surface/", "constant_shader", "ConstantShader", false},
    {"shader/colour/", "distance_shader", "DistanceShader", false},
    {"hidden/", "erosion_shader", "ErosionShader", false},
    {"shader/displacement/", "fake_stones_shader", "FakeStonesShader", false},
    {"hidden/", "heightfield_displacement_shader", "HeightfieldDisplacementShader", false},
    {"shader/displacement/heightfield/", "heightfield_shader", "HeightfieldShader", false},
    {"shader/colour/", "image_map_shader", "ImageMapShader", false},
    {"shader/displacement/", "image_map_shader", "ImageMapShader", false},
    {"shader/surface/", "lambert_shader", "LambertShader", false},
    {"shader/mix/", "merge_shader", "MergeShader", false},
    {"shader/displacement/", "MOLA_map_shader", "MOLAMapShader", false},
    {"shader/", "multi_shader", "MultiShader", false},
    {"shader/atmosphere/", "planet_atmosphere", "PlanetAtmosphere", false},
    {"hidden/", "planet_surface_shader", "PlanetSurfaceShader", false},
    {"hidden/", "power_fractal_shader_v2", "PowerFractalShaderV2", false},
    {"shader/displacement/", "power_fractal_shader_v3", "PowerFractalShaderV3", false},
    {"shader/colour/", "power_fractal_shader_v3", "PowerFractalShaderV3", false},
    {"shader/displacement/", "redirect_shader", "RedirectShader", false},
    {"shader/surface/", "reflective_shader", "ReflectiveShader", false},
    {"hidden/", "translucent_shader", "TranslucentShader", false},
    {"shader/displacement/", "strata_and_outcrops_shader_v2", "StrataAndOutcropsShaderV2", false},
    {"shader/transform/", "transform_shader", "TransformShader", false},
    {"shader/displacement/", "twist_and_shear_shader", "TwistAndShearShader", false},
    {"shader/colour/", "visualise_normal", "VisualiseNormal", false},
    {"shader/colour/", "visualise_tex_coords", "VisualiseTexCoords", false},
    {"shader/transform/", "warp_shader", "WarpShader", false},
    {"shader/surface/", "water_shader", "WaterShader", false},
    {"hidden/", "sphere_geometry_shader", "SphereGeometryShader", false},
    {"hidden/", "terrain_set", "TerrainSet", false},
    {"hidden/", "shader_set", "ShaderSet", false},
    {"shader/utility/", "tex_coords_from_XYZ", "TexCoordsFromXYZ", false},
    {"shader/utility/", "compute_normal", "ComputeNormal", false},
    {"shader/utility/", "compute_terrain", "ComputeTerrain", false},
    {"hidden/", "experiment_TEST", "AlpineFractalShader", false},
    {"heightfield_operator/", "heightfield_generate", "HeightfieldGenerate", false},
    {"heightfield_operator/", "heightfield_adjust_vertical", "HeightfieldAdjustVertical", false},
    {"heightfield_operator/", "heightfield_clip_vertical", "HeightfieldClipVertical", false},
    {"heightfield_operator/", "heightfield_curve_vertical", "HeightfieldCurveVertical", false},
    {"heightfield_operator/", "heightfield_crop", "HeightfieldCrop", false},
    {"hidden/", "heightfield_erode_v2", "HeightfieldErodeV2", false},
    {"heightfield_operator/", "heightfield_erode_v3", "HeightfieldErodeV3", false},
    {"heightfield_operator/", "heightfield_export_LWO", "HeightfieldExportLWO", false},
    {"heightfield_operator/", "heightfield_from_shader", "HeightfieldFromShader", false},
    {"heightfield_operator/", "heightfield_make_river", "HeightfieldMakeRiver", false},
    {"heightfield_operator/", "heightfield_merge", "HeightfieldMerge", false},
    {"heightfield_operator/", "heightfield_resize", "HeightfieldResize", false},
    {"heightfield_operator/", "heightfield_smooth", "HeightfieldSmooth", false},
    {"heightfield_operator/", "heightfield_smooth_erode", "HeightfieldSmoothErode", false},
    {"hidden/", "heightfield_erode_experiment", "HeightfieldErosionExperiment", false},
    {"object/", "grass_clump", "GrassClump", false},
    {"object/", "planet", "Planet", false},
    {"hidden/", "populator_v3", "Populator3", false},
    {"object/", "rock", "Rock", false},
    {"object/", "kxo_reader", "KXOReader", false},
    {"water/", "lake", "Lake", false},
    {"hidden/", "object_writer_kxo", "ObjectWriterKXO", false},
    {"function/debug/", "notifier", "Notifier", true},
};

// The directory and file name are joined without a separator, so KXSTD_PLUGIN_DIR has to end in
// one. The path must also lead to the file that LoadPlugins opened, or the lookup with RTLD_NOLOAD
// finds nothing.
std::string const kModule = std::string(KXSTD_PLUGIN_DIR) + "kxstd.kxp";

// The module is loaded once for the whole program, as the application does at start-up.
class kxstdPluginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Other classes may already be in the pool, so the module's ids are taken as the range
        // from this count up to the one after loading, not from zero.
        before = vxClasses.NumClasses();
        // The text printed while loading is kept, so that a failed load can show it in the
        // assertion message of each test.
        printed = vxCaptured([] { loaded = vxClasses.LoadPlugins(KXSTD_PLUGIN_DIR, "kxstd.kxp"); });
        after = vxClasses.NumClasses();
    }

    // Registered rows of the module, as indexes into kRows; -1 where a registered row is not the next
    // one of the table.
    static std::vector<long> MatchedRows()
    {
        // Walks the ids and the table together, and next only moves forward, which is what
        // enforces the order. If the first two ids were surface_layer and crater_shader, the
        // result would be 1 and 9, with the rows between them passed over as not registered.
        std::vector<long> matched;
        std::size_t next = 0;
        for (long id = before; id < after; ++id)
        {
            // A class that is out of order or not in the table sends next to the end, so every id
            // after it gives -1 as well; the first -1 is the one to look into.
            while (next < std::size(kRows) && !(vxClasses.ClassName(id) == kRows[next].name))
                ++next;
            // The search stops at the first row with the name, so a class listed twice must
            // register under the first row's category before the second. On a wrong category next
            // stays where it is, and the following id is tried from the same row.
            if (next == std::size(kRows) || !(vxClasses.ClassType(id) == kRows[next].category))
            {
                matched.push_back(-1);
                continue;
            }
            // Stepping past the matched row lets the second of two rows with the same name match
            // the next id.
            matched.push_back(long(next++));
        }
        return matched;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the module is
    // loaded once for the suite.
    static inline long before = 0;
    static inline long after = 0;
    static inline long loaded = 0;
    static inline std::string printed;
};

TEST_F(kxstdPluginTest, LoadsAndRegistersItsRowsInTableOrder)
{
    ASSERT_EQ(loaded, 1) << printed;
    // MatchedRows passes over rows that are not registered, so losing one of those from the table
    // would go unnoticed without this count.
    EXPECT_EQ(std::size(kRows), 68u);
    std::vector<long> const matched = MatchedRows();
    for (std::size_t i = 0; i < matched.size(); ++i)
        EXPECT_GE(matched[i], 0) << "class " << vxClasses.ClassName(before + long(i)) << " in "
                                 << vxClasses.ClassType(before + long(i)) << " is out of table order";
}

// Every registered row makes a node of its class by name, and its factories are exported by the
// names the loader uses for single classes.
TEST_F(kxstdPluginTest, EveryRegisteredRowCreatesAndDestroysItsNode)
{
    ASSERT_EQ(loaded, 1) << printed;
    // RTLD_NOLOAD gives a handle only if the module is already in memory, so this cannot load a
    // second copy. It still adds a reference, which the dlclose at the end gives back without
    // unloading the module from under the pool.
    void* module = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << kModule;
    vxBase root;
    for (long const index : MatchedRows())
    {
        // A -1 would read in front of the table, so the test stops here.
        ASSERT_GE(index, 0);
        Row const& row = kRows[index];
        // Starts as null, so that a node left unset by the call is caught by the assertion.
        vxBase* node = nullptr;
        vxCaptured([&] { node = vxClasses.CreateObject(row.name, &root, 1); });
        ASSERT_NE(node, nullptr) << row.name;
        EXPECT_EQ(node->RegisteredClassName(), row.name);
        vxCaptured([&] { EXPECT_EQ(vxClasses.DestroyObject(node), 1) << row.name; });
        // The symbol helpers are given the stem alone and not this flag, so a row with capitalised
        // factory names is checked through the pool only.
        if (row.capitalised)
            continue;
        // The symbol text belongs to a temporary that lives until the end of the full expression,
        // which is long enough for dlsym. A missing symbol gives null and is reported by the stem
        // below.
        auto const create =
            reinterpret_cast<vxClassCreateFunction>(dlsym(module, vxPluginFactorySymbol(row.stem).chars));
        auto const destroy =
            reinterpret_cast<vxClassDestroyFunction>(dlsym(module, vxPluginDestroyerSymbol(row.stem).chars));
        ASSERT_NE(create, nullptr) << row.stem;
        ASSERT_NE(destroy, nullptr) << row.stem;
        // A destroyer has to accept null; a crash here would end the test program.
        destroy(nullptr);
        vxBase* bare = create();
        ASSERT_NE(bare, nullptr) << row.stem;
        // A node made directly by the module's factory goes back through the module's own
        // destroyer, not through the pool.
        destroy(bare);
    }
    dlclose(module);
}

// Offered in two menus, made by name as one class; a node made new clumps its variation.
TEST_F(kxstdPluginTest, ThePowerFractalIsMadeByNameWithItsEntriesAndClumping)
{
    ASSERT_EQ(loaded, 1) << printed;
    long id = -1;
    ASSERT_EQ(vxClasses.FindClassIdFromClassName(id, "power_fractal_shader_v3"), 1);
    EXPECT_EQ(vxClasses.ClassType(id), "shader/displacement/");
    // The two rows are neighbours in the table and ids follow registration order, so the colour
    // entry must have the very next id after the displacement entry.
    EXPECT_EQ(vxClasses.ClassName(id + 1), "power_fractal_shader_v3");
    EXPECT_EQ(vxClasses.ClassType(id + 1), "shader/colour/");

    vxBase* node = nullptr;
    // Made without a parent, so the test itself has to destroy the node at the end.
    vxCaptured([&] { node = vxClasses.CreateObject("power_fractal_shader_v3", nullptr, 1); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(kxPowerFractal::ExpectDeclarations(*node, false), 75);
    double clumping = 0.0;
    ASSERT_EQ(node->GetParam("clumping_of_variation", clumping, vxWhoUser), 1);
    EXPECT_EQ(clumping, 0.25);
    vxShader* shader = dynamic_cast<vxShader*>(node);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->HasDisplacement());
    vxRenderState state(nullptr);
    state.normal = vxVector(0.0, 1.0, 0.0);
    state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    state.positionInTexture = vxVector(310.7, 2.0, 95.1);
    EXPECT_EQ(shader->Displace(state), 1);
    // With the normal straight up, displacement shows in y. The check counts on a new state having
    // its position at y = 0.
    EXPECT_NE(state.position.y, 0.0);

    vxBase* lean = nullptr;
    // The lean way of making a node leaves out the value given to new nodes, so clumping reads 0
    // where the node above has 0.25.
    vxCaptured([&] { lean = vxClasses.CreateObjectLean("power_fractal_shader_v3", nullptr, 1); });
    ASSERT_NE(lean, nullptr);
    // The variable still holds 0.25 from the first node, so a read that stored nothing would fail
    // the comparison with 0.
    ASSERT_EQ(lean->GetParam("clumping_of_variation", clumping, vxWhoUser), 1);
    EXPECT_EQ(clumping, 0.0);
    vxCaptured(
        [&]
        {
            vxClasses.DestroyObject(node);
            vxClasses.DestroyObject(lean);
        });
}

TEST_F(kxstdPluginTest, AnUnregisteredNameWarnsAndGivesNoNode)
{
    ASSERT_EQ(loaded, 1) << printed;
    // A non-null starting value that is never dereferenced: the null checked below can then only
    // come from the call.
    vxBase* node = reinterpret_cast<vxBase*>(1);
    std::string const said =
        vxCaptured([&] { node = vxClasses.CreateObject("power_fractal_shader_v9", nullptr, 1); });
    EXPECT_EQ(node, nullptr);
    // Searched for as a part of the output, so other text around the warning does not matter.
    EXPECT_NE(said.find("CreateObject: Unrecognised class: power_fractal_shader_v9"), std::string::npos)
        << said;
}
} // namespace
