#include "vxlib/render/vxRasterPass.h"

#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxMicroHandler.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"
#include "vxlib/tests/vxCornerRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
// A constant surface: fixed colour and opacity, counting its calls.
class vxFlatShader : public vxShader
{
public:
    long Shade(vxRenderState& state) override
    {
        ++calls;
        state.finalColour = colour;
        state.finalOpacity = opacity;
        lastNormal = state.normal;
        lastPosition = state.positionInGeometry;
        if (onShade)
            onShade(lastPosition);
        return 1;
    }
    bool HasShade() override { return true; }
    long Displace(vxRenderState&) override { return 1; }
    uint32_t DisplacementReads() const override { return 0; }
    bool HasDisplacement() override { return displaces; }
    bool LeavesOpaque() const override { return leavesOpaque; }

    vxFCol colour{0.25f, 0.5f, 1.0f};
    vxFCol opacity{1.0f, 1.0f, 1.0f};
    vxVector lastNormal{0, 0, 0};
    vxVector lastPosition{0, 0, 0};
    std::function<void(vxVector const&)> onShade;
    bool displaces = false;
    bool leavesOpaque = false;
    int calls = 0;
};

// The bucket renderer's side: a stack that owns what it takes, the micro handler and the dirty
// rectangle.
class vxFakeTarget : public vxRasterTarget
{
public:
    ~vxFakeTarget()
    {
        for (vxRenderTri* t : stack)
            delete t;
    }
    bool PushRenderTri(vxRenderTri* tri) override
    {
        if (static_cast<int>(stack.size()) >= capacity)
            return false;
        if (forgetProjections)
            tri->projectionKnown = false;
        stack.push_back(tri);
        return true;
    }
    void CallMicroHandler(vxRenderState& state, vxRenderTri& tri) override
    {
        ++handled;
        // What a piece made from these corners alone holds.
        vxRenderTri own;
        own.material = tri.material;
        std::copy(tri.finalPosition, tri.finalPosition + 3, own.finalPosition);
        own.ComputeIntersectionParams(state);
        bool const same = own.planeNormal == tri.planeNormal && own.size == tri.size &&
                          own.boundRadius == tri.boundRadius && own.centroid == tri.centroid;
        handedOwnParameters += same;
    }
    void GrowDirty(int l, int t, int r, int b) override
    {
        dirty.Unite(vxSampleRect{l, t, r, b});
        ++grows;
        // The owner resolves a bucket and resets its rectangle under the pixel lock alone, so a
        // worker drawing alone must grow it while it holds the lock.
        if (pixels && pixels->try_lock())
        {
            pixels->unlock();
            ++grownUnlocked;
        }
    }

    std::vector<vxRenderTri*> stack;
    int capacity = 128;
    // Makes the pass project every piece it is given afresh.
    bool forgetProjections = false;
    int handled = 0;
    // Pieces the handler saw with their own intersection parameters, not their parents'.
    int handedOwnParameters = 0;
    int grows = 0;
    vxSampleRect dirty;
    vxPixelLock* pixels = nullptr;
    int grownUnlocked = 0;
};

constexpr int kWidth = 64;
constexpr int kHeight = 48;

class vxRasterPassTest : public testing::Test
{
protected:
    vxRasterPassTest()
        : state(nullptr), table(std::make_unique<vxMidPointTable>()), colour(kWidth * kHeight * 3, 0.0f),
          depth(kWidth * kHeight, 0.0f)
    {
        view.Init(vxVector(0.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                  vxProjectionPerspective);
        state.midPointTable = table.get();
        state.cameraPosition = view.Pos();
        state.rayOrigin = view.Pos();
        vxMersenneTwister mt;
        mt.sgenrand(7);
        for (float& f : random)
            f = static_cast<float>(mt.genrand() / 4294967296.0);
        Wire(pass, target, engine);
    }

    // A pass drawing into the fixture's buffers through its own engine.
    void Wire(vxRasterPass& p, vxFakeTarget& to, vxPolygonEngine& drawer)
    {
        EXPECT_EQ(drawer.Setup(colour, 12, depth, 0, 0, kWidth, kHeight, 1, 1), 1);
        p.target = &to;
        p.state = &state;
        p.view = &view;
        p.engine = &drawer;
        p.pixelMutex = &mutex;
        to.pixels = &mutex;
        p.randomTable = random.data();
    }

    // A fresh root on the ground plane facing the camera.
    vxRenderTri* MakeTri(vxVector const& a, vxVector const& b, vxVector const& c)
    {
        auto* tri = new vxRenderTri;
        tri->material = &material;
        vxVector const corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k)
        {
            tri->geomPosition[k] = tri->position[k] = tri->finalPosition[k] = tri->texturePosition[k] =
                corners[k];
            tri->geomNormal[k] = tri->textureNormal[k] = tri->smoothNormal[k] = vxVector(0, 1, 0);
        }
        view.WPos2SPos(tri->position, tri->viewPosition, tri->screenPosition, 3);
        tri->ComputeIntersectionParams(state);
        return tri;
    }

    // An acute piece on the ground, scaled about the origin; facing the camera or turned away from it.
    vxRenderTri* MakeScaledTri(double scale, bool turnedAway = false)
    {
        vxVector const a(-scale, 0, -scale), b(scale, 0, -0.8 * scale), c(0.1, 0, scale);
        return turnedAway ? MakeTri(a, c, b) : MakeTri(a, b, c);
    }

    // The largest of the scales 4, 3.6, 3.24, ... at which MakeScaledTri's piece splits into halves that
    // fade from it; 0 when none above 0.01 does. The stack is left empty.
    double FadingScale()
    {
        for (double scale = 4.0; scale > 0.01; scale *= 0.9)
        {
            std::unique_ptr<vxRenderTri> probe(MakeScaledTri(scale));
            pass.Process(probe.get());
            bool const fading = target.stack.size() == 2 && target.stack[0]->shadingFade[0] > 0.0f;
            for (vxRenderTri* t : target.stack)
                delete t;
            target.stack.clear();
            if (fading)
                return scale;
        }
        return 0.0;
    }

    // Appends the fades of the pieces on the stack, in the order it took them, and deletes them.
    static void TakeFades(vxFakeTarget& to, std::vector<float>& fades)
    {
        for (vxRenderTri* t : to.stack)
        {
            fades.insert(fades.end(), t->shadingFade, t->shadingFade + 3);
            delete t;
        }
        to.stack.clear();
    }

    // Runs the pass over the stack until it is empty, deleting what the cache does not own.
    void Run(vxRenderTri* root) { RunOn(pass, target, root, keeps); }
    // With mayKeep, as the bucket renderer steps: a piece the pass keeps is not freed.
    static void RunOn(vxRasterPass& on, vxFakeTarget& to, vxRenderTri* root, bool mayKeep = false)
    {
        to.stack.push_back(root);
        for (int steps = 0; !to.stack.empty() && steps < 200000; ++steps)
        {
            vxRenderTri* t = to.stack.back();
            to.stack.pop_back();
            bool const kept = on.Process(t, mayKeep);
            EXPECT_TRUE(mayKeep || !kept);
            if (!kept)
                delete t;
        }
        EXPECT_TRUE(to.stack.empty());
    }
    // Whether Run steps with mayKeep.
    bool keeps = false;

    int Covered() const
    {
        int n = 0;
        for (float d : depth)
            n += d != 0.0f;
        return n;
    }

    vxRenderState state;
    std::unique_ptr<vxMidPointTable> table;
    vxView view;
    vxFlatShader shader;
    vxMaterial material{nullptr, &shader, nullptr, 0.0f};
    std::vector<float> random = std::vector<float>(vxRender::kRandomTableSize);
    std::vector<float> colour, depth;
    vxPolygonEngine engine;
    vxPixelLock mutex;
    vxFakeTarget target;
    vxRasterPass pass;
};
} // namespace

