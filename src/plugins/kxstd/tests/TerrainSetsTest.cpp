/*
 * Checks how terrain nodes displace a render state: a patch samples its linked shader at three
 * corners of a small triangle around the point, takes the new normal from the displaced corners,
 * and normally displaces the point itself as a fourth sample. Probe shaders stand in as inputs,
 * recording the positions they are asked for and counting their shades, so the tests check both
 * the resulting state and which shader was reached. The fixture's nodes sit under one root and are
 * linked by the names they were placed with. Displace writes into the shared state, so tests place
 * the state again where a fresh start matters.
 */
#include "src/plugins/kxstd/terrain/TerrainSets.h"

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"

#include "src/plugins/kxstd/tests/kxTerrainTestShaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace
{
// Googletest builds a new fixture for each test, so links, parameters, recorded positions and
// shade counts don't carry over. The nodes start unlinked; a test makes the links it needs.
class TerrainSetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kxPlaceNode(root, compute, "compute");
        kxPlaceNode(root, terrain, "terrain");
        kxPlaceNode(root, probe, "probe");
        // The plain expectations below start from this point with the normal along +y, so a height
        // h there simply adds h to y.
        kxPlaceState(state, vxVector(100.0, 5.0, -40.0));
    }

    // Members are destroyed in reverse order, so the root outlives the fixture nodes placed under
    // it.
    vxBase root;
    ComputeTerrain compute;
    kxProbeShader terrain;
    kxProbeShader probe;
    vxRenderState state{nullptr};
};

TEST_F(TerrainSetsTest, AFlatPlaneKeepsItsNormalAndPositionAndAveragesTheTexturePosition)
{
    kxLink(compute, "input_node", "terrain");
    EXPECT_EQ(compute.Displace(state), 1);
    EXPECT_VEC_NEAR(state.normal, vxVector(0.0, 1.0, 0.0), 1e-12);
    EXPECT_VEC_NEAR(state.normalInTexture, vxVector(0.0, 1.0, 0.0), 1e-12);
    EXPECT_VEC_NEAR(state.position, vxVector(100.0, 5.0, -40.0), 0.0);
    // The texture position becomes the mean of the three corners, and the triangle is not exactly
    // centred on the point: the corners' z offsets sum to -0.001 * 20, which leaves the mean about
    // 0.0067 m off. The position above comes from the point's own sample and has no such offset.
    EXPECT_VEC_NEAR(state.positionInTexture, vxVector(100.0, 5.0, -40.0 - 0.001 * 20.0 / 3.0), 1e-9);
    // Three corners and the point itself, the corners on a triangle of side 20 m.
    ASSERT_EQ(terrain.seenPositions.size(), 4u);
    EXPECT_NEAR((terrain.seenPositions[1] - terrain.seenPositions[0]).Length(), 20.0, 1e-9);
    EXPECT_VEC_NEAR(terrain.seenPositions[3], vxVector(100.0, 5.0, -40.0), 0.0);
}

TEST_F(TerrainSetsTest, OnASineSurfaceTheNormalIsTheAnalyticOne)
{
    double const amplitude = 30.0;
    double const k = 2.0 * 3.14159265358979 / 800.0;
    terrain.height = [=](vxVector const& t) { return amplitude * std::sin(k * t.x); };
    kxLink(compute, "input_node", "terrain");
    // The triangle must be small against the 800 m wave for its plane to approach the tangent
    // plane; the tolerance on the normal below depends on this size.
    ASSERT_EQ(compute.SetParam("gradient_patch_size", 1.0, vxWhoUser), 1);
    for (double x : {0.0, 37.5, 150.0, 333.0, 610.0})
    {
        SCOPED_TRACE(x);
        kxPlaceState(state, vxVector(x, 0.0, 12.0));
        compute.Displace(state);
        // A surface y = f(x) has the normal (-f'(x), 1, 0) before scaling. At x = 0 the slope is
        // 30 * k, about 0.236, giving roughly (-0.229, 0.973, 0).
        vxVector const analytic = vxVector(-amplitude * k * std::cos(k * x), 1.0, 0.0).Normalized();
        EXPECT_VEC_NEAR(state.normal, analytic, 1e-3);
        EXPECT_NEAR(state.normal.Length(), 1.0, 1e-12);
        // The tight tolerance holds because the height is sampled at the point itself and not
        // averaged over the corners.
        EXPECT_NEAR(state.position.y, amplitude * std::sin(k * x), 1e-12);
    }
}

