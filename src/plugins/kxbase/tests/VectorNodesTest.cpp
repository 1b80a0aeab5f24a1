/*
 * Tests the vector products and the axis rotations. The first test is a table run by the fixture,
 * which builds each node, feeds it from constants and compares the result in the kind of the
 * expected value. The other two set the angle themselves, because a rotation keeps values derived
 * from its angle and refreshes them when that parameter is set.
 */
#include "src/plugins/kxbase/VectorNodes.h"
#include "src/plugins/kxbase/tests/kxOperandTestSupport.h"

namespace
{
using VectorNodesTest = kxOperandTest;

TEST_F(VectorNodesTest, ProductsAndRotations)
{
    vxVector const x(1, 0, 0);
    vxVector const y(0, 1, 0);
    // Rows without a tolerance must match exactly. Without a second input the cross product
    // returns its main input and the dot product the length of it, so (3, 4, 0) gives 5. With both
    // inputs, a scalar 2 against the colour (1, 2, 3) gives 2 + 4 + 6 = 12.
    Run({
        {"no main input", kxMake<CrossProduct>(), {{"input_2", y}}, vxVector(0, 0, 0)},
        {"no main input, dot", kxMake<DotProduct>(), {{"input_2", y}}, 0.0},
        {"no main input, rotation", kxMake<RotateXVector>(), {}, vxVector(0, 0, 0)},
        {"disabled", kxMake<CrossProduct>(), {{"input_node", x}, {"input_2", y}}, x, 0.0, true},
        {"unlinked second", kxMake<CrossProduct>(), {{"input_node", vxVector(1, 2, 3)}}, vxVector(1, 2, 3)},
        {"cross", kxMake<CrossProduct>(), {{"input_node", x}, {"input_2", y}}, vxVector(0, 0, 1)},
        {"cross, factors exchanged",
         kxMake<CrossProduct>(),
         {{"input_node", y}, {"input_2", x}},
         vxVector(0, 0, -1)},
        {"dot",
         kxMake<DotProduct>(),
         {{"input_node", vxVector(1, 2, 3)}, {"input_2", vxVector(4, 5, 6)}},
         32.0},
        {"dot without a second input is the length",
         kxMake<DotProduct>(),
         {{"input_node", vxVector(3, 4, 0)}},
         5.0},
        // A scalar is read as (v, v, v) and a colour as (r, g, b), not as luminance.
        {"dot of a scalar and a colour",
         kxMake<DotProduct>(),
         {{"input_node", 2.0}, {"input_2", vxFCol(1.0f, 2.0f, 3.0f)}},
         12.0},
        // In float the large terms would swallow the 1 before they cancel.
        {"dot summed in double",
         kxMake<DotProduct>(),
         {{"input_node", vxVector(1e10, 1, -1e10)}, {"input_2", vxVector(1, 1, 1)}},
         1.0},
        {"new rotation keeps its input",
         kxMake<RotateZVector>(),
         {{"input_node", vxVector(1, 2, 3)}},
         vxVector(1, 2, 3)},
    });
}

TEST_F(VectorNodesTest, RotationsFollowTheirAngle)
{
    struct Case
    {
        char const* what;
        std::function<vxShader*()> make;
        char const* param;
        double angle;
        vxVector input;
        vxVector expected;
        // Zero asks for exact equality of each component; other values are the allowed error.
        double tolerance;
        bool disabled = false;
    };
    // Angles are in degrees and are not limited to one turn: 450 must act like 90 and turn (1, 0,
    // 0) into (0, 0, -1) about y.
    Case const cases[] = {
        // The cached cosine of the shortened pi is not exactly zero.
        {"z by 90", kxMake<RotateZVector>(), "angle_about_z", 90.0, vxVector(1, 0, 0),
         vxVector(1.6155445744325867e-15, 1, 0), 0.0},
        {"x by 90", kxMake<RotateXVector>(), "angle_about_x", 90.0, vxVector(0, 1, 0), vxVector(0, 0, 1),
         1e-14},
        {"y by 90", kxMake<RotateYVector>(), "angle_about_y", 90.0, vxVector(1, 0, 0), vxVector(0, 0, -1),
         1e-14},
        {"z by -90 turns the other way", kxMake<RotateZVector>(), "angle_about_z", -90.0, vxVector(1, 0, 0),
         vxVector(0, -1, 0), 1e-14},
        {"a full turn", kxMake<RotateXVector>(), "angle_about_x", 360.0, vxVector(1, 2, 3), vxVector(1, 2, 3),
         1e-13},
        {"past the hint's range", kxMake<RotateYVector>(), "angle_about_y", 450.0, vxVector(1, 0, 0),
         vxVector(0, 0, -1), 1e-13},
        {"disabled", kxMake<RotateZVector>(), "angle_about_z", 90.0, vxVector(1, 2, 3), vxVector(1, 2, 3),
         0.0, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxShader* node = c.make();
        // The fixture takes ownership here; the raw pointer stays usable until the fixture is
        // destroyed.
        Place(node);
        Feed(*node, {"input_node", c.input});
        // The angle goes through SetParam and not into the field, because that call is what
        // refreshes the cached rotation.
        ASSERT_EQ(node->SetParam(c.param, c.angle, vxWhoUser), 1);
        if (c.disabled)
        {
            ASSERT_EQ(node->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
        }
        vxVector const got = node->VectorValue(state);
        if (c.tolerance == 0.0)
        {
            EXPECT_EQ(got.x, c.expected.x);
            EXPECT_EQ(got.y, c.expected.y);
            EXPECT_EQ(got.z, c.expected.z);
        }
        else
        {
            EXPECT_VEC_NEAR(got, c.expected, c.tolerance);
        }
    }
}

TEST_F(VectorNodesTest, OnlyTheOwnAngleRefreshesTheRotation)
{
    // Allocated on the heap because Place hands the node to a unique_ptr; a local object would be
    // destroyed twice.
    RotateZVector& node = *new RotateZVector;
    Place(&node);
    Feed(node, {"input_node", vxVector(1, 0, 0)});
    node.angle = 90.0; // set behind the node's back: the cache still holds angle 0
    // Setting some other parameter must leave the cache alone, so x stays at cos 0 = 1 although
    // the field says 90.
    ASSERT_EQ(node.SetParam("enable", static_cast<unsigned char>(1), vxWhoUser), 1);
    EXPECT_EQ(node.VectorValue(state).x, 1.0);
    // Setting the node's own angle rebuilds the cache, and x becomes cos 180 = -1.
    ASSERT_EQ(node.SetParam("angle_about_z", 180.0, vxWhoUser), 1);
    EXPECT_NEAR(node.VectorValue(state).x, -1.0, 1e-14);
}
} // namespace
