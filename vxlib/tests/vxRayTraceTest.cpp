#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/core/vxTransform.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxSceneCacheAccess.h"
#include "vxlib/render/vxSubdivCache.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxParticleInflator.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include "vxlib/tests/vxAtmosTestShaders.h"
#include "vxlib/tests/vxCornerRecorder.h"
#include "vxlib/tests/vxSceneTestSupport.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
vxFCol const kBlack(0.0f, 0.0f, 0.0f);
vxFCol const kWhite(1.0f, 1.0f, 1.0f);

void ExpectColour(vxFCol const& expected, vxFCol const& actual, char const* what)
{
    EXPECT_FLOAT_EQ(expected.r, actual.r) << what;
    EXPECT_FLOAT_EQ(expected.g, actual.g) << what;
    EXPECT_FLOAT_EQ(expected.b, actual.b) << what;
}

// Every byte of the state's record, padding included.
std::vector<unsigned char> RecordBytes(vxRenderState const& state)
{
    auto const* first =
        reinterpret_cast<unsigned char const*>(static_cast<vxRenderStateRecord const*>(&state));
    return std::vector<unsigned char>(first, first + sizeof(vxRenderStateRecord));
}

// Gives a fixed colour and opacity and notes what it was asked and where.
class vxFlatShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& state) override
    {
        ++calls;
        seenDepth = state.depth;
        seenPosition = state.position;
        seenRayOrigin = state.rayOrigin;
        seenNormal = state.normal;
        seenRequests = {state.doEmission, state.doDiffuseColour, state.doSpecular,
                        state.doLighting, state.doOpacity,       state.doAlpha};
        if (throws)
            throw std::runtime_error("shader failed");
        if (state.doOpacity)
            state.finalOpacity = opacity;
        if (state.doLighting)
            state.finalColour = colour;
        // Whatever a shader leaves behind, the tracer puts the state back.
        if (state.doLighting)
        {
            state.position = vxVector(99.0, 99.0, 99.0);
            state.depth += 40;
        }
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

    vxFCol colour{0.25f, 0.5f, 0.75f};
    vxFCol opacity{1.0f, 1.0f, 1.0f};
    bool throws = false;
    int calls = 0;
    int seenDepth = 0;
    vxVector seenPosition;
    vxVector seenRayOrigin;
    vxVector seenNormal;
    std::vector<int> seenRequests;
};

// Each particle is a ball of radius 0.5 about its position; notes the ray kinds it is asked about.
class vxBallInflator : public vxParticleInflator
{
public:
    vxBoundingBox ParticleBoundingBox(vxParticle& p) override
    {
        vxVector const r(0.5, 0.5, 0.5);
        return vxBoundingBox(vxVector(p.position) - r, vxVector(p.position) + r);
    }
    long InflateMore(vxRenderState&, vxParticle&, long&) override { return 0; }
    bool IntersectRay(int kind, vxRay const& ray, vxRenderState& state, vxParticle& p,
                      vxIntersection& hit) override
    {
        kinds.push_back(kind);
        // As an inflator may, it leaves fields of the state changed; the tracer puts them back.
        state.auxiliaryScale += 1.0;
        state.positionInTexture = vxVector(-3.0, -3.0, -3.0);
        vxVector const o = ray.origin - vxVector(p.position);
        double const a = ray.direction.LengthSq();
        double const b = 2 * o.Dot(ray.direction);
        double const c = o.LengthSq() - 0.25;
        double const disc = b * b - 4 * a * c;
        if (disc < 0)
            return false;
        double const t = (-b - std::sqrt(disc)) / (2 * a);
        if (t <= 1e-12 || t > 1)
            return false;
        hit.t = t;
        hit.point = ray.origin + ray.direction * t;
        return true;
    }

    std::vector<int> kinds;
};

// Collects what reaches the error hook while it lives.
class vxErrorCapture
{
public:
    vxErrorCapture()
    {
        texts().clear();
        vxDoDlgBoxes = 1;
        vxCallBackError = [](char const* text, vxErrorWarningData*) { texts().push_back(text); };
        testing::internal::CaptureStdout();
    }
    ~vxErrorCapture()
    {
        testing::internal::GetCapturedStdout();
        vxCallBackError = nullptr;
    }
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> list;
        return list;
    }
};

struct vxGroupFlags
{
    bool camera = true;
    bool reflections = true;
    bool shadows = true;
};

// Groups of plain (not subdivided) quads traced through a state that has no renderer: such a state
// traces the scene of its subdivision cache. Rays run along +z through quads spanning [0, 1] x [0, 1].
class vxRayTraceTest : public testing::Test
{
protected:
    vxRayTraceTest() : state(nullptr)
    {
        scene.Init();
        state.cameraPosition = vxVector(0.5, 0.5, -10.0);
        state.footprintPerDistance = 0.01;
        state.rasterisedPass = 0;
    }
    ~vxRayTraceTest() override { state.subdivCache = nullptr; }

    // A group holding one quad in its plane z = 0; the shader may be null (a material without one).
    vxScene* AddQuadGroup(vxShader* shader, vxGroupFlags flags = {},
                          vxTransform<double> const& transform = vxTransform<double>())
    {
        int const index = scene.BeginGroup();
        vxScene* group = scene.GetPGroup(index)->Scene();
        group->SetAllowsTriSubdivision(false);
        group->SetIsVisibleToCamera(flags.camera);
        group->SetIsVisibleInReflections(flags.reflections);
        group->SetCastsShadows(flags.shadows);
        group->SetTransform(transform);
        uint32_t const material = scene.AddMaterial(vxMaterial(nullptr, shader, nullptr, 0.0f));
        scene.AddPolyPlane(vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0),
                           material);
        scene.EndGroup();
        return group;
    }

    void Prepare()
    {
        scene.PrepForRender();
        cache = std::make_unique<vxSubdivCache>(&scene, 1, false);
        state.subdivCache = cache.get();
    }

    vxFCol Trace(int kind, vxIntersection& isect, unsigned char doSurfaces = 1, double x = 0.5)
    {
        return state.TraceRay(kind, vxVector(x, 0.5, -1.0), vxVector(x, 0.5, 4.0), 0, doSurfaces, 0, isect,
                              0);
    }

    vxScene scene;
    std::unique_ptr<vxSubdivCache> cache;
    vxRenderState state;
};