// Across the z axis the triangle would collapse; the frame falls back to the x axis instead.
TEST_F(TerrainSetsTest, ANormalAlongZStillGivesATriangleAndItsNormal)
{
    kxLink(compute, "input_node", "terrain");
    for (double z : {1.0, -1.0})
    {
        SCOPED_TRACE(z);
        kxPlaceState(state, vxVector(3.0, 4.0, 5.0), vxVector(0.0, 0.0, z));
        compute.Displace(state);
        EXPECT_VEC_NEAR(state.normal, vxVector(0.0, 0.0, z), 1e-12);
    }
    vxVector t1, t2;
    kxTangentFrame(vxVector(0.0, 1.0, 0.0), t1, t2);
    // For +y the first tangent is (-n.y, n.x, 0) scaled to unit length, and the second is n cross
    // the first.
    EXPECT_VEC_NEAR(t1, vxVector(-1.0, 0.0, 0.0), 0.0);
    EXPECT_VEC_NEAR(t2, vxVector(0.0, 0.0, 1.0), 0.0);
    kxTangentFrame(vxVector(0.0, 0.0, 1.0), t1, t2);
    // Both branches must keep the same handedness, t1 cross t2 pointing along n, or the patch
    // normal would flip. Here t1 is (0, -1, 0) and t2 is (1, 0, 0).
    EXPECT_VEC_NEAR(t1.Cross(t2), vxVector(0.0, 0.0, 1.0), 0.0);
}

// The frame has the bits of the vectors' own products and cross product, whichever way the build takes
// them: normals off every axis, along z of either sign, signed zeros, unnormalised and no number.
TEST(TerrainTangentFrameTest, TheFrameHasTheVectorOperationsBits)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    vxVector const normals[] = {
        vxVector(-0.48, 0.6, 0.64), vxVector(0.6, 0.8, 0.0),   vxVector(0.0, 0.0, -1.0),
        vxVector(-0.0, 0.0, 1.0),   vxVector(3.0, -7.0, 2.5),  vxVector(1e-13, 0.0, 0.7),
        vxVector(0.2, nan, 0.3),    vxVector(0.0, -0.0, -0.0),
    };
    for (vxVector const& n : normals)
    {
        SCOPED_TRACE(testing::PrintToString(n));
        double const across = std::sqrt(n.x * n.x + n.y * n.y);
        vxVector const t1 =
            across > vxVectorEpsilon
                ? vxVector(-n.y, n.x, 0.0) * (1.0 / across)
                : vxVector(0.0, -n.z, n.y) * vxGuardedReciprocal(std::sqrt(n.y * n.y + n.z * n.z));
        vxVector u, v;
        kxTangentFrame(n, u, v);
        // Bits are compared because ordinary equality would treat 0.0 and -0.0 as the same and
        // would fail on NaN even when both sides agree.
        EXPECT_VEC_BITS(u, t1);
        EXPECT_VEC_BITS(v, n.Cross(t1));
    }
}

TEST_F(TerrainSetsTest, NoInputLeavesTheStateAndDisabledDisplacesOncePlainly)
{
    terrain.height = [](vxVector const&) { return 2.0; };
    state.normal = vxVector(0.6, 0.8, 0.0);
    compute.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(100.0, 5.0, -40.0), 0.0);
    EXPECT_VEC_NEAR(state.normal, vxVector(0.6, 0.8, 0.0), 0.0);

    kxLink(compute, "input_node", "terrain");
    ASSERT_EQ(compute.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser), 1);
    compute.Displace(state);
    // A single sample shows that no corners were taken, and also that the unlinked call above
    // never reached this shader.
    EXPECT_EQ(terrain.seenPositions.size(), 1u);
    // The height of 2 goes along the tilted normal: 100 + 2 * 0.6 and 5 + 2 * 0.8.
    EXPECT_VEC_NEAR(state.position, vxVector(101.2, 6.6, -40.0), 1e-12);
    EXPECT_VEC_NEAR(state.normal, vxVector(0.6, 0.8, 0.0), 0.0);
}

