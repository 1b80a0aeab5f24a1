/*
 * Tests a camera view from set-up to the decision whether a micro-triangle is dropped, drawn or
 * split. Views are built with Init, then given crops, boxes or shutter views, and points go
 * through WPos2SPos. HandTri projects a hand-made piece and passes it with its screen bounds to
 * TriVisibility, which also updates the edge lengths stored in the piece. Plain reference versions
 * of that decision live here too, and random pieces must give the same bits in both. Tests that
 * compare two calls therefore reset or restore those lengths in between.
 */
#include "vxlib/scene/vxView.h"
#include "vxlib/scene/vxViewVisibility.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/tests/vxVectorNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = std::numbers::pi;
double const kNaN = std::numeric_limits<double>::quiet_NaN();
// Screen positions start from this value, so a coordinate that the projection leaves alone still
// reads -5 afterwards and can be told from one that was written.
vxVector const kUnset(-5.0, -5.0, -5.0);

// 640 x 480 with a 90 degree horizontal field of view, at the origin looking along +z.
vxView MakeView(vxProjectionMode mode = vxProjectionPerspective, vxVector const& at = vxVector(0.0, 0.0, 0.0))
{
    vxView view;
    // A zoom of 0.5 on a width of 640 gives 320 pixels per unit of x/z. A point with x equal to z
    // lands at 320 + 320 = 640, the right edge of the image.
    view.Init(at, 0.0, 0.0, 0.0, 640, 480, 0.5, 0.5, mode);
    return view;
}

// Projects a single point and returns only its screen position. The result starts as kUnset, so
// the caller sees which coordinates were not set.
vxVector Project(vxView const& view, vxVector const& world)
{
    vxVector v;
    vxVector s = kUnset;
    view.WPos2SPos(&world, &v, &s, 1);
    return s;
}

// Collects what reaches the error hook while it lives.
class ErrorCapture
{
public:
    ErrorCapture()
    {
        // The list is static and shared by all captures, so each one empties it first. Stdout is
        // captured as well; GoogleTest allows one such capture at a time, so two of these objects
        // must not overlap.
        texts().clear();
        vxDoDlgBoxes = 1;
        vxCallBackError = [](char const* text, vxErrorWarningData*) { texts().push_back(text); };
        testing::internal::CaptureStdout();
    }
    ~ErrorCapture()
    {
        // Ends the capture and discards the text. The hook goes back to null rather than to
        // whatever it held before.
        testing::internal::GetCapturedStdout();
        vxCallBackError = nullptr;
    }
    // The hook is a plain function pointer, so its lambda can't capture an object. A static list
    // reached through a static function gives it somewhere to write.
    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> list;
        return list;
    }
};

// A micro-triangle set up by hand from its corners, projected through a view. Built in raw storage:
// a piece is a plain record, and this one owns no children to release.
class HandTri
{
public:
    // The pointer tri refers to this object's own storage. A copied pointer would still refer to
    // the storage of the source, so copying is ruled out.
    HandTri(HandTri const&) = delete;
    HandTri(vxView const& view, vxVector const& a, vxVector const& b, vxVector const& c)
    {
        tri = new (storage) vxRenderTri;
        vxVector const corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k)
        {
            tri->geomPosition[k] = tri->position[k] = tri->finalPosition[k] = corners[k];
            // A negative length means not measured yet. TriVisibility then stores the real length,
            // whereas a value of zero or more is kept if it is shorter than the real one.
            tri->edgeLength[k] = -1.0;
            // Corners that do not project keep x and y as they were, so these start at zero to
            // give Bounds defined numbers to work on.
            tri->screenPosition[k] = vxVector(0.0, 0.0, 0.0);
        }
        view.WPos2SPos(tri->finalPosition, tri->viewPosition, tri->screenPosition, 3);
        Bounds();
    }
    // Recomputes the screen box from the three corners. It has to be called again after a test
    // moves screenPosition, because min and max are separate copies that are handed to
    // TriVisibility. Tests also overwrite them directly, for example min.z, to force a cull.
    void Bounds()
    {
        min = max = tri->screenPosition[0];
        for (int k = 1; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
            {
                min(axis) = std::min(min(axis), tri->screenPosition[k](axis));
                max(axis) = std::max(max(axis), tri->screenPosition[k](axis));
            }
    }
    // Runs TriVisibility on the piece with its stored bounds. The result is 0 for a dropped piece,
    // 1 for one drawn as it is, and 1 plus the need for one to be split along edge[0]. The edge
    // lengths it caches stay in the piece, so a second call starts from those of the first.
    double Visibility(vxView const& view, double detail, double blend, float const* table,
                      int* edge = nullptr, unsigned char noCull = 0, double margin = 0.5)
    {
        return view.TriVisibility(*tri, min, max, margin, 1, 0.5, detail, blend, 1.0, edge, noCull, table);
    }

    // Raw bytes carry no alignment of their own, so the record's alignment is asked for here; the
    // placement new in the constructor requires it.
    alignas(vxRenderTri) unsigned char storage[sizeof(vxRenderTri)];
    vxRenderTri* tri;
    vxVector min, max;
};

// An entry's jitter is its value less 0.5, so a table full of 0.5 means no jitter at all, and
// sizes can be worked out by hand.
std::vector<float> FlatTable()
{
    return std::vector<float>(vxView::kJitterTableSize, 0.5f);
}

// Runs evenly from 0 to 1, so jitters cover -0.5 to 0.5 and neighbouring entries differ. Reading a
// wrong entry then changes the result.
std::vector<float> RampTable()
{
    std::vector<float> table(vxView::kJitterTableSize);
    for (uint32_t i = 0; i < table.size(); ++i)
        table[i] = float(i) / float(table.size() - 1);
    return table;
}

TEST(vxViewTest, InitLooksAlongTheDirectionAndRoundTrips)
{
    struct Case
    {
        double heading, pitch, bank;
        vxVector world, view;
    };
    // A camera at the origin turned to look along +x sees -z on its right.
    Case const cases[] = {
        {0.0, 0.0, 0.0, {1.0, 2.0, 5.0}, {1.0, 2.0, 5.0}},
        {kPi / 2, 0.0, 0.0, {5.0, 0.0, -1.0}, {1.0, 0.0, 5.0}},
        {0.0, kPi / 2, 0.0, {0.0, 5.0, 0.0}, {0.0, 0.0, 5.0}},
        {0.0, 0.0, kPi / 2, {0.0, 1.0, 5.0}, {-1.0, 0.0, 5.0}},
    };
    for (Case const& c : cases)
    {
        vxView view;
        EXPECT_EQ(view.Init(vxVector(0.0, 0.0, 0.0), c.heading, c.pitch, c.bank, 640, 480, 0.5, 0.5,
                            vxProjectionPerspective),
                  1);
        EXPECT_VEC_NEAR(view.ViewSpaceFromWorldSpace(c.world), c.view, 1e-12);
        // Dir is a direction but is passed as a position. That works here because the camera
        // stands at the origin; further down the position is added first.
        EXPECT_VEC_NEAR(view.ViewSpaceFromWorldSpace(view.Dir()), vxVector(0.0, 0.0, 1.0), 1e-12);
    }

    vxView view;
    view.Init(vxVector(3.0, -2.0, 7.0), 0.7, -0.4, 1.9, 640, 480, 0.5, 0.5, vxProjectionPerspective);
    EXPECT_NEAR(view.Dir().Length(), 1.0, 1e-15);
    EXPECT_VEC_NEAR(view.ViewSpaceFromWorldSpace(view.Pos() + view.Dir() * 4.0), vxVector(0.0, 0.0, 4.0),
                    1e-12);
    // Goes to view space and back from a camera that is moved and turned on all three axes, so a
    // wrong inverse of any angle or of the offset shows.
    for (vxVector const& p : {vxVector(1.0, 2.0, 3.0), vxVector(-40.0, 0.5, 1e3), vxVector(0.0, 0.0, 0.0)})
        EXPECT_VEC_NEAR(view.WorldSpaceFromViewSpace(view.ViewSpaceFromWorldSpace(p)), p, 1e-9);
}