TEST_F(vxRayTraceTest, OpacityRaysAreBlockedByOpaqueQuadsAndPassCutOuts)
{
    struct Case
    {
        char const* name;
        bool withShader;
        vxFCol opacity;
        bool blocks;
    };
    Case const cases[] = {
        {"no shader", false, kWhite, true},
        {"opaque shader", true, kWhite, true},
        {"cut-out 0.4", true, vxFCol(0.4f, 0.4f, 0.4f), false},
        {"one channel at 0.5", true, vxFCol(0.1f, 0.5f, 0.2f), true},
        {"not a number", true, vxFCol(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f), false},
    };
    for (Case const& c : cases)
    {
        scene.Cleanup();
        vxFlatShader shader;
        shader.opacity = c.opacity;
        AddQuadGroup(c.withShader ? &shader : nullptr);
        Prepare();

        vxIntersection isect;
        vxFCol const result = Trace(1, isect);
        if (c.blocks)
        {
            ExpectColour(kWhite, result, c.name);
            ExpectColour(kBlack, isect.transmission, c.name);
            EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 0.0), 1e-9) << c.name;
        }
        else
        {
            ExpectColour(kBlack, result, c.name);
            ExpectColour(kWhite, isect.transmission, c.name);
            EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 4.0), 0.0) << c.name;
        }
        // The cut-out is asked for opacity alone.
        if (c.withShader)
        {
            EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 1, 0}), shader.seenRequests) << c.name;
        }
        EXPECT_VEC_NEAR(isect.normal, vxVector(0.0, 0.0, -1.0), 1e-12) << c.name;
    }
}

TEST_F(vxRayTraceTest, AtTheDepthLimitNothingIsTested)
{
    vxFlatShader shader;
    AddQuadGroup(&shader);
    Prepare();
    state.depth = state.maxDepth;
    for (int kind : {0, 1, 2, 3})
    {
        vxIntersection isect;
        vxFCol const result = Trace(kind, isect);
        ExpectColour(kind % 2 ? kWhite : kBlack, result, "result");
        ExpectColour(kBlack, isect.transmission, "transmission");
        EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 4.0), 0.0);
    }
    EXPECT_EQ(0, shader.calls);
    EXPECT_EQ(state.maxDepth, state.depth);
}

TEST_F(vxRayTraceTest, EachKindSeesTheGroupsOfItsFlag)
{
    struct Case
    {
        vxGroupFlags flags;
        int kind;
        bool hit;
    };
    Case const cases[] = {
        // Visible in reflections, not to the camera.
        {{false, true, false}, 0, true},
        {{false, true, false}, 2, false},
        {{false, true, false}, 3, false},
        {{false, true, false}, 1, false},
        // Only casts shadows.
        {{false, false, true}, 1, true},
        {{false, false, true}, 0, false},
        // Only visible to the camera.
        {{true, false, false}, 3, true},
        {{true, false, false}, 2, true},
        {{true, false, false}, 0, false},
        // A negative kind sees nothing.
        {{true, true, true}, -1, false},
    };
    for (Case const& c : cases)
    {
        scene.Cleanup();
        AddQuadGroup(nullptr, c.flags);
        Prepare();
        vxIntersection isect;
        Trace(c.kind, isect);
        bool const blocked = isect.transmission.r == 0.0f;
        EXPECT_EQ(c.hit, blocked) << "kind " << c.kind << " flags " << c.flags.camera << c.flags.reflections
                                  << c.flags.shadows;
    }
}

TEST_F(vxRayTraceTest, TraceColorAndTraceOpacityPickTheCameraKindsAtDepthZero)
{
    AddQuadGroup(nullptr, {true, false, false});
    Prepare();
    vxVector const from(0.5, 0.5, -1.0);
    vxVector const to(0.5, 0.5, 1.0);
    for (int depth : {0, 1})
    {
        state.depth = depth;
        vxIntersection colour;
        state.TraceColor(from, to, 0, 1, 0, colour, 0);
        vxIntersection opacity;
        state.TraceOpacity(from, to, 0, 1, 0, opacity, 0);
        float const expected = depth == 0 ? 0.0f : 1.0f;
        EXPECT_EQ(expected, colour.transmission.r) << depth;
        EXPECT_EQ(expected, opacity.transmission.r) << depth;
    }
}

TEST_F(vxRayTraceTest, TrianglesOfTheTopLevelSceneAreNeverHit)
{
    // Nearer than the group's quad, but held by the scene itself.
    vxAddTestTriangle(scene, vxVector(-5.0, -5.0, -0.5), vxVector(5.0, -5.0, -0.5), vxVector(0.0, 5.0, -0.5));
    AddQuadGroup(nullptr);
    Prepare();
    vxIntersection isect;
    ExpectColour(kWhite, Trace(1, isect), "blocked by the group");
    EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 0.0), 1e-9);
}

TEST_F(vxRayTraceTest, TheNearestHitWinsAcrossTransformedGroups)
{
    vxFlatShader far;
    far.colour = vxFCol(1.0f, 0.0f, 0.0f);
    vxFlatShader near;
    near.colour = vxFCol(0.0f, 1.0f, 0.0f);
    // The farther group comes first, so the nearer one is met with a ray already shortened.
    AddQuadGroup(&far, {}, vxTranslate(vxVector(0.0, 0.0, 2.0)));
    AddQuadGroup(&near, {}, vxTranslate(vxVector(0.0, 0.0, 1.0)));
    Prepare();

    vxIntersection isect;
    vxFCol const colour = Trace(0, isect);
    ExpectColour(near.colour, colour, "colour");
    EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 1.0), 1e-9);
    EXPECT_VEC_NEAR(near.seenPosition, vxVector(0.5, 0.5, 1.0), 1e-9);
    ExpectColour(kBlack, isect.transmission, "transmission");
}

TEST_F(vxRayTraceTest, AShadedHitLeavesTheStateAsItWas)
{
    vxFlatShader shader;
    shader.opacity = vxFCol(0.25f, 0.5f, 1.0f);
    AddQuadGroup(&shader);
    Prepare();
    state.depth = 2;
    state.position = vxVector(7.0, 8.0, 9.0);
    state.doLighting = 0;
    state.pathLength = 0.5;

    vxIntersection isect;
    isect.triIndex = 77;
    vxFCol const colour =
        state.TraceRay(0, vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, 4.0), 0, 1, 0, isect, 1);

    ExpectColour(shader.colour, colour, "colour");
    // A hit blocks the segment whatever the surface's opacity.
    ExpectColour(kBlack, isect.transmission, "transmission");
    EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 0.0), 1e-9);
    EXPECT_EQ(77u, isect.triIndex) << "only point, normal and transmission are written";
    EXPECT_EQ(std::vector<int>({1, 1, 1, 1, 1, 1}), shader.seenRequests);
    EXPECT_EQ(3, shader.seenDepth);
    EXPECT_VEC_NEAR(shader.seenPosition, vxVector(0.5, 0.5, 0.0), 1e-9);
    EXPECT_NEAR(-1.0, shader.seenRayOrigin.z, 0.01);
    EXPECT_NEAR(1.0, std::fabs(shader.seenNormal.z), 1e-12);
    EXPECT_VEC_NEAR(isect.normal, shader.seenNormal, 0.0);

    EXPECT_EQ(2, state.depth);
    EXPECT_VEC_NEAR(state.position, vxVector(7.0, 8.0, 9.0), 0.0);
    EXPECT_EQ(0, state.doLighting);
    EXPECT_EQ(0.5, state.pathLength);
}

