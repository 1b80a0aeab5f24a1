/*
 * Checks the nodes that blend a main input towards a second one, for scalars, colours and vectors.
 * The fixture's Run takes a table whose rows name the case, the node's factory, the values for its
 * inputs and the expected result. The rows cover missing inputs first, then controllers inside and
 * outside 0 to 1, and last controllers of another kind than the blended values.
 */
#include "src/plugins/kxbase/MixNodes.h"
#include "src/plugins/kxbase/tests/kxOperandTestSupport.h"

namespace
{
using MixNodesTest = kxOperandTest;

// The blend is a + t * (b - a) with t left unclamped: from 1 to 3, a controller of 2 gives 5 and
// one of -1 gives -1. An unlinked controller counts as 0.5, the average. A missing main input
// gives zero and a missing second input gives the main one, whatever the controller says.
TEST_F(MixNodesTest, BlendsTowardsTheSecondInputByAnUnclampedController)
{
    vxFCol const black(0.0f, 0.0f, 0.0f);
    vxFCol const white(1.0f, 1.0f, 1.0f);
    // The two vectors differ by 4 in each component, so a result shows directly which t each
    // component received: the controller (0, 1, 0.5) gives 1 + 0, 2 + 4 and 3 + 2.
    vxVector const a(1, 2, 3);
    vxVector const b(5, 6, 7);
    // The trailing true marks the row whose node is disabled and must return its main input,
    // although a second input is linked.
    Run({
        {"no main input", kxMake<MixScalar>(), {{"input_2", 3.0}, {"mix_controller", 1.0}}, 0.0},
        {"no main input, vector", kxMake<ComponentMixVector>(), {{"input_2", b}}, vxVector(0, 0, 0)},
        {"unlinked second ignores the controller",
         kxMake<MixScalar>(),
         {{"input_node", 1.0}, {"mix_controller", 1.0}},
         1.0},
        {"unlinked second, colour",
         kxMake<MixColour>(),
         {{"input_node", white}, {"mix_controller", 0.0}},
         white},
        {"disabled", kxMake<MixVector>(), {{"input_node", a}, {"input_2", b}}, a, 0.0, true},
        {"unlinked controller averages", kxMake<MixScalar>(), {{"input_node", 1.0}, {"input_2", 3.0}}, 2.0},
        {"unlinked controller averages colours",
         kxMake<MixColour>(),
         {{"input_node", black}, {"input_2", vxFCol(1.0f, 0.5f, 0.0f)}},
         vxFCol(0.5f, 0.25f, 0.0f)},
        {"unlinked controller averages vectors",
         kxMake<ComponentMixVector>(),
         {{"input_node", a}, {"input_2", b}},
         vxVector(3, 4, 5)},
        {"controller 0",
         kxMake<MixScalar>(),
         {{"input_node", 1.0}, {"input_2", 3.0}, {"mix_controller", 0.0}},
         1.0},
        {"controller 1",
         kxMake<MixScalar>(),
         {{"input_node", 1.0}, {"input_2", 3.0}, {"mix_controller", 1.0}},
         3.0},
        {"controller 2 extrapolates",
         kxMake<MixScalar>(),
         {{"input_node", 1.0}, {"input_2", 3.0}, {"mix_controller", 2.0}},
         5.0},
        {"controller -1 extrapolates",
         kxMake<MixScalar>(),
         {{"input_node", 1.0}, {"input_2", 3.0}, {"mix_controller", -1.0}},
         -1.0},
        {"a colour controller for a scalar gives its luminance",
         kxMake<MixScalar>(),
         {{"input_node", 0.0}, {"input_2", 1.0}, {"mix_controller", vxFCol(1.0f, 0.0f, 0.0f)}},
         static_cast<double>(0.2125f)},
        {"colour controller per channel",
         kxMake<MixColour>(),
         {{"input_node", black}, {"input_2", white}, {"mix_controller", vxFCol(1.0f, 0.0f, 0.5f)}},
         vxFCol(1.0f, 0.0f, 0.5f)},
        {"scalar controller for every channel",
         kxMake<MixColour>(),
         {{"input_node", black}, {"input_2", vxFCol(2.0f, 4.0f, -8.0f)}, {"mix_controller", 0.25}},
         vxFCol(0.5f, 1.0f, -2.0f)},
        {"vector controller per component",
         kxMake<ComponentMixVector>(),
         {{"input_node", a}, {"input_2", b}, {"mix_controller", vxVector(0, 1, 0.5)}},
         vxVector(1, 6, 5)},
        {"colour controller as components",
         kxMake<ComponentMixVector>(),
         {{"input_node", a}, {"input_2", b}, {"mix_controller", vxFCol(0.0f, 1.0f, 0.5f)}},
         vxVector(1, 6, 5)},
        {"one scalar controller for a vector",
         kxMake<MixVector>(),
         {{"input_node", a}, {"input_2", b}, {"mix_controller", 0.25}},
         vxVector(2, 3, 4)},
        // The vector's length, 5, as the scalar controller.
        {"vector controller for a vector mix",
         kxMake<MixVector>(),
         {{"input_node", a}, {"input_2", b}, {"mix_controller", vxVector(3, 4, 0)}},
         vxVector(21, 22, 23)},
    });
}
} // namespace
