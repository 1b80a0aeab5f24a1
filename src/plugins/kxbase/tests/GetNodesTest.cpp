/*
 * Checks the nodes that expose fields of the render state as values, and the masks by which they
 * declare the groups of fields they depend on. Most tests fill a vxRenderState by hand, evaluate a
 * node on it and compare with the field. The last test compares two states that differ only in
 * groups a node does not declare, so a dependence left out of its mask shows up as a changed value
 * or shaded colour.
 */
#include "src/plugins/kxbase/GetNodes.h"
#include "src/plugins/kxbase/ConstantNodes.h"
#include "src/plugins/kxbase/tests/kxbaseTestSupport.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
TEST(GetNodesTest, AltitudeIsTheHeightAlongTheGeometrysNormal)
{
    vxRenderState state(nullptr);
    state.positionInGeometry = vxVector(1.0, 1.0, 1.0);
    state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    GetAltitude altitude;
    GetAltitudeInTexture inTexture;
    struct Case
    {
        vxVector position;
        float expected;
    };
    // The altitude is the offset from positionInGeometry projected on normalInGeometry. For (1, 3,
    // 1) the offset from (1, 1, 1) is (0, 2, 0), which gives 2; (5, 1, -4) is offset only sideways
    // and gives 0. Points below the surface give negative heights.
    Case const cases[] = {
        {vxVector(1.0, 3.0, 1.0), 2.0f},
        {vxVector(5.0, 1.0, -4.0), 0.0f},
        {vxVector(1.0, -0.5, 1.0), -1.5f},
    };
    for (Case const& c : cases)
    {
        state.position = c.position;
        // The position the node should not use is put at the origin. Reading it by mistake would
        // give a height of -1, which no row expects.
        state.positionInTexture = vxVector(0.0, 0.0, 0.0);
        EXPECT_EQ(altitude.FloatValue(state), c.expected);
        // The texture position against the geometry's own position and normal.
        state.positionInTexture = c.position;
        state.position = vxVector(0.0, 0.0, 0.0);
        EXPECT_EQ(inTexture.FloatValue(state), c.expected);
    }
}

TEST(GetNodesTest, FrameNumberIsNarrowedNotRounded)
{
    vxRenderState state(nullptr);
    GetFrameNumber frame;
    state.frameNumber = 12.0;
    EXPECT_EQ(frame.FloatValue(state), 12.0f);
    // A fractional frame tells narrowing to float from rounding or truncation, which would give 13
    // or 12.
    state.frameNumber = 12.7;
    EXPECT_EQ(frame.FloatValue(state), 12.7f);
}

// Each input node against the field it reads: set a distinct value there and nowhere else.
TEST(GetNodesTest, EachInputNodeReadsItsOwnField)
{
    struct ColourCase
    {
        std::function<vxShader*()> make;
        // A pointer to member lets one loop set a different field for each row and pair it with
        // the node that must read it.
        vxFCol vxRenderStateRecord::*field;
    };
    ColourCase const colours[] = {
        {[] { return new GetDiffuseColour; }, &vxRenderStateRecord::diffuseColour},
        {[] { return new GetEmittedColour; }, &vxRenderStateRecord::emittedColour},
        {[] { return new GetSpecularColour; }, &vxRenderStateRecord::specularColour},
        {[] { return new GetFinalAlpha; }, &vxRenderStateRecord::finalAlpha},
        {[] { return new GetFinalColour; }, &vxRenderStateRecord::finalColour},
        {[] { return new GetFinalOpacity; }, &vxRenderStateRecord::finalOpacity},
    };
    for (std::size_t i = 0; i < std::size(colours); ++i)
    {
        vxRenderState state(nullptr);
        // These channels are exact in binary and add up to 1.75, so the sum can be compared
        // without a tolerance.
        state.*colours[i].field = vxFCol(0.25f, 0.5f, 1.0f);
        // The factory returns a bare new object; the unique_ptr owns it and deletes it at the end
        // of the row.
        std::unique_ptr<vxShader> node(colours[i].make());
        vxFCol const c = node->FColValue(state);
        EXPECT_EQ(c.r + c.g + c.b, 1.75f) << i;
    }

    struct VectorCase
    {
        std::function<vxShader*()> make;
        vxVector vxRenderStateRecord::*field;
    };
    VectorCase const vectors[] = {
        {[] { return new GetCameraPosition; }, &vxRenderStateRecord::cameraPosition},
        {[] { return new GetRayOrigin; }, &vxRenderStateRecord::rayOrigin},
        {[] { return new GetNormalVector; }, &vxRenderStateRecord::normal},
        {[] { return new GetNormalInGeometry; }, &vxRenderStateRecord::normalInGeometry},
        {[] { return new GetNormalInTexture; }, &vxRenderStateRecord::normalInTexture},
        {[] { return new GetPositionVector; }, &vxRenderStateRecord::position},
        {[] { return new GetPositionInGeometry; }, &vxRenderStateRecord::positionInGeometry},
        {[] { return new GetPositionInTexture; }, &vxRenderStateRecord::positionInTexture},
    };
    for (std::size_t i = 0; i < std::size(vectors); ++i)
    {
        vxRenderState state(nullptr);
        // The components add up to 19 and the length is exactly 13, since 9 + 16 + 144 = 169, so
        // both the vector and its scalar reading compare exactly.
        state.*vectors[i].field = vxVector(3.0, 4.0, 12.0);
        std::unique_ptr<vxShader> node(vectors[i].make());
        vxVector const v = node->VectorValue(state);
        EXPECT_EQ(v.x + v.y + v.z, 19.0) << i;
        EXPECT_EQ(node->FloatValue(state), 13.0f) << i;
    }
}