TEST(vxViewTest, InitSetsSizesAndResets)
{
    vxView view = MakeView();
    EXPECT_EQ(view.halfWidth, 320.0);
    EXPECT_EQ(view.halfHeight, 240.0);
    // Both pixel zooms scale by the width.
    EXPECT_EQ(view.pixelZoomX, 320.0);
    EXPECT_EQ(view.pixelZoomY, 320.0);

    // Gives the view a crop, a box and both shutter views, so that the next Init has something to
    // clear.
    view.SetCrop(10, 10, 20, 20);
    view.SetBoundingBox(vxBoundingBox(vxVector(0.0, 0.0, 0.0), vxVector(1.0, 1.0, 1.0)));
    view.SetT0(MakeView());
    view.SetT1(MakeView());
    // The height of -7 makes the crop end at 0 instead of at a negative row, which leaves an empty
    // window.
    view.Init(vxVector(0.0, 0.0, 0.0), 0.0, 0.0, 0.0, 100, -7, 1.0, 1.0, vxProjectionOrthographic);
    EXPECT_EQ(view.cropX0, 0);
    EXPECT_EQ(view.cropY0, 0);
    EXPECT_EQ(view.cropX1, 100);
    EXPECT_EQ(view.cropY1, 0);
    EXPECT_FALSE(view.HasBoundingBox());
    EXPECT_EQ(view.T0(), nullptr);
    EXPECT_EQ(view.T1(), nullptr);

    vxView sized;
    // The size is given as doubles here: 320.9 is cut to 320, and 1e300, which no int32_t can
    // hold, becomes the largest one. The projection mode and zooms come from the source view.
    sized.Init(view, 320.9, 1e300);
    EXPECT_EQ(sized.ImageWidth(), 320);
    EXPECT_EQ(sized.ImageHeight(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(sized.projectionMode, vxProjectionOrthographic);
    // Source and target are the same view, so Init must not clear what it still has to read. A NaN
    // width counts as 0, and the zoom of 1.0 survives.
    sized.Init(sized, kNaN, 2.0);
    EXPECT_EQ(sized.ImageWidth(), 0);
    EXPECT_EQ(sized.ImageZoomX(), 1.0);
}

TEST(vxViewTest, CropWindow)
{
    struct Case
    {
        // With bounded set, the window is cut to the image by SetCrop; otherwise SetCropUnBounded
        // lets it reach outside.
        bool bounded;
        int x, y, w, h;
        int32_t x0, y0, x1, y1;
    };
    // The first window runs from -10 to 1990 and is cut to 0 and 640. One wholly outside the image
    // ends up empty, with both ends on the nearest border. For x just below the largest int,
    // adding the width of 100 would overflow, so the far end must stop at the limit.
    Case const cases[] = {
        {true, -10, 5, 2000, 10, 0, 5, 640, 15},
        {true, 700, 500, 10, 10, 640, 480, 640, 480},
        {true, -50, -50, 20, 20, 0, 0, 0, 0},
        {true, std::numeric_limits<int>::max() - 1, 0, 100, 10, 640, 0, 640, 10},
        {false, -10, 5, 2000, 10, -10, 5, 1990, 15},
        {false, std::numeric_limits<int>::max() - 1, 0, 100, 10, std::numeric_limits<int>::max() - 1, 0,
         std::numeric_limits<int32_t>::max(), 10},
    };
    for (Case const& c : cases)
    {
        vxView view = MakeView();
        if (c.bounded)
            view.SetCrop(c.x, c.y, c.w, c.h);
        else
            view.SetCropUnBounded(c.x, c.y, c.w, c.h);
        EXPECT_EQ(view.cropX0, c.x0) << c.x << "," << c.y << "," << c.w << "," << c.h;
        EXPECT_EQ(view.cropY0, c.y0);
        EXPECT_EQ(view.cropX1, c.x1);
        EXPECT_EQ(view.cropY1, c.y1);
    }
}

TEST(vxViewTest, CopiesAreDeepAndBoxesReachShutterViews)
{
    // This shutter view has a closing view of its own, so copying and box setting have to go down
    // more than one level.
    vxView t0 = MakeView(vxProjectionPerspective, vxVector(-1.0, 0.0, 0.0));
    t0.SetT1(MakeView(vxProjectionPerspective, vxVector(-2.0, 0.0, 0.0)));
    vxView view = MakeView();
    view.SetT0(t0);
    view.SetT1(MakeView(vxProjectionPerspective, vxVector(1.0, 0.0, 0.0)));

    vxView copy(view);
    ASSERT_NE(copy.T0(), nullptr);
    ASSERT_NE(copy.T0()->T1(), nullptr);
    // Different addresses at both levels show that the copy owns its shutter views. If it shared
    // them, setting a box on one view would change the other, which is checked further down.
    EXPECT_NE(copy.T0(), view.T0());
    EXPECT_NE(copy.T0()->T1(), view.T0()->T1());
    EXPECT_EQ(copy.T0()->T1()->Pos(), vxVector(-2.0, 0.0, 0.0));

    vxBoundingBox const box(vxVector(-1.0, -1.0, -1.0), vxVector(1.0, 1.0, 1.0));
    view.SetBoundingBox(box);
    EXPECT_TRUE(view.HasBoundingBox());
    EXPECT_TRUE(view.T0()->HasBoundingBox());
    EXPECT_TRUE(view.T0()->T1()->HasBoundingBox());
    EXPECT_TRUE(view.T1()->HasBoundingBox());
    EXPECT_EQ(view.T1()->BoundingBox(), box);
    EXPECT_FALSE(copy.HasBoundingBox());
    EXPECT_FALSE(copy.T0()->T1()->HasBoundingBox());

    copy = view;
    EXPECT_TRUE(copy.T0()->T1()->HasBoundingBox());
    // Assigns the view to itself through a reference. An assignment that released its shutter
    // views before copying them would lose them here.
    vxView const& alias = copy;
    copy = alias;
    ASSERT_NE(copy.T1(), nullptr);
    // Removal has to reach the same nested views as setting did, while the earlier copy keeps its
    // boxes.
    view.RemoveBoundingBox();
    EXPECT_FALSE(view.HasBoundingBox());
    EXPECT_FALSE(view.T0()->HasBoundingBox());
    EXPECT_FALSE(view.T0()->T1()->HasBoundingBox());
    EXPECT_FALSE(view.T1()->HasBoundingBox());
    EXPECT_TRUE(copy.T1()->HasBoundingBox());

    // The new opening view has no closing view. The nested one from before must be gone with the
    // view it belonged to.
    view.SetT0(MakeView(vxProjectionPerspective, vxVector(5.0, 0.0, 0.0)));
    EXPECT_EQ(view.T0()->Pos(), vxVector(5.0, 0.0, 0.0));
    EXPECT_EQ(view.T0()->T1(), nullptr);
}

TEST(vxViewTest, ProjectsByMode)
{
    // Perspective depth is logarithmic: log(1000 z) divided by this value. It crosses zero at z =
    // 0.001, so a nearer point gets a negative depth although x and y are set.
    double const depthScale = std::log(10.0 / 320.0 + 1.0);
    struct Case
    {
        vxProjectionMode mode;
        vxVector world, screen;
    };
    // Perspective: x = -2 and y = 1 at depth 4 give 320 - 160 = 160 and 240 + 80 = 320.
    // Orthographic: no division by depth, so y = 0.5 gives 240 + 160 = 400, and depth grows by 32
    // per unit. Hemispherical: the distance from the centre is proportional to the angle from the
    // axis, with 90 degrees at 240 pixels, so 45 degrees falls at 120 and y = 360.
    Case const cases[] = {
        // The edge of the field of view lands on the edge of the image.
        {vxProjectionPerspective, {1.0, 0.0, 1.0}, {640.0, 240.0, std::log(1000.0) / depthScale}},
        {vxProjectionPerspective, {-2.0, 1.0, 4.0}, {160.0, 320.0, std::log(4000.0) / depthScale}},
        {vxProjectionPerspective, {0.0, 0.0, 0.0}, {-5.0, -5.0, -1.0}},
        {vxProjectionPerspective, {0.0, 0.0, -3.0}, {-5.0, -5.0, -1.0}},
        // Too far out sideways: x is not set, y is.
        {vxProjectionPerspective, {200.0, 0.0, 1.0}, {-5.0, 240.0, -1.0}},
        {vxProjectionPerspective, {0.0, 100.0, 1.0}, {320.0, -5.0, -1.0}},
        // Close in front: it projects, but below the depth that counts.
        {vxProjectionPerspective, {0.0, 0.0, 0.0005}, {320.0, 240.0, std::log(0.5) / depthScale}},
        {vxProjectionOrthographic, {1.0, 0.5, 2.0}, {640.0, 400.0, 64.0}},
        {vxProjectionOrthographic, {1.0, 0.5, 0.0}, {-5.0, -5.0, -1.0}},
        {vxProjectionOrthographic, {1.0, 0.5, -10.0}, {-5.0, -5.0, -1.0}},
        // The horizon of a hemisphere spans height / width of the image.
        {vxProjectionHemispherical, {1.0, 0.0, 0.0}, {560.0, 240.0, 1.0}},
        {vxProjectionHemispherical, {-1.0, 0.0, 0.0}, {80.0, 240.0, 1.0}},
        {vxProjectionHemispherical, {0.0, 0.0, 1.0}, {320.0, 240.0, 1.0}},
        {vxProjectionHemispherical, {0.0, 2.0, 0.0}, {320.0, 480.0, 1.0}},
        {vxProjectionHemispherical, {0.0, 1.0, 1.0}, {320.0, 360.0, 1.0}},
        {vxProjectionHemispherical, {0.0, 0.0, 0.0}, {320.0, 240.0, 1.0}},
    };
    for (Case const& c : cases)
    {
        vxView const view = MakeView(c.mode);
        EXPECT_VEC_NEAR(Project(view, c.world), c.screen, 1e-9)
            << "mode " << c.mode << " " << c.world.ToString();
    }
    // A point on its own, in a run of them, and from its view-space point: the same bits, screen and view
    // position alike, from a camera that is turned and away from the origin; also for the camera's own
    // position, signed zeros, NaNs and coordinates whose products overflow or vanish.
    for (vxProjectionMode mode :
         {vxProjectionPerspective, vxProjectionOrthographic, vxProjectionHemispherical})
    {
        // A turned and moved camera makes the transform use all its terms; with the identity, a
        // different order of additions could pass unnoticed.
        vxView view;
        view.Init(vxVector(0.5, -0.25, -1.0), 0.3, -0.2, 0.1, 640, 480, 0.5, 0.5, mode);
        std::vector<vxVector> world;
        for (Case const& c : cases)
            world.push_back(c.world);
        for (vxVector const& p :
             {vxVector(0.5, -0.25, -1.0), vxVector(-0.0, 0.0, 2.0), vxVector(kNaN, 1.0, 2.0),
              vxVector(1.0, kNaN, 2.0), vxVector(1.0, 1.0, kNaN), vxVector(1e308, -1e308, 1e-320),
              vxVector(-3.0, 2.0, 1e300)})
            world.push_back(p);
        // Each screen position starts as kUnset, both in the run and in the single calls, so
        // coordinates that are not written compare equal too.
        std::vector<vxVector> views(world.size()), screens(world.size(), kUnset);
        view.WPos2SPos(world.data(), views.data(), screens.data(), int(world.size()));
        // Compares bits because a NaN is not equal to itself under ==, and because 0.0 and -0.0
        // would pass as the same.
        auto same = [&](vxVector const& got, vxVector const& want, std::size_t i, char const* what)
        {
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::bit_cast<uint64_t>(got(axis)), std::bit_cast<uint64_t>(want(axis)))
                    << what << " mode " << mode << " " << world[i].ToString() << " axis " << axis;
        };
        for (std::size_t i = 0; i < world.size(); ++i)
        {
            vxVector fromView = kUnset;
            // A null world array means that the view positions are already filled in and are
            // projected as they stand.
            view.WPos2SPos(nullptr, &views[i], &fromView, 1);
            vxVector alone;
            vxVector aloneScreen = kUnset;
            view.WPos2SPos(&world[i], &alone, &aloneScreen, 1);
            same(aloneScreen, screens[i], i, "screen");
            same(fromView, screens[i], i, "screen from view");
            same(alone, views[i], i, "view");
            same(alone, view.ViewSpaceFromWorldSpace(world[i]), i, "view");
        }
    }
}

TEST(vxViewTest, HemisphereHorizonFollowsTheCamera)
{
    vxView view;
    // Turned by a quarter, the camera looks along +x with -z on its right. A point 3 units that
    // way is 90 degrees off the axis and lands at 320 + 240 = 560, whatever its distance.
    view.Init(vxVector(10.0, 0.0, 0.0), kPi / 2, 0.0, 0.0, 640, 480, 0.5, 0.5, vxProjectionHemispherical);
    EXPECT_VEC_NEAR(Project(view, vxVector(10.0, 0.0, -3.0)), vxVector(560.0, 240.0, 1.0), 1e-9);
    EXPECT_VEC_NEAR(Project(view, vxVector(10.0, 0.0, 3.0)), vxVector(80.0, 240.0, 1.0), 1e-9);
    EXPECT_VEC_NEAR(Project(view, vxVector(20.0, 0.0, 0.0)), vxVector(320.0, 240.0, 1.0), 1e-9);
}

TEST(vxViewTest, ProjectsGivenViewPointsWithoutWorldPoints)
{
    // The camera stands far from the origin, so transforming the given view point by mistake would
    // move it well off x = 640.
    vxView const view = MakeView(vxProjectionPerspective, vxVector(100.0, 0.0, 0.0));
    vxVector v(1.0, 0.0, 1.0);
    vxVector s = kUnset;
    view.WPos2SPos(nullptr, &v, &s, 1);
    EXPECT_EQ(v, vxVector(1.0, 0.0, 1.0));
    EXPECT_DOUBLE_EQ(s.x, 640.0);
}

TEST(vxViewTest, ShutterViewsProject)
{
    vxView view = MakeView();
    vxVector const world(0.0, 0.0, 10.0);
    vxVector v, s0 = kUnset, s1 = kUnset;
    // Without shutter views, both calls fall back to the view itself and give its ordinary
    // projection.
    view.WPos2SPos_T0(&world, &v, &s0, 1);
    view.WPos2SPos_T1(&world, &v, &s1, 1);
    EXPECT_EQ(s0, Project(view, world));
    EXPECT_EQ(s1, Project(view, world));

    view.SetT0(MakeView(vxProjectionPerspective, vxVector(-1.0, 0.0, 0.0)));
    view.SetT1(MakeView(vxProjectionPerspective, vxVector(1.0, 0.0, 0.0)));
    view.WPos2SPos_T0(&world, &v, &s0, 1);
    EXPECT_VEC_NEAR(v, vxVector(1.0, 0.0, 10.0), 1e-12);
    view.WPos2SPos_T1(&world, &v, &s1, 1);
    EXPECT_VEC_NEAR(v, vxVector(-1.0, 0.0, 10.0), 1e-12);
    // From x = -1 the point appears at view x = 1 and depth 10, so 320 + 320 / 10 = 352. From x =
    // 1 it appears on the other side, at 288.
    EXPECT_DOUBLE_EQ(s0.x, 352.0);
    EXPECT_DOUBLE_EQ(s1.x, 288.0);
}

// Both times at once give what projecting each gives, whether or not the view moves, down to the
// coordinates that do not project and keep what the arrays held.
TEST(vxViewTest, BothShutterTimesAtOnceMatchEachTimeOnItsOwn)
{
    // The third point lies behind the camera, so its x and y on the screen are not written.
    vxVector const world[3] = {vxVector(0.0, 0.0, 10.0), vxVector(3.0, -2.0, 7.0), vxVector(1.0, 1.0, -4.0)};
    for (bool moving : {false, true})
    {
        vxView view = MakeView();
        if (moving)
        {
            view.SetT0(MakeView(vxProjectionPerspective, vxVector(-1.0, 0.0, 0.0)));
            view.SetT1(MakeView(vxProjectionPerspective, vxVector(1.0, 0.5, 0.0)));
        }
        EXPECT_EQ(view.Moves(), moving);
        vxVector v0[3], v1[3], s0[3], s1[3], e0[3], e1[3], w0[3], w1[3];
        // Each index starts from its own x, so a value written to or left in the wrong element
        // shows up.
        for (int k = 0; k < 3; ++k)
            s0[k] = s1[k] = e0[k] = e1[k] = vxVector(5.0 + k, 6.0, 7.0);
        view.WPos2SPos_Shutter(world, v0, s0, v1, s1, 3);
        view.WPos2SPos_T0(world, w0, e0, 3);
        view.WPos2SPos_T1(world, w1, e1, 3);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ(v0[k], w0[k]) << moving << k;
            EXPECT_EQ(v1[k], w1[k]) << moving << k;
            EXPECT_EQ(s0[k], e0[k]) << moving << k;
            EXPECT_EQ(s1[k], e1[k]) << moving << k;
        }
        // The untouched x of the third point is its starting value, 5 + 2. This makes sure that
        // the comparison above did cover a point that does not project.
        EXPECT_EQ(s0[2].x, 7.0);
    }
}

