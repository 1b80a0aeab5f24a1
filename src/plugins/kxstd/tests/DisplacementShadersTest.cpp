/*
 * Runs the two displacement shaders on hand-placed render states and compares the result with the
 * shader's own Direction and Amount, or with a second run under other settings. Each fixture holds
 * one shader per test and sets its parameters by name, so settings pile up within a test and their
 * order counts. The directional tests cover outward moves, fading to the normal, the choice of
 * shading and an absent blending shader. The fractal test covers octaves, roughness, amplitude and
 * offset.
 */
#include "src/plugins/kxstd/terrain/DisplacementShaders.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Typed constants make Set deduce unsigned char for the switches; a bare 1 would deduce int.
unsigned char const kOn = 1;
unsigned char const kOff = 0;

// Points spread over a few noise cells, each with a unit normal of its own.
struct Sample
{
    vxVector p;
    vxVector n;
};

std::vector<Sample> Samples()
{
    std::vector<Sample> samples;
    for (int i = 0; i < 60; ++i)
    {
        // The two angles advance at different rates, so the normals turn through many directions.
        // For i = 0 the normal is (0, 1, 0).
        double const a = 0.37 * i, b = 0.61 * i;
        vxVector const n(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
        samples.push_back({vxVector(3.1 * i, -1.7 * i + 4.0, 0.9 * i * i), n.Normalized()});
    }
    return samples;
}

class DirectionalDisplacementShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Set("direction_noise_scale", 20.0);
        Set("amount_noise_scale", 15.0);
        Set("amount_noise_amplitude", 3.0);
    }

    // ASSERT_EQ needs a void function and on failure leaves only this helper, so the test body
    // would go on with the old setting.
    template <class T> void Set(char const* name, T const& value)
    {
        ASSERT_EQ(shader.SetParam(name, value, vxWhoUser), 1) << name;
    }

    // Returns the move itself and leaves the displaced state with the caller, who can then read
    // its normal or pass it to Amount.
    vxVector Moved(Sample const& s, vxRenderState& state)
    {
        kxPlaceState(state, s.p, s.n);
        EXPECT_EQ(shader.Displace(state), 1);
        return state.position - s.p;
    }

    DirectionalDisplacementShader shader;
};

TEST_F(DirectionalDisplacementShaderTest, OutwardOnlyNeverMovesAPointInward)
{
    int inward = 0;
    for (Sample const& s : Samples())
    {
        vxRenderState state(nullptr);
        inward += Moved(s, state).Dot(s.n) < 0.0 ? 1 : 0;
    }
    // The fixture does reach inward moves without the option.
    ASSERT_GT(inward, 5);

    Set("outward_displ._only", kOn);
    for (Sample const& s : Samples())
    {
        vxRenderState state(nullptr);
        // The expected move is worked out on a state of its own, so it belongs to the undisplaced
        // point whatever Moved does to the other state.
        vxVector const free = [&]
        {
            vxRenderState other(nullptr);
            kxPlaceState(other, s.p, s.n);
            return shader.Direction(other) * shader.Amount(other);
        }();
        vxVector const d = Moved(s, state);
        EXPECT_GE(d.Dot(s.n), -1e-12) << s.p.x;
        // Mirrored, not shortened.
        EXPECT_NEAR(d.Length(), free.Length(), 1e-9);
    }
}

TEST_F(DirectionalDisplacementShaderTest, FullFadeDisplacesAlongTheNormalByTheAmount)
{
    Set("fade_normal_to_old", 1.0);
    Set("set_new_normal", kOn);
    for (Sample const& s : Samples())
    {
        vxRenderState state(nullptr);
        vxVector const d = Moved(s, state);
        // Amount is read after the move, so the check also asks that displacing has not changed
        // what Amount measures.
        double const amount = shader.Amount(state);
        EXPECT_NEAR((d - s.n * amount).Length(), 0.0, 1e-9);
        EXPECT_NEAR((state.normal - s.n).Length(), 0.0, 1e-12);
    }
}

