#include "src/plugins/kxstd/surface/ReflectiveShader.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
unsigned char const kOff = 0;
unsigned char const kOn = 1;

class ReflectiveShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(shader.SetParam("specular_highlights", kOff, vxWhoSystem), 1);
        state.doSpecular = 1;
        state.doLighting = 1;
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        state.normal = vxVector(0.0, 1.0, 0.0);
        state.position = vxVector(0.0, 0.0, 0.0);
        state.depth = 1;
        state.maxDepth = 6;
    }

    // The share of the underlying colour that survives one call: 1 - F * reflectivity.
    float Kept(vxVector const& eye)
    {
        state.rayOrigin = eye;
        state.diffuseColour = vxFCol(1.0f, 1.0f, 1.0f);
        state.finalColour = vxFCol(0.0f, 0.0f, 0.0f);
        EXPECT_EQ(shader.Shade(state), 1);
        return state.diffuseColour.r;
    }

    ReflectiveShader shader;
    vxRenderState state{nullptr};
};

TEST_F(ReflectiveShaderTest, TotalInternalReflectionReflectsEverything)
{
    ASSERT_EQ(shader.SetParam("reflectivity", vxFCol(0.5f, 0.5f, 0.5f), vxWhoSystem), 1);
    // Leaving the medium at a grazing angle: beyond the critical angle F is 1.
    EXPECT_FLOAT_EQ(Kept(vxVector(10.0, -0.1, 0.0)), 0.5f);
    // Leaving straight up, almost everything goes through.
    float const straight = Kept(vxVector(0.0, -10.0, 0.0));
    EXPECT_GT(straight, 0.98f);
    EXPECT_LT(straight, 1.0f);
}

TEST_F(ReflectiveShaderTest, AtTheDepthLimitNothingIsTracedOrDarkened)
{
    ASSERT_EQ(shader.SetParam("transparency", vxFCol(0.5f, 0.5f, 0.5f), vxWhoSystem), 1);
    state.depth = state.maxDepth;
    EXPECT_EQ(Kept(vxVector(0.0, 10.0, 0.0)), 1.0f);
    EXPECT_EQ(state.specularColour, vxFCol(0.0f, 0.0f, 0.0f));
    vxIntersection isect;
    shader.decayDistance = 1.0;
    shader.decayTint = vxFCol(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(shader.TraceInternal(state, state.position, vxVector(0.0, -1.0, 0.0), isect),
              vxFCol(0.0f, 0.0f, 0.0f));
    // Below the limit the surface darkens.
    state.depth = 1;
    EXPECT_LT(Kept(vxVector(0.0, 10.0, 0.0)), 1.0f);
}

TEST_F(ReflectiveShaderTest, NothingChangesWithoutTheRequestsOrCoverage)
{
    state.doSpecular = 0;
    EXPECT_EQ(Kept(vxVector(0.0, 10.0, 0.0)), 1.0f);
    state.doSpecular = 1;
    state.finalOpacity = vxFCol(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(Kept(vxVector(0.0, 10.0, 0.0)), 1.0f);
    state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(shader.SetParam("reflectivity", vxFCol(0.0f, 0.0f, 0.0f), vxWhoSystem), 1);
    EXPECT_EQ(Kept(vxVector(0.0, 10.0, 0.0)), 1.0f);
}

TEST_F(ReflectiveShaderTest, TheJitterIsBuiltOncePerThread)
{
    ASSERT_EQ(shader.SetParam("reflection_softness", 0.2, vxWhoSystem), 1);
    ASSERT_EQ(shader.SetParam("number_of_samples", 3L, vxWhoSystem), 1);
    ReflectiveThreadState& rec = shader.ThreadState(state.thread);
    EXPECT_EQ(rec.jitterCount, -1);
    Kept(vxVector(1.0, 10.0, 0.0));
    ASSERT_EQ(rec.jitterCount, 3);
    vxVector const* const first = rec.reflectionJitter.get();
    vxVector const kept = first[2];
    Kept(vxVector(0.0, 10.0, 1.0));
    EXPECT_EQ(rec.reflectionJitter.get(), first);
    EXPECT_EQ(rec.reflectionJitter[2], kept);
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::fabs(rec.refractionJitter[k].x), 0.2);
    // A new spread is made on the next call.
    ASSERT_EQ(shader.SetParam("reflection_softness", 0.4, vxWhoSystem), 1);
    Kept(vxVector(1.0, 10.0, 0.0));
    EXPECT_EQ(rec.jitterSoftness, 0.4);
    // A single sample traces plainly and makes no other thread's arrays.
    ASSERT_EQ(shader.SetParam("number_of_samples", 1L, vxWhoSystem), 1);
    state.thread = 1;
    Kept(vxVector(1.0, 10.0, 0.0));
    EXPECT_EQ(shader.ThreadState(1).jitterCount, -1);
}

TEST_F(ReflectiveShaderTest, TheMediumAbsorbsAndScatters)
{
    vxIntersection isect;
    isect.point = vxVector(0.0, -1.5, 0.0);
    vxFCol colour(1.0f, 1.0f, 1.0f);
    // Without a medium nothing changes.
    shader.ShadeSubsurface(state, colour, state.position, isect, true);
    EXPECT_EQ(colour, vxFCol(1.0f, 1.0f, 1.0f));
    // Pure absorption over an optical depth t gives exp(-2t): here t = 1.5 * 2 / 1.
    shader.decayDistance = 1.0;
    shader.decayTint = vxFCol(0.5f, 1.0f, 0.0f);
    shader.ShadeSubsurface(state, colour, state.position, isect, true);
    EXPECT_NEAR(colour.r, std::exp(-2.0f * 3.0f), 1e-6f);
    EXPECT_NEAR(colour.g, std::exp(-2.0f * 1.5f), 1e-6f);
    // A zero tint absorbs at the rate of one.
    EXPECT_NEAR(colour.b, std::exp(-2.0f * 1.5f), 1e-6f);

    // With a lit volume the march adds light, and stays finite at any depth of the ray tree.
    shader.volumeDensity = 1.0;
    shader.volumeColour = vxFCol(1.0f, 1.0f, 1.0f);
    for (int depth : {0, 1, 2, 5})
    {
        state.depth = depth;
        state.sampleQuality = 0.0f;
        vxFCol c(1.0f, 1.0f, 1.0f);
        shader.ShadeSubsurface(state, c, state.position, isect, true);
        EXPECT_TRUE(std::isfinite(c.r) && c.r >= 0.0f && c.r < 1.0f) << depth;
        EXPECT_EQ(state.sampleQuality, 0.0f);
    }
    // Without a medium internal rays are black.
    shader.decayDistance = -1.0;
    EXPECT_EQ(shader.TraceInternal(state, state.position, vxVector(0.0, -1.0, 0.0), isect),
              vxFCol(0.0f, 0.0f, 0.0f));
}
} // namespace