// The need of each edge as the smaller of its two sizes in octaves, all six logarithms taken.
double PlainVisibility(vxView const& view, vxRenderTri const& tri, double detail, double blend,
                       float const* table, int* edge)
{
    // Does no culling, so its result can only be compared for pieces that TriVisibility keeps.
    double distSq[3];
    for (int k = 0; k < 3; ++k)
        distSq[k] = tri.viewPosition[k].LengthSq();
    // The inverse of about 0.316 times the distance to the nearest corner. L, the longest edge
    // times this, exceeds 1 when the piece is large for its distance. At a distance of 10 that
    // takes an edge longer than about 3.16.
    double const invE = vxGuardedReciprocal(std::sqrt(0.1 * std::min({distSq[0], distSq[1], distSq[2]})));
    double const focal = std::sqrt(view.pixelZoomX * view.pixelZoomY);
    double U[3];
    double L = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        int const n = (i + 1) % 3;
        double const m = (tri.geomPosition[n] - tri.geomPosition[i]).Length();
        L = std::max(L, invE * m);
        double const J = vxView::EdgeJitter(tri.geomPosition[i], tri.geomPosition[n], table);
        double const A =
            view.projectionMode == vxProjectionOrthographic
                ? std::log2(m * 20.0 * focal * detail) + J
                : std::log2(m / std::sqrt(std::min(distSq[i], distSq[n])) * 20.0 * focal * detail) + J;
        double const B = std::log2((tri.screenPosition[n] - tri.screenPosition[i]).Length() * detail) + J;
        double const M = std::min(A, B);
        // With blending, the need grows smoothly with the octaves and is 0.5 at M = 0.5. Without
        // it there is a jump at M = 0.5, from below -0.5 to 1.5, so an edge either needs nothing
        // or clearly needs a split.
        U[i] = blend > 0.0 ? (M - 0.5) / blend + 0.5 : (M >= 0.5 ? M + 1.0 : M - 1.0);
    }
    int chosen = -1;
    double longest = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        // A large piece splits whatever its edges measure, and every edge gets the same need, so
        // length alone picks one.
        if (L > 1.0)
            U[i] = 1.0;
        double const lengthSq = (tri.geomPosition[(i + 1) % 3] - tri.geomPosition[i]).LengthSq();
        // The comparison is strict, so the first of equally long edges stays chosen. An edge with
        // a need of zero or less is not considered, however long it is.
        if (U[i] > 0.0 && (chosen < 0 || lengthSq > longest))
        {
            chosen = i;
            longest = lengthSq;
        }
    }
    edge[0] = chosen;
    return chosen < 0 ? 1.0 : 1.0 + U[chosen];
}

// Corners of a piece of about the given size around the centre. Every seventh is isosceles: edges of
// equal length, for the first-of-equals rule.
template <class Next>
void RandomCorners(Next& next, int n, double size, vxVector const& centre, vxVector corners[3])
{
    // Each offset is within half the size of the centre along each axis, for a generator that
    // returns values from 0 to 1.
    for (int k = 0; k < 3; ++k)
        corners[k] = centre + vxVector(next() - 0.5, next() - 0.5, next() - 0.5) * size;
    if (n % 7 == 0)
        corners[2] = corners[0] + (corners[0] - corners[1]).Cross(vxVector(0.0, 0.0, 1.0));
}

// The split test as first written: every measure taken in full, the margin's screen size and both
// logarithms of each edge always computed.
double FullVisibility(vxView const& view, vxRenderTri& tri, vxVector const& screenMin,
                      vxVector const& screenMax, double margin, double detail, double blend, int* edge,
                      unsigned char noCull, float const* table)
{
    // Every way of dropping a piece reports the same thing: no edge, and a visibility of zero.
    auto dropped = [edge]
    {
        edge[0] = -1;
        edge[1] = 0;
        return 0.0;
    };
    bool const hemi = view.projectionMode == vxProjectionHemispherical;
    double distSq[3];
    for (int k = 0; k < 3; ++k)
        distSq[k] = tri.viewPosition[k].LengthSq();
    // A hemispherical view uses 0.01 of the nearest distance where the others use about 0.316, so
    // pieces there count as large from much farther away.
    double const e = std::sqrt((hemi ? 1e-4 : 0.1) * std::min({distSq[0], distSq[1], distSq[2]}));
    double const invE = vxGuardedReciprocal(e);
    double const focal = std::sqrt(view.pixelZoomX * view.pixelZoomY);
    double L = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        // An edge this short drops the piece before any other test, so neither noCull nor being
        // large can save it. Edges before it have already had their cached lengths updated, and
        // the caller compares those as well.
        double m = (tri.geomPosition[(i + 1) % 3] - tri.geomPosition[i]).Length();
        if (m <= double(1e-6f))
            return dropped();
        // A cached length can lower the measure but not raise it: 0.25 stays for an edge of 1,
        // while 10 is cut to 1.
        if (tri.edgeLength[i] >= 0.0)
            m = std::min(m, tri.edgeLength[i]);
        tri.edgeLength[i] = m;
        L = std::max(L, invE * m);
    }
    // The culls are skipped for large pieces, whose projected corners may be missing or far off,
    // and for callers that ask for no culling.
    if (L <= 1.0 && !noCull)
    {
        // A depth of zero or less means that some corner did not project, so the screen bounds
        // can't be used. A window without width or height shows nothing.
        if (screenMin.z <= 0.0 || view.cropX1 <= view.cropX0 || view.cropY1 <= view.cropY0)
            return dropped();
        double N = 0.0;
        for (int i = 0; i < 3; ++i)
            N = std::max(N, (tri.viewPosition[(i + 1) % 3] - tri.viewPosition[i]).Length());
        vxVector ss(0.0, 0.0, 0.0);
        if (!hemi)
        {
            // The margin is the longest edge in view space, turned into pixels at the first
            // corner. Hemispherical views cannot project sizes, so S stays at zero for them and
            // the window is tested against the bare bounds.
            vxVector const size(N, N, N);
            view.WSize2SSize(&tri.finalPosition[0], &size, nullptr, &ss, 1);
        }
        double const S = std::max(std::fabs(ss.x), std::fabs(ss.y)) * margin;
        // The window includes its first column and row but not its last ones. A piece that ends
        // exactly on cropX0 is therefore kept, while one that starts exactly on cropX1 is dropped.
        if (view.cropX0 > screenMax.x + S || view.cropY0 > screenMax.y + S ||
            screenMin.x - S >= view.cropX1 || screenMin.y - S >= view.cropY1)
            return dropped();
        if (view.HasBoundingBox())
        {
            double const grow = margin * N;
            vxBoundingBox const box = view.BoundingBox();
            vxVector const lo = box.min - vxVector(grow, grow, grow),
                           hi = box.max + vxVector(grow, grow, grow);
            for (int axis = 0; axis < 3; ++axis)
            {
                double const cmin = std::min(
                    {tri.finalPosition[0](axis), tri.finalPosition[1](axis), tri.finalPosition[2](axis)});
                double const cmax = std::max(
                    {tri.finalPosition[0](axis), tri.finalPosition[1](axis), tri.finalPosition[2](axis)});
                // Boxes that only touch still overlap, which lets flat pieces through. The test is
                // negated so that a NaN limit, as a NaN margin gives, drops the piece.
                if (!(std::max(lo(axis), cmin) <= std::min(hi(axis), cmax)))
                    return dropped();
            }
        }
    }
    double lengthSq[3];
    // The choice of edge uses the real lengths between corners, not the cached ones, which may be
    // shorter.
    for (int i = 0; i < 3; ++i)
        lengthSq[i] = (tri.geomPosition[(i + 1) % 3] - tri.geomPosition[i]).LengthSq();
    int chosen = -1;
    double chosenNeed = 0.0;
    if (L > 1.0 || noCull)
    {
        // Being large outranks noCull: the longest edge is chosen and the result is 2. With noCull
        // alone no edge is chosen, so the piece is drawn whole.
        double longest = 0.0;
        if (L > 1.0)
            for (int i = 0; i < 3; ++i)
                if (chosen < 0 || lengthSq[i] > longest)
                {
                    chosen = i;
                    longest = lengthSq[i];
                }
        edge[0] = chosen;
        edge[1] = chosen < 0 ? 0 : (chosen + 1) % 3;
        return chosen < 0 ? 1.0 : 2.0;
    }
    auto need = [&](int i)
    {
        int const n = (i + 1) % 3;
        double const m = tri.edgeLength[i];
        double const J = vxView::EdgeJitter(tri.geomPosition[i], tri.geomPosition[n], table);
        double a;
        if (view.projectionMode == vxProjectionOrthographic)
            a = m * 20.0 * focal * detail;
        else
        {
            // A corner at the camera would make the distance zero, so it is held at 1e-12 at
            // least.
            double s = std::sqrt(std::min(distSq[i], distSq[n]));
            if (s <= 1e-12)
                s = 1e-12;
            a = m / s * 20.0 * focal * detail;
        }
        double const b = (tri.screenPosition[n] - tri.screenPosition[i]).Length() * detail;
        double const inf = std::numeric_limits<double>::infinity();
        // When the sizes are clearly apart, the smaller one has the smaller logarithm, so one is
        // enough. Within a relative 1e-12 rounding could swap them, and both are taken. Zero,
        // infinite and NaN sizes go the long way too.
        bool const usable = a > 0.0 && b > 0.0 && a < inf && b < inf;
        double M;
        if (usable && a < b * (1.0 - 1e-12))
            M = std::log2(a) + J;
        else if (usable && b < a * (1.0 - 1e-12))
            M = std::log2(b) + J;
        else
            M = std::min(std::log2(a) + J, std::log2(b) + J);
        if (blend > 0.0)
            return (M - 0.5) / blend + 0.5;
        return M >= 0.5 ? M + 1.0 : M - 1.0;
    };
    double longest = 0.0;
    // NaN lengths compare false with everything, which breaks the ordering that std::stable_sort
    // requires. In that case the edges are visited by index instead.
    bool const ordered = !std::isnan(lengthSq[0]) && !std::isnan(lengthSq[1]) && !std::isnan(lengthSq[2]);
    // Longest first, the lower index first among equals; without an order every edge in turn.
    int order[3] = {0, 1, 2};
    if (ordered)
        std::stable_sort(order, order + 3, [&](int x, int y) { return lengthSq[x] > lengthSq[y]; });
    // In sorted order, the first edge with a need is the longest such edge, so the search ends
    // there. Unsorted, all three are looked at, and one that is not longer than the current choice
    // is passed over.
    for (int i : order)
    {
        if (!ordered && chosen >= 0 && !(lengthSq[i] > longest))
            continue;
        double const u = need(i);
        if (!(u > 0.0))
            continue;
        chosen = i;
        longest = lengthSq[i];
        chosenNeed = u;
        if (ordered)
            break;
    }
    edge[0] = chosen;
    edge[1] = chosen < 0 ? 0 : (chosen + 1) % 3;
    return chosen < 0 ? 1.0 : 1.0 + chosenNeed;
}

