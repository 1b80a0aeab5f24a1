/*
 * Checks the camera node: how its rotation, field of view and projection parameters turn into a
 * frame and a view, and how they are copied or imported. Parameters are set by name, and the node
 * then updates linked flags and rebuilds its view, so the tests read the view straight after a
 * change. Angles are in degrees in the parameters and in radians in the expected formulas.
 * Rotation holds pitch, heading and bank in x, y and z.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuCameraNode.h"

#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/scene/vxView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Prints the whole vector on failure, since one wrong component says little about a wrong
// rotation.
void ExpectNear(vxVector const& got, vxVector const& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-9) << got.ToString();
    EXPECT_NEAR(got.y, want.y, 1e-9) << got.ToString();
    EXPECT_NEAR(got.z, want.z, 1e-9) << got.ToString();
}

TEST(nuCameraNodeTest, ANewCameraLooksAlongZThroughSixtyDegrees)
{
    nuCameraNode camera;
    EXPECT_EQ(camera.position, vxVector(0.0, 2.0, -10.0));
    EXPECT_EQ(camera.rotation, vxVector(0.0, 0.0, 0.0));
    EXPECT_TRUE(camera.perspective);
    EXPECT_EQ(camera.ProjectionMode(), vxProjectionPerspective);
    EXPECT_EQ(camera.horizontalFov, 60.0);
    EXPECT_TRUE(camera.IsTrue("is_camera"));
    ASSERT_NE(camera.View(), nullptr);
    // Zoom is half the image width over the tangent of half the angle: 0.5 / tan(30) is about
    // 0.866. At 90 degrees, below, it is 0.5 / tan(45) = 0.5.
    EXPECT_NEAR(camera.View()->ImageZoomX(), 0.5 / std::tan(M_PI / 6.0), 1e-12);
    EXPECT_EQ(camera.View()->ImageWidth(), 1);
    EXPECT_EQ(camera.View()->ImageHeight(), 1);
    ExpectNear(camera.View()->Pos(), vxVector(0.0, 2.0, -10.0));

    // The view follows every change.
    camera.SetParam("horizontal_fov", 90.0, vxWhoUser);
    EXPECT_NEAR(camera.View()->ImageZoomX(), 0.5, 1e-12);
}

// One angle is turned at a time. Heading 90 swings forward from +z to +x, pitch 30 lifts forward
// to y = 0.5, and bank 90 tips up over to +x and right down to -y.
TEST(nuCameraNodeTest, RotationGivesTheCameraFrame)
{
    struct Case
    {
        vxVector rotation;
        vxVector forward, right, up;
    };
    double const c30 = std::cos(M_PI / 6.0);
    Case const cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{30, 0, 0}, {0, 0.5, c30}, {1, 0, 0}, {0, c30, -0.5}},
        {{0, 0, 90}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.rotation.ToString());
        nuCameraNode camera;
        camera.SetParam("rotation", c.rotation, vxWhoUser);
        ExpectNear(camera.ForwardVector(), c.forward);
        ExpectNear(camera.RightVector(), c.right);
        ExpectNear(camera.UpVector(), c.up);
    }
}

// Pitch and heading are stored from 0 up to 360, so 45 degrees down is 315 and facing -x is 270.
// Straight up and the zero vector have no heading of their own and give 0. The starting rotation
// of 1, 2 and 17 shows that those zeros are really written while the bank is left alone.
TEST(nuCameraNodeTest, AimingSetsPitchAndHeadingAndKeepsTheBank)
{
    struct Case
    {
        vxVector direction;
        double pitch, heading;
    };
    Case const cases[] = {
        {{0, -1, 1}, 315.0, 0.0}, {{0, 1, 0}, 90.0, 0.0}, {{-1, 0, 0}, 0.0, 270.0},
        {{0, 0, -1}, 0.0, 180.0}, {{0, 0, 0}, 0.0, 0.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.direction.ToString());
        nuCameraNode camera;
        camera.SetParam("rotation", vxVector(1.0, 2.0, 17.0), vxWhoUser);
        camera.SetForwardVector(c.direction, vxWhoUser);
        EXPECT_NEAR(camera.rotation.x, c.pitch, 1e-9);
        EXPECT_NEAR(camera.rotation.y, c.heading, 1e-9);
        EXPECT_EQ(camera.rotation.z, 17.0);
    }
}

// An up vector of (1, 1, 0) leans halfway to +x, a bank of 45. Unlike pitch and heading, the bank
// keeps its sign: the mirrored case is -45, not 315.
TEST(nuCameraNodeTest, TheUpVectorGivesTheBank)
{
    struct Case
    {
        vxVector up;
        double bank;
    };
    Case const cases[] = {{{1, 1, 0}, 45.0}, {{-1, 1, 0}, -45.0}, {{0, 1, 0}, 0.0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.up.ToString());
        nuCameraNode camera;
        camera.SetForwardAndUpVectors(vxVector(0.0, 0.0, 1.0), c.up, vxWhoUser);
        EXPECT_NEAR(camera.rotation.z, c.bank, 1e-9);
        EXPECT_NEAR(camera.rotation.x, 0.0, 1e-12);
    }
    nuCameraNode upsideDown;
    upsideDown.SetForwardAndUpVectors(vxVector(0.0, 0.0, 1.0), vxVector(0.0, -1.0, 0.0), vxWhoUser);
    // Half a turn either way is the same bank, so both signs are accepted.
    EXPECT_NEAR(std::fabs(upsideDown.rotation.z), 180.0, 1e-9);
    nuCameraNode degenerate;
    // Up lies along forward, so no bank can be derived from it; the result only has to be a
    // number.
    degenerate.SetForwardAndUpVectors(vxVector(0.0, 0.0, 1.0), vxVector(0.0, 0.0, 1.0), vxWhoUser);
    EXPECT_FALSE(std::isnan(degenerate.rotation.z));
}

// The conversion scales the tangent of the half angle, not the angle. The default 40 degrees of
// height at aspect 1.5 give 2 * atan(1.5 * tan(20)) = 57.27 degrees of width.
TEST(nuCameraNodeTest, FieldsOfViewConvertThroughTheAspect)
{
    nuCameraNode camera;
    camera.SetParam("use_vertical_fov", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(camera.useHorizontalFov);
    EXPECT_NEAR(camera.HorizontalFov(1.5), 2.0 * std::atan(1.5 * std::tan(M_PI / 9.0)) * 180.0 / M_PI, 1e-9);
    EXPECT_NEAR(camera.HorizontalFov(1.5), 57.27, 0.01);
    EXPECT_EQ(camera.VerticalFov(1.5), 40.0);
    camera.SetParam("vertical_fov", 200.0, vxWhoUser);
    // The 200 degrees are held to 179, and an aspect of 1 passes that through unchanged.
    EXPECT_NEAR(camera.HorizontalFov(1.0), 179.0, 1e-9);

    nuCameraNode horizontal;
    EXPECT_EQ(horizontal.HorizontalFov(2.0), 60.0);
    // The other way round, the tangent is divided: 60 degrees of width at aspect 2 give about 32.2
    // of height.
    EXPECT_NEAR(horizontal.VerticalFov(2.0), 2.0 * std::atan(std::tan(M_PI / 6.0) / 2.0) * 180.0 / M_PI,
                1e-9);
}

TEST(nuCameraNodeTest, ProjectionFlagsExcludeEachOther)
{
    nuCameraNode camera;
    camera.SetParam("orthographic", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(camera.perspective);
    EXPECT_EQ(camera.ProjectionMode(), vxProjectionOrthographic);
    camera.SetParam("orthographic", static_cast<unsigned char>(0), vxWhoUser);
    // Switching orthographic off does not set the perspective flag again, yet the mode returns to
    // perspective, so the mode cannot be read from that flag alone.
    EXPECT_FALSE(camera.perspective);
    EXPECT_EQ(camera.ProjectionMode(), vxProjectionPerspective);

    camera.SetParam("use_ortho_height", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(camera.useOrthoWidth);
    camera.SetParam("ortho_height", 100.0, vxWhoUser);
    EXPECT_EQ(camera.OrthoWidth(2.0), 200.0);
    camera.SetParam("use_ortho_width", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_FALSE(camera.useOrthoHeight);
    // With the width in charge again, the height of 100 no longer counts: the default width of
    // 1000 over an aspect of 2 gives 500. An aspect of 0 is replaced by 1e-12 to avoid dividing by
    // zero.
    EXPECT_EQ(camera.OrthoHeight(2.0), 500.0);
    EXPECT_EQ(camera.OrthoHeight(0.0), 1000.0 / 1e-12);

    camera.SetParam("orthographic", static_cast<unsigned char>(1), vxWhoUser);
    EXPECT_NEAR(camera.View()->ImageZoomX(), 0.001, 1e-15);
    camera.SetParam("ortho_width", 0.0005, vxWhoUser);
    // Orthographic zoom is 1 / width. A width of 0.0005 would give 2000, but the width is held to
    // at least 0.001, which gives 1000.
    EXPECT_EQ(camera.View()->ImageZoomX(), 1000.0);
}

TEST(nuCameraNodeTest, CopyingTheViewLeavesTheExposureUnlessAsked)
{
    nuCameraNode source;
    source.SetParam("light_exposure", 3.0, vxWhoUser);
    source.SetParam("position", vxVector(1.0, 2.0, 3.0), vxWhoUser);
    source.SetParam("orthographic", static_cast<unsigned char>(1), vxWhoUser);
    source.SetParam("motion_blur_length", 2.0, vxWhoUser);
    EXPECT_EQ(source.CopyViewToCamera(nullptr, true), 0);

    nuCameraNode target;
    EXPECT_EQ(source.CopyViewToCamera(&target, false), 1);
    EXPECT_EQ(target.lightExposure, 1.0);
    EXPECT_EQ(target.position, vxVector(1.0, 2.0, 3.0));
    EXPECT_TRUE(target.orthographic);
    EXPECT_FALSE(target.perspective);
    // The source's 2.0 is not copied: motion blur is not part of the view, so the target keeps its
    // default.
    EXPECT_EQ(target.motionBlurLength, 0.5);
    // The target's own view is rebuilt by the copy: an orthographic width of 1000 gives 1 / 1000.
    EXPECT_EQ(target.View()->ImageZoomX(), 0.001);
    source.CopyViewToCamera(&target, true);
    EXPECT_EQ(target.lightExposure, 3.0);
}

// Adds nothing of its own; it gives the test that writes a motion file a scratch folder, which the
// plain tests above do without.
class nuCameraNodeImportTest : public nuScratchTest
{
};

TEST_F(nuCameraNodeImportTest, TheImportButtonReadsTheMotionFile)
{
    nuCameraNode camera;
    camera.SetParam("import_filename", vxString(Write("cam.chan", "1 2 3 10 20 30 45\n").c_str()), vxWhoUser);
    long index = -1;
    ASSERT_TRUE(camera.FindParam(index, "import_button"));
    void* widget = nullptr;
    ASSERT_EQ(camera.GetWidget(index, &widget, vxWhoUser), 1);
    // The widget arrives as a void pointer, so nothing verifies this cast; it holds because the
    // index belongs to the import button.
    auto* const button = static_cast<vxGuiPushButton*>(widget);
    EXPECT_EQ(button->label, vxString("Import chan file"));
    nuCaptured([&] { button->OnClick(); });
    EXPECT_EQ(camera.position, vxVector(1.0, 2.0, -3.0));
    // The import has to refresh the view as well as the position, just as setting a parameter
    // does.
    ExpectNear(camera.View()->Pos(), vxVector(1.0, 2.0, -3.0));
}
} // namespace