TEST_F(DirectionalDisplacementShaderTest, ShadingFollowsTheDirectionOrTheAmountButNotBoth)
{
    // Switching one on clears the other, so the last one set wins: the amplitude holds from here
    // until the direction is set again below.
    Set("shade_by_direction", kOn);
    EXPECT_EQ(shader.shadeByAmplitude, 0);
    Set("shade_by_amplitude", kOn);
    EXPECT_EQ(shader.shadeByDirection, 0);

    Sample const s = Samples()[7];
    vxRenderState state(nullptr);
    kxPlaceState(state, s.p, s.n);
    state.diffuseColour = vxFCol(0.1f, 0.2f, 0.3f);
    // Without perform_shading, Shade still reports success but leaves the colour as it was.
    EXPECT_EQ(shader.Shade(state), 1);
    EXPECT_EQ(state.diffuseColour.g, 0.2f);

    Set("perform_shading", kOn);
    EXPECT_EQ(shader.Shade(state), 1);
    float const grey = float(shader.Amount(state));
    EXPECT_EQ(state.diffuseColour.r, grey);
    EXPECT_EQ(state.finalColour.b, grey);

    Set("shade_by_direction", kOn);
    EXPECT_EQ(shader.Shade(state), 1);
    vxVector const d = shader.Direction(state);
    // Maps a component from -1 .. 1 to 0 .. 1: -0.5 becomes 0.25.
    EXPECT_EQ(state.diffuseColour.r, float((d.x + 1.0) * 0.5));
    EXPECT_EQ(state.finalColour.b, float((d.z + 1.0) * 0.5));
}

TEST_F(DirectionalDisplacementShaderTest, ABlendingShaderMustBeThereWhenAskedFor)
{
    Set("blend_by_shader", kOn);
    vxRenderState state(nullptr);
    Sample const s = Samples()[3];
    kxPlaceState(state, s.p, s.n);
    // A blend that is asked for but names no shader makes Displace return 0 before the point has
    // moved.
    EXPECT_EQ(shader.Displace(state), 0);
    EXPECT_EQ(state.position.x, s.p.x);
}

class FractalDisplacementShaderTest : public ::testing::Test
{
protected:
    template <class T> void Set(char const* name, T const& value)
    {
        ASSERT_EQ(shader.SetParam(name, value, vxWhoUser), 1) << name;
    }

    // The move at p along a geometry normal of +y, the shading normal elsewhere.
    double Moved(vxVector const& p)
    {
        vxRenderState state(nullptr);
        kxPlaceState(state, p);
        state.normal = vxVector(0.0, 0.0, 1.0);
        EXPECT_EQ(shader.Displace(state), 1);
        // An exact z shows that the shading normal, which points along z, has no part in the move.
        EXPECT_EQ(state.position.z, p.z);
        return state.position.y - p.y;
    }

    FractalDisplacementShader shader;
};

TEST_F(FractalDisplacementShaderTest, ZeroRoughnessIsOneOctaveAndZeroAmplitudeOnlyTheOffset)
{
    std::vector<double> single;
    Set("displacement_octaves", 1L);
    for (Sample const& s : Samples())
        single.push_back(Moved(s.p));
    Set("displacement_octaves", 8L);
    Set("displacement_roughness", 0.0);
    std::size_t i = 0;
    int moved = 0;
    for (Sample const& s : Samples())
    {
        double const d = Moved(s.p);
        EXPECT_EQ(d, single[i++]);
        // Without one point that really moves, the equality above would also hold for a shader
        // that does nothing.
        moved += d != 0.0 ? 1 : 0;
    }
    EXPECT_GT(moved, 0);

    Set("displacement_amplitude", 0.0);
    Set("displacement_offset", -2.0);
    EXPECT_EQ(Moved(Samples()[5].p), -2.0);
}
} // namespace