// Pieces near and far, on the window's edges, with cached lengths, every kind of margin, blending,
// jitter and restriction, and detail set so that edges fall just either side of needing a split: the
// same answer, edge and lengths, bit for bit, as the full arithmetic; and whether it is dropped, in
// its window and in others, as its cull without the window says.
TEST(vxViewTest, VisibilityDecidesAsTheFullArithmetic)
{
    std::vector<float> const ramp = RampTable();
    std::vector<float> const flat = FlatTable();
    std::vector<float> noisy(vxView::kJitterTableSize);
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fill a double's mantissa exactly, giving values from 0 up to but not
        // including 1. The fixed seed repeats the same pieces on each run.
        return double(seed >> 11) * 0x1p-53;
    };
    for (float& x : noisy)
        x = float(next());
    float const* const tables[] = {nullptr, flat.data(), ramp.data(), noisy.data()};
    // Zero, negative and NaN blends all mean no blending, since they fail the test for being above
    // zero. The very large ones check the end of the range in which shortcuts may be used.
    double const blends[] = {
        0.0, 0.5, 1.0, 0.03, 3.0, -1.0, kNaN, 2e6, std::numeric_limits<double>::infinity()};
    double const margins[] = {0.5, 1.0, 0.0, -0.0, -0.25, kNaN, 1e300};
    vxProjectionMode const modes[] = {vxProjectionPerspective, vxProjectionOrthographic,
                                      vxProjectionHemispherical};
    int outcomes[3] = {0, 0, 0};
    int windowDrops[2] = {0, 0};
    // Its own stream, so that the pieces are those of the stream above alone.
    uint64_t windowSeed = 0xD1B54A32D192ED03ull;
    auto nextWindow = [&windowSeed]
    {
        windowSeed = windowSeed * 6364136223846793005ull + 1442695040888963407ull;
        return double(windowSeed >> 11) * 0x1p-53;
    };
    int nearThreshold = 0;
    for (int n = 0; n < 150000; ++n)
    {
        vxView view = MakeView(modes[n % 3]);
        if (n % 5 == 1)
            view.SetCrop(int(next() * 640), int(next() * 480), int(next() * 400), int(next() * 300));
        if (n % 11 == 3)
            view.SetBoundingBox(vxBoundingBox(vxVector(-3.0, -3.0, 1.0), vxVector(next() * 4.0, 3.0, 40.0)));
        // Sizes run from 1e-4 to 10 units, spread evenly over the powers of ten, so tiny pieces
        // are as frequent as large ones.
        double const size = std::pow(10.0, next() * 5.0 - 4.0);
        vxVector const centre((next() - 0.5) * 30.0, (next() - 0.5) * 22.0, 0.5 + next() * 60.0);
        vxVector corners[3];
        RandomCorners(next, n, size, centre, corners);
        HandTri piece(view, corners[0], corners[1], corners[2]);
        // Remembered lengths far below the real ones make the size against the distance the smaller.
        for (double& length : piece.tri->edgeLength)
            length = n % 4 == 0 ? size * next() : (n % 4 == 2 ? size * 1e-3 * (1.0 + next()) : -1.0);
        if (n % 8 == 3 || n % 8 == 7)
        {
            // Lengths within a few parts in a billion of the distance that makes a piece large, or
            // within a few parts in 1e13, where only the full arithmetic can tell.
            double nearSq = piece.tri->viewPosition[0].LengthSq();
            for (vxVector const& v : piece.tri->viewPosition)
                nearSq = std::min(nearSq, v.LengthSq());
            // This is the edge length at which L equals 1, computed as in FullVisibility. Setting
            // the cached lengths close to it puts the piece on the border between large and
            // ordinary.
            double const e =
                std::sqrt((view.projectionMode == vxProjectionHemispherical ? 1e-4 : 0.1) * nearSq);
            double const spread = n % 8 == 3 ? 1e-8 * double(n % 3) : 1e-12 * double(n % 5);
            for (double& length : piece.tri->edgeLength)
                length = e * (1.0 + (next() - 0.5) * spread);
        }
        double const blend = blends[n % 9];
        double detail = std::pow(2.0, next() * 16.0 - 10.0);
        if (n % 2 == 0)
        {
            // Put the screen size of an edge, or its size against the distance, within a hundredth of
            // an octave of the threshold.
            double b = (piece.tri->screenPosition[1] - piece.tri->screenPosition[0]).Length();
            if (n % 4 == 2)
            {
                b = piece.tri->edgeLength[0] * 20.0 * std::sqrt(view.pixelZoomX * view.pixelZoomY);
                if (view.projectionMode != vxProjectionOrthographic)
                    b /= std::sqrt(std::min(piece.tri->viewPosition[0].LengthSq(),
                                            piece.tri->viewPosition[1].LengthSq()));
            }
            // The need turns positive where (M - 0.5) / blend + 0.5 = 0, which is M = 0.5 - 0.5 *
            // blend. For a blend of 1 that is 0 octaves; without blending the step is at 0.5.
            double const threshold = blend > 0.0 && blend <= 1e6 ? 0.5 - 0.5 * blend : 0.5;
            if (b > 0.0 && std::isfinite(b))
            {
                // Makes log2(b * detail) equal to the threshold give or take 0.01. With a blend of
                // 1 and an edge of 45 pixels, the detail comes out close to 1/45.
                detail = std::exp2(threshold + (next() - 0.5) * 0.02) / b;
                ++nearThreshold;
            }
        }
        if (n % 13 == 5)
        {
            // Bounds exactly on an edge of the window.
            view.SetCrop(100, 80, 300, 200);
            double* const sides[4] = {&piece.min.x, &piece.min.y, &piece.max.x, &piece.max.y};
            // The window covers 100 to 400 across and 80 to 280 down. Putting min on its far sides
            // or max on its near ones tests whether each comparison includes the border.
            double const edges[4] = {400.0, 280.0, 100.0, 80.0};
            int const side = int(next() * 4.0);
            *sides[side] = edges[side];
        }
        double const margin = margins[n % 7];
        unsigned char const noCull = n % 23 == 0;
        float const* table = tables[(n / 3) % 4];
        // TriVisibility may shorten the cached lengths. They are saved here and put back before
        // each further call, so that every evaluation starts from the same piece.
        double const lengths[3] = {piece.tri->edgeLength[0], piece.tri->edgeLength[1],
                                   piece.tri->edgeLength[2]};
        // Taken before TriVisibility, while the lengths are still the original ones. DropsInCrop
        // has to predict from it alone whether the result is zero.
        vxCropCull const cull = view.CropCullOf(*piece.tri, piece.min, piece.max, margin, noCull);
        // The sevens are not valid edge indices, so an entry that is never written would be
        // noticed.
        int edge[2] = {7, 7};
        double const v = view.TriVisibility(*piece.tri, piece.min, piece.max, margin, 1, 0.5, detail, blend,
                                            1.0, edge, noCull, table);
        double const shortcut[3] = {piece.tri->edgeLength[0], piece.tri->edgeLength[1],
                                    piece.tri->edgeLength[2]};
        std::copy(lengths, lengths + 3, piece.tri->edgeLength);
        ASSERT_EQ(view.DropsInCrop(cull), v == 0.0) << n;
        // The same answer in other windows of the same camera: beside the piece, on it, off the image
        // and empty.
        for (int w = 0; w < 3; ++w)
        {
            vxView other(view);
            double const x = w == 0 ? piece.min.x : piece.max.x + (nextWindow() - 0.5) * 40.0;
            double const y = w == 1 ? piece.max.y : piece.min.y + (nextWindow() - 0.5) * 40.0;
            // Every second piece gets a third window of zero width, which must drop whatever is
            // not large or exempt from culling.
            int const width = w == 2 && n % 2 ? 0 : int(nextWindow() * 200.0);
            // The position is limited to a million before the conversion, because turning a double
            // outside int's range into an int is undefined. For every third piece the window is
            // shifted left by its width, so that its right side, not its left, meets the chosen
            // point.
            other.SetCropUnBounded(int(std::clamp(x, -1e6, 1e6)) - width * (n % 3 == 0),
                                   int(std::clamp(y, -1e6, 1e6)), width, int(nextWindow() * 150.0));
            double const there = other.TriVisibility(*piece.tri, piece.min, piece.max, margin, 1, 0.5, detail,
                                                     blend, 1.0, nullptr, noCull, table);
            std::copy(lengths, lengths + 3, piece.tri->edgeLength);
            // The cull was made from the first view and is asked about a different window, which
            // is only right if it holds nothing that depends on the crop.
            ASSERT_EQ(other.DropsInCrop(cull), there == 0.0) << n << " window " << w;
            windowDrops[other.DropsInCrop(cull)]++;
        }
        int fullEdge[2] = {7, 7};
        double const full = FullVisibility(view, *piece.tri, piece.min, piece.max, margin, detail, blend,
                                           fullEdge, noCull, table);
        ASSERT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(full)) << n << " " << v << " " << full;
        ASSERT_EQ(edge[0], fullEdge[0]) << n;
        ASSERT_EQ(edge[1], fullEdge[1]) << n;
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(std::bit_cast<uint64_t>(shortcut[k]), std::bit_cast<uint64_t>(piece.tri->edgeLength[k]))
                << n;
        // Sorts results into dropped, drawn whole and split. The counts at the end guard against a
        // change to the random pieces that would leave one kind almost untested.
        ++outcomes[v == 0.0 ? 0 : (v == 1.0 ? 1 : 2)];
    }
    // Every outcome is well represented.
    for (int count : outcomes)
        EXPECT_GT(count, 10000);
    for (int count : windowDrops)
        EXPECT_GT(count, 50000);
    EXPECT_GT(nearThreshold, 50000);
}

