/*
 * Checks the colour clamping, the end of the octave sum and the displacement direction of the V1
 * power fractal. Each test gets a fresh shader with seed 5, changes parameters by name through
 * Set, then reads a height from Displace or the red channel from Shade. Settings stay in force
 * until the test ends, so later checks build on earlier ones and their order matters.
 */
#include "src/plugins/kxstd/terrain/PowerFractalShaderV1.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
unsigned char const kOn = 1;
unsigned char const kOff = 0;

class PowerFractalShaderV1Test : public ::testing::Test
{
protected:
    void SetUp() override { Set("seed", 5L); }

    template <class T> void Set(char const* name, T const& value)
    {
        // A failed ASSERT leaves only Set, not the calling test, which then runs on with the old
        // value after the name has been reported.
        ASSERT_EQ(shader.SetParam(name, value, vxWhoUser), 1) << name;
    }

    // The displacement at a texture point along a geometry normal of +y; the shading normal differs.
    double DisplacementAt(vxVector const& p)
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, p);
        // Set after the placement so that it differs from the geometry normal: a shader that moved
        // along this one would change x and leave y alone.
        state.normal = vxVector(1.0, 0.0, 0.0);
        EXPECT_EQ(shader.Displace(state), 1);
        EXPECT_EQ(state.position.x, p.x);
        EXPECT_EQ(state.position.z, p.z);
        return state.position.y - p.y;
    }

    float ShadedRed()
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, vxVector(1.5, 2.5, -3.0));
        state.doDiffuseColour = 1;
        EXPECT_EQ(shader.Shade(state), 1);
        return state.diffuseColour.r;
    }

    PowerFractalShaderV1 shader;
    vxVector const points[3] = {vxVector(0.3, 1.7, -2.2), vxVector(41.0, -3.0, 12.5),
                                vxVector(-77.7, 8.0, 5.0)};
};

TEST_F(PowerFractalShaderV1Test, ColourClampsAreSoft)
{
    struct Case
    {
        double t;
        bool high, low;
        double expected;
    };
    // The high clamp runs first and turns a positive t into 1 - e^-t; the low clamp then turns a
    // value below 1 into e^(t-1). With both on, 0.5 becomes 0.393 and then e^-0.607, about 0.545,
    // while -1 passes the high clamp unchanged and ends as e^-2.
    Case const cases[] = {
        {0.5, true, true, std::exp(1.0 - std::exp(-0.5) - 1.0)},
        {0.5, true, false, 1.0 - std::exp(-0.5)},
        {0.5, false, true, std::exp(-0.5)},
        {0.5, false, false, 0.5},
        {-1.0, true, true, std::exp(-2.0)},
        {2.0, false, true, 2.0},
        {3.0, true, false, 1.0 - std::exp(-3.0)},
    };
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(PowerFractalShaderV1::SoftClamp(c.t, c.high, c.low), c.expected) << c.t;
    EXPECT_NEAR(PowerFractalShaderV1::SoftClamp(0.5, true, true), 0.5452, 1e-4);

    // Without noise colour t is the offset plus a half; both clamps are on by default.
    Set("color_contrast", 0.0);
    EXPECT_FLOAT_EQ(ShadedRed(), float(PowerFractalShaderV1::SoftClamp(0.5, true, true)));
    // A contrast below zero acts like zero here: the noise still adds nothing, and t is 1 + 0.5.
    Set("color_contrast", -2.0);
    Set("color_offset", 1.0);
    EXPECT_FLOAT_EQ(ShadedRed(), float(PowerFractalShaderV1::SoftClamp(1.5, true, true)));
    Set("clamp_high_color", kOff);
    Set("clamp_low_color", kOff);
    EXPECT_FLOAT_EQ(ShadedRed(), 1.5f);
}

TEST_F(PowerFractalShaderV1Test, ZeroRoughnessStopsBelowTheFeatureScale)
{
    // From the lead-in scale 100 the eighth octave is the first whose next scale lies below 1.
    Set("displacement_roughness", 0.0);
    double sums[3];
    for (int i = 0; i < 3; ++i)
    {
        sums[i] = DisplacementAt(points[i]);
        EXPECT_NE(sums[i], 0.0);
    }
    Set("displacement_roughness", 1.0);
    Set("noise_octaves", 8L);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(DisplacementAt(points[i]), sums[i]);
    Set("noise_octaves", 9L);
    EXPECT_NE(DisplacementAt(points[0]), sums[0]);
}

TEST_F(PowerFractalShaderV1Test, ItDisplacesAlongTheGeometryNormalAndHoldsItsOctaves)
{
    Set("displacement_amplitude", 0.0);
    Set("displacement_offset", 3.0);
    // points[1] has y = -3, so the offset alone brings it to 0 and the difference is exactly 3.
    EXPECT_EQ(DisplacementAt(points[1]), 3.0);

    Set("noise_octaves", 100000L);
    EXPECT_EQ(shader.noiseOctaves, PowerFractalShaderV1::kMaxOctaves);
    Set("noise_octaves", 4L);
    Set("smallest_scale", 0.0);
    EXPECT_EQ(shader.noiseOctaves, PowerFractalShaderV1::kMaxOctaves);
    Set("displacement_amplitude", 1.0);
    EXPECT_TRUE(std::isfinite(DisplacementAt(points[2])));

    Set("blend_by_shader", kOn);
    vxRenderState state(nullptr);
    kxPlaceState(state, points[0]);
    EXPECT_EQ(shader.Displace(state), 0);
}
} // namespace