// A large ground triangle is split down to final pieces, each shaded once and drawn: its projected
// interior is filled with the surface colour, and the dirty rectangle holds it.
TEST_F(vxRasterPassTest, SplitsAndDrawsAGroundTriangleWithoutHoles)
{
    vxRenderTri* root = MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6));
    vxVector s[3] = {root->screenPosition[0], root->screenPosition[1], root->screenPosition[2]};
    Run(root);
    EXPECT_GT(pass.counters[vxRasterPass::kSubdivided], 0);
    EXPECT_GT(pass.counters[vxRasterPass::kFinalSize], 1);
    EXPECT_EQ(pass.counters[vxRasterPass::kRasterised], target.handled);
    EXPECT_EQ(target.handedOwnParameters, target.handled);
    // Pieces smaller than a sample find it drawn already at their depth and are skipped.
    EXPECT_GT(pass.counters[vxRasterPass::kRasterised], 0);
    EXPECT_LE(pass.counters[vxRasterPass::kRasterised], pass.counters[vxRasterPass::kFinalSize]);
    EXPECT_EQ(shader.calls, pass.counters[vxRasterPass::kShaded]);

    auto inside = [&](double x, double y)
    {
        auto side = [&](int a, int b)
        { return (s[b].x - s[a].x) * (y - s[a].y) - (s[b].y - s[a].y) * (x - s[a].x); };
        double const d0 = side(0, 1), d1 = side(1, 2), d2 = side(2, 0);
        return (d0 > 1 && d1 > 1 && d2 > 1) || (d0 < -1 && d1 < -1 && d2 < -1);
    };
    int interior = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (inside(x + 0.5, y + 0.5))
            {
                ++interior;
                std::size_t const i = static_cast<std::size_t>(y * kWidth + x);
                EXPECT_NEAR(depth[i], 1.0 / 20.0, 1e-4) << x << "," << y;
                EXPECT_EQ(colour[i * 3 + 1], 0.5f) << x << "," << y;
            }
    EXPECT_GT(interior, 100);
    EXPECT_FALSE(target.dirty.Empty());
    EXPECT_GE(target.dirty.right - target.dirty.left, 10);
}

// Every midpoint is displaced, and every piece shaded, with the corners of the micro-triangle it
// belongs to in the state.
TEST_F(vxRasterPassTest, DisplacementAndShadingSeeTheirMicroTrianglesCorners)
{
    vxCornerRecorder recorder;
    material = vxMaterial(&recorder, &recorder, nullptr, 1.0f);
    vxRenderTri* root = MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6));
    double const rootArea = AreaXZ(root->geomPosition);
    Run(root);
    ASSERT_GT(pass.counters[vxRasterPass::kSubdivided], 0);
    ExpectPointsOnTheirTriangles(recorder.displaced, rootArea, "displaced");
    ExpectPointsOnTheirTriangles(recorder.shaded, rootArea / 4.0, "shaded");
}

TEST_F(vxRasterPassTest, OnlySurfacesOpaqueEnoughAreDrawnAndHandedOn)
{
    struct Case
    {
        vxFCol opacity;
        bool drawn;
    } const cases[] = {{{0.4f, 0.4f, 0.45f}, false},
                       {{0.4f, 0.6f, 0.2f}, true},
                       {{-0.5f, 0.0f, 0.0f}, true},
                       {{0, 0, 0}, false}};
    for (const Case& c : cases)
    {
        std::fill(depth.begin(), depth.end(), 0.0f);
        target.handled = 0;
        shader.opacity = c.opacity;
        Run(MakeTri(vxVector(-3, 0, -3), vxVector(3, 0, -3), vxVector(0, 0, 3)));
        EXPECT_EQ(target.handled > 0, c.drawn);
        EXPECT_EQ(Covered() > 0, c.drawn);
    }
}

// Pieces behind what is drawn already cost no shading and reach neither the buffer nor the micro
// handler, but still count as final pieces.
// Hidden pieces are neither shaded nor drawn; only parents are shaded, for their children to fade
// from whatever hides them in this bucket.
TEST_F(vxRasterPassTest, HiddenPiecesAreNotShaded)
{
    std::fill(depth.begin(), depth.end(), 1.0f);
    // Behind samples this near the piece is not even split: nothing of it, nor of its parent, is shaded.
    Run(MakeTri(vxVector(-3, 0, -3), vxVector(3, 0, -3), vxVector(0, 0, 3)));
    EXPECT_EQ(shader.calls, 0);
    EXPECT_EQ(target.handled, 0);
    EXPECT_EQ(pass.counters[vxRasterPass::kRasterised], 0);

    shader.calls = 0;
    std::unique_ptr<vxRenderTri> leaf(
        MakeTri(vxVector(-0.05, 0, -0.05), vxVector(0.05, 0, -0.05), vxVector(0, 0, 0.05)));
    EXPECT_FALSE(pass.Shade(*leaf).done);
    EXPECT_EQ(shader.calls, 0);
    EXPECT_TRUE(pass.Shade(*leaf, true).shaded);
    EXPECT_EQ(shader.calls, 1);
}

// The final pieces of a material that says it stays opaque draw their depths at once and are shaded
// later, only where no nearer piece has taken all their samples: the frame and the dirty rectangle are
// those of pieces shaded and drawn as they come, with fewer shadings when the farther comes first,
// whether the pieces wait themselves (a caller that would free them) or as copies. A material that does
// not say so, or a render with a micro handler, shades as it draws.
TEST_F(vxRasterPassTest, OpaquePiecesDrawnOverAreNeverShaded)
{
    vxFlatShader nearShader;
    nearShader.colour = vxFCol(1.0f, 0.75f, 0.125f);
    vxMaterial nearMaterial{nullptr, &nearShader, nullptr, 0.0f};
    struct Frame
    {
        std::vector<float> colour, depth;
        int calls;
        int handled;
        vxSampleRect dirty;
    };
    // Drawn in steps of that many pieces, or all at once.
    auto render = [&](bool opaque, bool microHandler, std::size_t step = 0)
    {
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        shader.calls = nearShader.calls = target.handled = 0;
        target.dirty = vxSampleRect();
        shader.leavesOpaque = nearShader.leavesOpaque = opaque;
        pass.postponeOpaque = true;
        pass.PrepareShading(microHandler);
        Run(MakeTri(vxVector(-1.5, 0, -1.5), vxVector(1.5, 0, -1.2), vxVector(0, 0, 1.5)));
        vxRenderTri* const nearer =
            MakeTri(vxVector(-1.6, 8, -1), vxVector(1.2, 8, -1.4), vxVector(0, 8, 1.6));
        nearer->material = &nearMaterial;
        Run(nearer);
        if (step == 0)
            pass.DrawPostponed();
        for (int rounds = 0; step > 0 && pass.DrawPostponed(step); ++rounds)
            EXPECT_LT(rounds, 1000);
        return Frame{colour, depth, shader.calls + nearShader.calls, target.handled, target.dirty};
    };
    Frame const asDrawn = render(false, false);
    ASSERT_GT(asDrawn.calls, 0);
    for (auto [opaque, microHandler, step, kept] :
         {std::tuple{true, false, 0, false}, std::tuple{true, true, 0, false},
          std::tuple{true, false, 3, false}, std::tuple{true, false, 0, true},
          std::tuple{true, true, 0, true}, std::tuple{true, false, 3, true}})
    {
        keeps = kept;
        Frame const f = render(opaque, microHandler, step);
        keeps = false;
        EXPECT_EQ(f.colour, asDrawn.colour) << opaque << microHandler << step << kept;
        EXPECT_EQ(f.depth, asDrawn.depth) << opaque << microHandler << step << kept;
        EXPECT_EQ(std::tie(f.dirty.left, f.dirty.top, f.dirty.right, f.dirty.bottom),
                  std::tie(asDrawn.dirty.left, asDrawn.dirty.top, asDrawn.dirty.right, asDrawn.dirty.bottom));
        if (microHandler)
            EXPECT_EQ(f.calls, asDrawn.calls);
        else
            EXPECT_LT(f.calls, asDrawn.calls * 4 / 5) << asDrawn.calls;
    }

    // A piece alone waits for DrawPostponed to be shaded, and nothing of it is coloured before.
    std::fill(colour.begin(), colour.end(), 0.0f);
    std::fill(depth.begin(), depth.end(), 0.0f);
    shader.calls = 0;
    shader.leavesOpaque = true;
    pass.PrepareShading(false);
    Run(MakeTri(vxVector(-0.3, 0, -0.3), vxVector(0.3, 0, -0.3), vxVector(0, 0, 0.3)));
    EXPECT_EQ(shader.calls, 0);
    EXPECT_GT(Covered(), 0);
    EXPECT_TRUE(std::all_of(colour.begin(), colour.end(), [](float c) { return c == 0.0f; }));
    pass.DrawPostponed();
    EXPECT_GT(shader.calls, 0);
    EXPECT_TRUE(std::any_of(colour.begin(), colour.end(), [](float c) { return c == 0.5f; }));
    EXPECT_GT(target.grows, 0);
    EXPECT_EQ(target.grownUnlocked, 0);

    // Shutter views that project every corner alike postpone as a still camera does.
    vxView const still = view;
    view.SetT0(still);
    view.SetT1(still);
    Frame const alike = render(true, false);
    EXPECT_EQ(alike.colour, asDrawn.colour);
    EXPECT_EQ(alike.depth, asDrawn.depth);
    EXPECT_LT(alike.calls, asDrawn.calls * 4 / 5);
}