TEST_F(TerrainSetsTest, SmoothingAveragesTheSamplesAndATinyPatchStaysPositive)
{
    terrain.height = [](vxVector const& t) { return 0.5 * t.x; };
    kxLink(compute, "input_node", "terrain");
    ASSERT_EQ(compute.SetParam("smooth_surface", static_cast<unsigned char>(1), vxWhoUser), 1);
    // A negative size is raised to a small positive one, seen below as a side of 0.001; a side of
    // zero would leave no triangle to take a normal from.
    ASSERT_EQ(compute.SetParam("gradient_patch_size", -3.0, vxWhoUser), 1);
    compute.Displace(state);
    // With smoothing the point has no sample of its own: its position is the mean of the three
    // corners, so there is no fourth entry.
    ASSERT_EQ(terrain.seenPositions.size(), 3u);
    EXPECT_NEAR((terrain.seenPositions[1] - terrain.seenPositions[0]).Length(), 0.001, 1e-12);
    // On a ramp the mean of the displaced corners lies on the ramp, very near the point's own height.
    EXPECT_NEAR(state.position.y, 5.0 + 50.0, 1e-6);
    EXPECT_VEC_NEAR(state.normal, vxVector(-0.5, 1.0, 0.0).Normalized(), 1e-9);
    EXPECT_VEC_NEAR(state.positionInGeometry, state.positionInTexture, 1e-12);
    // Smoothing also moves the undisplaced position to the corners' mean, so the difference
    // between the two is the mean height, 0.5 * 100 = 50, along y.
    EXPECT_VEC_NEAR(state.position, state.positionInGeometry + vxVector(0.0, 50.0, 0.0), 1e-6);
}

TEST_F(TerrainSetsTest, TheSetsReachTheirShaderInsideThemOnly)
{
    TerrainSet set;
    ShaderSet shaders;
    kxProbeShader inside;
    kxPlaceNode(root, set, "set");
    kxPlaceNode(root, shaders, "shaders");
    kxPlaceNode(set, inside, "inside");
    inside.height = [](vxVector const& t) { return 0.5 * t.x; };
    // The probe is a sibling of the set, not a child. It stays linked to input_node throughout, so
    // any sample or shade it records would mean the set had passed its own input on.
    kxLink(set, "input_node", "probe");
    EXPECT_TRUE(set.ExternalInputsInside());

    set.Displace(state);
    EXPECT_VEC_NEAR(state.position, vxVector(100.0, 5.0, -40.0), 0.0);
    EXPECT_TRUE(probe.seenPositions.empty());

    kxLink(set, "terrain_shader", "inside");
    set.Displace(state);
    EXPECT_EQ(inside.seenPositions.size(), 4u);
    // The unlinked call left the state in place, so this displacement starts from y = 5 and adds
    // 0.5 * 100.
    EXPECT_NEAR(state.position.y, 55.0, 1e-12);
    EXPECT_VEC_NEAR(state.normal, vxVector(-0.5, 1.0, 0.0).Normalized(), 1e-9);
    EXPECT_TRUE(probe.seenPositions.empty());

    set.Shade(state);
    EXPECT_EQ(inside.shades, 1);

    kxProbeShader surface;
    kxPlaceNode(shaders, surface, "surface");
    kxLink(shaders, "input_node", "probe");
    kxPlaceState(state, vxVector(0.0, 0.0, 0.0));
    shaders.Displace(state);
    shaders.Shade(state);
    EXPECT_EQ(probe.shades, 0);
    EXPECT_TRUE(probe.seenPositions.empty());
    kxLink(shaders, "surface_shader", "surface");
    surface.height = [](vxVector const&) { return 3.0; };
    shaders.Displace(state);
    shaders.Shade(state);
    EXPECT_EQ(surface.shades, 1);
    // The state was last placed at the origin before the unlinked Displace, so exactly 3 here also
    // shows that call moved nothing.
    EXPECT_VEC_NEAR(state.position, vxVector(0.0, 3.0, 0.0), 0.0);
    EXPECT_EQ(probe.shades, 0);
}
// A patch keeps the input and the fractal it found for the pass only until the node changes: a link
// moved within a pass reaches its new shader, which displaces the three corners and the point one at a
// time and is shaded.
TEST_F(TerrainSetsTest, ALinkMovedWithinAPassReachesItsNewShader)
{
    PowerFractalShaderV3 fractal;
    kxPlaceNode(root, fractal, "fractal");
    // The pass id stays the same across both halves, so only the changed link can make the patch
    // drop what it kept.
    state.renderPassId = 7;
    kxLink(compute, "input_node", "fractal");
    kxPlaceState(state, vxVector(310.7, 2.0, 95.1));
    compute.Displace(state);
    compute.Shade(state);
    EXPECT_TRUE(terrain.seenPositions.empty());
    EXPECT_EQ(terrain.shades, 0);
    kxLink(compute, "input_node", "terrain");
    kxPlaceState(state, vxVector(310.7, 2.0, 95.1));
    compute.Displace(state);
    compute.Shade(state);
    EXPECT_EQ(terrain.seenPositions.size(), 4u);
    EXPECT_EQ(terrain.shades, 1);
}

} // namespace