// Everything split from a piece stays within its margin times its longest edge of it. However the
// camera turns, a window that a point that close to the piece projects into keeps the piece wherever the
// cull as first written kept it, and no window keeps a piece that cull dropped. Some still perspective
// cameras drop more than that, in windows the reach misses; a level, moving or orthographic one drops
// exactly what it did.
TEST(vxViewTest, WindowsKeepEveryPieceWhoseReachProjectsIntoThem)
{
    struct Camera
    {
        char const* name;
        vxProjectionMode mode;
        double heading, pitch, bank, aspect;
        // True where the tighter cull must drop at least one window that the first version kept;
        // false where both have to agree on every window.
        bool moves, dropsMore;
    };
    Camera const cameras[] = {
        {"looking down", vxProjectionPerspective, 0.0, -35.0, 0.0, 1.0, false, true},
        {"turned and tilted", vxProjectionPerspective, -30.0, -20.0, 10.0, 1.0, false, true},
        {"steeply down, stretched 2:1", vxProjectionPerspective, -50.0, -60.0, 0.0, 2.0, false, false},
        {"turned the other way", vxProjectionPerspective, 30.0, 20.0, 10.0, 1.0, false, false},
        {"level", vxProjectionPerspective, 0.0, 0.0, 0.0, 1.0, false, false},
        {"moving", vxProjectionPerspective, 0.0, -35.0, 0.0, 1.0, true, false},
        {"orthographic", vxProjectionOrthographic, 0.0, -35.0, 0.0, 1.0, false, false},
    };
    std::vector<float> const table = FlatTable();
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto next = [&seed]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) * 0x1p-53;
    };
    // Directions spread evenly over the sphere.
    std::vector<vxVector> directions;
    for (int k = 0; k < 300; ++k)
    {
        // Equal steps in y cut the sphere into bands of equal area, and turning by the golden
        // angle from one point to the next keeps them from lining up.
        double const y = 1.0 - (k + 0.5) * 2.0 / 300.0;
        double const ring = std::sqrt(1.0 - y * y);
        double const turn = k * std::numbers::pi * (3.0 - std::sqrt(5.0));
        directions.emplace_back(ring * std::cos(turn), y, ring * std::sin(turn));
    }
    double const degree = std::numbers::pi / 180.0;
    for (Camera const& camera : cameras)
    {
        auto make = [&](vxVector const& at)
        {
            vxView v;
            v.Init(at, camera.heading * degree, camera.pitch * degree, camera.bank * degree, 640, 480, 0.5,
                   0.5 * camera.aspect, camera.mode);
            return v;
        };
        vxView view = make(vxVector(0.0, 0.0, 0.0));
        if (camera.moves)
        {
            // Two slightly shifted shutter views are enough to make the view count as moving.
            view.SetT0(make(vxVector(-0.01, 0.0, 0.0)));
            view.SetT1(make(vxVector(0.01, 0.0, 0.0)));
        }
        int reached = 0, fewer = 0, tested = 0;
        for (double margin : {1.0, 0.4})
            for (int n = 0; n < 40; ++n)
            {
                // A point in front of the camera somewhere across the image, a piece around it whose
                // longest edge is 2 to 30 % of its distance.
                double const depth = 2.0 + next() * 40.0;
                // The image ends at x = depth and y = 0.75 * depth when the aspect is 1. Centres
                // stay within 0.95 and 0.7 of the depth, and the height is divided by the aspect
                // because a stretched view sees less of it.
                vxVector const inView((next() - 0.5) * 1.9 * depth,
                                      (next() - 0.5) * 1.4 * depth / camera.aspect, depth);
                vxVector const centre = view.WorldSpaceFromViewSpace(inView);
                vxVector corners[3];
                RandomCorners(next, n, depth * (0.02 + next() * 0.28), centre, corners);
                HandTri piece(view, corners[0], corners[1], corners[2]);
                // Pieces with a corner that does not project are dropped in every window, so they
                // would say nothing about the reach.
                if (piece.min.z <= 0.0)
                    continue;
                double N = 0.0;
                for (int i = 0; i < 3; ++i)
                    N = std::max(N, (corners[(i + 1) % 3] - corners[i]).Length());
                // Shrunk by one part in a billion, so that rounding can't put a test point just
                // outside the reach and fail the test for no reason.
                double const r = margin * N * (1.0 - 1e-9);
                // Tells whether a window keeps the piece, by either version of the test. It works
                // on a copy of the view, and clears the cached lengths first, since an earlier
                // call has filled them.
                auto kept = [&](int x, int y, int w, int h, bool asFirstWritten)
                {
                    vxView window(view);
                    window.SetCropUnBounded(x, y, w, h);
                    for (double& length : piece.tri->edgeLength)
                        length = -1.0;
                    int edge[2];
                    double const v = asFirstWritten
                                         ? FullVisibility(window, *piece.tri, piece.min, piece.max, margin,
                                                          1.0, 1.0, edge, 0, table.data())
                                         : window.TriVisibility(*piece.tri, piece.min, piece.max, margin, 1,
                                                                0.5, 1.0, 1.0, 1.0, edge, 0, table.data());
                    return v != 0.0;
                };
                // Points within the reach: around each corner and around points inside the piece.
                for (int k = 0; k < 360; ++k)
                {
                    // The first 300 points lie at the full reach around the corners, where a cull
                    // that is too tight would fail first. The other 60 lie at random distances
                    // around points inside the piece.
                    vxVector at = corners[k % 3];
                    if (k >= 300)
                    {
                        // Limiting w to 1 - u keeps the sum of the weights at 1 or less, so the
                        // point stays inside the triangle.
                        double const u = next(), w = next() * (1.0 - u);
                        at = corners[0] + (corners[1] - corners[0]) * u + (corners[2] - corners[0]) * w;
                    }
                    vxVector const p = at + directions[k % 300] * (k >= 300 ? r * next() : r);
                    vxVector pv, ps(0.0, 0.0, -1.0);
                    view.WPos2SPos(&p, &pv, &ps, 1);
                    // Skips points that do not project, and positions too far out to be turned
                    // into pixel numbers.
                    if (ps.z <= 0.0 || std::fabs(ps.x) > 1e6 || std::fabs(ps.y) > 1e6)
                        continue;
                    int const x = int(std::floor(ps.x)), y = int(std::floor(ps.y));
                    // The smallest window that holds the point is its own pixel. Where the first
                    // version dropped the piece already, the new one is free to drop it as well.
                    if (!kept(x, y, 1, 1, true))
                        continue;
                    ++reached;
                    ASSERT_TRUE(kept(x, y, 1, 1, false))
                        << camera.name << " piece " << n << " margin " << margin << " point " << k << " at "
                        << ps.x << ", " << ps.y;
                }
                // Windows across the image and beyond it.
                for (int y = -120; y < 600; y += 24)
                    for (int x = -160; x < 800; x += 32)
                    {
                        // Thirty columns by thirty rows of windows make 900 per piece, or at most
                        // 72,000 for the 80 pieces of a camera.
                        bool const now = kept(x, y, 32, 24, false);
                        bool const before = kept(x, y, 32, 24, true);
                        ++tested;
                        // The new cull may only remove windows. Keeping a piece that used to be
                        // dropped counts as a failure.
                        ASSERT_TRUE(before || !now)
                            << camera.name << " piece " << n << " at " << x << ", " << y;
                        fewer += before && !now;
                    }
            }
        EXPECT_GT(reached, 10000) << camera.name;
        EXPECT_GT(tested, 50000) << camera.name;
        if (camera.dropsMore)
            EXPECT_GT(fewer, 0) << camera.name;
        else
            EXPECT_EQ(fewer, 0) << camera.name;
    }
}

// Pieces of every size and shape, near and far, in both projections: the same answer, bit for bit,
// as the plain form, which the renderer's images were made with.
TEST(vxViewTest, VisibilityIsThePlainFormBitForBit)
{
    std::vector<float> const table = RampTable();
    uint32_t seed = 12345;
    auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of this kind of generator, and scales the
        // other 24 to values from 0 up to 1.
        return double(seed >> 8) / double(1u << 24);
    };
    int splits = 0;
    for (vxProjectionMode mode : {vxProjectionPerspective, vxProjectionOrthographic})
        for (int n = 0; n < 4000; ++n)
        {
            vxView const view = MakeView(mode);
            double const size = std::pow(10.0, next() * 4.0 - 3.0);
            vxVector const centre((next() - 0.5) * 20.0, (next() - 0.5) * 15.0, 1.0 + next() * 100.0);
            vxVector corners[3];
            RandomCorners(next, n, size, centre, corners);
            HandTri piece(view, corners[0], corners[1], corners[2]);
            double const detail = 0.25 + next() * 4.0;
            double const blend = n % 3 == 0 ? 0.0 : next();
            int edge[2] = {0, 0};
            int plainEdge[2] = {0, 0};
            double const v = piece.Visibility(view, detail, blend, table.data(), edge);
            // The plain form has no culls, so dropped pieces have nothing to be compared with.
            if (v == 0.0)
                continue;
            double const plain = PlainVisibility(view, *piece.tri, detail, blend, table.data(), plainEdge);
            EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(plain))
                << n << " " << v << " " << plain;
            EXPECT_EQ(edge[0], plainEdge[0]) << n;
            splits += v > 1.0;
        }
    EXPECT_GT(splits, 1000);
}

TEST(vxViewTest, SizeProjection)
{
    struct Case
    {
        vxProjectionMode mode;
        vxVector at, size, viewSize, screenSize;
    };
    // A width of 1 at depth 10 gives 320 / 10 = 32 pixels, and without perspective the full 320.
    // Sizes come out positive even when given negative, as with -2. A place at or behind the
    // camera still gets a view size, but its screen size keeps x and y and has z = -1.
    Case const cases[] = {
        {vxProjectionPerspective, {0.0, 0.0, 10.0}, {1.0, -2.0, 3.0}, {1.0, 2.0, 3.0}, {32.0, 64.0, 9.6}},
        {vxProjectionPerspective, {0.0, 0.0, -10.0}, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {-5.0, -5.0, -1.0}},
        {vxProjectionOrthographic, {0.0, 0.0, 10.0}, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {320.0, 640.0, 96.0}},
        {vxProjectionOrthographic, {0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}, {-5.0, -5.0, -1.0}},
    };
    for (Case const& c : cases)
    {
        vxView const view = MakeView(c.mode);
        vxVector vs, ss = kUnset;
        view.WSize2SSize(&c.at, &c.size, &vs, &ss, 1);
        EXPECT_VEC_NEAR(vs, c.viewSize, 1e-12);
        EXPECT_VEC_NEAR(ss, c.screenSize, 1e-12) << "mode " << c.mode << " at " << c.at.ToString();
    }

    // The size is measured in view space: turned side-on, a depth becomes a width.
    vxView turned;
    turned.Init(vxVector(0.0, 0.0, 0.0), kPi / 2, 0.0, 0.0, 640, 480, 0.5, 0.5, vxProjectionPerspective);
    vxVector const at(10.0, 0.0, 0.0), size(0.0, 0.0, 2.0);
    vxVector vs, ss;
    turned.WSize2SSize(&at, &size, &vs, &ss, 1);
    EXPECT_VEC_NEAR(vs, vxVector(2.0, 0.0, 0.0), 1e-12);
    // Looking along +x, the 2 units along z lie across the view, so they cover 2 * 320 / 10 = 64
    // pixels.
    EXPECT_VEC_NEAR(ss, vxVector(64.0, 0.0, 0.0), 1e-12);
}

TEST(vxViewTest, HemisphericalSizeProjectionReportsOnce)
{
    vxView const view = MakeView(vxProjectionHemispherical);
    vxVector const at[2] = {{0.0, 0.0, 10.0}, {1.0, 0.0, 10.0}};
    vxVector const size[2] = {{1.0, 2.0, 3.0}, {1.0, 1.0, 1.0}};
    vxVector vs[2], ss[2] = {kUnset, kUnset};
    ErrorCapture capture;
    view.WSize2SSize(at, size, vs, ss, 2);
    // Two sizes go in, but one message comes out: the report is made once per call. The view sizes
    // are still filled, and z = -1 marks each screen size as unusable.
    ASSERT_EQ(ErrorCapture::texts().size(), 1u);
    EXPECT_EQ(ErrorCapture::texts()[0],
              "vxView::WSize2SSize: hemispherical size projection is not supported!");
    EXPECT_EQ(ss[0].z, -1.0);
    EXPECT_EQ(ss[1].z, -1.0);
    EXPECT_VEC_NEAR(vs[1], vxVector(1.0, 1.0, 1.0), 1e-12);
}

TEST(vxViewTest, SizeProjectionBetweenEnds)
{
    vxView const view = MakeView();
    vxVector const at[2] = {{0.0, 0.0, 10.0}, {0.0, 0.0, 0.0}};
    vxVector const size[2] = {{2.0, 0.0, 0.0}, {0.0, 0.0, 2.0}};
    vxVector vs[2], ss[2];
    view.WSize2SSize_test(at, size, vs, ss, 2);
    EXPECT_VEC_NEAR(vs[0], vxVector(2.0, 0.0, 0.0), 1e-12);
    EXPECT_VEC_NEAR(ss[0], vxVector(64.0, 0.0, 0.0), 1e-9);
    // The near end lies behind the camera.
    EXPECT_VEC_NEAR(vs[1], vxVector(0.0, 0.0, 2.0), 1e-12);
    // An end that does not project makes the whole screen size invalid, although the view size is
    // still measured.
    EXPECT_EQ(ss[1].z, -1.0);
}

TEST(vxViewTest, PointVisibility)
{
    vxView view = MakeView();
    view.SetCrop(100, 100, 100, 100);
    struct Case
    {
        vxVector p, s;
        int inCrop, inImage;
    };
    // The size reaches out by its full amount to each side: a point at 99 with size 1 touches the
    // window that starts at 100. The far side is exclusive, so 200 is out, while 200 with size 0.5
    // is in. Depth works alike: -1 with size 2 reaches in front. The last column tests against the
    // whole image instead of the crop.
    Case const cases[] = {
        {{150.0, 150.0, 1.0}, {0.0, 0.0, 0.0}, 1, 1},  {{99.0, 150.0, 1.0}, {0.0, 0.0, 0.0}, 0, 1},
        {{99.0, 150.0, 1.0}, {1.0, 0.0, 0.0}, 1, 1},   {{200.0, 150.0, 1.0}, {0.0, 0.0, 0.0}, 0, 1},
        {{200.0, 150.0, 1.0}, {0.5, 0.0, 0.0}, 1, 1},  {{150.0, 200.0, 1.0}, {0.0, 0.0, 0.0}, 0, 1},
        {{150.0, 99.5, 1.0}, {0.0, 0.0, 0.0}, 0, 1},   {{150.0, 150.0, 0.0}, {0.0, 0.0, 0.0}, 0, 0},
        {{150.0, 150.0, -1.0}, {0.0, 0.0, 2.0}, 1, 1}, {{640.0, 150.0, 1.0}, {0.0, 0.0, 0.0}, 0, 0},
        {{-1.0, 150.0, 1.0}, {2.0, 0.0, 0.0}, 0, 1},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(view.Visibility(c.p, c.s), c.inCrop) << c.p.ToString() << " " << c.s.ToString();
        EXPECT_EQ(view.VisibilityTotal(c.p, c.s), c.inImage) << c.p.ToString() << " " << c.s.ToString();
    }
}

