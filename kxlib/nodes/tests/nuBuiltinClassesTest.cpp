/*
 * Compares the class registry with a table of the built-in node classes and creates and destroys a
 * node of each. The order of the table matters, since a row's index is also its class number. The
 * registry is shared by the whole process, so the tests count from its current size or look only
 * at its first entries.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/PartsShader.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One expected class: the name it is created by and the type path it is listed under.
struct Row
{
    char const* name;
    char const* type;
};

// The built rows, in the order of the registration table (the rows of classes that other work
// builds are not here yet).
std::vector<Row> const kRows = {
    {"group", "/"},
    {"null", "object/"},
    {"camera", "camera/"},
    {"render", "render/"},
    {"lwo_micro_exporter", "micro_handler/"},
    {"object_part", "hidden/"},
    {"heightfield_load", "heightfield_operator/"},
    {"lwo_reader", "object/"},
    {"obj_reader", "object/"},
    {"plane", "object/"},
    {"disc", "object/"},
    {"sphere", "object/"},
    {"sunlight", "lighting/"},
    {"light_source", "lighting/"},
    {"enviro_light", "lighting/"},
    {"parts_shader", "hidden/"},
};

TEST(nuBuiltinClassesTest, RowsTakeTheFirstClassNumbersInTableOrder)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    for (std::size_t i = 0; i < kRows.size(); ++i)
    {
        SCOPED_TRACE(kRows[i].name);
        EXPECT_EQ(vxClasses.ClassName(long(i)), vxString(kRows[i].name));
        EXPECT_EQ(vxClasses.ClassType(long(i)), vxString(kRows[i].type));
    }
    // The plug-in's classes follow the built-in ones.
    long id = -1;
    // Sixteen rows take the numbers 0 to 15, so a plug-in class has to be 16 or higher.
    ASSERT_TRUE(vxClasses.FindClassIdFromClassName(id, "default_shader"));
    EXPECT_GE(id, long(kRows.size()));
}

TEST(nuBuiltinClassesTest, EachRowRunsTheStepAfterItOnce)
{
    // Registered a second time in this process only: the rows join the end of the registry.
    ASSERT_TRUE(nuTestRegisterClasses());
    // Static, because the step passed to the registration captures nothing and could not reach
    // local variables.
    static int steps = 0;
    static long lastId = -1;
    long const before = vxClasses.NumClasses();
    nuCaptured([] { nuRegisterBuiltinClasses([] { lastId = vxClasses.NumClasses() - 1, ++steps; }); });
    EXPECT_EQ(steps, int(kRows.size()));
    EXPECT_EQ(vxClasses.ClassName(lastId), vxString("parts_shader"));
    // Names that are already registered are added again, not merged, so the count grows by the
    // full sixteen.
    EXPECT_EQ(vxClasses.NumClasses(), before + long(kRows.size()));
}

TEST(nuBuiltinClassesTest, EveryClassMakesItsNodeAndDestroysIt)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase root;
    for (Row const& row : kRows)
    {
        SCOPED_TRACE(row.name);
        vxBase* node = nullptr;
        nuCaptured([&] { node = root.CreateChild(vxString(row.name)); });
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->RegisteredClassName(), vxString(row.name));
        // The node is destroyed by name through its parent, and the text printed meanwhile must
        // not contain "error".
        EXPECT_EQ(nuCaptured([&] { root.DestroyChild(node->Name()); }).find("error"), std::string::npos);
    }
    EXPECT_EQ(root.NumChildren(), 0);
}

TEST(nuBuiltinClassesTest, AFreshPartsShaderHasAnEmptyDirtyCache)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase* node = nullptr;
    nuCaptured([&] { node = vxClasses.CreateObject("parts_shader", nullptr, 0); });
    auto* const shader = dynamic_cast<PartsShader*>(node);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->IsCacheDirty());
    EXPECT_EQ(shader->CacheSize(), 0u);
    // The flag limits the user; the registry can still destroy the node below.
    EXPECT_FALSE(shader->CanUserDestroy());
    nuCaptured([&] { vxClasses.DestroyObject(node); });
}
} // namespace
