/*
 * Runs a private class pool through its life: classes are added with a create and a destroy
 * function, looked up by name or id, and used to make and unmake nodes. Calls that print go
 * through vxCaptured, which runs a lambda and hands back the text printed meanwhile, so a test can
 * check both the return value and the exact line. Ids count from 0 in the order of adding, while
 * AddClass returns the number of classes after the addition, or 0 when it refuses. The last test
 * leaves the private pool and goes through the global registry instead.
 */
#include "vxlib/core/vxClassPool.h"

#include "vxlib/tests/vxTestNodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// A pool of its own, so that filling it leaves the global registry alone. Its nodes are made and
// unmade through it.
class vxClassPoolTest : public ::testing::Test
{
protected:
    // Returns what AddClass returns and drops the captured text, for tests that only need the
    // class to be there. A successful result is one more than the new class's id.
    long Add(vxString const& category, vxString const& name)
    {
        long result = 0;
        vxCaptured([&] { result = pool.AddClass(category, name, vxTestNodeCreate, vxTestNodeDestroy); });
        return result;
    }

    vxClassPool pool;
};

// Gives the address as a signed decimal number of type long, the form the pool prints its
// factories in. The step through intptr_t is what makes the pointer convertible to an integer.
std::string Decimal(void const* address)
{
    return std::to_string(static_cast<long>(reinterpret_cast<std::intptr_t>(address)));
}

TEST_F(vxClassPoolTest, AddingAClassPrintsItsFactoriesAndCounts)
{
    long result = 0;
    std::string const printed = vxCaptured(
        [&]
        {
            result = pool.AddClass("shader/displacement", "heightfield_shader", vxTestNodeCreate,
                                   vxTestNodeDestroy);
        });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(printed, "AddClass: added class heightfield_shader (" +
                           Decimal(reinterpret_cast<void const*>(&vxTestNodeCreate)) + " " +
                           Decimal(reinterpret_cast<void const*>(&vxTestNodeDestroy)) + ")\n");
    // The second class brings the count to 2 but has id 1, as the name lookup below shows.
    EXPECT_EQ(Add("shader/colour", "painted_shader"), 2);
    EXPECT_EQ(pool.NumClasses(), 2);
    EXPECT_EQ(pool.ClassName(1), "painted_shader");
}

TEST_F(vxClassPoolTest, CategoriesEndWithASlash)
{
    // The three inputs cover a missing slash, which is added, an empty category, which becomes a
    // lone slash, and a slash already there, which is not doubled.
    Add("shader/colour", "a");
    Add("", "b");
    Add("lighting/", "c");
    EXPECT_EQ(pool.ClassType(0), "shader/colour/");
    EXPECT_EQ(pool.ClassType(1), "/");
    EXPECT_EQ(pool.ClassType(2), "lighting/");
    // With ids 0 to 2 in use, these are one below the range, one past its end and far outside it.
    // Each must give an empty string.
    for (long id : {-1L, 3L, 1000L})
    {
        EXPECT_EQ(pool.ClassName(id), "") << id;
        EXPECT_EQ(pool.ClassType(id), "") << id;
    }
}