// A band cut while opaque pieces wait to be shaded hands the samples past the cut, with copies of their
// pieces, to a pass over the same buffer: each pass draws only its own side, nothing is coloured before
// its own DrawPostponed, and the two give the frame, depths and dirty rectangle of one uncut pass.
TEST_F(vxRasterPassTest, WaitingPiecesPastACutAreDrawnByThePassTheyAreHandedTo)
{
    vxFlatShader nearShader;
    nearShader.colour = vxFCol(1.0f, 0.75f, 0.125f);
    nearShader.leavesOpaque = shader.leavesOpaque = true;
    vxMaterial nearMaterial{nullptr, &nearShader, nullptr, 0.0f};
    auto far = [&] { return MakeTri(vxVector(-1.5, 0, -1.5), vxVector(1.5, 0, -1.2), vxVector(0, 0, 1.5)); };
    auto nearer = [&]
    {
        vxRenderTri* const t = MakeTri(vxVector(-0.8, 8, -0.5), vxVector(0.6, 8, -0.7), vxVector(0, 8, 0.8));
        t->material = &nearMaterial;
        return t;
    };
    auto clear = [&]
    {
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        target.dirty = vxSampleRect();
        engine.SetClipColumns(0, kWidth - 1);
        engine.SetClipRows(0, kHeight - 1);
        pass.postponeOpaque = true;
        pass.PrepareShading(false);
    };
    clear();
    Run(far());
    Run(nearer());
    pass.DrawPostponed();
    std::vector<float> const wholeColour = colour, wholeDepth = depth;
    vxSampleRect const wholeDirty = target.dirty;
    ASSERT_GT(std::count(colour.begin(), colour.end(), 0.5f), 0);
    ASSERT_GT(std::count(colour.begin(), colour.end(), 0.75f), 0);

    struct Case
    {
        bool columns;
        int at;
        // A helper whose shading was never readied takes what waits all the same.
        bool readied = true;
        // The pieces wait themselves rather than as copies.
        bool kept = false;
    } const cases[] = {{true, kWidth / 2},
                       {true, kWidth / 2 + 5},
                       {false, kHeight / 2},
                       {false, kHeight / 2 - 3},
                       {true, 1},
                       {false, kHeight - 1},
                       {true, kWidth / 2, false},
                       {true, kWidth / 2 + 5, true, true},
                       {false, kHeight / 2 - 3, true, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.columns ? "columns from " : "rows from ") << c.at << " readied "
                                        << c.readied << " kept " << c.kept);
        clear();
        keeps = c.kept;
        vxFakeTarget helperTarget;
        vxPolygonEngine helperEngine;
        vxRasterPass helper;
        Wire(helper, helperTarget, helperEngine);
        helper.postponeOpaque = true;
        if (c.readied)
            helper.PrepareShading(false);
        Run(far());
        ASSERT_TRUE(std::all_of(colour.begin(), colour.end(), [](float f) { return f == 0.0f; }));
        (c.columns ? engine.SetClipColumns(0, c.at - 1) : engine.SetClipRows(0, c.at - 1));
        (c.columns ? helperEngine.SetClipColumns(c.at, kWidth - 1)
                   : helperEngine.SetClipRows(c.at, kHeight - 1));
        vxRasterPass::Copies copies;
        pass.HandPostponed(helper, copies, {c.columns, c.at, 0, 0, std::size_t(kWidth)});
        Run(nearer());
        pass.DrawPostponed();
        auto past = [&](std::size_t i) { return int(c.columns ? i / 3 % kWidth : i / 3 / kWidth) >= c.at; };
        for (std::size_t i = 0; i < colour.size(); ++i)
            if (past(i))
                ASSERT_EQ(colour[i], 0.0f) << i;
        RunOn(helper, helperTarget, nearer(), c.kept);
        helper.DrawPostponed();
        EXPECT_EQ(colour, wholeColour);
        EXPECT_EQ(depth, wholeDepth);
        vxSampleRect both = target.dirty;
        both.Unite(helperTarget.dirty);
        EXPECT_EQ(std::tie(both.left, both.top, both.right, both.bottom),
                  std::tie(wholeDirty.left, wholeDirty.top, wholeDirty.right, wholeDirty.bottom));
    }
}

TEST_F(vxRasterPassTest, BackFacesAreCulledUnlessDoubleSided)
{
    pass.backFaceCulling = true;
    struct Case
    {
        bool reversed, doubleSided, shaded;
    } const cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
    std::vector<bool> shadedFor;
    for (const Case& c : cases)
    {
        material.SetIsDoubleSided(c.doubleSided);
        shader.calls = 0;
        vxVector a(-0.05, 0, -0.05), b(0.05, 0, -0.05), d(0, 0, 0.05);
        std::unique_ptr<vxRenderTri> tri(c.reversed ? MakeTri(a, d, b) : MakeTri(a, b, d));
        vxRasterPass::ShadeResult const r = pass.Shade(*tri);
        EXPECT_EQ(r.done, c.shaded) << c.reversed << c.doubleSided;
        EXPECT_EQ(shader.calls > 0, c.shaded);
        if (c.shaded && c.doubleSided)
        {
            EXPECT_LE(shader.lastNormal.Dot(state.position - state.rayOrigin), 0.0);
        }
    }
}

// The shading point is a fixed pseudo-random blend of the corners, chosen by the geometry corners
// alone: the same for the same corners whatever else differs, and inside the triangle.
TEST_F(vxRasterPassTest, ShadingPointDependsOnlyOnGeometryCorners)
{
    vxVector a(-0.05, 0, -0.05), b(0.05, 0, -0.05), d(0, 0, 0.05);
    std::unique_ptr<vxRenderTri> one(MakeTri(a, b, d));
    std::unique_ptr<vxRenderTri> two(MakeTri(a, b, d));
    for (int k = 0; k < 3; ++k)
        two->texturePosition[k] = two->texturePosition[k] * 3.0;
    ASSERT_TRUE(pass.Shade(*one).done);
    vxVector const p1 = shader.lastPosition;
    state.detail = 4.0;
    ASSERT_TRUE(pass.Shade(*two).done);
    EXPECT_EQ(shader.lastPosition.x, p1.x);
    EXPECT_EQ(shader.lastPosition.z, p1.z);
    EXPECT_NE(p1.x, (a.x + b.x + d.x) / 3.0);
    EXPECT_GT(p1.z, -0.05);
    EXPECT_LT(p1.z, 0.05);

    std::unique_ptr<vxRenderTri> moved(MakeTri(a, b, vxVector(0.01, 0, 0.05)));
    ASSERT_TRUE(pass.Shade(*moved).done);
    EXPECT_NE(shader.lastPosition.x, p1.x);
}

