/*
 * Writes small motion files and scripts to a scratch folder, imports them into a test camera and
 * checks the camera, the project's frames and the printed messages. Motion files are named by a
 * camera parameter and hold one row of numbers per line; scripts are lists of commands that also
 * need a project and a renderer. Both importers return 1 on success and 0 on failure, and both
 * convert the file's axes to the camera's. Output is captured around each call so that messages
 * can be searched.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuCameraImport.h"
#include "kxlib/nodes/tests/nuTestCamera.h"

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A fresh fixture is built for each test, but within a test the camera and project keep their
// values from one import to the next. Some tests rely on this to show what an import leaves alone.
class CameraImportTest : public nuScratchTest
{
protected:
    long ImportMotion(std::string const& path, std::string* printed = nullptr)
    {
        camera.SetParam("import_filename", vxString(path.c_str()), vxWhoUser);
        long result = 0;
        std::string const out = nuCaptured([&] { result = nuImportCameraMotionFile(camera); });
        if (printed)
            *printed = out;
        return result;
    }

    // Every script goes to the same file name, so each call replaces the script before it.
    long ImportScript(std::string const& text)
    {
        std::string const path = Write("script.kxs", text);
        long result = 0;
        nuCaptured([&] { result = nuImportScriptIntoCamera(&project, &renderNode, &camera, path.c_str()); });
        return result;
    }

    nuTestCamera camera;
    nuTestProject project;
    vxBase renderNode;
};

// Without import_Z_up the z axis is negated: 1 2 3 becomes (1, 2, -3). With it, y and z change
// places: (1, 3, 2). The rotation follows its axes, so 10 20 30 becomes (10, -20, -30) or (10, 30,
// -20). The upper-case ending shows that case does not matter.
TEST_F(CameraImportTest, AChannelLineGivesTheMappedPositionAndRotation)
{
    for (unsigned char zUp : {0, 1})
    {
        camera.SetParam("import_Z_up", zUp, vxWhoUser);
        std::string printed;
        ASSERT_EQ(ImportMotion(Write("cam.CHAN", "1 2 3 10 20 30 45\n"), &printed), 1);
        EXPECT_EQ(camera.position, zUp ? vxVector(1.0, 3.0, 2.0) : vxVector(1.0, 2.0, -3.0));
        EXPECT_EQ(camera.rotation, zUp ? vxVector(10.0, 30.0, -20.0) : vxVector(10.0, -20.0, -30.0));
        EXPECT_NEAR(camera.verticalFov, 45.0, 1e-12);
        EXPECT_NEAR(camera.horizontalFov, 45.0, 1e-12);
        EXPECT_FALSE(camera.useHorizontalFov);
        EXPECT_TRUE(camera.useVerticalFov);
        EXPECT_NE(printed.find("Successfully imported camera chan file"), std::string::npos);
    }
}

// The end of the file name picks the format: a.chan.txt contains ".chan" but is read as the
// six-column kind. The checks build on each other, as the 30 degrees from the first file must
// survive the second.
TEST_F(CameraImportTest, ColumnCountsDependOnTheKindOfFile)
{
    // Eight columns put the frame first; a ninth is ignored.
    EXPECT_EQ(ImportMotion(Write("a.chan", "7 1 2 3 4 5 6 30 99\n")), 1);
    EXPECT_EQ(camera.position, vxVector(1.0, 2.0, -3.0));
    EXPECT_NEAR(camera.verticalFov, 30.0, 1e-12);
    // Another program's six columns keep the fields of view.
    EXPECT_EQ(ImportMotion(Write("a.chan.txt", "4 5 6 1 2 3\n")), 1);
    EXPECT_EQ(camera.position, vxVector(4.0, 5.0, -6.0));
    EXPECT_NEAR(camera.verticalFov, 30.0, 1e-12);
    // Seven columns there are read as six and a field of view, not as a channel file's row.
    EXPECT_EQ(ImportMotion(Write("b.mov", "4 5 6 1 2 3 50\n")), 1);
    EXPECT_NEAR(camera.verticalFov, 50.0, 1e-12);
}

// Rows are applied as they are read, and nothing is undone on failure. The empty second line
// counts as a bad row, so the camera keeps the first row and the row of nines is never reached.
TEST_F(CameraImportTest, ABadLineEndsTheImportAfterTheRowsBefore)
{
    std::string printed;
    std::string const chan = Write("c.chan", "1 2 3 4 5 6 7\n\n9 9 9 9 9 9 9\n");
    EXPECT_EQ(ImportMotion(chan, &printed), 0);
    EXPECT_EQ(camera.position, vxVector(1.0, 2.0, -3.0));
    EXPECT_NE(printed.find("Camera: ImportFile: .chan files are expected to have 7 columns (Houdini) or 8 "
                           "columns (Nuke):\n" +
                           chan),
              std::string::npos);
    // Eight columns are valid in a .chan file but one too many here.
    std::string const mov = Write("c.mov", "1 2 3 4 5 6 7 8\n");
    EXPECT_EQ(ImportMotion(mov, &printed), 0);
    EXPECT_NE(
        printed.find("Camera: ImportFile: Maya .mov files are expected to have 6 or 7 columns:\n" + mov),
        std::string::npos);
    EXPECT_EQ(ImportMotion(Path("none.chan"), &printed), 0);
    EXPECT_NE(printed.find("Camera: ImportFile: Cannot open file: \"" + Path("none.chan") + "\""),
              std::string::npos);
}

// Without a units command positions are multiplied by 30, and y and z change places: 4 5 6 becomes
// (120, 180, 150). Each frend ends a frame, so the current frame is 2, one past the last frame
// written, 1.
TEST_F(CameraImportTest, TheFourLineScriptMovesTheCameraOverTwoFrames)
{
    ASSERT_EQ(ImportScript("campos 1 2 3\nfrend\ncampos 4 5 6\nfrend\n"), 1);
    EXPECT_EQ(camera.position, vxVector(120.0, 180.0, 150.0));
    EXPECT_EQ(project.currentFrame, 2.0);
    EXPECT_EQ(project.startFrame, 0.0);
    EXPECT_EQ(project.endFrame, 1.0);
}

// The cases show that "units m" makes the factor 1, that case and commas do not matter, and that a
// missing number repeats the one before it: "1 2" acts as "1 2 2". The unknown campos2 is skipped
// without failing the import. Orientation gives heading before pitch, so 10 20 30 becomes (20, 10,
// 30).
TEST_F(CameraImportTest, ScriptCommandsAndTheirArguments)
{
    struct Case
    {
        char const* script;
        vxVector position;
        vxVector rotation;
    } const cases[] = {
        {"units m\ncampos 4 5 6\n", vxVector(4.0, 6.0, 5.0), vxVector(0.0, 0.0, 0.0)},
        {"CamPos 1,2,3\n", vxVector(30.0, 90.0, 60.0), vxVector(0.0, 0.0, 0.0)},
        {"campos 1 2\n", vxVector(30.0, 60.0, 60.0), vxVector(0.0, 0.0, 0.0)},
        {"campos2 1 2 3\n", vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0)},
        {"camori 10 20 30\n", vxVector(0.0, 0.0, 0.0), vxVector(20.0, 10.0, 30.0)},
        {"camori 10 20 30\ncamhead 5\ncampitch 6\n", vxVector(0.0, 0.0, 0.0), vxVector(6.0, 5.0, 30.0)},
        {"camstate 1 2 3 10 20 30 -1 0\n", vxVector(30.0, 90.0, 60.0), vxVector(20.0, 10.0, 30.0)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.script);
        // A new camera for each case, so a position or rotation from the case before cannot carry
        // over.
        nuTestCamera fresh;
        long result = 0;
        std::string const path = Write("script.kxs", c.script);
        nuCaptured([&] { result = nuImportScriptIntoCamera(&project, &renderNode, &fresh, path.c_str()); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(fresh.position, c.position);
        EXPECT_EQ(fresh.rotation, c.rotation);
        EXPECT_EQ(fresh.horizontalFov, 60.0);
    }
}

// Zoom 1 gives 90 degrees, as 2 * atan(1 / zoom) does. Zoom 0 would divide by zero and tend to
// 180, so the result is held just below that.
TEST_F(CameraImportTest, ZoomSetsAHorizontalFieldOfView)
{
    ASSERT_EQ(ImportScript("zoom 1\n"), 1);
    EXPECT_NEAR(camera.horizontalFov, 90.0, 1e-9);
    EXPECT_TRUE(camera.perspective);
    EXPECT_TRUE(camera.useHorizontalFov);
    EXPECT_FALSE(camera.useVerticalFov);
    ASSERT_EQ(ImportScript("zoom 0\n"), 1);
    EXPECT_LT(camera.horizontalFov, 180.0);
    EXPECT_GT(camera.horizontalFov, 179.99);
}

// The quoted name is one argument despite its space, which leaves 5 as the first frame. Two frend
// commands and one renderframe each move on a frame, from 5 to 8, so the last frame is 7. The
// second script has no frame commands and resets the range to 0 and 0 instead of keeping 5 to 7.
TEST_F(CameraImportTest, InitAnimSetsTheFirstFrame)
{
    ASSERT_EQ(ImportScript("initanim \"my scene\" 5\nfrend\nfrend\nrenderframe\n"), 1);
    EXPECT_EQ(project.currentFrame, 8.0);
    EXPECT_EQ(project.startFrame, 5.0);
    EXPECT_EQ(project.endFrame, 7.0);
    ASSERT_EQ(ImportScript("campos 1 2 3\n"), 1);
    EXPECT_EQ(project.startFrame, 0.0);
    EXPECT_EQ(project.endFrame, 0.0);
}

TEST_F(CameraImportTest, AScriptNeedsARendererAndACamera)
{
    std::string const path = Write("script.kxs", "campos 1 2 3\n");
    // Starts at 1, so the first 0 has to come from the importer.
    long result = 1;
    std::string printed =
        nuCaptured([&] { result = nuImportScriptIntoCamera(&project, nullptr, &camera, path.c_str()); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(printed.find("Unable to determine which renderer to use."), std::string::npos);
    printed =
        nuCaptured([&] { result = nuImportScriptIntoCamera(&project, &renderNode, nullptr, path.c_str()); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(printed.find("Unable to determine which camera to use.\n\nPlease connect a camera"),
              std::string::npos);
    printed = nuCaptured(
        [&] { result = nuImportScriptIntoCamera(&project, &renderNode, &camera, Path("no.kxs").c_str()); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(printed.find("Unable to open script file: " + Path("no.kxs")), std::string::npos);
    // None of the three failed imports reached the command in the script, or the camera would have
    // moved.
    EXPECT_EQ(camera.position, vxVector(0.0, 0.0, 0.0));
}
} // namespace