TEST_F(vxClassPoolTest, The251stClassIsRefusedAndTheFirst250StayUsable)
{
    // The names run from class_000 to class_249, and class i must get id i because the lookups
    // below rely on it. The assertion therefore stops the test at the first wrong count.
    for (long i = 0; i < 250; ++i)
        ASSERT_EQ(Add("test", vxString("class_") + vxString().SetInt(i, "%03ld")), i + 1);
    // Starts at -1 so that the 0 checked below must have come from AddClass.
    long result = -1;
    std::string const printed =
        vxCaptured([&] { result = pool.AddClass("test", "class_250", vxTestNodeCreate, vxTestNodeDestroy); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(printed.find("ERROR: AddClass: cannot add to classpool!\n"), std::string::npos);
    EXPECT_EQ(pool.NumClasses(), 250);

    // Starts at a valid id, so the -1 below proves that a failed lookup overwrites it.
    long id = 0;
    EXPECT_EQ(pool.FindClassIdFromClassName(id, "class_250"), 0);
    EXPECT_EQ(id, -1);
    // The first, a middle and the last id; each class is found, creates a node that knows its id,
    // and takes that node back.
    for (long i : {0L, 137L, 249L})
    {
        vxString const name = vxString("class_") + vxString().SetInt(i, "%03ld");
        EXPECT_EQ(pool.FindClassIdFromClassName(id, name), 1);
        EXPECT_EQ(id, i);
        vxBase* node = nullptr;
        vxCaptured([&] { node = pool.CreateObject(name, nullptr, 1); });
        ASSERT_NE(node, nullptr) << name;
        EXPECT_EQ(node->RegisteredClassId(), i);
        vxCaptured([&] { EXPECT_EQ(pool.DestroyObject(node), 1); });
    }
}

TEST_F(vxClassPoolTest, ANameRegisteredTwiceCreatesTheFirstRegistration)
{
    Add("test", "twice");
    // The second registration has other factories, so the node's type and id reveal which entry
    // was used. The duplicate still counts and keeps its own id, 1, but a lookup by name stops at
    // id 0.
    vxCaptured([&] { pool.AddClass("test", "twice", vxOtherTestNodeCreate, vxOtherTestNodeDestroy); });
    EXPECT_EQ(pool.NumClasses(), 2);
    EXPECT_EQ(pool.ClassName(1), "twice");
    vxBase* node = nullptr;
    vxCaptured([&] { node = pool.CreateObject("twice", nullptr, 1); });
    EXPECT_NE(dynamic_cast<vxTestNode*>(node), nullptr);
    EXPECT_EQ(node->RegisteredClassId(), 0);
    vxCaptured([&] { pool.DestroyObject(node); });
}

TEST_F(vxClassPoolTest, ThePoolsOwnEntriesAreNotClasses)
{
    // Nothing has been added here, so a hit on one of these names could only come from entries the
    // pool holds for itself.
    for (char const* name : {"name", "gui_use_node_pos", "gui_node_pos", "gui_group", ""})
    {
        long id = 0;
        EXPECT_EQ(pool.FindClassIdFromClassName(id, name), 0) << name;
        EXPECT_EQ(id, -1);
    }
}

TEST_F(vxClassPoolTest, AnUnknownClassWarnsAndCreatesNothing)
{
    // A non-null marker that is never dereferenced: the null below must have been written by the
    // assignment from CreateObject.
    vxBase* node = reinterpret_cast<vxBase*>(1);
    std::string const printed = vxCaptured([&] { node = pool.CreateObject("no_such_class", nullptr, 1); });
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(printed, "Warning: CreateObject: Unrecognised class: no_such_class\n");
}

TEST_F(vxClassPoolTest, CreatingAndDestroyingPrintTheirLines)
{
    Add("test", "probe_node");
    vxBase* node = nullptr;
    std::string const created = vxCaptured([&] { node = pool.CreateObject("probe_node", nullptr, 1); });
    EXPECT_EQ(created,
              "creating probe_node (" + Decimal(reinterpret_cast<void const*>(&vxTestNodeCreate)) + ")\n");
    // The node's name is derived from its class name: probe_node gets a capital first letter, a
    // space for the underscore and a two-digit number.
    EXPECT_EQ(node->Name(), "Probe node 01");
    std::string const destroyed = vxCaptured([&] { pool.DestroyObject(node); });
    EXPECT_EQ(destroyed,
              "destroying probe_node (" + Decimal(reinterpret_cast<void const*>(&vxTestNodeDestroy)) + ")\n");
}

TEST_F(vxClassPoolTest, AFactoryThatFailsGivesNone)
{
    vxCaptured(
        [&]
        {
            // A lambda without captures converts to the plain function pointer AddClass takes. The
            // cast makes its return type vxBase*; a bare nullptr would give it a type that does
            // not fit.
            pool.AddClass(
                "test", "failing", [] { return static_cast<vxBase*>(nullptr); }, vxTestNodeDestroy);
        });
    vxBase* node = reinterpret_cast<vxBase*>(1);
    vxCaptured([&] { node = pool.CreateObject("failing", nullptr, 1); });
    EXPECT_EQ(node, nullptr);
}

TEST_F(vxClassPoolTest, MissingFactoriesAreRefused)
{
    long result = -1;
    // One missing function is enough for refusal, and the count stays at 0, so no half-filled
    // entry is left behind.
    std::string const printed =
        vxCaptured([&] { result = pool.AddClass("test", "half", vxTestNodeCreate, nullptr); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pool.NumClasses(), 0);
    EXPECT_NE(printed.find("ERROR: AddClass: missing create or destroy function for class half"),
              std::string::npos);
}

TEST_F(vxClassPoolTest, ProgressLinesHoldClassNamesOfAnyLength)
{
    // Long enough to show up a line that is cut off. The whole name must appear in the added,
    // creating and destroying lines, and the added line must still end in its newline.
    std::string const longName(5000, 'q');
    long result = 0;
    std::string const added = vxCaptured(
        [&] { result = pool.AddClass("test", longName.c_str(), vxTestNodeCreate, vxTestNodeDestroy); });
    EXPECT_EQ(result, 1);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(added.rfind("AddClass: added class " + longName + " (", 0), 0u);
    EXPECT_EQ(added.back(), '\n');

    vxBase* node = nullptr;
    std::string const created = vxCaptured([&] { node = pool.CreateObject(longName.c_str(), nullptr, 1); });
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(created.rfind("creating " + longName + " (", 0), 0u);
    EXPECT_EQ(std::string(node->Name().chars), "Q" + longName.substr(1) + " 01");
    std::string const destroyed = vxCaptured([&] { pool.DestroyObject(node); });
    EXPECT_EQ(destroyed.rfind("destroying " + longName + " (", 0), 0u);
}

TEST_F(vxClassPoolTest, DestroyingANodeMadeDirectlyIsRefused)
{
    // This node lives on the stack and has no registered class id, so the pool must return 0
    // without passing it to a destroy function.
    vxTestNode node;
    std::string const printed = vxCaptured([&] { EXPECT_EQ(pool.DestroyObject(&node), 0); });
    EXPECT_EQ(
        printed,
        "ERROR: DestroyObject: Object has no registered class id! Not created through vxCreateObject?\n");
    // Still whole: its table and name are usable.
    EXPECT_EQ(node.SetParam(vxTestNode::kCount, 5L, vxWhoUser), 1);
    EXPECT_EQ(node.count, 5);
    EXPECT_EQ(pool.DestroyObject(nullptr), 0);
}

TEST(vxGlobalClassesTest, CreateChildUsesTheGlobalRegistry)
{
    // The child's class is looked up in the global registry, so the test classes have to be
    // registered before CreateChild is called.
    vxRegisterTestClasses();
    long id = -1;
    EXPECT_EQ(vxClasses.FindClassIdFromClassName(id, "heightfield_shader"), 1);
    vxBase root;
    vxBase* child = nullptr;
    vxCaptured([&] { child = root.CreateChild("twice_registered"); });
    EXPECT_NE(dynamic_cast<vxTestNode*>(child), nullptr);
    EXPECT_EQ(child->RegisteredClassName(), "twice_registered");
}
} // namespace