TEST(GetNodesTest, DisabledPositionGivesItsMainInputOrZero)
{
    vxBase root;
    GetPositionVector position;
    ConstantVector constant;
    kxPlace(root, position, "position");
    kxPlace(root, constant, "constant");
    constant.vector = vxVector(7.0, 8.0, 9.0);
    vxRenderState state(nullptr);
    state.position = vxVector(1.0, 1.0, 1.0);
    ASSERT_EQ(position.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    // The state holds (1, 1, 1), so 0 shows that a disabled node ignores the state even when it
    // has no input to fall back on.
    EXPECT_EQ(position.VectorValue(state).y, 0.0);
    ASSERT_EQ(position.SetParam("input_node", vxString("constant"), vxWhoUser), 1);
    EXPECT_EQ(position.VectorValue(state).y, 8.0);
}
} // namespace

// Each node's value, and its colour shaded, are the same when the groups of the state it does not say
// it reads hold another point's values; the nodes that read a group say so, and the others say
// nothing.
TEST(GetNodesTest, AValueDoesNotDependOnTheGroupsItLeavesOut)
{
    struct Case
    {
        char const* what;
        std::function<vxShader*()> make;
        // The exact mask expected, compared for equality: declaring a group that is not needed
        // fails the test just as omitting one does.
        uint32_t reads;
    };
    Case const cases[] = {
        {"altitude", [] { return new GetAltitude; }, vxReadsGeometryPosition},
        {"altitude in texture", [] { return new GetAltitudeInTexture; },
         vxReadsTexture | vxReadsGeometryPosition},
        {"normal in texture", [] { return new GetNormalInTexture; }, vxReadsTexture},
        {"position in geometry", [] { return new GetPositionInGeometry; }, vxReadsGeometryPosition},
        {"position in texture", [] { return new GetPositionInTexture; }, vxReadsTexture},
        {"position", [] { return new GetPositionVector; }, 0u},
        {"normal in geometry", [] { return new GetNormalInGeometry; }, 0u},
        {"frame number", [] { return new GetFrameNumber; }, 0u},
        {"constant", [] { return new ConstantScalar; }, 0u},
    };
    // Only the texture fields and positionInGeometry vary with the argument; position and
    // normalInGeometry are the same at both points. The variation is large enough to show: the
    // altitude is 2 - 0.25 = 1.75 for 1 and 2 - 1.75 = 0.25 for 7.
    auto place = [](vxRenderState& s, double at)
    {
        s.position = vxVector(1.0, 2.0, 3.0);
        s.normalInGeometry = vxVector(0.0, 1.0, 0.0);
        s.positionInTexture = vxVector(at, 0.5 * at, -at);
        s.normalInTexture = vxVector(0.0, 0.6, 0.8 * at);
        s.positionInGeometry = vxVector(-at, 0.25 * at, at);
        s.doDiffuseColour = 1;
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<vxShader> const node(c.make());
        EXPECT_EQ(vxValueReadsOf(node.get()), c.reads);
        EXPECT_EQ(vxShadingReadsOf(node.get()), c.reads);
        vxRenderState own(nullptr), other(nullptr);
        place(own, 1.0);
        place(other, 7.0);
        // Starts as a copy of the node's own point and takes the other point's values only for
        // groups missing from the mask. Replacing a declared group would change the result
        // legitimately and make the comparison meaningless.
        vxRenderState left = own;
        if (!(c.reads & vxReadsTexture))
        {
            left.positionInTexture = other.positionInTexture;
            left.normalInTexture = other.normalInTexture;
        }
        if (!(c.reads & vxReadsGeometryPosition))
            left.positionInGeometry = other.positionInGeometry;
        // Values are compared before shading, because Shade writes its result into the state it is
        // given.
        EXPECT_EQ(node->VectorValue(own), node->VectorValue(left));
        node->Shade(own);
        node->Shade(left);
        EXPECT_EQ(own.diffuseColour, left.diffuseColour);
    }
}