// The shading point's edges and normals are those vxVector makes, to the bit, for edges and normals of
// every length: none, shorter than the guard of their reciprocal, ordinary and too long to square.
TEST_F(vxRasterPassTest, ShadingNormalsAreVectorsOwnForEveryLength)
{
    pass.randomTable = nullptr;
    // Without a table each corner weighs a third.
    double const third = 1.0 * (1.0 / (1.0 + 1.0 + 1.0));
    auto mixed = [third](vxVector const& v) { return v * third + v * third + v * third; };
    auto same = [](vxVector const& got, vxVector const& want)
    {
        return std::bit_cast<uint64_t>(got.x) == std::bit_cast<uint64_t>(want.x) &&
               std::bit_cast<uint64_t>(got.y) == std::bit_cast<uint64_t>(want.y) &&
               std::bit_cast<uint64_t>(got.z) == std::bit_cast<uint64_t>(want.z);
    };
    vxVector const lengths[] = {vxVector(0, 0, 0), vxVector(3e-13, 0, -4e-13), vxVector(0.3, 2.0, -0.5),
                                vxVector(0, 1e200, 0), vxVector(-1e-160, 0, 1e-160)};
    for (vxVector const& n : lengths)
        for (vxVector const& m : lengths)
        {
            SCOPED_TRACE(n.ToString() + " " + m.ToString());
            vxVector const a(-0.05, 0, -0.05);
            std::unique_ptr<vxRenderTri> tri(MakeTri(a, a + n * 1e-3, a + m * 1e-3));
            for (int k = 0; k < 3; ++k)
            {
                tri->geomNormal[k] = n;
                tri->smoothNormal[k] = m;
                tri->textureNormal[k] = n + m;
            }
            pass.Shade(*tri, true);
            vxVector const edge02 = (tri->position[2] - tri->position[0]).Normalized();
            vxVector const edge01 = (tri->position[1] - tri->position[0]).Normalized();
            vxVector const geometry = mixed(n).Normalized();
            vxVector const smooth = mixed(m).Normalized();
            EXPECT_TRUE(same(state.edge02, edge02));
            EXPECT_TRUE(same(state.edge01, edge01));
            EXPECT_TRUE(same(state.normalInGeometry, geometry));
            EXPECT_TRUE(same(state.smoothNormal, smooth));
            EXPECT_TRUE(same(state.normalInTexture, mixed(n + m).Normalized()));
            EXPECT_TRUE(
                same(state.normal, (smooth - geometry + edge02.Cross(edge01).Normalized()).Normalized()));
        }
}

// A piece that fades from its parent moves each of its six results, channel by channel, towards the
// parent's by that channel's weight.
TEST_F(vxRasterPassTest, AFadeMovesEveryResultChannelByItsOwnWeight)
{
    shader.colour = vxFCol(0.25f, 0.5f, 1.0f);
    shader.opacity = vxFCol(0.5f, 0.75f, 1.0f);
    std::unique_ptr<vxRenderTri> piece(
        MakeTri(vxVector(-0.05, 0, -0.05), vxVector(0.05, 0, -0.05), vxVector(0, 0, 0.05)));
    float const weights[3] = {0.125f, 0.5f, 0.875f};
    for (int i = 0; i < 6; ++i)
        piece->parentShading[i] = vxFCol(0.1f * float(i), 2.0f - 0.3f * float(i), -1.0f + 0.7f * float(i));
    std::copy(weights, weights + 3, piece->shadingFade);
    piece->shadingSource = nullptr;
    ASSERT_TRUE(pass.Shade(*piece, true).done);

    // What the piece's own shading gives: the shader's colour and opacity, white alpha, and the surface
    // results the same three.
    vxFCol const own[6] = {shader.colour, shader.opacity, vxFCol(1.0f, 1.0f, 1.0f),
                           shader.colour, shader.opacity, vxFCol(1.0f, 1.0f, 1.0f)};
    vxFCol const seen[6] = {state.finalColour,   state.finalOpacity,   state.finalAlpha,
                            state.surfaceColour, state.surfaceOpacity, state.surfaceAlpha};
    for (int i = 0; i < 6; ++i)
    {
        float const o[3] = {own[i].r, own[i].g, own[i].b};
        float const p[3] = {piece->parentShading[i].r, piece->parentShading[i].g, piece->parentShading[i].b};
        float const got[3] = {seen[i].r, seen[i].g, seen[i].b};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got[k], o[k] + (p[k] - o[k]) * weights[k]) << "result " << i << " channel " << k;
    }
}

// A full stack drops a child; outside the cache nothing stays linked to the parent either way, so
// deleting the parent after its step never frees a piece on the stack.
TEST_F(vxRasterPassTest, ChildrenLeaveAnUncachedParent)
{
    for (int capacity : {0, 1, 2})
    {
        target.capacity = capacity;
        std::unique_ptr<vxRenderTri> root(
            MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6)));
        pass.Process(root.get());
        EXPECT_EQ(root->child0, nullptr);
        EXPECT_EQ(root->child1, nullptr);
        EXPECT_EQ(static_cast<int>(target.stack.size()), capacity);
        for (vxRenderTri* t : target.stack)
        {
            EXPECT_EQ(t->parent, nullptr);
            delete t;
        }
        target.stack.clear();
    }
}

// Well above final size a piece splits unshaded; just above it, its children fade from its shading,
// which waits until a child that shows needs it. Either way the farther child goes on the stack first.
TEST_F(vxRasterPassTest, PiecesJustAboveFinalSizeAreShadedOnceForTheChildrenThatShow)
{
    bool sawFade = false;
    for (double scale = 4.0; scale > 0.01 && !sawFade; scale *= 0.9)
    {
        int const splitBefore = pass.counters[vxRasterPass::kSubdivided];
        auto make = [&]
        {
            return std::unique_ptr<vxRenderTri>(MakeTri(
                vxVector(-scale, 0, -scale), vxVector(scale, 0, -0.8 * scale), vxVector(0.1, 0, scale)));
        };
        std::unique_ptr<vxRenderTri> tri = make();
        int const callsBefore = shader.calls;
        pass.Process(tri.get());
        if (pass.counters[vxRasterPass::kSubdivided] == splitBefore)
            break; // final size reached without seeing a fading split
        ASSERT_EQ(target.stack.size(), 2u);
        EXPECT_EQ(shader.calls, callsBefore);
        auto depthSum = [](vxRenderTri const* t)
        { return t->screenPosition[0].z + t->screenPosition[1].z + t->screenPosition[2].z; };
        EXPECT_GE(depthSum(target.stack[0]), depthSum(target.stack[1]));
        bool const fading = target.stack[0]->shadingFade[0] > 0.0f;
        for (vxRenderTri* child : target.stack)
        {
            EXPECT_EQ(child->shadingFade[0] > 0.0f, fading);
            EXPECT_EQ(child->shadingSource != nullptr, fading);
        }
        if (!fading)
        {
            for (vxRenderTri* child : target.stack)
                delete child;
            target.stack.clear();
            continue;
        }
        sawFade = true;

        // Behind what is drawn already, neither the children nor their parent are shaded.
        std::fill(depth.begin(), depth.end(), 1e6f);
        std::vector<vxRenderTri*> const children = target.stack;
        target.stack.clear();
        for (vxRenderTri* child : children)
            Run(child);
        EXPECT_EQ(shader.calls, callsBefore);
        EXPECT_EQ(target.handled, 0);

        // Where they show, the parent is shaded at its own point, once for all its children.
        vxVector parentPoint;
        {
            std::unique_ptr<vxRenderTri> alone = make();
            pass.Shade(*alone, true);
            parentPoint = shader.lastPosition;
        }
        std::fill(depth.begin(), depth.end(), 0.0f);
        int parentShadings = 0;
        shader.onShade = [&](vxVector const& p) { parentShadings += p == parentPoint; };
        tri = make();
        pass.Process(tri.get());
        std::vector<vxRenderTri*> const again = target.stack;
        target.stack.clear();
        for (vxRenderTri* child : again)
            Run(child);
        shader.onShade = nullptr;
        EXPECT_EQ(parentShadings, 1);
        EXPECT_GT(target.handled, 0);
    }
    EXPECT_TRUE(sawFade);
}