TEST(vxViewTest, BackFaceVisibility)
{
    EXPECT_EQ(vxView::BfcVisibility(0, 2.0, 1.0), 1);
    EXPECT_EQ(vxView::BfcVisibility(1, 1.0, 2.0), 1);
    EXPECT_EQ(vxView::BfcVisibility(1, 1.0, 1.0), 1);
    EXPECT_EQ(vxView::BfcVisibility(1, 2.0, 1.0), 0);
    // Only a first value that is really greater than the second hides the piece. A comparison with
    // NaN is false, so such a piece stays visible.
    EXPECT_EQ(vxView::BfcVisibility(1, kNaN, 1.0), 1);
    EXPECT_EQ(vxView::BfcVisibility(1, 1.0, kNaN), 1);
}

vxBoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return vxBoundingBox(vxVector(x0, y0, z0), vxVector(x1, y1, z1));
}

// Pieces at every scale, degenerate ones, NaN corners and pieces seen almost edge on, where the
// rounding of the normalised vectors decides: the same answer as normalising both.
TEST(vxViewTest, FacingIsTheNormalisedSignBitForBit)
{
    uint64_t seed = 77;
    auto next = [&seed]
    {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // Unlike the other generators here, this one is centred: its values run from -0.5 to 0.5.
        return double(seed >> 11) * 0x1p-53 - 0.5;
    };
    // At 1e-160 the products of coordinates underflow, and at 1e160 they overflow, so the limits
    // of any shortcut without normalising are crossed on both sides.
    double const scales[] = {1.0, 1e-3, 1e3, 1e-30, 1e30, 1e-55, 1e55, 1e-160, 1e160};
    // Scales how far the corners leave the plane that contains the viewing direction. Towards
    // 1e-17 that is less than rounding error, so the sign depends on the exact order of the
    // operations.
    double const tilts[] = {0.3, 1e-6, 1e-12, 1e-15, 1e-17, 0.0};
    int fronts = 0, backs = 0;
    for (vxProjectionMode mode :
         {vxProjectionPerspective, vxProjectionOrthographic, vxProjectionHemispherical})
    {
        vxView const view = MakeView(mode);
        for (int n = 0; n < 60000; ++n)
        {
            double const scale = scales[n % 9];
            double const tilt = tilts[(n / 9) % 6];
            vxVector const centre = vxVector(next(), next(), next() + 0.7) * scale;
            // The viewing direction: to the centre, or the axis when orthographic.
            vxVector const along =
                mode == vxProjectionOrthographic ? vxVector(0.0, 0.0, 1.0) : centre.Normalized();
            // side and up are perpendicular to the viewing direction. Corners spread along it and
            // along side form a piece seen edge on, and the small part along up tips it to one
            // side or the other.
            vxVector const side = along.Cross(vxVector(next(), next(), next())).Normalized();
            vxVector const up = along.Cross(side);
            vxVector corners[3];
            for (vxVector& c : corners)
                c = centre + (along * next() + side * next() + up * (next() * tilt)) * (scale * 0.1);
            // Two equal corners give a zero normal at ordinary scales, and zero counts as facing
            // the camera.
            if (n % 97 == 0)
                corners[2] = corners[1];
            // A NaN makes the comparison false, so the plain form calls the piece turned away.
            // Faces has to agree.
            if (n % 101 == 0)
                corners[n % 3].y = kNaN;
            vxVector const cross = (corners[2] - corners[0]).Cross(corners[1] - corners[0]).Normalized();
            bool const plain = mode == vxProjectionOrthographic
                                   ? cross.z <= 0.0
                                   : cross.Dot((corners[0] + corners[1] + corners[2]).Normalized()) <= 0.0;
            // The camera stands at the origin and is not turned, so world positions serve as view
            // positions here.
            ASSERT_EQ(view.Faces(corners), plain) << mode << " " << n;
            ++(plain ? fronts : backs);
        }
    }
    EXPECT_GT(fronts, 50000);
    EXPECT_GT(backs, 50000);
}

TEST(vxViewTest, BoxVisibility)
{
    vxView view = MakeView();
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 9, 1, 1, 11)), 1);
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, -11, 1, 1, -9)), 0);
    // Even its nearest side, seen from the far end, is at 320 + 320 * 100 / 11, more than 3000
    // pixels across and far outside the image.
    EXPECT_EQ(view.BoxVisibility(Box(100, -1, 9, 102, 1, 11)), 0);
    EXPECT_EQ(view.BoxVisibility(Box(-1, 100, 9, 1, 102, 11)), 0);
    // Straddling the camera plane: the corners in front decide.
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, -5, 1, 1, 5)), 1);
    view.SetCrop(0, 0, 300, 480);
    // The box starts at 320 + 320 / 11, about 349, to the right of a window that ends at 300. Its
    // mirror image ends at about 291 and is seen.
    EXPECT_EQ(view.BoxVisibility(Box(1, -1, 9, 2, 1, 11)), 0);
    EXPECT_EQ(view.BoxVisibility(Box(-2, -1, 9, -1, 1, 11)), 1);
}

TEST(vxViewTest, BoxVisibilityOverTheShutter)
{
    vxBoundingBox const aside = Box(100, -1, 9, 102, 1, 11);
    vxView view = MakeView();
    // With only an opening view, the shutter runs from that view to this one. Both look from the
    // origin here, so the box at x = 100 stays out of sight.
    view.SetT0(MakeView());
    EXPECT_EQ(view.BoxVisibility(aside), 0);
    view.SetT1(MakeView(vxProjectionPerspective, vxVector(100.0, 0.0, 0.0)));
    EXPECT_EQ(view.BoxVisibility(aside), 1);

    // Opening view only: the view itself closes the shutter.
    vxView moved = MakeView(vxProjectionPerspective, vxVector(100.0, 0.0, 0.0));
    moved.SetT0(MakeView());
    EXPECT_EQ(moved.BoxVisibility(aside), 1);
    EXPECT_EQ(moved.BoxVisibility(Box(-1, -1, 9, 1, 1, 11)), 1);
    // Now both ends of the shutter are at x = 100, and the box around the z axis is out of view at
    // either time.
    moved.SetT0(MakeView(vxProjectionPerspective, vxVector(100.0, 0.0, 0.0)));
    EXPECT_EQ(moved.BoxVisibility(Box(-1, -1, 9, 1, 1, 11)), 0);
}

TEST(vxViewTest, RestrictionBox)
{
    vxView view = MakeView();
    EXPECT_FALSE(view.IsDegenerate());
    view.SetBoundingBox(Box(-5, -5, 0, 5, 5, 20));
    EXPECT_FALSE(view.IsDegenerate());
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 9, 1, 1, 11)), 1);
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 30, 1, 1, 32)), 0);
    // A flat box inside the region has no overlap volume but is still seen.
    EXPECT_EQ(view.BoxVisibility(Box(-1, 0, 9, 1, 0, 11)), 1);

    // The shutter views' boxes replace and grow the region.
    vxView t0 = MakeView();
    t0.SetBoundingBox(Box(-5, -5, 40, 5, 5, 50));
    view.SetT0(t0);
    // The opening view's region covers z from 40 to 50. It takes the place of the view's own, so a
    // box at 9 to 11 that was seen before is not seen any more.
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 9, 1, 1, 11)), 0);
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 41, 1, 1, 42)), 1);
    vxView t1 = MakeView();
    t1.SetBoundingBox(Box(-5, -5, 5, 5, 5, 6));
    view.SetT1(t1);
    // The two regions, z 40 to 50 and z 5 to 6, are joined into one from 5 to 50. A box at 20 lies
    // in neither, but in the joined one.
    EXPECT_EQ(view.BoxVisibility(Box(-1, -1, 20, 1, 1, 21)), 1);

    vxView behind = MakeView();
    behind.SetBoundingBox(Box(-5, -5, -20, 5, 5, -10));
    // The whole region lies behind the camera, so nothing within it can be seen.
    EXPECT_TRUE(behind.IsDegenerate());
}

// A triangle ten units in front of the camera: about 32 pixels on a side.
class vxTriVisibilityTest : public ::testing::Test
{
protected:
    vxView view = MakeView();
    std::vector<float> flat = FlatTable();
    // Edge i runs from corner i to the next, so edges 0 and 2 are the legs at 32 pixels each, and
    // edge 1 is the hypotenuse at about 45.25.
    vxVector a{0.0, 0.0, 10.0}, b{1.0, 0.0, 10.0}, c{0.0, 1.0, 10.0};
};