// A fractal takes the patch's corners and point together; the state must come out with the bits of
// the patch taken one point at a time, which a coastline below every height forces without changing
// a height.
TEST_F(TerrainSetsTest, AFractalsPatchTakenTogetherLeavesTheStateAsOneAtATime)
{
    TerrainSet set;
    PowerFractalShaderV3 outside;
    PowerFractalShaderV3 inside;
    kxPlaceNode(root, set, "set");
    kxPlaceNode(root, outside, "outside");
    kxPlaceNode(set, inside, "inside");
    kxLink(compute, "input_node", "outside");
    kxLink(set, "terrain_shader", "inside");
    struct Case
    {
        // The node to displace is paired with the fractal linked to it, since the parameters are
        // set on the fractal while the call goes through the patch.
        vxShader* patch;
        PowerFractalShaderV3* fractal;
        vxVector normal;
    };
    Case const cases[] = {
        {&compute, &outside, vxVector(0.0, 1.0, 0.0)},
        {&compute, &outside, vxVector(0.6, 0.8, 0.0)},
        {&compute, &outside, vxVector(0.0, 0.0, -1.0)},
        {&compute, &outside, vxVector(-0.48, 0.6, 0.64)},
        {&set, &inside, vxVector(0.6, 0.8, 0.0)},
    };
    for (Case const& k : cases)
    {
        SCOPED_TRACE(testing::PrintToString(k.normal));
        std::array<vxVector, 6> after[2];
        // The flag doubles as the index of the result: 0 takes the patch together, 1 takes it
        // point by point.
        for (unsigned char const alone : {0, 1})
        {
            ASSERT_EQ(k.fractal->SetParam("adjust_coastline", alone, vxWhoUser), 1);
            // The altitude is set in both rounds, so the two differ in the flag alone.
            ASSERT_EQ(k.fractal->SetParam("coastline_altitude", -1e300, vxWhoUser), 1);
            ASSERT_EQ(k.fractal->SetParam("displacement_amplitude", 30.0, vxWhoUser), 1);
            kxPlaceState(state, vxVector(310.7, 2.0, 95.1), k.normal);
            // Must follow the placement, which sets this position as well. Keeping it apart from
            // the geometric position exposes a path that mixes up the two.
            state.positionInTexture = vxVector(1.5, -2.0, 7.25);
            k.patch->Displace(state);
            after[alone] = {state.positionInGeometry, state.position, state.positionInTexture,
                            state.normalInGeometry,   state.normal,   state.normalInTexture};
        }
        // Index 1 is the displaced position. Without this check, a fractal that displaced nothing
        // would let the comparison below pass trivially.
        EXPECT_NE(after[0][1], vxVector(310.7, 2.0, 95.1));
        for (int v = 0; v < 6; ++v)
            EXPECT_VEC_BITS(after[0][v], after[1][v]) << v;
    }
}