TEST_F(vxRayTraceTest, AThrowingShaderLeavesTheStateRestoredAndTheCacheFree)
{
    vxFlatShader shader;
    AddQuadGroup(&shader);
    Prepare();
    shader.throws = true;
    state.depth = 2;
    state.position = vxVector(7.0, 8.0, 9.0);

    vxErrorCapture errors;
    vxIntersection isect;
    EXPECT_THROW(Trace(0, isect), std::runtime_error);
    EXPECT_EQ(2, state.depth);
    EXPECT_VEC_NEAR(state.position, vxVector(7.0, 8.0, 9.0), 0.0);
    EXPECT_EQ(0, cache->Users());
    EXPECT_EQ(std::vector<std::string>{"An unknown error occurred in TraceRay"}, vxErrorCapture::texts());

    // The state is fit for the next ray.
    shader.throws = false;
    vxIntersection next;
    ExpectColour(shader.colour, Trace(0, next), "next ray");
}

TEST_F(vxRayTraceTest, WithoutSurfacesOrAHitNothingIsSeen)
{
    AddQuadGroup(nullptr);
    Prepare();
    struct Case
    {
        int kind;
        unsigned char doSurfaces;
        double x;
    };
    // Through the quad without surfaces, and beside it with them.
    Case const cases[] = {{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 3.0}, {3, 1, 3.0}};
    for (Case const& c : cases)
    {
        vxIntersection isect;
        ExpectColour(kBlack, Trace(c.kind, isect, c.doSurfaces, c.x), "result");
        ExpectColour(kWhite, isect.transmission, "transmission");
        EXPECT_VEC_NEAR(isect.point, vxVector(c.x, 0.5, 4.0), 0.0);
    }
}

TEST_F(vxRayTraceTest, TheAtmosphereActsAlongWhatIsLeftOfTheSegment)
{
    vxScriptedAtmosphere haze("haze", 1);
    vxFCol const glow(0.2f, 0.1f, 0.05f);
    haze.samples = {{0.5, glow, kWhite}};
    scene.AddAtmosphere(&haze);
    AddQuadGroup(nullptr);
    Prepare();

    // Without surfaces the quad is not met: only the atmosphere is seen.
    vxIntersection colour;
    ExpectColour(glow,
                 state.TraceRay(0, vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, 4.0), 0, 0, 1, colour, 0),
                 "colour");
    ExpectColour(kBlack, colour.transmission, "colour transmission");

    haze.samples = {{0.5, glow, vxFCol(0.5f, 0.25f, 0.0f)}};
    vxIntersection beside;
    ExpectColour(vxFCol(0.5f, 0.25f, 0.0f),
                 state.TraceRay(1, vxVector(3.0, 0.5, -1.0), vxVector(3.0, 0.5, 4.0), 0, 1, 1, beside, 0),
                 "opacity beside the quad");
    ExpectColour(vxFCol(0.5f, 0.75f, 1.0f), beside.transmission, "opacity transmission");

    // A blocked shadow ray asks the atmosphere nothing.
    int const before = haze.accepted;
    vxIntersection blocked;
    ExpectColour(kWhite,
                 state.TraceRay(1, vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, 4.0), 0, 1, 1, blocked, 0),
                 "blocked");
    EXPECT_EQ(before, haze.accepted);
    EXPECT_EQ(1, state.depth);
    // As the registry destroys a node, so that the scene's list lets go of it.
    haze.RunPreDestroy();
}

TEST_F(vxRayTraceTest, ParticlesAreMetThroughTheirInflators)
{
    // Alone, or after a group of plain triangles the ray misses; in a group that subdivides (whose
    // triangles the plain pass passes over) or not.
    struct Case
    {
        bool planeBefore;
        bool subdivides;
    };
    for (Case const c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}})
    {
        SCOPED_TRACE(std::string(c.planeBefore ? "after a plain group, " : "") +
                     (c.subdivides ? "subdividing group" : "plain group"));
        scene.Init();
        if (c.planeBefore)
            AddQuadGroup(nullptr, {}, vxTranslate(vxVector(5.0, 0.0, 0.0)));
        vxBallInflator inflator;
        int const index = scene.BeginGroup();
        scene.GetPGroup(index)->Scene()->SetAllowsTriSubdivision(c.subdivides);
        scene.AddParticle(vxParticle(vxVector(0.5, 0.5, 1.0), &inflator, 0));
        scene.EndGroup();
        Prepare();

        vxIntersection isect;
        std::vector<unsigned char> const before = RecordBytes(state);
        ExpectColour(kWhite, Trace(1, isect), "blocked");
        EXPECT_TRUE(RecordBytes(state) == before) << "the state is as it was";
        EXPECT_VEC_NEAR(isect.point, vxVector(0.5, 0.5, 0.5), 1e-9);
        ASSERT_FALSE(inflator.kinds.empty());
        EXPECT_EQ(1, inflator.kinds.back());
        state.subdivCache = nullptr;
        cache.reset();
    }
}

// Any-hit opacity rays may stop at the first hit, so the triangle test leaves them as they are.
TEST_F(vxRayTraceTest, TheTriangleTestShortensAllButAnyHitOpacityRays)
{
    vxScene* group = AddQuadGroup(nullptr);
    Prepare();
    struct Case
    {
        int kind;
        uint8_t anyHit;
        bool shortened;
    };
    Case const cases[] = {{1, 1, false}, {3, 1, false}, {1, 0, true}, {0, 1, true}, {2, 1, true}};
    for (Case const& c : cases)
    {
        vxRay ray(vxVector(0.25, 0.25, -1.0), vxVector(0.25, 0.25, 1.0), 5);
        vxIntersection isect;
        isect.anyHit = c.anyHit;
        ASSERT_TRUE(state.IntersectRayTri(1, c.kind, ray, group, isect, false)) << c.kind;
        EXPECT_EQ(1u, isect.triIndex);
        EXPECT_EQ(group, isect.scene);
        EXPECT_EQ(nullptr, isect.renderTri);
        EXPECT_VEC_NEAR(isect.point, vxVector(0.25, 0.25, 0.0), 1e-12);
        EXPECT_VEC_NEAR(ray.End(), c.shortened ? isect.point : vxVector(0.25, 0.25, 1.0), 1e-12) << c.kind;
        EXPECT_EQ(5u, ray.id);
    }
}