TEST_F(vxTriVisibilityTest, SplitsTheLongestEdgeThatNeedsIt)
{
    HandTri t(view, a, b, c);
    int edge[2] = {9, 9};
    // The screen measure rules: the hypotenuse covers 32 sqrt(2) pixels.
    EXPECT_NEAR(t.Visibility(view, 1.0, 1.0, flat.data(), edge), 6.5, 1e-12);
    EXPECT_EQ(edge[0], 1);
    EXPECT_EQ(edge[1], 2);
    EXPECT_DOUBLE_EQ(t.tri->edgeLength[0], 1.0);
    EXPECT_DOUBLE_EQ(t.tri->edgeLength[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(t.tri->edgeLength[2], 1.0);

    // Blending halves the need around one half.
    EXPECT_NEAR(t.Visibility(view, 1.0, 2.0, flat.data(), edge), 1.0 + 5.0 / 2.0 + 0.5, 1e-12);

    // Small enough on screen: drawn as it is.
    EXPECT_EQ(t.Visibility(view, 1.0 / 64.0, 1.0, flat.data(), edge), 1.0);
    EXPECT_EQ(edge[0], -1);
    EXPECT_EQ(edge[1], 0);
}

// The jitter at either end of its range, with the hypotenuse a thousandth of its length either side of
// where it starts to split: 2^-J / 64 of the detail.
TEST_F(vxTriVisibilityTest, JitterAtItsLimitsMovesTheThreshold)
{
    struct Case
    {
        float tableValue;
        double detail;
        bool splits;
    };
    // An entry of 1 adds half an octave, so the split starts where 45.25 * detail = 2^-0.5, at a
    // detail of 1/64. An entry of 0 takes half an octave away and moves it to 1/32. With 0.5 it
    // stays at 1/45.25.
    Case const cases[] = {
        {1.0f, (1.0 + 1e-3) / 64.0, true},
        {1.0f, (1.0 - 1e-3) / 64.0, false},
        {0.0f, (1.0 + 1e-3) / 32.0, true},
        {0.0f, (1.0 - 1e-3) / 32.0, false},
        {0.5f, (1.0 + 1e-3) / 45.254833995939045, true},
        {0.5f, (1.0 - 1e-3) / 45.254833995939045, false},
    };
    for (Case const& k : cases)
    {
        std::vector<float> const table(vxView::kJitterTableSize, k.tableValue);
        HandTri t(view, a, b, c);
        int edge[2] = {9, 9};
        double const v = t.Visibility(view, k.detail, 1.0, table.data(), edge);
        EXPECT_EQ(v > 1.0, k.splits) << k.tableValue << " " << k.detail << " gave " << v;
        EXPECT_EQ(edge[0], k.splits ? 1 : -1) << k.tableValue << " " << k.detail;
        if (k.splits)
            EXPECT_NEAR(v, 1.0 + std::log2(1.0 + 1e-3), 1e-9);
        else
            EXPECT_EQ(v, 1.0);
    }
}

// The bounds below which an edge needs nothing: whatever its jitter (JitterFreeBelow), and for its own
// jitter (JitterBounds). The hypotenuse's screen size is put just either side of each, with the jitter
// at its limits and between (and a ramp, each edge its own), at every kind of blend. With the bounds,
// alone or together, the answer is the one without them, bit for bit.
TEST_F(vxTriVisibilityTest, JitterBoundsDecideAsWithout)
{
    double const blends[] = {0.0, 0.5, 1.0, 2.5, 1e-3, 1e6, 2e6, -1.0, std::nan("")};
    // Offsets from the limit in octaves. The pairs at 1.1e-6 and 0.9e-6 lie closely around a
    // margin of one millionth, where a bound set slightly wrong would change the answer.
    double const octaves[] = {-0.5, -1e-3, -1e-5, -1.1e-6, -0.9e-6, 0.0, 0.9e-6, 1e-5, 1e-3, 0.25, 0.5};
    struct Table
    {
        std::vector<float> values;
        double jitter; // of every entry, where they are alike
    };
    std::vector<Table> tables;
    for (float value : {0.0f, 0.25f, 0.5f, 1.0f})
        tables.push_back({std::vector<float>(vxView::kJitterTableSize, value), double(value) - 0.5});
    tables.push_back({RampTable(), 0.0});
    double const hypotenuse = 32.0 * std::sqrt(2.0);
    int splits = 0, settled = 0, settledOwn = 0;
    std::vector<float> bounds(vxView::kJitterTableSize);
    for (double blend : blends)
    {
        double const bound = vxView::JitterFreeBelow(blend);
        bool const blends = blend > 0.0;
        if (blends && blend > 1e6)
        {
            // Above a blend of a million both kinds of bound are zero. No size is below zero, so
            // they settle nothing and the full test decides.
            EXPECT_EQ(bound, 0.0) << blend;
            vxView::JitterBounds(tables[0].values.data(), blend, bounds.data());
            EXPECT_TRUE(std::all_of(bounds.begin(), bounds.end(), [](float f) { return f == 0.0f; }))
                << blend;
            continue;
        }
        double const threshold = blends ? 0.5 - 0.5 * blend : 0.5;
        for (Table const& table : tables)
        {
            vxView::JitterBounds(table.values.data(), blend, bounds.data());
            // The first centre is the limit for the largest jitter, +0.5, and is the same for all
            // tables. The second is the limit for the table's own jitter. The ramp is entered as 0
            // because its entries differ.
            for (double centre : {threshold - 0.5, threshold - table.jitter})
                for (double offset : octaves)
                {
                    double const detail = std::exp2(centre + offset) / hypotenuse;
                    HandTri t(view, a, b, c);
                    int plainEdge[2] = {9, 9};
                    double const plain = t.Visibility(view, detail, blend, table.values.data(), plainEdge);
                    struct Given
                    {
                        // The three uses are the common bound alone, both together, and the bounds
                        // per entry alone with the common one switched off by zero.
                        double freeBelow;
                        float const* below;
                    } const givens[] = {{bound, nullptr}, {bound, bounds.data()}, {0.0, bounds.data()}};
                    for (Given const& given : givens)
                    {
                        // The plain call has filled the cached lengths. Without the reset, the
                        // second call would start from another state than the first.
                        for (double& length : t.tri->edgeLength)
                            length = -1.0;
                        int edge[2] = {9, 9};
                        double const v =
                            view.TriVisibility(*t.tri, t.min, t.max, 0.5, 1, 0.5, detail, blend, 1.0, edge, 0,
                                               table.values.data(), given.freeBelow, given.below);
                        EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(plain))
                            << blend << " " << table.jitter << " " << offset << " " << given.freeBelow;
                        EXPECT_EQ(edge[0], plainEdge[0]) << blend << " " << table.jitter << " " << offset;
                    }
                    splits += plain > 1.0;
                    // Counts the cases that a bound could settle, first the common one, then those
                    // that only the entry's own bound reaches. Without these counts, bounds that
                    // never apply would pass.
                    settled += hypotenuse * detail < bound;
                    settledOwn += hypotenuse * detail < bounds[0] && !(hypotenuse * detail < bound);
                }
        }
    }
    EXPECT_GT(splits, 20);
    EXPECT_GT(settled, 20);
    EXPECT_GT(settledOwn, 20);
}

// The bounds from which an edge surely needs more than a cap (JitterSplitBounds). The smaller of the
// hypotenuse's two sizes, on the screen or (with the screen corners stretched) in the scene, is put just
// either side of the cap's octave for its jitter, at every kind of blend and cap. With the bounds the
// answer is the one without them, bit for bit, except where that need exceeds the cap: then it is the
// cap plus one, on the same edge.
TEST_F(vxTriVisibilityTest, SplitBoundsDecideAsWithout)
{
    double const blends[] = {0.0, 0.5, 1.0, 2.5, 1e-3, 1e6, 2e6, -1.0, std::nan("")};
    double const caps[] = {
        0.0, 1.0, 1.5, 2.5, 40.0, 1e4, -1.0, std::numeric_limits<double>::infinity(), std::nan("")};
    double const octaves[] = {-1e-3, -1e-5, -1.1e-6, -0.9e-6, 0.0, 0.9e-6, 1.1e-6, 1e-5, 1e-3, 0.5, 3.0};
    std::vector<std::vector<float>> tables;
    for (float value : {0.0f, 0.25f, 0.5f, 1.0f})
        tables.emplace_back(vxView::kJitterTableSize, value);
    tables.push_back(RampTable());
    std::vector<float> bounds(vxView::kJitterTableSize);
    int capped = 0, exact = 0, sceneRules = 0;
    for (bool stretched : {false, true})
        for (std::vector<float> const& table : tables)
        {
            // Returned through a pointer because HandTri can be neither copied nor moved. Each
            // call builds a fresh piece whose lengths are not measured yet.
            auto piece = [&]
            {
                auto t = std::make_unique<HandTri>(view, a, b, c);
                if (stretched)
                {
                    // Four times the size on the screen: the size in the scene is the smaller.
                    for (vxVector& p : t->tri->screenPosition)
                        p = t->tri->screenPosition[0] + (p - t->tri->screenPosition[0]) * 4.0;
                    t->Bounds();
                }
                return t;
            };
            double const J = vxView::EdgeJitter(b, c, table.data());
            // Without blending the need is the octaves, log2 of the smaller size plus J: at detail 1 they
            // place the smaller size for every other detail.
            double const atOne = piece()->Visibility(view, 1.0, 1.0, table.data()) - 1.0;
            for (double blend : blends)
                for (double cap : caps)
                {
                    vxView::JitterSplitBounds(table.data(), blend, cap, bounds.data());
                    bool const blends = blend > 0.0;
                    // Solves need = cap for the octaves. With a cap of 2.5, a blend of 1 gives 2.5
                    // and a blend of 0.5 gives 1.5. Without blending the need is M + 1, which
                    // gives 1.5 as well, but not less than the step at 0.5.
                    double const octave = blends ? (cap - 0.5) * blend + 0.5 : std::max(0.5, cap - 1.0);
                    // For a cap that is negative or NaN, a limit too far out, or a blend above a
                    // million, the bounds are infinite. No size reaches them, so no need is
                    // capped.
                    if (!(cap >= 0.0) || !(std::fabs(octave) <= 2000.0) || (blends && !(blend <= 1e6)))
                    {
                        EXPECT_TRUE(
                            std::all_of(bounds.begin(), bounds.end(), [](float f) { return std::isinf(f); }))
                            << blend << " " << cap;
                        continue;
                    }
                    vxView::SplitBounds const split{bounds.data(), cap};
                    for (double offset : octaves)
                    {
                        double const detail = std::exp2(octave + offset - atOne);
                        auto t = piece();
                        int plainEdge[2] = {9, 9};
                        double const plain = t->Visibility(view, detail, blend, table.data(), plainEdge);
                        for (double& length : t->tri->edgeLength)
                            length = -1.0;
                        int edge[2] = {9, 9};
                        double const v =
                            view.TriVisibility(*t->tri, t->min, t->max, 0.5, 1, 0.5, detail, blend, 1.0, edge,
                                               0, table.data(), 0.0, nullptr, &split);
                        std::string const what = std::to_string(blend) + " cap " + std::to_string(cap) +
                                                 " J " + std::to_string(J) + " offset " +
                                                 std::to_string(offset) + (stretched ? " stretched" : "");
                        EXPECT_EQ(edge[0], plainEdge[0]) << what;
                        if (std::bit_cast<uint64_t>(v) == std::bit_cast<uint64_t>(plain))
                            ++exact;
                        else
                        {
                            EXPECT_GT(plain - 1.0, cap) << what;
                            // The need is reported as cap + 1, and the result adds 1 as it does
                            // for any split, hence cap + 2.
                            EXPECT_EQ(v, cap + 2.0) << what << " plain " << plain;
                            ++capped;
                        }
                        // Only a need above the cap by more than the bounds' margin is taken as capped.
                        if (offset <= 0.9e-6)
                        {
                            EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(plain)) << what;
                        }
                        // Checked for the hypotenuse only: the details are placed for its size and
                        // jitter, and another edge would have its own limit.
                        if (offset >= 1e-5 && edge[0] == 1)
                        {
                            EXPECT_EQ(v, cap + 2.0) << what << " plain " << plain;
                        }
                        sceneRules += stretched && v != plain;
                    }
                }
        }
    EXPECT_GT(capped, 100);
    EXPECT_GT(exact, 100);
    EXPECT_GT(sceneRules, 20);
}

// The logarithms split bounds keep of the screen sizes they met. A thousand sizes over a dozen octaves share
// the slots by their low bits, met in turn, then in the other order, then each beside a later one and
// beside its double, which takes its slot with bits that differ in the exponent alone: every answer is the
// one without the bounds, bit for bit, so no size reads another's logarithm.
TEST_F(vxTriVisibilityTest, SplitBoundsKeepEachSizesOwnLogarithm)
{
    std::vector<float> const ramp = RampTable();
    std::vector<double> sizes;
    // Steps of 0.0123 octaves from 2^-5 reach about 2^7.3. The sizes on the screen follow these
    // details in proportion.
    for (int i = 0; i < 1000; ++i)
        sizes.push_back(std::exp2(-5.0 + 0.0123 * i));
    std::vector<double> details = sizes;
    details.insert(details.end(), sizes.rbegin(), sizes.rend());
    for (std::size_t i = 0; i + vxView::kSizeLog2Slots < sizes.size(); ++i)
        for (double d : {sizes[i], sizes[i + vxView::kSizeLog2Slots], sizes[i], 2.0 * sizes[i], sizes[i]})
            details.push_back(d);
    // Built without bounds or a cap, so that its stored logarithms are all that can affect the
    // result. It outlives the loop, since the slots are meant to carry over from piece to piece,
    // and they are filled although the object is const.
    vxView::SplitBounds const split;
    int splits = 0;
    for (double detail : details)
    {
        HandTri t(view, a, b, c);
        int plainEdge[2] = {9, 9};
        double const plain = t.Visibility(view, detail, 1.0, ramp.data(), plainEdge);
        for (double& length : t.tri->edgeLength)
            length = -1.0;
        int edge[2] = {9, 9};
        double const v = view.TriVisibility(*t.tri, t.min, t.max, 0.5, 1, 0.5, detail, 1.0, 1.0, edge, 0,
                                            ramp.data(), 0.0, nullptr, &split);
        EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(plain)) << detail;
        EXPECT_EQ(edge[0], plainEdge[0]) << detail;
        splits += plain > 1.0;
    }
    EXPECT_GT(splits, 4000);
    // The sizes were kept, far more of them than slots: nearly every slot was taken, most of them over and
    // over.
    auto const taken = std::count_if(std::begin(split.sizeLog2), std::end(split.sizeLog2),
                                     [](vxView::SizeLog2 const& s) { return s.size != 0; });
    // A size of zero marks a slot that was never used. This shows that logarithms really were
    // stored, so the equal answers above were not reached by leaving the slots alone.
    EXPECT_GT(taken, 3 * vxView::kSizeLog2Slots / 4);
}

