/*
 * Checks a shader that leans a point sideways in proportion to its altitude, using a two-node
 * chain in which the probe first raises the point along its normal. SetUp wires the chain by name
 * under one root and fixes the lean factor at 0.5 and the base at 20. Each check then sets a
 * direction, resets the shared state and compares the position that Displace leaves there.
 */
#include "src/plugins/kxstd/terrain/TwistAndShearShader.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

namespace
{
// Ground at y = 10 with the normal up; the input raises the point to the altitude under test.
class TwistAndShearShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, shear, "shear");
        kxPlaceNode(root, raise, "raise");
        kxLink(shear, "input_node", "raise");
        ASSERT_EQ(shear.SetParam("lean_factor", 0.5, vxWhoUser), 1);
        ASSERT_EQ(shear.SetParam("base_altitude", 20.0, vxWhoUser), 1);
    }

    // Places the point afresh on every call, because Displace moves the state it is given and the
    // cases would otherwise add up.
    vxVector Leaned(double altitude, vxVector const& direction)
    {
        EXPECT_EQ(shear.SetParam("lean_direction", direction, vxWhoUser), 1);
        raise.height = [altitude](vxVector const&) { return altitude; };
        kxPlaceState(state, vxVector(1.0, 10.0, 2.0));
        EXPECT_EQ(shear.Displace(state), 1);
        return state.position;
    }

    vxBase root;
    TwistAndShearShader shear;
    kxProbeShader raise;
    vxRenderState state{nullptr};
};

TEST_F(TwistAndShearShaderTest, LeansInProportionToTheAltitudeAboveTheBase)
{
    struct Case
    {
        double altitude;
        vxVector direction;
        vxVector expected;
    };
    // The shift is 0.5 * (altitude - 20) along the unit direction. At 120 that is 50, so x goes
    // from 1 to 51; at -80 it is -50, so a point below the base leans the other way. Length does
    // not count, and a zero direction gives no lean.
    Case const cases[] = {
        {20.0, vxVector(1.0, 0.0, 0.0), vxVector(1.0, 30.0, 2.0)},
        {120.0, vxVector(1.0, 0.0, 0.0), vxVector(51.0, 130.0, 2.0)},
        {-80.0, vxVector(1.0, 0.0, 0.0), vxVector(-49.0, -70.0, 2.0)},
        {120.0, vxVector(2.0, 0.0, 0.0), vxVector(51.0, 130.0, 2.0)},
        {120.0, vxVector(0.0, 0.0, 0.0), vxVector(1.0, 130.0, 2.0)},
        // A vertical component lifts the point as well.
        {120.0, vxVector(0.0, 3.0, 4.0), vxVector(1.0, 160.0, 42.0)},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.altitude);
        EXPECT_VEC_NEAR(Leaned(k.altitude, k.direction), k.expected, 1e-9);
    }
}

TEST_F(TwistAndShearShaderTest, MeasuresAltitudeAlongTheUndisplacedNormalAndStopsWhenDisabled)
{
    EXPECT_EQ(shear.SetParam("lean_direction", vxVector(0.0, 1.0, 0.0), vxWhoUser), 1);
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0));
    // Pushed 120 m along x, the undisplaced normal: the lean goes up the y axis.
    raise.height = [](vxVector const&) { return 120.0; };
    shear.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(120.0, 50.0, 0.0), 1e-9);

    // Switching the shader off stops the lean but not its input, so the probe's 120 along x must
    // still arrive.
    ASSERT_EQ(shear.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0));
    shear.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(120.0, 0.0, 0.0), 0.0);
}
} // namespace