TEST_F(vxRayTraceTest, TheTriangleTestRefusesHitsThatAreNotNumbers)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    int const index = scene.BeginGroup();
    vxScene* group = scene.GetPGroup(index)->Scene();
    group->SetAllowsTriSubdivision(false);
    vxAddTestTriangle(scene, vxVector(0.0, 0.0, 0.0), vxVector(1.0, 0.0, nan), vxVector(0.0, 1.0, 0.0));
    scene.EndGroup();
    Prepare();

    for (vxRay ray : {vxRay(vxVector(0.25, 0.25, -1.0), vxVector(0.25, 0.25, 1.0), 5),
                      vxRay(vxVector(nan, 0.25, -1.0), vxVector(0.25, 0.25, 1.0), 5)})
    {
        vxVector const end = ray.End();
        vxIntersection isect;
        isect.point = vxVector(3.0, 3.0, 3.0);
        EXPECT_FALSE(state.IntersectRayTri(1, 0, ray, group, isect, false));
        EXPECT_VEC_NEAR(isect.point, vxVector(3.0, 3.0, 3.0), 0.0);
        EXPECT_EQ(end.z, ray.End().z);
    }
    vxIntersection traced;
    Trace(1, traced, 1, 0.25);
    ExpectColour(kWhite, traced.transmission, "a broken triangle blocks nothing");
}

TEST_F(vxRayTraceTest, TheAcceleratorQueriesCarryTheKindAndGIFlag)
{
    vxScene* group = AddQuadGroup(nullptr);
    Prepare();
    vxRay ray(vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, 1.0), 1);
    vxIntersection isect;
    ASSERT_TRUE(state.IntersectRayTriAccelerator(2, ray, group, isect, true));
    EXPECT_EQ(2, isect.kind);
    EXPECT_EQ(1, isect.giRay);
    EXPECT_VEC_NEAR(ray.End(), vxVector(0.5, 0.5, 0.0), 1e-9);

    vxScene unprepared;
    vxIntersection none;
    EXPECT_FALSE(state.IntersectRayTriAccelerator(2, ray, &unprepared, none, false));
    EXPECT_FALSE(state.IntersectRayParticleAccelerator(2, ray, nullptr, none));
    EXPECT_EQ(0, none.kind);
}

// Begins a group of the scene whose triangles are met as they are, carried into the world by toWorld;
// gives the group, and in material a surface without shaders for its triangles.
vxScene* BeginPlainGroup(vxScene& scene, vxTransform<double> const& toWorld, uint32_t& material)
{
    int const index = scene.BeginGroup();
    vxScene* group = scene.GetPGroup(index)->Scene();
    group->SetAllowsTriSubdivision(false);
    group->SetTransform(toWorld);
    material = scene.AddMaterial(vxMaterial(nullptr, nullptr, nullptr, 0.0f));
    return group;
}

TEST_F(vxRayTraceTest, SegmentsClearOfAGroupsBoundsMeetNothingInIt)
{
    // A cube whose faces are the hierarchy's bounds, under transforms that carry rays into its space
    // with rounding; rays graze its faces, edges and corners from every side.
    vxTransform<double> const transforms[] = {
        vxTransform<double>(),
        vxTranslate(vxVector(1e3, -2.5, 7.25)),
        vxTranslate(vxVector(-3.0, 1.0, 2.0)) * vxRotate(0.7, vxVector(1.0, 2.0, 3.0)) *
            vxScale(2.0, 0.5, 3.0),
    };
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    int turnedAway = 0;
    int hits = 0;
    for (vxTransform<double> const& toWorld : transforms)
    {
        scene.Init();
        uint32_t m = 0;
        vxScene* group = BeginPlainGroup(scene, toWorld, m);
        vxVector const o(0.0, 0.0, 0.0);
        vxVector const x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0), z(0.0, 0.0, 1.0);
        for (int a = 0; a < 3; ++a)
        {
            vxVector const u = a == 0 ? y : a == 1 ? z : x;
            vxVector const v = a == 0 ? z : a == 1 ? x : y;
            vxVector const n = u.Cross(v);
            scene.AddPolyPlane(o, u, v, m);
            scene.AddPolyPlane(o + n, u, v, m);
        }
        scene.EndGroup();
        Prepare();
        vxBIH const* bih = group->GetPTriAccelerator();
        ASSERT_NE(bih, nullptr);
        vxBoundingBox const bounds = bih->Bounds();
        vxTransform<double> const toLocal = toWorld.Inverse();
        for (int i = 0; i < 4000; ++i)
        {
            // A point on the cube's surface, or on an edge or corner, pushed out by a little or a lot.
            vxVector p(0.5 + 0.5 * unit(rng), 0.5 + 0.5 * unit(rng), 0.5 + 0.5 * unit(rng));
            for (int a = 0; a <= i % 3; ++a)
                p((i + a) % 3) = unit(rng) < 0.0 ? 0.0 : 1.0;
            double const push[] = {0.0, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 0.3};
            vxVector const out = (p - vxVector(0.5, 0.5, 0.5)) * (2.0 * push[i % 7]);
            vxVector const d = vxVector(unit(rng), unit(rng), unit(rng)).Normalized();
            double const reach = i % 4 == 0 ? 1e8 : 3.0;
            vxVector const worldFrom = toWorld.Point(p + out - d * (0.5 * reach * (1.0 + unit(rng))));
            vxVector const worldTo = toWorld.Point(p + out + d * (reach * 0.5 * (1.0 + unit(rng))));
            // Carried as the tracer carries a ray into the group.
            vxVector const from = toLocal.Point(worldFrom);
            vxVector const to = toLocal.Point(worldTo);
            vxRay local(from, to, uint32_t(i + 1));
            vxIntersection hit;
            bool const met = state.IntersectRayTriAccelerator(1, local, group, hit, false);
            hits += met;
            bool const clear = vxSegmentClearOfGroupBox(toWorld, bounds, worldFrom, worldTo);
            // A moved group takes its short way; the answer is that of the ends carried.
            EXPECT_EQ(clear, vxSegmentClearOfBox(from, to, bounds.min, bounds.max)) << "ray " << i;
            if (!clear)
                continue;
            ++turnedAway;
            EXPECT_FALSE(met) << "ray " << i << " from " << from.ToString() << " to " << to.ToString();
        }
    }
    EXPECT_GT(turnedAway, 3000);
    EXPECT_GT(hits, 3000);
}