// Only a parent that faces the camera is shaded for its children to fade from. One turned away gives
// them nothing to fade from, even where a child shows (here children whose own material is
// two-sided): they draw as children that fade from nothing, and the parent is never shaded.
TEST_F(vxRasterPassTest, AParentTurnedAwayIsNeverShadedForItsChildren)
{
    // Colours that differ from point to point, so that a fade from the parent would show.
    struct vxPointShader : vxFlatShader
    {
        long Shade(vxRenderState& state) override
        {
            vxFlatShader::Shade(state);
            state.finalColour =
                vxFCol(float(state.positionInGeometry.x), float(state.positionInGeometry.z), 0.5f);
            return 1;
        }
    } pointShader;
    material = vxMaterial(nullptr, &pointShader, nullptr, 0.0f);
    vxMaterial twoSided{nullptr, &pointShader, nullptr, 0.0f};
    twoSided.SetIsDoubleSided(1);
    pass.backFaceCulling = true;
    struct Outcome
    {
        std::vector<float> colour, depth;
        int calls;
        int drawn;
    };
    // The parent split once; each child, made two-sided, then drawn, faded as it was split or not at all.
    auto render = [&](double scale, bool turnedAway, bool fadeFromNothing)
    {
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        pointShader.calls = 0;
        int const drawnBefore = pass.counters[vxRasterPass::kRasterised];
        std::unique_ptr<vxRenderTri> parent(MakeScaledTri(scale, turnedAway));
        pass.Process(parent.get());
        std::vector<vxRenderTri*> const children = target.stack;
        target.stack.clear();
        for (vxRenderTri* child : children)
        {
            child->material = &twoSided;
            if (fadeFromNothing)
            {
                child->shadingSource = nullptr;
                std::fill(child->shadingFade, child->shadingFade + 3, 0.0f);
            }
        }
        for (vxRenderTri* child : children)
            Run(child);
        return Outcome{colour, depth, pointShader.calls,
                       pass.counters[vxRasterPass::kRasterised] - drawnBefore};
    };
    // A size at which the parent facing the camera splits into children that fade from it.
    double const scale = FadingScale();
    ASSERT_GT(scale, 0.0);

    // Facing the camera, the parent is shaded once more than when its children fade from nothing, and
    // the fade shows in their colours.
    Outcome const facing = render(scale, false, false);
    Outcome const facingFromNothing = render(scale, false, true);
    ASSERT_GT(facing.drawn, 0);
    EXPECT_EQ(facing.drawn, facingFromNothing.drawn);
    EXPECT_EQ(facing.calls, facingFromNothing.calls + 1);
    EXPECT_FALSE(facing.colour == facingFromNothing.colour);

    Outcome const away = render(scale, true, false);
    Outcome const fromNothing = render(scale, true, true);
    ASSERT_GT(away.drawn, 0);
    EXPECT_EQ(away.drawn, fromNothing.drawn);
    EXPECT_EQ(away.calls, fromNothing.calls);
    EXPECT_TRUE(away.colour == fromNothing.colour);
    EXPECT_TRUE(away.depth == fromNothing.depth);
}

// A split whose midpoint lands on a corner of its edge makes one degenerate half, which is dropped: the
// other goes on the stack alone, with what a half takes from the split (the projection it knows, and
// one reference to the deferred parent it fades from).
TEST_F(vxRasterPassTest, ASplitWithOneDegenerateHalfPushesTheOther)
{
    // Moves the first midpoint it is given onto the nearest corner of the piece: one end of its edge,
    // since the piece's angles are acute.
    struct vxSnapShader : vxFlatShader
    {
        long Displace(vxRenderState& state) override
        {
            if (snapped)
                return 1;
            snapped = true;
            vxVector nearest = state.triCorners[0];
            for (vxVector const& c : state.triCorners)
                if ((c - state.positionInGeometry).LengthSq() <
                    (nearest - state.positionInGeometry).LengthSq())
                    nearest = c;
            state.positionInGeometry = state.position = nearest;
            return 1;
        }
        bool snapped = false;
    } snap;
    snap.displaces = true;
    vxMaterial snapping{&snap, &shader, nullptr, 1.0f};
    // A size at which the piece splits into halves that fade from it.
    double const scale = FadingScale();
    ASSERT_GT(scale, 0.0);

    for (bool mayKeep : {false, true})
    {
        snap.snapped = false;
        // The probes' midpoints would be found there, with no displacement.
        table->Clear();
        std::unique_ptr<vxRenderTri> tri(MakeScaledTri(scale));
        tri->material = &snapping;
        bool const kept = pass.Process(tri.get(), mayKeep);
        ASSERT_TRUE(snap.snapped);
        ASSERT_EQ(target.stack.size(), 1u) << mayKeep;
        vxRenderTri* const half = target.stack[0];
        target.stack.clear();
        EXPECT_EQ(kept, half == tri.get()) << mayKeep;
        if (!mayKeep)
        {
            EXPECT_FALSE(kept);
        }
        // The piece's corners project as it holds them, and so do the half's.
        EXPECT_TRUE(half->projectionKnown) << mayKeep;
        ASSERT_NE(half->shadingSource, nullptr) << mayKeep;
        EXPECT_EQ(half->shadingSource->references, 1) << mayKeep;
        EXPECT_GT(half->shadingFade[0], 0.0f) << mayKeep;
        // Its corners are the piece's own: the midpoint stands on one of them.
        for (vxVector const& g : half->geomPosition)
            EXPECT_TRUE(g == vxVector(-scale, 0, -scale) || g == vxVector(scale, 0, -0.8 * scale) ||
                        g == vxVector(0.1, 0, scale))
                << mayKeep;
        if (kept)
            tri.release();
        Run(half);
    }
}

// A piece far above final size that only samples nearer than it could show in is not split at all;
// where one sample stays open, or where a displaced material gives no tolerance to bound its
// pieces by, it is split as before.
TEST_F(vxRasterPassTest, PiecesBehindWhatIsDrawnAreNotSplit)
{
    vxFlatShader displacing;
    displacing.displaces = true;
    vxMaterial unbounded{&displacing, &shader, nullptr, 0.0f};
    struct Case
    {
        bool open;
        vxMaterial* material;
        bool split;
    } const cases[] = {{false, &material, false}, {true, &material, true}, {false, &unbounded, true}};
    for (Case const& c : cases)
    {
        // Inverse depth 1 is far nearer than the ground, 20 below the camera.
        std::fill(depth.begin(), depth.end(), 1.0f);
        if (c.open)
            depth[static_cast<std::size_t>(kHeight / 2 * kWidth + kWidth / 2)] = 0.0f;
        std::unique_ptr<vxRenderTri> root(
            MakeTri(vxVector(-60, 0, -50), vxVector(60, 0, -50), vxVector(0, 0, 60)));
        root->material = c.material;
        int const splits = pass.counters[vxRasterPass::kSubdivided];
        pass.Process(root.get());
        EXPECT_EQ(pass.counters[vxRasterPass::kSubdivided] > splits, c.split) << c.open;
        EXPECT_EQ(!target.stack.empty(), c.split) << c.open;
        for (vxRenderTri* t : target.stack)
            delete t;
        target.stack.clear();
    }
    EXPECT_EQ(shader.calls, 0);
}

// Halves take the projection of their corners from the piece they were split from instead of
// projecting them again; the frame must come out bit for bit as when every piece is projected afresh.
TEST_F(vxRasterPassTest, HalvesKeepTheirCornersProjectionsAndDrawTheSameFrame)
{
    class vxBumpyShader : public vxShader
    {
    public:
        long Displace(vxRenderState& state) override
        {
            vxVector const& p = state.positionInGeometry;
            state.position = p + vxVector(0.0, 0.7 * std::sin(1.3 * p.x) * std::cos(0.9 * p.z), 0.0);
            return 1;
        }
        long Shade(vxRenderState& state) override
        {
            vxVector const& p = state.position;
            state.finalColour = vxFCol(float(p.x), float(p.y), float(p.z));
            state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
            return 1;
        }
        uint32_t DisplacementReads() const override { return 0; }
        bool HasDisplacement() override { return true; }
        bool HasShade() override { return true; }
    } bumpy;
    material = vxMaterial(&bumpy, &bumpy, nullptr, 1.0f);

    auto render = [&](bool forget)
    {
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        table = std::make_unique<vxMidPointTable>();
        state.midPointTable = table.get();
        std::fill(std::begin(pass.counters), std::end(pass.counters), 0);
        target.forgetProjections = forget;
        Run(MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6)));
        return std::make_pair(colour, depth);
    };
    auto const fresh = render(true);
    int const split = pass.counters[vxRasterPass::kSubdivided];
    int const drawn = pass.counters[vxRasterPass::kRasterised];
    auto const kept = render(false);
    ASSERT_GT(split, 100);
    EXPECT_EQ(pass.counters[vxRasterPass::kSubdivided], split);
    EXPECT_EQ(pass.counters[vxRasterPass::kRasterised], drawn);
    EXPECT_GT(Covered(), 100);
    EXPECT_TRUE(fresh.first == kept.first);
    EXPECT_TRUE(fresh.second == kept.second);
}