TEST_F(vxTriVisibilityTest, CachedEdgeLengthsOnlyShrink)
{
    HandTri t(view, a, b, c);
    // One value is below the real length of 1 and must stay. The next is above the real sqrt(2)
    // and must come down to it. The third is still -1, not measured, and becomes the real length.
    t.tri->edgeLength[0] = 0.25;
    t.tri->edgeLength[1] = 10.0;
    t.Visibility(view, 1.0, 1.0, flat.data());
    EXPECT_EQ(t.tri->edgeLength[0], 0.25);
    EXPECT_DOUBLE_EQ(t.tri->edgeLength[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(t.tri->edgeLength[2], 1.0);
}

TEST_F(vxTriVisibilityTest, DegenerateEdgeDropsThePiece)
{
    // The distance of 5e-7 is under the limit of 1e-6 for an edge. The next piece has its short
    // edge between the second and third corners, so the check is not limited to the first edge.
    vxVector const nearby = a + vxVector(5e-7, 0.0, 0.0);
    HandTri far(view, a, nearby, c);
    EXPECT_EQ(far.Visibility(view, 1.0, 1.0, flat.data()), 0.0);
    HandTri last(view, b, c, c + vxVector(0.0, 0.0, 1e-7));
    EXPECT_EQ(last.Visibility(view, 1.0, 1.0, flat.data()), 0.0);
    // Even right in front of the camera, where nothing else culls.
    HandTri close(view, vxVector(0.0, 0.0, 0.1), vxVector(3.0, 0.0, 0.1), vxVector(3.0, 0.0, 0.1));
    EXPECT_EQ(close.Visibility(view, 1.0, 1.0, flat.data(), nullptr, 1), 0.0);
}

TEST_F(vxTriVisibilityTest, ShorterEdgeSplitsWhenTheLongestNeedsNothing)
{
    HandTri t(view, a, b, c);
    // The hypotenuse collapses on screen; the two legs tie and the lower index wins.
    t.tri->screenPosition[2] = t.tri->screenPosition[1];
    int edge[2];
    EXPECT_NEAR(t.Visibility(view, 1.0, 1.0, flat.data(), edge), 6.0, 1e-12);
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[1], 1);
}

TEST_F(vxTriVisibilityTest, HardThresholdWithoutBlending)
{
    HandTri t(view, a, b, c);
    // Without blending the need is at least 1.5 once an edge needs anything, so no result can fall
    // between 1 and 2.5.
    for (double detail : {1.0 / 128, 1.0 / 64, 1.0 / 45, 1.0 / 40, 1.0 / 32, 1.0 / 20, 1.0, 8.0})
    {
        double const v = t.Visibility(view, detail, 0.0, flat.data());
        EXPECT_TRUE(v == 0.0 || v == 1.0 || v >= 2.5) << "detail " << detail << " gave " << v;
    }
    // log2(32 sqrt(2) / 40) is below one half: no edge.
    EXPECT_EQ(t.Visibility(view, 1.0 / 40, 0.0, flat.data()), 1.0);
    // 45.25 / 16 is 1.5 octaves, the need is 1.5 + 1, and the result adds 1 more.
    EXPECT_NEAR(t.Visibility(view, 1.0 / 16, 0.0, flat.data()), 3.5, 1e-12);
}

TEST_F(vxTriVisibilityTest, LargePiecesCloseToTheCameraAlwaysSplit)
{
    // The nearest corner is at distance 1, so edges longer than about 0.316 make a piece large,
    // and the longest here is about 4.24. It splits in spite of a tiny detail, a depth bound below
    // zero and, further on, an empty window.
    HandTri t(view, vxVector(0.0, 0.0, 1.0), vxVector(3.0, 0.0, 1.0), vxVector(0.0, 3.0, 1.0));
    t.min.z = -1.0;
    int edge[2];
    EXPECT_EQ(t.Visibility(view, 1e-6, 1.0, flat.data(), edge), 2.0);
    EXPECT_EQ(edge[0], 1);
    view.SetCrop(0, 0, 0, 0);
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data(), edge, 1), 2.0);
}

TEST_F(vxTriVisibilityTest, HemisphericalPiecesCountAsLargeFartherOut)
{
    vxView const hemi = MakeView(vxProjectionHemispherical);
    for (vxView const* v : {static_cast<vxView const*>(&view), &hemi})
    {
        // The longest edge, 1.41, is compared with 3.16 in the perspective view and with 0.1 in
        // the hemispherical one. Only the second takes the piece as large, which skips the cull
        // that the zero depth bound would cause.
        HandTri t(*v, a, b, c);
        t.min.z = 0.0;
        EXPECT_EQ(t.Visibility(*v, 1.0, 1.0, flat.data()), v == &hemi ? 2.0 : 0.0);
    }
}

TEST_F(vxTriVisibilityTest, NoCullDrawsWithoutSplitting)
{
    HandTri t(view, a, b, c);
    // Both the depth bound and the empty window would drop the piece if culling were on.
    t.min.z = -1.0;
    view.SetCrop(0, 0, 0, 0);
    int edge[2];
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data(), edge, 1), 1.0);
    EXPECT_EQ(edge[0], -1);
}

TEST_F(vxTriVisibilityTest, Culling)
{
    HandTri t(view, a, b, c);
    vxVector const min = t.min;
    t.min.z = 0.0;
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data()), 0.0);
    t.min = min;

    view.SetCrop(0, 0, 0, 480);
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data()), 0.0);

    // The piece starts at x = 320; the margin reaches back about 22 pixels.
    view.SetCrop(0, 0, 300, 480);
    // The longest edge covers about 45 pixels, so a margin of 0.5 adds about 22.6. 320 - 22.6 =
    // 297.4 lies inside a window that ends at 300. With no margin, 320 lies outside.
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data(), nullptr, 0, 0.0), 0.0);
    EXPECT_GT(t.Visibility(view, 1.0, 1.0, flat.data(), nullptr, 0, 0.5), 1.0);
    view.SetCrop(0, 0, 640, 200);
    // In height the piece starts at 240, and 240 - 22.6 = 217.4 is still beyond a window that ends
    // at 200.
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data(), nullptr, 0, 0.5), 0.0);

    view.SetCrop(0, 0, 640, 480);
    view.SetBoundingBox(Box(-5, -5, 20, 5, 5, 30));
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data()), 0.0);
    // Grown by the margin it reaches the piece, which is flat in z.
    view.SetBoundingBox(Box(-5, -5, 10.5, 5, 5, 30));
    EXPECT_GT(t.Visibility(view, 1.0, 1.0, flat.data()), 1.0);
    EXPECT_EQ(t.Visibility(view, 1.0, 1.0, flat.data(), nullptr, 0, 0.1), 0.0);
}

TEST_F(vxTriVisibilityTest, HemisphericalCullsWithoutReporting)
{
    // Far enough away for the culling to run.
    vxView const hemi = MakeView(vxProjectionHemispherical);
    // At distance 100 the limit for a large piece is 1, and the longest edge here is about 0.71.
    // Nearer to the camera, the piece would be large and the culls skipped.
    HandTri t(hemi, vxVector(0.0, 0.0, 100.0), vxVector(0.5, 0.0, 100.0), vxVector(0.0, 0.5, 100.0));
    ErrorCapture capture;
    EXPECT_GE(t.Visibility(hemi, 1.0, 1.0, flat.data()), 1.0);
    EXPECT_TRUE(ErrorCapture::texts().empty());
}

// The three hashes at once are each corner's own, bit for bit, for every kind of number a coordinate
// can hold: random bit patterns (not-a-number payloads, infinities, subnormals among them) and the
// values where the conversion to single precision overflows, underflows or rounds to an even. So is the
// hash of a corner in lanes, whatever its fourth lane holds.
TEST(vxViewEdgeJitterTest, CornerHashesAreEachCornersOwn)
{
    // 3.4028235677973366e38 lies halfway between the largest float and the next power of two, and
    // rounds to infinity. 1e-46 is less than half the smallest float and becomes zero with its
    // sign kept. 1 + 2^-24 is a tie that rounds to the even 1, and the entry after it lies just
    // above the tie and rounds up.
    double const special[] = {0.0,
                              -0.0,
                              1.0,
                              -1.953953,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              double(std::numeric_limits<float>::max()),
                              std::nextafter(double(std::numeric_limits<float>::max()), 1e300),
                              3.4028235677973366e38,
                              -3.4028235677973366e38,
                              1e-46,
                              -1e-46,
                              double(std::numeric_limits<float>::denorm_min()),
                              1.0 + 0x1p-24,
                              1.0 + 0x1p-24 + 0x1p-52,
                              std::numeric_limits<double>::denorm_min(),
                              1e300};
    uint64_t seed = 0x2545F4914F6CDD1Dull;
    auto bits = [&seed]
    {
        // This generator shifts and xors its state, so the state must not be zero, or it would
        // stay zero for good.
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    int const count = int(std::size(special));
    for (int n = 0; n < 200000; ++n)
    {
        double c[9];
        for (double& x : c)
        {
            uint64_t const r = bits();
            // About a third are special values, a third raw bit patterns, and a third ordinary
            // numbers from 0 to about 1.8e7 in steps of a millionth.
            x = r % 3 == 0 ? special[(r >> 8) % uint64_t(count)]
                           : (r % 3 == 1 ? std::bit_cast<double>(bits()) : double(int64_t(r >> 20)) * 1e-6);
        }
        vxVector const corners[3] = {vxVector(c[0], c[1], c[2]), vxVector(c[3], c[4], c[5]),
                                     vxVector(c[6], c[7], c[8])};
        uint32_t hashes[3] = {0, 0, 0};
        vxView::CornerHashes(corners, hashes);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(hashes[k], vxView::CornerHash(corners[k])) << n << " corner " << k;
#ifdef __AVX2__
        for (int k = 0; k < 3; ++k)
        {
            // The fourth lane gets a coordinate of another corner, as it would when loading four
            // doubles from packed corners. It must not affect the hash.
            __m256d const lanes = _mm256_setr_pd(c[3 * k], c[3 * k + 1], c[3 * k + 2], c[(3 * k + 4) % 9]);
            ASSERT_EQ(vxViewMeasure::HashOfCornerLanes(lanes), hashes[k]) << n << " corner " << k;
        }
#endif
    }
}

TEST(vxViewEdgeJitterTest, SameWhicheverWayRound)
{
    std::vector<float> const ramp = RampTable();
    vxVector const points[] = {{0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, {-1e4, 0.5, 77.25}, {3.3, -8.1, 1e-9}};
    std::vector<double> seen;
    for (vxVector const& p : points)
        for (vxVector const& q : points)
        {
            double const pq = vxView::EdgeJitter(p, q, ramp.data());
            double const qp = vxView::EdgeJitter(q, p, ramp.data());
            // Two triangles that share an edge walk along it in opposite directions. If the jitter
            // depended on the direction, one could split the edge while the other left it whole,
            // which opens a crack.
            EXPECT_EQ(std::bit_cast<uint64_t>(pq), std::bit_cast<uint64_t>(qp));
            EXPECT_GE(pq, -0.5);
            EXPECT_LE(pq, 0.5);
            seen.push_back(pq);
        }
    // Different edges read different entries.
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 6);
    EXPECT_EQ(vxView::EdgeJitter(points[1], points[2], nullptr), 0.0);
}

TEST(vxViewEdgeJitterTest, SharedEdgeSplitsAlikeFromBothTriangles)
{
    vxView const view = MakeView();
    std::vector<float> const ramp = RampTable();
    std::vector<float> const flat = FlatTable();
    // The edge is 2 units long at depth 10, so 64 pixels or 6 octaves, and it is the longest in
    // both triangles. The third corners differ in depth too, so the answers agree only if the
    // decision depends on the edge alone.
    vxVector const p(-1.0, 0.0, 10.0), q(1.0, 0.0, 10.0);
    HandTri upper(view, p, q, vxVector(0.0, 0.5, 10.0));
    HandTri lower(view, q, p, vxVector(0.0, -0.5, 10.1));
    int upperEdge[2], lowerEdge[2];
    double const u = upper.Visibility(view, 1.0, 1.0, ramp.data(), upperEdge);
    double const l = lower.Visibility(view, 1.0, 1.0, ramp.data(), lowerEdge);
    ASSERT_EQ(upperEdge[0], 0);
    ASSERT_EQ(lowerEdge[0], 0);
    EXPECT_EQ(std::bit_cast<uint64_t>(u), std::bit_cast<uint64_t>(l));
    // And the jitter is really there.
    double const plain = upper.Visibility(view, 1.0, 1.0, flat.data());
    // With a blend of 1 the jitter is added to the need unchanged, so the difference between the
    // ramp and the flat table is the jitter itself.
    EXPECT_NEAR(u - plain, vxView::EdgeJitter(p, q, ramp.data()), 1e-12);
    EXPECT_NE(vxView::EdgeJitter(p, q, ramp.data()), 0.0);
}
} // namespace