// A scene of one group that subdivides, holding the plane from corner along edgeU and edgeV; without
// prepare, groups may still be added before the scene is prepared.
void AddSubdividingPlane(vxScene& scene, vxVector const& corner, vxVector const& edgeU, vxVector const& edgeV,
                         vxMaterial const& material, bool prepare = true)
{
    scene.Init();
    int const index = scene.BeginGroup();
    scene.GetPGroup(index)->Scene()->SetAllowsTriSubdivision(true);
    scene.AddPolyPlane(corner, edgeU, edgeV, scene.AddMaterial(material));
    scene.EndGroup();
    if (prepare)
        scene.PrepForRender();
}

// A final render of the scene through the view, set up without its report, that gives the states it
// makes their caches; 1 on success.
int InitFinalRender(vxRender& render, vxScene& scene, vxView& view)
{
    vxDoDlgBoxes = 0;
    testing::internal::CaptureStdout();
    int const ok =
        render.Init(vxRenderContext::FinalRender, nullptr, &scene, &view, nullptr, nullptr, nullptr, nullptr,
                    nullptr, true, 1, false, false, false, 2, 0.0f, 0, false, 0, 1, 0, 1.0, 1, 1, 64, false);
    testing::internal::GetCapturedStdout();
    vxDoDlgBoxes = 1;
    return ok;
}

// A subdividing quad traced through a state that a renderer gave its caches, so that rays go through
// the ray cache. The camera looks along +z at the quad spanning [-1, 1] x [-1, 1] in z = 0; the traced
// region is the whole image, so that the quad is split finely enough to fill a row with pieces.
class vxRayCacheTest : public testing::Test
{
protected:
    // Where the tracer counts the root triangles it tests.
    static constexpr int kRootTests = 1;

    // With a blocker, a plain quad hangs over [0, 1] x [0, 1] in z = -0.5, in a group of its own.
    explicit vxRayCacheTest(bool withBlocker = false)
    {
        vxMaterial const material(nullptr, nullptr, nullptr, 0.0f);
        AddSubdividingPlane(scene, vxVector(-1.0, -1.0, 0.0), vxVector(2.0, 0.0, 0.0),
                            vxVector(0.0, 2.0, 0.0), material, false);
        if (withBlocker)
        {
            int const blocker = scene.BeginGroup();
            scene.GetPGroup(blocker)->Scene()->SetAllowsTriSubdivision(false);
            scene.AddPolyPlane(vxVector(0.0, 0.0, -0.5), vxVector(1.0, 0.0, 0.0), vxVector(0.0, 1.0, 0.0),
                               scene.AddMaterial(material));
            scene.EndGroup();
        }
        scene.PrepForRender();
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 640, 480, 0.5, 0.5, vxProjectionPerspective);
        initialised = InitFinalRender(render, scene, view);

        state = std::make_unique<vxRenderState>(&render);
        state->Init(true);
        state->footprintPerDistance = 0.01;
        state->rasterisedPass = 0;
    }

    // A colour ray along +z through (x, y).
    void Trace(double x, double y)
    {
        vxIntersection isect;
        state->TraceRay(0, vxVector(x, y, -1.0), vxVector(x, y, 4.0), 0, 1, 0, isect, 0);
    }

    vxScene scene;
    vxView view;
    vxRender render;
    int initialised = 0;
    std::unique_ptr<vxRenderState> state;
};

TEST_F(vxRayCacheTest, ANearbyRayReusesTheRowAndAFarOneGathersANewRow)
{
    ASSERT_EQ(1, initialised);
    vxSceneCacheAccess* rays = state->sceneCacheAccess;
    ASSERT_NE(nullptr, rays);
    ASSERT_NE(nullptr, state->subdivCache);

    Trace(0.1, 0.2);
    int const row = rays->nextRow - 1;
    ASSERT_EQ(0, row) << "the first ray gathers into the first row";
    int const gathered = rays->rowCount[row];
    EXPECT_GT(gathered, 2) << "the row lists pieces split from the quad's two triangles";
    int const rootTests = rays->statistics[kRootTests];
    EXPECT_EQ(2, rootTests);

    Trace(0.1 + 1e-4, 0.2);
    EXPECT_EQ(row + 1, rays->nextRow) << "no new row";
    EXPECT_EQ(rootTests, rays->statistics[kRootTests]) << "no root triangle tested again";
    EXPECT_EQ(gathered, rays->rowCount[row]);

    Trace(0.6, -0.5);
    EXPECT_EQ(row + 2, rays->nextRow);
    EXPECT_GT(rays->rowCount[row + 1], 0);
    EXPECT_GT(rays->statistics[kRootTests], rootTests);
}

// Rays of one kind from one start, as camera rays all start at the camera: a ray whose end lies near an
// earlier one's reuses its row, one whose end lies elsewhere gathers a row of its own.
TEST_F(vxRayCacheTest, RaysFromOneStartAreToldApartByTheirEnds)
{
    ASSERT_EQ(1, initialised);
    vxSceneCacheAccess* rays = state->sceneCacheAccess;
    ASSERT_NE(nullptr, rays);
    // At the camera, so that the rows' start radii are far smaller than their end radii.
    vxVector const start(0.0, 0.0, -10.0);
    for (int kind : {2, 0, 3, 1})
    {
        SCOPED_TRACE("kind " + std::to_string(kind));
        auto trace = [&](double x, double y)
        {
            vxIntersection isect;
            state->TraceRay(kind, start, vxVector(x, y, 4.0), 0, 1, 0, isect, 0);
            return rays->nextRow;
        };
        int const first = trace(0.3, 0.2);
        EXPECT_EQ(first, trace(0.3 + 1e-3, 0.2)) << "a near end reuses the row";
        int const other = trace(-0.6, 0.5);
        EXPECT_EQ(first + 1, other) << "a far end gathers";
        EXPECT_EQ(other, trace(0.3 - 1e-3, 0.2)) << "the first row is still found behind the newer one";
        EXPECT_EQ(other, trace(-0.6 - 1e-3, 0.5));
    }
}