// A piece its caller would delete after its step may become one of its own halves on the stack. The
// frame, the counts and the shadings come out as when every half is a new record, also where the
// stack refuses halves (the kept record among them).
TEST_F(vxRasterPassTest, APieceKeptAsItsOwnHalfDrawsTheSameFrame)
{
    vxFlatShader displacing;
    displacing.displaces = true;
    material = vxMaterial(&displacing, &shader, nullptr, 1.0f);
    state.detailBlending = 1.0;
    struct Outcome
    {
        std::vector<float> colour, depth;
        std::array<int, 4> counters;
        int calls;
        int handled;
        int keptRecords;
    };
    auto render = [&](bool keep, int capacity)
    {
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        table = std::make_unique<vxMidPointTable>();
        state.midPointTable = table.get();
        std::fill(std::begin(pass.counters), std::end(pass.counters), 0);
        shader.calls = 0;
        target.handled = 0;
        target.capacity = capacity;
        int keptRecords = 0;
        // Mirrored, so that the kept record is sometimes the nearer half and sometimes the farther.
        target.stack.push_back(MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6)));
        target.stack.push_back(MakeTri(vxVector(6, 0, 5), vxVector(-6, 0, 5), vxVector(0, 0, -6)));
        for (int steps = 0; !target.stack.empty() && steps < 200000; ++steps)
        {
            vxRenderTri* t = target.stack.back();
            target.stack.pop_back();
            if (!keep)
            {
                pass.Process(t);
                delete t;
            }
            else if (pass.Process(t, true))
            {
                ++keptRecords;
                EXPECT_TRUE(std::find(target.stack.begin(), target.stack.end(), t) != target.stack.end());
            }
            else
                delete t;
        }
        EXPECT_TRUE(target.stack.empty());
        return Outcome{colour,
                       depth,
                       {pass.counters[0], pass.counters[1], pass.counters[2], pass.counters[3]},
                       shader.calls,
                       target.handled,
                       keptRecords};
    };
    for (int capacity : {128, 3, 1})
    {
        Outcome const fresh = render(false, capacity);
        Outcome const kept = render(true, capacity);
        EXPECT_GT(fresh.counters[vxRasterPass::kSubdivided], 10) << capacity;
        EXPECT_GT(kept.keptRecords, 0) << capacity;
        // A full stack refuses kept records too.
        if (capacity == 1)
        {
            EXPECT_LT(kept.keptRecords, kept.counters[vxRasterPass::kSubdivided]);
        }
        EXPECT_EQ(fresh.keptRecords, 0);
        EXPECT_TRUE(fresh.colour == kept.colour) << capacity;
        EXPECT_TRUE(fresh.depth == kept.depth) << capacity;
        EXPECT_EQ(fresh.counters, kept.counters) << capacity;
        EXPECT_EQ(fresh.calls, kept.calls) << capacity;
        EXPECT_EQ(fresh.handled, kept.handled) << capacity;
        // Parents shaded for their children's fade, beside the pieces drawn.
        EXPECT_GT(fresh.counters[vxRasterPass::kShaded], fresh.counters[vxRasterPass::kRasterised])
            << capacity;
    }
}

