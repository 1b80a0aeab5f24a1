/*
 * Loads the built plug-in through the class pool and checks what it registers. The table of
 * categories and names is the reference for the number, order and ids of the classes. The suite
 * set-up loads the module once and keeps the results in static members, which every test checks
 * before it goes on. Later tests create nodes by name, evaluate them and destroy them through the
 * same pool. Calls that may print are wrapped in vxCaptured.
 */
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/core/vxClassPool.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxFunction.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace
{
// One expected class: the category is compared with ClassType and the name with ClassName, both as
// exact text.
struct Row
{
    char const* category;
    char const* name;
};

// The registration order gives the classes their ids, so it is part of what projects rely on.
Row const kRows[] = {
    {"shader/displacement/", "displacement_shader"},
    {"hidden/", "function_to_displacement_shader"},
    {"function/constant/", "constant_colour"},
    {"function/constant/", "constant_scalar"},
    {"function/constant/", "constant_vector"},
    {"function/get/", "get_altitude"},
    {"function/get/", "get_altitude_in_texture"},
    {"function/get/", "get_diffuse_colour"},
    {"function/get/", "get_emitted_colour"},
    {"function/get/", "get_specular_colour"},
    {"function/get/", "get_final_alpha"},
    {"function/get/", "get_final_colour"},
    {"function/get/", "get_final_opacity"},
    {"function/get/", "get_frame_number"},
    {"function/get/", "get_camera_position"},
    {"function/get/", "get_ray_origin"},
    {"function/get/", "get_normal"},
    {"function/get/", "get_normal_in_geometry"},
    {"function/get/", "get_normal_in_texture"},
    {"function/get/", "get_position"},
    {"function/get/", "get_position_in_geometry"},
    {"function/get/", "get_position_in_texture"},
    {"function/add/", "add_colour"},
    {"function/add/", "add_scalar"},
    {"function/add/", "add_vector"},
    {"function/subtract/", "subtract_colour"},
    {"function/subtract/", "subtract_scalar"},
    {"function/subtract/", "subtract_vector"},
    {"function/subtract/", "difference_colour"},
    {"function/subtract/", "difference_scalar"},
    {"function/mix/", "mix_colour"},
    {"function/mix/", "mix_scalar"},
    {"function/mix/", "mix_vector"},
    {"function/mix/", "component_mix_vector"},
    {"function/inverse/", "negate_colour"},
    {"function/inverse/", "negate_scalar"},
    {"function/inverse/", "negate_vector"},
    {"function/inverse/", "complement_colour"},
    {"function/inverse/", "complement_scalar"},
    {"function/inverse/", "inverse_scalar"},
    {"function/inverse/", "inverse_vector"},
    {"function/rotate/", "rotate_x_vector"},
    {"function/rotate/", "rotate_y_vector"},
    {"function/rotate/", "rotate_z_vector"},
    {"function/clamp/", "abs_colour"},
    {"function/clamp/", "abs_scalar"},
    {"function/clamp/", "abs_vector"},
    {"function/clamp/", "clamp_0_1_colour"},
    {"function/clamp/", "clamp_0_colour"},
    {"function/clamp/", "clamp_colour"},
    {"function/clamp/", "clamp_0_1_scalar"},
    {"function/clamp/", "clamp_0_scalar"},
    {"function/clamp/", "clamp_scalar"},
    {"function/multiply/", "cross_product"},
    {"function/multiply/", "dot_product"},
    {"function/multiply/", "multiply_colour"},
    {"function/multiply/", "multiply_scalar"},
    {"function/multiply/", "multiply_vector"},
    {"function/divide/", "divide_colour"},
    {"function/divide/", "divide_scalar"},
    {"function/divide/", "divide_vector"},
    {"function/divide/", "modulo_scalar"},
    {"function/power/", "power_colour"},
    {"function/power/", "power_scalar"},
    {"function/power/", "square_colour"},
    {"function/power/", "square_scalar"},
    {"function/power/", "square_root_colour"},
    {"function/power/", "square_root_scalar"},
    {"function/power/", "exp_colour"},
    {"function/power/", "exp_scalar"},
    {"function/power/", "log_colour"},
    {"function/power/", "log_scalar"},
    {"function/power/", "bias_scalar"},
    {"function/power/", "gain_scalar"},
    {"function/round/", "floor_scalar"},
    {"function/round/", "ceiling_scalar"},
    {"function/round/", "nearest_integer"},
    {"function/convert/", "build_colour"},
    {"function/convert/", "scalar_to_colour"},
    {"function/convert/", "vector_to_colour"},
    {"function/convert/", "red_to_scalar"},
    {"function/convert/", "green_to_scalar"},
    {"function/convert/", "blue_to_scalar"},
    {"function/convert/", "luminance_to_scalar"},
    {"function/convert/", "x_to_scalar"},
    {"function/convert/", "y_to_scalar"},
    {"function/convert/", "z_to_scalar"},
    {"function/convert/", "length_to_scalar"},
    {"function/convert/", "build_vector"},
    {"function/convert/", "colour_to_vector"},
    {"function/convert/", "scalar_to_vector"},
    {"function/convert/", "degrees_to_radians_scalar"},
    {"function/convert/", "radians_to_degrees_scalar"},
    {"function/noise/", "perlin_3D_scalar"},
    {"function/noise/", "voronoi_3D_cell_scalar"},
    {"function/noise/", "voronoi_3D_diff_scalar"},
    {"function/noise/", "voronoi_3D_A_vector"},
    {"function/noise/", "voronoi_3D_B_vector"},
    {"function/trig/", "arccos_scalar"},
    {"function/trig/", "arcsin_scalar"},
    {"function/trig/", "arctan_scalar"},
    {"function/trig/", "cos_scalar"},
    {"function/trig/", "sin_scalar"},
    {"function/trig/", "tan_scalar"},
    {"function/boolean/", "boolean_NOT_scalar"},
    {"function/boolean/", "scalar_to_Boolean_scalar"},
    {"function/boolean/", "conditional_Boolean_scalar"},
    {"function/", "adjust_saturation_colour"},
    {"hidden/", "step_scalar"},
    {"function/step/", "smooth_step_scalar"},
    {"function/step/", "hard_step_scalar"},
    {"function/", "conditional_scalar"},
};

// The module is loaded once for the whole program, as the application does at start-up.
class kxbasePluginTest : public ::testing::Test
{
protected:
    // The standard plug-in shares the folder, so the pattern names this module alone.
    static void SetUpTestSuite()
    {
        // Read before loading, since the first test takes the growth of the pool as the number of
        // classes the module added.
        before = vxClasses.NumClasses();
        printed = vxCaptured([] { loaded = vxClasses.LoadPlugins(KXBASE_PLUGIN_DIR, "kxbase.kxp"); });
    }

    // Static because GoogleTest builds a new fixture object for each test, while the module is
    // loaded only once for the suite.
    static inline long before = 0;
    static inline long loaded = 0;
    static inline std::string printed;
};

TEST_F(kxbasePluginTest, LoadsFromThePluginFolderAndRegistersItsRowsInOrder)
{
    // Exactly one module may match the pattern. The text captured during loading is added to the
    // failure message, where it can help to explain a failed load.
    ASSERT_EQ(loaded, 1) << printed;
    // Checked before the walk below, which relies on the module having added one class for each
    // row.
    ASSERT_EQ(vxClasses.NumClasses(), before + static_cast<long>(std::size(kRows))) << printed;
    // The first id is looked up by name and not assumed, so classes registered earlier do not
    // matter.
    long first = -1;
    ASSERT_EQ(vxClasses.FindClassIdFromClassName(first, kRows[0].name), 1);
    for (std::size_t i = 0; i < std::size(kRows); ++i)
    {
        // Ids must follow the table without gaps: constant_colour, at index 2, has to be first +
        // 2. A class inserted in the middle would shift the ids of all rows after it.
        long const id = first + static_cast<long>(i);
        EXPECT_EQ(vxClasses.ClassName(id), kRows[i].name) << i;
        EXPECT_EQ(vxClasses.ClassType(id), kRows[i].category) << i;
    }
}

TEST_F(kxbasePluginTest, RegistersTheWholeTableEndingWithTheConditionalAndHidingTheOldStep)
{
    ASSERT_EQ(loaded, 1) << printed;
    // Written as a number on purpose: if a class vanished from both the module and the table, the
    // comparison of the two would still pass, but this would fail.
    EXPECT_EQ(std::size(kRows), 112u);
    long last = -1;
    ASSERT_EQ(vxClasses.FindClassIdFromClassName(last, "conditional_scalar"), 1);
    // Ids count from zero, so the last class has the id NumClasses() - 1. A class registered after
    // conditional_scalar breaks this check and needs a new last row.
    EXPECT_EQ(last, vxClasses.NumClasses() - 1);
    long step = -1;
    ASSERT_EQ(vxClasses.FindClassIdFromClassName(step, "step_scalar"), 1);
    // The old step can still be found and created by name; only its category marks it as hidden.
    EXPECT_EQ(vxClasses.ClassType(step), "hidden/");
}

// Every class is made by name and evaluated once bare and once fed by a constant main input, so that
// no node reads an unset operand or an empty render state.
TEST_F(kxbasePluginTest, EveryRegisteredClassEvaluatesOnADefaultRenderState)
{
    ASSERT_EQ(loaded, 1) << printed;
    vxBase root;
    // Shares the root with the nodes created below, so that they can be linked to it by the name
    // "feed".
    ConstantScalar feed;
    kxPlace(root, feed, "feed");
    feed.scalar = 0.5;
    vxRenderState state(nullptr);
    std::size_t functions = 0;
    std::size_t displacements = 0;
    for (Row const& row : kRows)
    {
        for (bool const fed : {false, true})
        {
            // Declared outside the lambda because vxCaptured returns the printed text, not the
            // created object.
            vxBase* node = nullptr;
            vxCaptured([&] { node = vxClasses.CreateObject(row.name, &root, 1); });
            ASSERT_NE(node, nullptr) << row.name;
            vxShader* shader = dynamic_cast<vxShader*>(node);
            ASSERT_NE(shader, nullptr) << row.name;
            if (fed)
            {
                // Every class has to accept this link, including constants and getters. EXPECT
                // lets the loop go on, so one run reports all classes that refuse it.
                EXPECT_EQ(node->SetParam("input_node", vxString("feed"), vxWhoUser), 1) << row.name;
            }
            // Functions are read as scalar, colour and vector whatever their own kind is. The
            // results are dropped, because the point is that each conversion runs with and without
            // an input.
            if (dynamic_cast<vxFunction*>(shader))
            {
                // The flag adds 1 only in the fed pass, so a class that is made twice is counted
                // once.
                functions += fed;
                shader->FloatValue(state);
                shader->FColValue(state);
                shader->VectorValue(state);
            }
            else
            {
                displacements += fed;
                // Whatever is not a function must be a displacement shader; any other kind of
                // class fails here.
                EXPECT_TRUE(shader->HasDisplacement()) << row.name;
                shader->Displace(state);
            }
            // Destroyed in every pass through the pool that created it, so no node is left under
            // the root for the next one.
            vxCaptured([&] { EXPECT_EQ(vxClasses.DestroyObject(node), 1) << row.name; });
        }
    }
    // Together the two counts make up the 112 rows; the two displacement shaders are the first two
    // rows of the table.
    EXPECT_EQ(functions, 110u);
    EXPECT_EQ(displacements, 2u);
}

TEST_F(kxbasePluginTest, RegisteredClassesCreateWorkingNodes)
{
    ASSERT_EQ(loaded, 1) << printed;
    vxBase* node = nullptr;
    // Created without a parent, which the check of Parent() below confirms, so a node also has to
    // work outside a tree.
    vxCaptured([&] { node = vxClasses.CreateObject("constant_scalar", nullptr, 1); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Parent(), nullptr);
    vxShader* shader = dynamic_cast<vxShader*>(node);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(node->IsTrue("is_function"));
    ASSERT_EQ(node->SetParam("scalar", 0.25, vxWhoUser), 1);
    vxRenderState state(nullptr);
    // A scalar read as a colour fills the blue channel too. 0.25 is exact in float, so no
    // tolerance is needed.
    EXPECT_EQ(shader->FColValue(state).b, 0.25f);
    vxCaptured([&] { EXPECT_EQ(vxClasses.DestroyObject(node), 1); });
}
TEST_F(kxbasePluginTest, BothDisplacementNamesMakeTheSameClass)
{
    ASSERT_EQ(loaded, 1) << printed;
    vxBase* shown = nullptr;
    vxBase* hidden = nullptr;
    vxCaptured(
        [&]
        {
            shown = vxClasses.CreateObject("displacement_shader", nullptr, 1);
            hidden = vxClasses.CreateObject("function_to_displacement_shader", nullptr, 1);
        });
    // Both pointers have to be valid before typeid, which throws when a null pointer to a
    // polymorphic type is dereferenced.
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    // On dereferenced pointers typeid gives the class of the actual object, so this compares the
    // created classes and not the vxBase they are both held as.
    EXPECT_EQ(typeid(*shown), typeid(*hidden));
    long index = -1;
    // Only the return value matters, as proof that the node made under the hidden name has this
    // parameter; the index is not used.
    EXPECT_EQ(hidden->FindParam(index, "displacement_multiplier"), 1);
    vxCaptured(
        [&]
        {
            vxClasses.DestroyObject(shown);
            vxClasses.DestroyObject(hidden);
        });
}
} // namespace