// A row serves every ray that passes within its reach of the ray it was gathered for, so it lists what
// lies that near even in a group whose box that ray misses: a shadow test that leaves the flat ground's
// face at a slant (from z = -0.05, up and along +x towards a light at infinity) misses the ground's
// box, and a parallel test from just behind the ground, which reuses its row, is blocked where it comes
// through, as an opacity ray with a fresh record is.
TEST_F(vxRayCacheTest, ARowListsWhatItsReachCoversInAGroupItsRayMisses)
{
    ASSERT_EQ(1, initialised);
    vxSceneCacheAccess* rays = state->sceneCacheAccess;
    ASSERT_NE(nullptr, rays);
    state->depth = 1;
    vxVector const away = vxVector(1.0, 0.0, -1.0).Normalized() * 1e8;
    vxVector const start(-0.5, 0.0, -0.05);
    vxVector const behind(-0.5, 0.0, 0.05);
    ExpectColour(kBlack, state->TraceShadow(start, start + away, 1, 0), "leaving the face");
    ASSERT_EQ(1, rays->nextRow);
    EXPECT_GT(rays->rowCount[0], 0) << "the row lists the ground near the start";
    vxFCol const answer = state->TraceShadow(behind, behind + away, 1, 0);
    EXPECT_EQ(1, rays->nextRow) << "the row is reused";
    vxIntersection fresh;
    fresh.pointUnread = 1;
    ExpectColour(kWhite, state->TraceOpacity(behind, behind + away, 0, 1, 0, fresh, 0), "a fresh record");
    ExpectColour(kWhite, answer, "from behind the ground");
}

// Shadow tests towards a light at infinity, each made after a first test that leaves the ground's face
// at a slant (from z = -0.05, up and along +x) and answered as an opacity ray with a fresh record answers
// it. A hard shadow test's row reaches at its far end only about as far as at its start: a parallel test
// from nearby reuses it, one whose end lies a thousand units aside gathers a row of its own. A shadow
// test's row keeps the camera's footprint at its end, as wide as the light is far, so that the rays to
// the points of an area light share it.
TEST_F(vxRayCacheTest, AHardShadowRowReachesAtItsEndAboutAsFarAsAtItsStart)
{
    ASSERT_EQ(1, initialised);
    vxSceneCacheAccess* rays = state->sceneCacheAccess;
    ASSERT_NE(nullptr, rays);
    state->depth = 1;
    vxVector const start(-0.5, 0.0, -0.05);
    vxVector const away = vxVector(1.0, 0.0, -1.0).Normalized() * 1e8;
    vxVector const aside(0.0, 1000.0, 0.0);
    struct Case
    {
        char const* name;
        bool hard;
        vxVector from;
        vxVector to;
        bool gathers;
        bool blocked;
    };
    Case const cases[] = {
        {"parallel, from behind the ground", true, vxVector(-0.5, 0.0, 0.05),
         vxVector(-0.5, 0.0, 0.05) + away, false, true},
        {"parallel, beside", true, vxVector(-0.45, 0.05, -0.06), vxVector(-0.45, 0.05, -0.06) + away, false,
         false},
        {"from behind the ground, its end aside", true, vxVector(-0.5, 0.0, 0.05),
         vxVector(-0.5, 0.0, 0.05) + away + aside, true, true},
        {"an area light's point aside", false, start + vxVector(0.01, 0.0, 0.0), start + away + aside, false,
         false},
    };
    for (Case const& c : cases)
    {
        // A fresh ray cache, whose first row is the first test's.
        rays->Unregister();
        rays->Register();
        vxFCol const first = c.hard ? state->TraceHardShadow(start, start + away, 1, 0)
                                    : state->TraceShadow(start, start + away, 1, 0);
        ExpectColour(kBlack, first, c.name);
        ASSERT_EQ(1, rays->nextRow) << c.name;
        EXPECT_GT(rays->rowCount[0], 0) << c.name << ": the row lists the ground near the start";
        if (c.hard)
            EXPECT_LT(rays->radius[1][0], 3.0 * rays->radius[0][0]) << c.name;
        vxFCol const answer =
            c.hard ? state->TraceHardShadow(c.from, c.to, 1, 0) : state->TraceShadow(c.from, c.to, 1, 0);
        EXPECT_EQ(c.gathers ? 2 : 1, rays->nextRow) << c.name;
        EXPECT_EQ(1, state->depth) << c.name;
        // Afterwards, since it may gather or reuse a row too.
        vxIntersection fresh;
        fresh.pointUnread = 1;
        vxFCol const expected = state->TraceOpacity(c.from, c.to, 0, 1, 0, fresh, 0);
        ExpectColour(c.blocked ? kWhite : kBlack, expected, c.name);
        ExpectColour(expected, answer, c.name);
    }
}

// The example terrain's pattern: a displaced ground (the ray-cache test's quad) under a plain object.
class vxBlockerOrderTest : public vxRayCacheTest
{
protected:
    vxBlockerOrderTest() : vxRayCacheTest(true) {}
};

// A caller that reads the hit point gets the micro-triangle's, as it always has; a shadow test (which
// reads nothing but the light let through) is answered by the plain blocker alone, without a row of the
// ray cache. Either way the ray is blocked, and a ray that only the ground blocks is blocked too. Opacity
// rays run along +z from z = -1 to z = 4.
TEST_F(vxBlockerOrderTest, AShadowTestTakesAPlainBlockerWithoutSearchingTheMicroTriangles)
{
    ASSERT_EQ(1, initialised);
    vxSceneCacheAccess* rays = state->sceneCacheAccess;
    ASSERT_NE(nullptr, rays);
    struct Case
    {
        char const* name;
        double x;
        bool pointUnread;
        bool gathers;
        double hitZ;
    };
    Case const cases[] = {
        {"both, point read", 0.5, false, true, 0.0},
        {"both, point unread", 0.25, true, false, -0.5},
        {"ground only, point read", -0.6, false, true, 0.0},
        {"ground only, point unread", -0.2, true, true, 0.0},
    };
    for (Case const& c : cases)
    {
        vxIntersection isect;
        isect.pointUnread = c.pointUnread ? 1 : 0;
        int const rows = rays->nextRow;
        vxFCol const opacity =
            state->TraceRay(1, vxVector(c.x, 0.5, -1.0), vxVector(c.x, 0.5, 4.0), 0, 1, 0, isect, 0);
        ExpectColour(kWhite, opacity, c.name);
        ExpectColour(kBlack, isect.transmission, c.name);
        EXPECT_EQ(c.gathers ? rows + 1 : rows, rays->nextRow) << c.name;
        EXPECT_NEAR(c.hitZ, isect.point.z, 1e-6) << c.name;
    }
}