// A camera that moves while the shutter is open: each sub-sample sees the piece where the camera
// was at its own time, so the drawn band is wider than at either end of the shutter alone.
TEST_F(vxRasterPassTest, MovingCameraSmearsThePieceAcrossTheShutter)
{
    std::vector<float> wideColour(kWidth * 4 * kHeight * 3, 0.0f), wideDepth(kWidth * 4 * kHeight, 0.0f);
    ASSERT_EQ(engine.Setup(wideColour, 12, wideDepth, 0, 0, kWidth * 4, kHeight, 4, 1), 1);
    pass.samplesX = 4;
    auto width = [&](vxView const* open, vxView const* close)
    {
        std::fill(wideDepth.begin(), wideDepth.end(), 0.0f);
        view.Init(vxVector(0.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                  vxProjectionPerspective);
        if (open)
            view.SetT0(*open);
        if (close)
            view.SetT1(*close);
        Run(MakeTri(vxVector(-2, 0, -2), vxVector(2, 0, -2), vxVector(0, 0, 2)));
        int left = kWidth * 4, right = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth * 4; ++x)
                if (wideDepth[std::size_t(y * kWidth * 4 + x)] != 0.0f)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left;
    };
    vxView atOpen, atClose;
    atOpen.Init(vxVector(-3.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                vxProjectionPerspective);
    atClose.Init(vxVector(3.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                 vxProjectionPerspective);
    int const still = width(nullptr, nullptr);
    int const moving = width(&atOpen, &atClose);
    EXPECT_GT(still, 20);
    // The camera travels 6 units, about 19 pixels of 4 sub-samples at this height.
    EXPECT_GT(moving, still + 40);
}

// Two pieces that share an edge, split one after the other: the second finds in the midpoint table
// what the first made along the edge, at every depth of the split, and displaces none of it again.
// (Their corners carry ids of their own, as pieces split from a root do.)
TEST_F(vxRasterPassTest, NeighboursShareTheMidpointsOfTheirCommonEdge)
{
    vxCornerRecorder recorder;
    material = vxMaterial(&recorder, nullptr, nullptr, 1.0f);
    vxVector const a(-0.5, 0, -0.45), b(0.5, 0, -0.45), c(0.5, 0, 0.45), d(-0.5, 0, 0.45);
    auto piece = [&](vxVector const& p, vxVector const& q, vxVector const& r, std::array<int32_t, 3> ids)
    {
        vxRenderTri* t = MakeTri(p, q, r);
        std::copy(ids.begin(), ids.end(), t->cornerId);
        return t;
    };
    Run(piece(a, b, c, {60, 61, 62}));
    std::size_t const first = recorder.displaced.size();
    Run(piece(a, c, d, {60, 62, 63}));
    auto onShared = [&](vxVector const& p)
    { return std::fabs((c.x - a.x) * (p.z - a.z) - (c.z - a.z) * (p.x - a.x)) < 1e-9; };
    int shared = 0, again = 0;
    for (std::size_t i = 0; i < recorder.displaced.size(); ++i)
        if (onShared(recorder.displaced[i].point))
            (i < first ? shared : again) += 1;
    ASSERT_LT(pass.counters[vxRasterPass::kSubdivided], 60) << "ids would wrap";
    EXPECT_GE(shared, 3);
    EXPECT_EQ(again, 0);
    EXPECT_GT(recorder.displaced.size(), first);
}

// A render with a micro handler has each drawn piece reach it with the ray set-up its corners make;
// without one the same pieces are drawn into the same samples.
TEST_F(vxRasterPassTest, ARendersMicroHandlerGetsEachPiecesOwnSetUp)
{
    struct Handler : vxMicroHandler
    {
        long HandleRenderTri(vxRenderState&, vxRenderTri&) override { return 1; }
    } handler;
    vxRender render;
    state.render = &render;
    std::vector<float> drawn[2];
    for (int with = 0; with < 2; ++with)
    {
        render.microHandler = with ? &handler : nullptr;
        std::fill(colour.begin(), colour.end(), 0.0f);
        std::fill(depth.begin(), depth.end(), 0.0f);
        target.handled = target.handedOwnParameters = 0;
        Run(MakeTri(vxVector(-6, 0, -5), vxVector(6, 0, -5), vxVector(0, 0, 6)));
        EXPECT_GT(target.handled, 10);
        if (with)
            EXPECT_EQ(target.handedOwnParameters, target.handled);
        drawn[with] = colour;
        drawn[with].insert(drawn[with].end(), depth.begin(), depth.end());
    }
    state.render = nullptr;
    EXPECT_EQ(drawn[0], drawn[1]);
}

// What a pass makes of a piece it has not looked at says, for a pass in any bucket of the same camera,
// whether Process drops the piece there: near and far pieces, pieces behind the camera or far off the
// image, with and without a displacement margin, the camera still or moving, the corners' projection
// known or not.
TEST_F(vxRasterPassTest, APieceItSaysABucketDropsIsOneProcessDropsThere)
{
    // Without an engine nothing is drawn, so no piece hides another and a piece that is neither split
    // nor shaded was dropped.
    pass.engine = nullptr;
    vxMersenneTwister mt;
    mt.sgenrand(11);
    auto next = [&mt] { return mt.genrand() / 4294967296.0; };
    vxView atOpen, atClose;
    atOpen.Init(vxVector(-3.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                vxProjectionPerspective);
    atClose.Init(vxVector(3.0, 20.0, 1.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                 vxProjectionPerspective);
    struct Window
    {
        int x, y, w, h;
    };
    Window const windows[] = {{0, 0, kWidth, kHeight}, {-2, -2, 20, 14}, {30, 20, 10, 10},  {50, 0, 30, 48},
                              {0, 40, 64, 20},         {10, 10, 0, 5},   {-40, -30, 30, 20}};
    int outcomes[2] = {0, 0};
    int never = 0;
    for (bool moving : {false, true})
        for (int n = 0; n < 400; ++n)
        {
            view.Init(vxVector(0.0, 20.0, 0.0), 0.0, -M_PI / 2.0, 0.0, kWidth, kHeight, 1.0, 1.0,
                      vxProjectionPerspective);
            if (moving)
            {
                view.SetT0(atOpen);
                view.SetT1(atClose);
            }
            material = vxMaterial(nullptr, &shader, nullptr, float(n % 3) * 0.25f);
            double const size = std::pow(10.0, next() * 3.5 - 2.0);
            vxVector const centre((next() - 0.5) * 24.0, n % 9 == 4 ? 24.0 : 0.0, (next() - 0.5) * 18.0);
            auto corner = [&] { return centre + vxVector(next() - 0.5, 0.0, next() - 0.5) * size; };
            vxVector const a = corner(), b = corner(), c = corner();
            std::unique_ptr<vxRenderTri> piece(MakeTri(a, b, c));
            piece->projectionKnown = !moving && n % 2 == 0;
            pass.backFaceCulling = n % 4 < 2;
            vxCropCull const cull = pass.CropCull(*piece);
            never += cull.kind == vxCropCull::kNeverDropped;
            for (Window const& w : windows)
            {
                view.SetCropUnBounded(w.x, w.y, w.w, w.h);
                auto* copy = new vxRenderTri;
                copy->CopyPendingFrom(*piece);
                copy->projectionKnown = piece->projectionKnown;
                int const before =
                    pass.counters[vxRasterPass::kSubdivided] + pass.counters[vxRasterPass::kFinalSize];
                pass.Process(copy);
                delete copy;
                for (vxRenderTri* t : target.stack)
                    delete t;
                target.stack.clear();
                bool const dropped =
                    pass.counters[vxRasterPass::kSubdivided] + pass.counters[vxRasterPass::kFinalSize] ==
                    before;
                ASSERT_EQ(pass.Drops(cull), dropped)
                    << n << " moving " << moving << " window " << w.x << "," << w.y;
                ++outcomes[dropped];
            }
        }
    EXPECT_GT(outcomes[0], 1000);
    EXPECT_GT(outcomes[1], 1000);
    EXPECT_GT(never, 20);
}

// The engine draws from corners rounded to float: a piece whose right or lower end lies less than half a
// float step short of a window's first column or row can reach it, and that window keeps it; one a few
// steps short is dropped there.
TEST_F(vxRasterPassTest, AWindowKeepsAPieceItsRoundedCornersReach)
{
    pass.engine = nullptr;
    struct Case
    {
        bool alongX;
        double shortBy; // of the window's first column or row, as a share of it
        bool kept;
    };
    Case const cases[] = {{true, 0x1p-25, true},  {true, 0x1p-21, false},  {true, 0.0, true},
                          {false, 0x1p-25, true}, {false, 0x1p-21, false}, {false, 0.0, true}};
    for (Case const& k : cases)
    {
        int const x0 = 30, y0 = 20;
        view.SetCropUnBounded(x0, y0, 16, 16);
        std::unique_ptr<vxRenderTri> piece(MakeScaledTri(0.01));
        // A still piece whose corners lie where it holds them, set here: a tenth of a pixel, ending short
        // of the window along one axis and inside it along the other.
        double const endX = k.alongX ? x0 - x0 * k.shortBy : x0 + 0.5;
        double const endY = k.alongX ? y0 + 0.5 : y0 - y0 * k.shortBy;
        piece->screenPosition[0].x = endX - 0.1;
        piece->screenPosition[0].y = endY - 0.1;
        piece->screenPosition[1].x = endX;
        piece->screenPosition[1].y = endY - 0.1;
        piece->screenPosition[2].x = endX - 0.1;
        piece->screenPosition[2].y = endY;
        piece->projectionKnown = true;
        int const before = pass.counters[vxRasterPass::kFinalSize] + pass.counters[vxRasterPass::kSubdivided];
        pass.Process(piece.get());
        for (vxRenderTri* t : target.stack)
            delete t;
        target.stack.clear();
        bool const kept =
            pass.counters[vxRasterPass::kFinalSize] + pass.counters[vxRasterPass::kSubdivided] != before;
        EXPECT_EQ(kept, k.kept) << k.alongX << " " << k.shortBy;
        EXPECT_EQ(pass.Drops(pass.CropCull(*piece)), !k.kept) << k.alongX << " " << k.shortBy;
    }
}

// The split test's bounds for each jitter follow the table's contents, the blend and the displacement
// filter, not where the table lies: a render that refills its table or changes its blend or filter gets
// bounds made for them. Needs above the larger of 1 and the filter are alike to a split.
TEST_F(vxRasterPassTest, JitterBoundsFollowTheTableAndTheBlend)
{
    std::vector<float> expected(vxView::kJitterTableSize);
    auto matches = [&](double blend)
    {
        vxView::JitterBounds(random.data(), blend, expected.data());
        bool const below = pass.jitterBelow &&
                           std::equal(expected.begin(), expected.end(), pass.jitterBelow) &&
                           pass.jitterFreeBelow == vxView::JitterFreeBelow(blend);
        double const cap = state.displacementFilter > 1.0 ? state.displacementFilter : 1.0;
        vxView::JitterSplitBounds(random.data(), blend, cap, expected.data());
        return below && pass.splitBounds.above &&
               std::equal(expected.begin(), expected.end(), pass.splitBounds.above) &&
               pass.splitBounds.needCap == cap;
    };
    for (double filter : {0.25, 3.0, std::nan("")})
    {
        state.displacementFilter = filter;
        pass.SetJitterBounds();
        EXPECT_TRUE(matches(state.detailBlending)) << filter;
    }
    state.displacementFilter = 1.0;
    state.detailBlending = 0.5;
    pass.SetJitterBounds();
    EXPECT_TRUE(matches(0.5));
    random[5] = 1.0f - random[5];
    random[vxView::kJitterTableSize - 1] = 0.0f;
    pass.SetJitterBounds();
    EXPECT_TRUE(matches(0.5));
    state.detailBlending = 2.0;
    pass.SetJitterBounds();
    EXPECT_TRUE(matches(2.0));

    pass.randomTable = nullptr;
    pass.SetJitterBounds();
    EXPECT_EQ(pass.jitterBelow, nullptr);
    EXPECT_EQ(pass.splitBounds.above, nullptr);
    EXPECT_EQ(pass.jitterFreeBelow, vxView::JitterFreeBelow(2.0));
    pass.randomTable = random.data();
    pass.state = nullptr;
    pass.SetJitterBounds();
    EXPECT_EQ(pass.jitterBelow, nullptr);
    EXPECT_EQ(pass.jitterFreeBelow, 0.0);

    // Dropped bounds are gone, and made again for the next pass that asks for them.
    pass.state = &state;
    pass.SetJitterBounds();
    ASSERT_TRUE(matches(2.0));
    pass.DropJitterBounds();
    EXPECT_EQ(pass.jitterBelow, nullptr);
    EXPECT_EQ(pass.splitBounds.above, nullptr);
    EXPECT_EQ(pass.jitterFreeBelow, vxView::JitterFreeBelow(2.0));
    pass.SetJitterBounds();
    EXPECT_TRUE(matches(2.0));
}

// The pass keeps the terms of the state's blend from piece to piece and makes them again once the blend
// changes: a piece splits as it does in a fresh pass, whichever blends the pass saw before.
TEST_F(vxRasterPassTest, APieceSplitsAsInAFreshPassWhateverBlendsCameBefore)
{
    double const scale = FadingScale();
    ASSERT_GT(scale, 0.0);
    // The halves' fades, which the blend sets, in the order the stack took them.
    auto halves = [&](vxRasterPass& p, vxFakeTarget& to)
    {
        std::unique_ptr<vxRenderTri> probe(MakeScaledTri(scale));
        p.Process(probe.get());
        std::vector<float> fades;
        TakeFades(to, fades);
        return fades;
    };
    std::vector<std::vector<float>> seen;
    for (double blend : {0.5, 2.0, 0.5, 1.0, std::nan(""), 0.25, 1.0})
    {
        state.detailBlending = blend;
        vxRasterPass fresh;
        vxFakeTarget freshTarget;
        vxPolygonEngine freshEngine;
        Wire(fresh, freshTarget, freshEngine);
        std::vector<float> const expected = halves(fresh, freshTarget);
        EXPECT_EQ(halves(pass, target), expected) << blend;
        seen.push_back(expected);
    }
    // The blends chosen split the piece apart.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[0], seen[3]);
    state.detailBlending = 1.0;
}

// The same once the pass's jitter bounds are made, dropped or made without a table between pieces, with
// blends on both sides of the rough bounds' limit: each piece splits as in a fresh pass set up alike.
TEST_F(vxRasterPassTest, APieceSplitsAsInAFreshPassWhateverBoundsCameBefore)
{
    double const scale = FadingScale();
    ASSERT_GT(scale, 0.0);
    // The fades of the piece's halves' halves: its halves hold their projected corners, and take the
    // still camera's way.
    auto quarters = [&](vxRasterPass& p, vxFakeTarget& to)
    {
        std::unique_ptr<vxRenderTri> probe(MakeScaledTri(scale));
        p.Process(probe.get());
        std::vector<vxRenderTri*> const halves = std::exchange(to.stack, {});
        std::vector<float> fades;
        for (vxRenderTri* half : halves)
        {
            EXPECT_TRUE(half->projectionKnown);
            p.Process(half);
            delete half;
            fades.push_back(-1.0f);
            TakeFades(to, fades);
        }
        return fades;
    };
    enum Bounds
    {
        kMade,
        kDropped,
        kNoTable
    };
    struct Case
    {
        double blend;
        Bounds bounds;
    };
    auto setUp = [&](vxRasterPass& p, Bounds b)
    {
        p.randomTable = b == kNoTable ? nullptr : random.data();
        if (b == kDropped)
            p.DropJitterBounds();
        else
            p.SetJitterBounds();
    };
    int split = 0;
    for (Case const c : {Case{0.5, kMade}, Case{0.5, kNoTable}, Case{0.5, kMade}, Case{0.5, kDropped},
                         Case{2.0, kMade}, Case{2e6, kMade}, Case{2.0, kMade}, Case{2.0, kNoTable},
                         Case{1.0, kMade}})
    {
        state.detailBlending = c.blend;
        vxRasterPass fresh;
        vxFakeTarget freshTarget;
        vxPolygonEngine freshEngine;
        Wire(fresh, freshTarget, freshEngine);
        setUp(fresh, c.bounds);
        std::vector<float> const expected = quarters(fresh, freshTarget);
        setUp(pass, c.bounds);
        EXPECT_EQ(quarters(pass, target), expected) << c.blend << " " << c.bounds;
        split += expected.size() > 2 ? 1 : 0;
    }
    EXPECT_GT(split, 0);
    state.detailBlending = 1.0;
    pass.randomTable = random.data();
    pass.DropJitterBounds();
}

// Bounds made for every thread of a render are read where they were made from the pass's own table,
// blend and filter; for any other the pass makes its own, and the shared ones are left as they were.
TEST_F(vxRasterPassTest, SharedJitterBoundsAreReadOnlyWhereTheyFit)
{
    std::vector<float> expected(vxView::kJitterTableSize);
    vxJitterBounds shared;
    shared.Make(random.data(), state.detailBlending, vxJitterBounds::CapOf(state.displacementFilter));
    std::vector<float> const before(shared.Below(), shared.Below() + 2 * vxView::kJitterTableSize);
    pass.SetJitterBounds(&shared);
    EXPECT_EQ(pass.jitterBelow, shared.Below());
    EXPECT_EQ(pass.splitBounds.above, shared.Above());

    struct Case
    {
        char const* what;
        double blend;
        double filter;
        int changedEntry;
    };
    double const blend = state.detailBlending;
    for (Case const c :
         {Case{"blend", blend + 0.5, 1.0, -1}, Case{"filter", blend, 3.0, -1}, Case{"table", blend, 1.0, 7}})
    {
        state.detailBlending = c.blend;
        state.displacementFilter = c.filter;
        std::vector<float> table = random;
        if (c.changedEntry >= 0)
            table[std::size_t(c.changedEntry)] = 1.0f - table[std::size_t(c.changedEntry)];
        pass.randomTable = table.data();
        pass.SetJitterBounds(&shared);
        ASSERT_NE(pass.jitterBelow, nullptr) << c.what;
        EXPECT_NE(pass.jitterBelow, shared.Below()) << c.what;
        vxView::JitterBounds(table.data(), c.blend, expected.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pass.jitterBelow)) << c.what;
        vxView::JitterSplitBounds(table.data(), c.blend, vxJitterBounds::CapOf(c.filter), expected.data());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pass.splitBounds.above)) << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), shared.Below())) << c.what;
        pass.randomTable = random.data();
    }
    state.detailBlending = blend;
    state.displacementFilter = 1.0;
}

// The pixels a rectangle of samples makes dirty: each side's sample divided by the samples a pixel
// rounded down, also below zero, for exact and inexact multiples and at the ends of the range, then
// grown by the margin.
TEST(vxRasterPassPixelsTest, EachSideIsTheSamplesFloorDividedAndGrown)
{
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case
    {
        vxSampleRect samples;
        int samplesX, samplesY, margin;
        vxSampleRect pixels;
    };
    Case const cases[] = {
        {{0, 0, 5, 5}, 2, 2, 0, {0, 0, 2, 2}},
        {{-1, -2, -3, -4}, 2, 2, 0, {-1, -1, -2, -2}},
        {{-5, 5, -6, 6}, 3, 3, 0, {-2, 1, -2, 2}},
        {{7, -7, 14, -14}, 7, 7, 0, {1, -1, 2, -2}},
        {{-1, -1, 1, 1}, 3, 2, 0, {-1, -1, 0, 0}},
        {{-7, -7, 8, 8}, 4, 3, 2, {-4, -5, 4, 4}},
        {{kMin, kMin, kMax, kMax}, 3, 7, 0, {-715827883, -306783379, 715827882, 306783378}},
        {{kMin, kMin + 1, kMax - 1, kMax}, 2, 2, 0, {-1073741824, -1073741824, 1073741823, 1073741823}},
        {{kMin, -3, kMax, 3}, 1, 4, 0, {kMin, -1, kMax, 0}},
        {{-9, -9, 9, 9}, 1, 1, 3, {-12, -12, 12, 12}},
    };
    for (Case const& c : cases)
    {
        vxSampleRect const got = vxRasterPass::PixelsOf(c.samples, c.samplesX, c.samplesY, c.margin);
        EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
                  std::tie(c.pixels.left, c.pixels.top, c.pixels.right, c.pixels.bottom))
            << c.samples.left << " " << c.samples.top << " " << c.samples.right << " " << c.samples.bottom
            << " by " << c.samplesX << " x " << c.samplesY << " margin " << c.margin;
    }
}

// Readers share the pixel lock and a writer has it alone, however their turns interleave; a writer
// waiting keeps new readers out, and the try forms refuse what the lock forms would wait for.
TEST(vxPixelLockTest, WritersHaveItAloneAndReadersTogether)
{
    vxPixelLock lock;
    std::atomic<int> readers{0}, writers{0}, bothInside{0};
    std::atomic<bool> start{false};
    long written = 0;
    auto reader = [&]
    {
        while (!start.load())
            std::this_thread::yield();
        for (int i = 0; i < 50000; ++i)
        {
            std::shared_lock<vxPixelLock> held(lock);
            readers.fetch_add(1);
            if (writers.load() != 0)
                bothInside.fetch_add(1);
            readers.fetch_sub(1);
        }
    };
    auto writer = [&]
    {
        while (!start.load())
            std::this_thread::yield();
        for (int i = 0; i < 10000; ++i)
        {
            std::lock_guard<vxPixelLock> held(lock);
            if (writers.fetch_add(1) != 0 || readers.load() != 0)
                bothInside.fetch_add(1);
            ++written;
            writers.fetch_sub(1);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(reader);
    for (int i = 0; i < 2; ++i)
        threads.emplace_back(writer);
    start = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(bothInside.load(), 0);
    EXPECT_EQ(written, 20000);

    // Held shared: more readers come in, a writer does not.
    lock.lock_shared();
    EXPECT_TRUE(lock.try_lock_shared());
    EXPECT_FALSE(lock.try_lock());
    lock.unlock_shared();
    lock.unlock_shared();
    // Held exclusively: nobody else.
    ASSERT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock_shared());
    EXPECT_FALSE(lock.try_lock());
    // A reader waiting for the writer gets in once it leaves.
    std::atomic<bool> in{false};
    std::thread late(
        [&]
        {
            std::shared_lock<vxPixelLock> held(lock);
            in = true;
        });
    lock.unlock();
    late.join();
    EXPECT_TRUE(in.load());
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}