// A shadow test made without a record of the caller's answers as an opacity ray with a fresh record that
// reads nothing but the light let through, whatever tests ran before it on the thread: tests that are
// blocked (by the plain quad, the ground or both) and tests that are not follow one another in both
// orders, at a camera ray's depth and below it.
TEST_F(vxBlockerOrderTest, AShadowTestAnswersAsAnOpacityRayWithAFreshRecord)
{
    ASSERT_EQ(1, initialised);
    struct Case
    {
        char const* name;
        vxVector from;
        vxVector to;
        bool blocked;
    };
    Case const cases[] = {
        {"both", vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, 4.0), true},
        {"beside both", vxVector(1.5, 0.5, -1.0), vxVector(1.5, 0.5, 4.0), false},
        {"ground only", vxVector(-0.6, 0.5, -1.0), vxVector(-0.6, 0.5, 4.0), true},
        {"short of both", vxVector(0.5, 0.5, -1.0), vxVector(0.5, 0.5, -0.75), false},
        {"blocker only", vxVector(0.25, 0.5, -1.0), vxVector(0.25, 0.5, -0.25), true},
        {"above the ground", vxVector(-0.5, -0.5, 4.0), vxVector(-0.5, -0.5, 0.5), false},
    };
    std::vector<Case> order(std::begin(cases), std::end(cases));
    order.insert(order.end(), std::rbegin(cases), std::rend(cases));
    for (int depth : {1, 0})
    {
        state->depth = depth;
        for (Case const& c : order)
        {
            std::string const what = std::string(c.name) + ", depth " + std::to_string(depth);
            vxIntersection fresh;
            fresh.pointUnread = 1;
            vxFCol const expected = state->TraceOpacity(c.from, c.to, 0, 1, 0, fresh, 0);
            ExpectColour(c.blocked ? kWhite : kBlack, expected, what.c_str());
            ExpectColour(expected, state->TraceShadow(c.from, c.to, 1, 0), what.c_str());
            EXPECT_EQ(depth, state->depth) << what;
        }
    }
}

// Shadow tests of a rasterised pass against a closed ball in a group of its own, as the example
// terrain's ball is, in place, moved there or turned and moved: a test that leaves the ball's surface
// outwards, passes beside it or ends short of it is let through, one that crosses the surface is
// blocked, whichever of the group's bounds, the ball's hull planes and its hierarchy settles it.
TEST(vxBallShadowTest, ShadowTestsAreSettledAsTheBallLies)
{
    vxTransform<double> const transforms[] = {
        vxTransform<double>(),
        vxTranslate(vxVector(2.5, -1.0, 4.0)),
        vxTranslate(vxVector(2.5, -1.0, 4.0)) * vxRotate(0.7, vxVector(1.0, 2.0, 3.0)),
    };
    struct Case
    {
        char const* name;
        // In the ball's own space, about its centre at the origin; its radius is 1.
        vxVector from;
        vxVector along;
        double length;
        bool blocked;
    };
    vxVector const out = vxVector(0.3, 0.8, -0.5).Normalized();
    Case const cases[] = {
        {"leaves outwards towards a far light", out * 1.0001, out, 1e8, false},
        {"leaves outwards", out * 1.0001, out, 3.0, false},
        {"leaves its face sideways", vxVector(0.0, 0.0, -1.0001), vxVector(1.0, 0.2, -0.3), 3.0, false},
        {"enters from its surface", vxVector(0.0, 0.0, -1.0001), vxVector(0.1, 0.0, 1.0), 3.0, true},
        {"crosses it", vxVector(-3.0, 0.1, 0.2), vxVector(1.0, 0.0, 0.0), 6.0, true},
        {"crosses it towards a far light", vxVector(-3.0, 0.1, 0.2), vxVector(1.0, 0.05, 0.0), 1e8, true},
        {"passes beside", vxVector(-3.0, 1.2, 0.3), vxVector(1.0, 0.0, 0.0), 6.0, false},
        {"passes a corner of its box", vxVector(-3.0, 0.8, 0.8), vxVector(1.0, 0.0, 0.0), 6.0, false},
        {"ends short of it", vxVector(-3.0, 0.0, 0.0), vxVector(1.0, 0.0, 0.0), 1.5, false},
    };
    for (vxTransform<double> const& toWorld : transforms)
    {
        vxScene scene;
        scene.Init();
        uint32_t m = 0;
        BeginPlainGroup(scene, toWorld, m);
        ASSERT_EQ(1, scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.0, 32, 16, m));
        scene.EndGroup();
        scene.PrepForRender();
        vxView view;
        view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, 64, 48, 0.5, 0.5, vxProjectionPerspective);
        vxRender render;
        ASSERT_EQ(1, InitFinalRender(render, scene, view));
        // As a pass sets it up, so that rays ask the groups read once and the hull planes.
        render.shared->tracedGroups.Reset(&scene);
        vxRenderState state(&render);
        state.Init(true);
        state.footprintPerDistance = 0.01;
        state.rasterisedPass = 1;
        for (Case const& c : cases)
        {
            vxIntersection isect;
            isect.pointUnread = 1;
            vxVector const from = toWorld.Point(c.from);
            vxVector const to = toWorld.Point(c.from + c.along.Normalized() * c.length);
            vxFCol const opacity = state.TraceRay(1, from, to, 0, 1, 0, isect, 0);
            ExpectColour(c.blocked ? kWhite : kBlack, opacity, c.name);
        }
    }
}

// Raises a ridge along z, two high over x = -4 and sloping down to the ground at x = -6 and x = -2.
class vxRidgeShader : public vxGeometryShader
{
public:
    long Displace(vxRenderState& state) override
    {
        state.position.y += std::max(0.0, 2.0 - std::fabs(state.positionInGeometry.x + 4.0));
        return 1;
    }
    bool HasDisplacement() override { return true; }
};

// A ground plane of side 20 about the origin, displaced into the ridge by a group that subdivides, under
// a camera high above it that splits it into a regular lattice of micro-triangles.
class vxDisplacedShadowRayTest : public testing::Test
{
protected:
    vxDisplacedShadowRayTest()
    {
        AddSubdividingPlane(scene, vxVector(-10.0, 0.0, -10.0), vxVector(20.0, 0.0, 0.0),
                            vxVector(0.0, 0.0, 20.0), vxMaterial(&ridge, nullptr, nullptr, 1.0f));
        view.Init(vxVector(0.0, 30.0, 0.0), 0.0, -M_PI / 2.0, 0.0, 160, 160, 0.5, 0.5,
                  vxProjectionPerspective);
        initialised = InitFinalRender(render, scene, view);
    }

    vxRidgeShader ridge;
    vxScene scene;
    vxView view;
    vxRender render;
    int initialised = 0;
};

// Shadow rays from a point light above the plane, aimed through a lattice whose lines are edges of the
// micro-triangles where the ground is flat: over the flat ground each ray passes exactly through an edge
// or a corner shared by several pieces, and over the ridge near to them. Every ray must be blocked, in
// either kind of pass, whichever pieces its row of the ray cache lists.
TEST_F(vxDisplacedShadowRayTest, EveryShadowRayFromAboveIsBlocked)
{
    ASSERT_EQ(1, initialised);
    vxVector const light(0.0, 9.0, 0.0);
    for (unsigned char rasterised : {1, 0})
    {
        vxRenderState state(&render);
        state.Init(true);
        state.footprintPerDistance = 0.01;
        state.rasterisedPass = rasterised;
        int rays = 0;
        int missed = 0;
        for (int i = 1; i < 64; ++i)
            for (int j = 1; j < 64; ++j)
            {
                vxVector const target(-10.0 + 0.3125 * i, 0.0, -10.0 + 0.3125 * j);
                vxIntersection isect;
                vxFCol const opacity =
                    state.TraceRay(1, light, light + (target - light) * 1.5, 0, 1, 0, isect, 0);
                ++rays;
                if (!(opacity.r == 1.0f && isect.transmission.r == 0.0f))
                    ++missed;
            }
        EXPECT_EQ(0, missed) << "of " << rays << " rays, rasterised pass " << int(rasterised);
    }
}
// The ground plane of the shadow-ray test, with the shader for displacement and surface, under its
// camera, in a final render; 1 on success.
int InitGroundUnderHighCamera(vxRender& render, vxScene& scene, vxView& view, vxShader* shader)
{
    AddSubdividingPlane(scene, vxVector(-10.0, 0.0, -10.0), vxVector(20.0, 0.0, 0.0),
                        vxVector(0.0, 0.0, 20.0), vxMaterial(shader, shader, nullptr, 1.0f));
    view.Init(vxVector(0.0, 30.0, 0.0), 0.0, -M_PI / 2.0, 0.0, 160, 160, 0.5, 0.5, vxProjectionPerspective);
    return InitFinalRender(render, scene, view);
}

// The ridge of vxRidgeShader, from a shader that, as any shader may, leaves fields of the state changed
// behind it, and notes how often it ran.
class vxScribblingRidge : public vxShader
{
public:
    long Displace(vxRenderState& state) override
    {
        ++displacements;
        state.position.y += std::max(0.0, 2.0 - std::fabs(state.positionInGeometry.x + 4.0));
        Scribble(state);
        return 1;
    }
    long Shade(vxRenderState& state) override
    {
        state.finalColour = vxFCol(0.5f, 0.5f, 0.5f);
        state.finalOpacity = kWhite;
        Scribble(state);
        return 1;
    }
    bool HasDisplacement() override { return true; }
    bool HasShade() override { return true; }

    int displacements = 0;

private:
    static void Scribble(vxRenderState& state)
    {
        state.rayOrigin = vxVector(-5.0, -5.0, -5.0);
        state.footprintRadius = 9.0f;
        state.sampleQuality = 0.125f;
        state.auxiliaryScale = 3.0;
        state.emittedColour = vxFCol(2.0f, 3.0f, 4.0f);
        state.surfaceAlpha = vxFCol(0.0f, 1.0f, 0.0f);
        state.doAlpha = 7;
        state.detailFactor = 0.5;
        state.cornerViewPosition[1] = vxVector(1.0, 2.0, 3.0);
        state.triCorners[2] = vxVector(4.0, 5.0, 6.0);
        state.edge01 = vxVector(0.0, 0.0, 1.0);
    }
};

// Rays over the displaced ridge split pieces, displace them and (colour rays) shade what they hit, in
// rows they gather and in rows they find; whatever runs, each ray leaves every byte of the state as it
// found it.
TEST(vxRayRestoreTest, EveryRayLeavesTheWholeStateAsItFoundIt)
{
    vxScribblingRidge ridge;
    vxScene scene;
    vxView view;
    vxRender render;
    ASSERT_EQ(1, InitGroundUnderHighCamera(render, scene, view, &ridge));
    vxVector const light(0.0, 9.0, 0.0);
    for (int kind : {1, 0})
        for (unsigned char rasterised : {1, 0})
        {
            int changed = 0;
            int splitInFoundRows = 0;
            // The wider footprint's rows list pieces coarse enough for the rays that find them to split.
            for (double footprint : {0.01, 0.05})
            {
                vxRenderState state(&render);
                state.Init(true);
                state.footprintPerDistance = footprint;
                state.rasterisedPass = rasterised;
                state.depth = 2;
                state.position = vxVector(7.0, 8.0, 9.0);
                state.rayOrigin = vxVector(1.0, 1.0, 1.0);
                state.finalColour = vxFCol(0.25f, 0.5f, 0.75f);
                state.doAlpha = 1;
                vxSceneCacheAccess const& rays = *state.sceneCacheAccess;
                for (int i = 1; i < 32; ++i)
                    for (int j = 1; j < 32; ++j)
                    {
                        vxVector const target(-10.0 + 0.625 * i, 0.0, -10.0 + 0.625 * j);
                        std::vector<unsigned char> const before = RecordBytes(state);
                        int const rows = rays.nextRow;
                        int const displacements = ridge.displacements;
                        vxIntersection isect;
                        state.TraceRay(kind, light, light + (target - light) * 1.5, 0, 1, 0, isect, 0);
                        if (RecordBytes(state) != before)
                            ++changed;
                        if (rays.nextRow == rows && ridge.displacements > displacements)
                            ++splitInFoundRows;
                    }
            }
            std::string const what =
                "kind " + std::to_string(kind) + ", rasterised pass " + std::to_string(int(rasterised));
            EXPECT_EQ(0, changed) << what;
            EXPECT_GT(splitInFoundRows, 0) << what;
        }
}

// In the traced pass, the pieces split for a ray are displaced, and the hit shaded, with the corners of
// their micro-triangle in the state.
TEST(vxTracedCornersTest, DisplacementAndShadingSeeTheirMicroTrianglesCorners)
{
    vxCornerRecorder recorder;
    vxScene scene;
    vxView view;
    vxRender render;
    ASSERT_EQ(1, InitGroundUnderHighCamera(render, scene, view, &recorder));
    vxRenderState state(&render);
    state.Init(true);
    state.footprintPerDistance = 0.01;
    state.rasterisedPass = 0;
    recorder.displaced.clear();
    for (int i = 0; i < 8; ++i)
    {
        vxVector const target(-9.0 + 2.3 * i, 0.0, 7.0 - 1.9 * i);
        vxIntersection isect;
        state.TraceRay(0, vxVector(0.0, 30.0, 0.0), target * 1.5 - vxVector(0.0, 15.0, 0.0), 0, 1, 0, isect,
                       0);
    }
    // The plane is two root triangles of area 200 each.
    ExpectPointsOnTheirTriangles(recorder.displaced, 200.0, "displaced");
    ExpectPointsOnTheirTriangles(recorder.shaded, 1.0, "shaded");
    EXPECT_EQ(recorder.shaded.size(), 8u);
}
} // namespace
