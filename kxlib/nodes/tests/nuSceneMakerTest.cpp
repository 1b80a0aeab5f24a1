/*
 * Tests scene maker nodes, chiefly through nuNullNode: the link between position and the heading,
 * elevation and distance angles, the start position in front of the camera, dragging, and the
 * import of motion files. The library reports to its host through global function hooks for the
 * active camera and for undo. Tests that need a hook set it just before the call and clear it just
 * after, because a hook left set would act on the tests that follow. What the undo hooks see is
 * kept in globals for the test to compare.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/nodes/nuNullNode.h"
#include "kxlib/nodes/nuSceneMaker.h"

#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxUndo.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(vxVector const& a, vxVector const& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

double Get(vxBase& node, char const* name)
{
    // Starts at -1, a value that no case here expects, so a parameter that GetParam doesn't fill
    // in shows up as a failure.
    double v = -1.0;
    node.GetParam(name, v, vxWhoSystem);
    return v;
}

// Position is x = d cos(e) sin(h), y = d sin(e), z = d cos(e) cos(h), with the angles in degrees.
// At distance 10 and heading 90 that is (10, 0, 0); elevation 30 then lifts y to 5 and shortens x
// to about 8.66. Direct and indirect user edits both move the position.
TEST(nuSceneMakerTest, TheUsersAnglesMoveThePosition)
{
    nuNullNode node;
    node.SetParam("distance", 10.0, vxWhoUser);
    node.SetParam("heading", 90.0, vxWhoUserIndirect);
    ExpectNear(node.position, vxVector(10.0, 0.0, 0.0));
    node.SetParam("elevation", 30.0, vxWhoUser);
    ExpectNear(node.position, vxVector(10.0 * std::cos(0.5235987755982988), 5.0, 0.0), 1e-9);
}

struct PositionCase
{
    vxVector position;
    double heading;
    double elevation;
    double distance;
};

TEST(nuSceneMakerTest, AnyOtherWritersPositionGivesTheAngles)
{
    // Angles come back from 0 up to 360, so straight down is elevation 270, not -90, and the -x
    // direction is heading 270. Straight up, straight down and the origin have no heading of their
    // own and give 0.
    PositionCase const cases[] = {
        {vxVector(0.0, 0.0, -5.0), 180.0, 0.0, 5.0}, {vxVector(0.0, 5.0, 0.0), 0.0, 90.0, 5.0},
        {vxVector(0.0, -5.0, 0.0), 0.0, 270.0, 5.0}, {vxVector(0.0, 0.0, 0.0), 0.0, 0.0, 0.0},
        {vxVector(-3.0, 0.0, 0.0), 270.0, 0.0, 3.0},
    };
    for (PositionCase const& c : cases)
    {
        SCOPED_TRACE(c.position.ToString());
        nuNullNode node;
        node.SetParam("position", c.position, vxWhoSystem);
        EXPECT_NEAR(Get(node, "heading"), c.heading, 1e-9);
        EXPECT_NEAR(Get(node, "elevation"), c.elevation, 1e-9);
        EXPECT_NEAR(Get(node, "distance"), c.distance, 1e-12);
    }
}

TEST(nuSceneMakerTest, TheUsersOwnPositionLeavesTheAngles)
{
    nuNullNode node;
    // With the node itself as the writer, the angles follow the position; the user's write after
    // it leaves them. The new position is about 7.35 from the origin, yet distance stays 5.
    node.SetParam("position", vxVector(0.0, 0.0, -5.0), &node);
    node.SetParam("position", vxVector(7.0, 1.0, 2.0), vxWhoUser);
    EXPECT_NEAR(Get(node, "heading"), 180.0, 1e-9);
    EXPECT_NEAR(Get(node, "distance"), 5.0, 1e-12);
}

// CameraOfProject gets no argument for its answer, so the camera it reports is kept here.
vxVector gEye(1.0, 2.0, 3.0);
vxVector gForward(0.0, 0.0, 1.0);

bool CameraOfProject(vxBase*, vxVector& eye, vxVector& forward)
{
    eye = gEye;
    forward = gForward;
    return true;
}

TEST(nuSceneMakerTest, ANewNullStartsInFrontOfTheActiveCamera)
{
    ASSERT_TRUE(nuTestRegisterClasses());
    vxBase project;
    // This declaration is what sets project apart from loose: the camera hook is set while both
    // children are made, but only the child of the project starts in front of the camera.
    project.DeclareTrue("is_project");
    vxBase loose;
    nuActiveCameraLook = CameraOfProject;
    vxBase* inProject = nullptr;
    vxBase* outside = nullptr;
    nuCaptured(
        [&]
        {
            inProject = project.CreateChild("null");
            outside = loose.CreateChild("null");
        });
    // Cleared before the assertions, which may leave the test early, and before the last check,
    // which expects the origin when there is no camera to ask.
    nuActiveCameraLook = nullptr;
    ASSERT_NE(inProject, nullptr);
    ASSERT_NE(outside, nullptr);
    // The node starts 10 units from the eye along the forward direction: (1, 2, 3) + 10 * (0, 0,
    // 1) = (1, 2, 13).
    ExpectNear(static_cast<nuNullNode*>(inProject)->position, vxVector(1.0, 2.0, 13.0));
    ExpectNear(static_cast<nuNullNode*>(outside)->position, vxVector(0.0, 0.0, 0.0));
    EXPECT_EQ(static_cast<nuNullNode*>(inProject)->RecommendedStartPosition(2.5), vxVector(0.0, 0.0, 0.0));
}

TEST(nuSceneMakerTest, ANullAddsNothingAndDragsByTheMove)
{
    nuNullNode node;
    vxScene scene;
    scene.Init();
    EXPECT_EQ(node.Make(scene, vxSceneMaker::FinalRender), 1);
    EXPECT_EQ(scene.NumTris() + scene.NumLights() + scene.NumGroups(), 0);
    node.SetParam("position", vxVector(1.0, 1.0, 1.0), vxWhoSystem);
    // The vector is added to the position, not put in its place: (1, 1, 1) + (1, 2, 3) = (2, 3,
    // 4). The box is then a single point at the new position.
    node.MoveHandlePositionT(vxVector(1.0, 2.0, 3.0), vxWhoUser);
    EXPECT_EQ(node.position, vxVector(2.0, 3.0, 4.0));
    EXPECT_EQ(node.BoundingBoxL(), vxBoundingBox(node.position, node.position));
    // The node is its own handler. The casts climb through nuPreviewHandler so that the two
    // pointers compared are of the same base type.
    EXPECT_EQ(node.PreviewHandler(), static_cast<vxPreviewHandler*>(static_cast<nuPreviewHandler*>(&node)));
    EXPECT_TRUE(node.IsPreviewEnabled());
    node.SetParam("enable", static_cast<unsigned char>(0), vxWhoUser);
    EXPECT_FALSE(node.IsPreviewEnabled());
}

class MotionImportTest : public nuScratchTest
{
protected:
    // Sets the file name as a user would, then runs the import on the same node, which must
    // therefore also be a nuSceneMaker. The printed text is captured either way and handed over
    // only if the caller asks for it.
    long Import(vxBase& node, std::string const& path, std::string* printed = nullptr)
    {
        node.SetParam("import_motion_filename", vxString(path.c_str()), vxWhoUser);
        auto* const maker = dynamic_cast<nuSceneMaker*>(&node);
        long result = 0;
        std::string const out = nuCaptured([&] { result = maker->ImportMotionFile(); });
        if (printed)
            *printed = out;
        return result;
    }
};

TEST_F(MotionImportTest, SevenColumnsGivePositionAndRotation)
{
    nuNullNode node;
    std::string printed;
    // The columns are the frame, the position and the rotation. The import flips the sign of z and
    // of the y and z rotations, so 4 5 6 becomes (4, 5, -6) and 40 50 60 becomes (40, -50, -60).
    // The node ends with the values of the last line, and words after the seventh column are
    // ignored.
    std::string const path = Write("motion.txt", "0 1 2 3 10 20 30\n1 4 5 6 40 50 60 extra\n");
    EXPECT_EQ(Import(node, path, &printed), 1);
    EXPECT_EQ(node.position, vxVector(4.0, 5.0, -6.0));
    EXPECT_EQ(node.rotation, vxVector(40.0, -50.0, -60.0));
    EXPECT_NE(printed.find("Successfully imported motion file"), std::string::npos);
}

TEST_F(MotionImportTest, AShortLineStopsTheImportAfterTheLinesBefore)
{
    nuNullNode node;
    std::string printed;
    // The blank third line is the short one. The two lines before it have been applied and stay
    // so, the line of nines is not reached, and the import returns 0.
    std::string const path = Write("motion.txt", "0 1 2 3 10 20 30\n1 4 5 x 40 50 60\n\n2 9 9 9 9 9 9\n");
    EXPECT_EQ(Import(node, path, &printed), 0);
    // A token that is not a number counts as 0.
    EXPECT_EQ(node.position, vxVector(4.0, 5.0, -0.0));
    EXPECT_NE(printed.find("ImportMotion: Parse error:\n" + path), std::string::npos);
}

TEST_F(MotionImportTest, AMissingFileIsNamed)
{
    nuNullNode node;
    std::string printed;
    EXPECT_EQ(Import(node, Path("none.txt"), &printed), 0);
    EXPECT_NE(printed.find("ImportMotion: Cannot open file: \"" + Path("none.txt") + "\""),
              std::string::npos);
}

// Tells the base class that its rotation parameter is called "spin" but never declares one, to
// make the import's name lookup fail.
class PositionOnly : public nuSceneMaker
{
public:
    PositionOnly() : nuSceneMaker("position", "spin")
    {
        Param(position, "position", vxVector(0.0, 0.0, 0.0));
        DeclareImportMotionFileParams();
    }
    long Make(vxScene&, Context) override { return 1; }
    vxVector position;
};

std::vector<long> gRecorded;
vxBase* gRecordedNode = nullptr;

void RecordUndo(vxUndoOperationData& data)
{
    // The import must hand over this kind of record. ASSERT_NE returns from the function on
    // failure, so the lines below don't use a null record.
    auto* const record = dynamic_cast<vxReadParamFileDeleteParamAnimUndoData*>(&data);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetOperation(), vxUndoReadParamFile);
    gRecordedNode = record->Node();
    gRecorded = record->ParamIndices();
}

TEST_F(MotionImportTest, TheUndoRecordNamesThePositionFirst)
{
    nuNullNode node;
    vxUndoGeneric = RecordUndo;
    EXPECT_EQ(Import(node, Write("motion.txt", "0 1 2 3 4 5 6\n")), 1);
    vxUndoGeneric = nullptr;
    long position = 0, rotation = 0;
    ASSERT_TRUE(node.FindParam(position, "position"));
    ASSERT_TRUE(node.FindParam(rotation, "rotation"));
    EXPECT_EQ(gRecordedNode, &node);
    // The order counts as well as the contents: the index of position comes first, then that of
    // rotation.
    EXPECT_EQ(gRecorded, (std::vector<long>{position, rotation}));
}

TEST_F(MotionImportTest, AnUndeclaredRotationIsNamedBeforeAnythingChanges)
{
    PositionOnly node;
    // Cleared first, since an earlier test may have left a node here; the null check below then
    // proves that no undo was recorded.
    gRecordedNode = nullptr;
    vxUndoGeneric = RecordUndo;
    std::string printed;
    EXPECT_EQ(Import(node, Write("motion.txt", "0 1 2 3 4 5 6\n"), &printed), 0);
    vxUndoGeneric = nullptr;
    EXPECT_NE(printed.find("ImportMotion: Invalid parameter name \"spin\""), std::string::npos);
    EXPECT_EQ(gRecordedNode, nullptr);
    EXPECT_EQ(node.position, vxVector(0.0, 0.0, 0.0));
}
std::vector<std::string> gUndoCalls;

// Logs the operation's number and reports the token as set. The token carries the operation, so
// ClearToken can log the same number and the test can match the two.
vxUndoToken NewToken(vxUndoOperation const& operation, bool& isSet)
{
    gUndoCalls.push_back("new " + std::to_string(int(operation)));
    isSet = true;
    return vxUndoToken(operation);
}

bool ClearToken(vxUndoToken const& token)
{
    gUndoCalls.push_back("clear " + std::to_string(int(token.GetOperation())));
    return true;
}

void NoteImport(vxUndoOperationData&)
{
    gUndoCalls.push_back("import");
}

TEST_F(MotionImportTest, TheButtonImportsAsOneUndoStep)
{
    nuNullNode node;
    node.SetParam("import_motion_filename", vxString(Write("motion.txt", "0 1 2 3 4 5 6\n").c_str()),
                  vxWhoUser);
    long index = 0;
    ASSERT_TRUE(node.FindParam(index, "import_motion_button"));
    void* widget = nullptr;
    ASSERT_EQ(node.GetWidget(index, &widget, vxWhoUser), 1);
    auto* const button = static_cast<vxGuiPushButton*>(widget);
    EXPECT_EQ(button->label, vxString("Import chan file"));
    // Set only now, after the button has been made, so the log holds just what the click does.
    vxUndoGetAndSetNewUndoToken = NewToken;
    vxUndoClearUndoToken = ClearToken;
    vxUndoGeneric = NoteImport;
    nuCaptured([&] { button->OnClick(); });
    vxUndoGetAndSetNewUndoToken = nullptr;
    vxUndoClearUndoToken = nullptr;
    vxUndoGeneric = nullptr;
    // The undo record must fall between opening and clearing the token, and the matching 3 shows
    // that the token cleared belongs to the operation that was opened.
    EXPECT_EQ(gUndoCalls, (std::vector<std::string>{"new 3", "import", "clear 3"}));
    EXPECT_EQ(node.position, vxVector(1.0, 2.0, -3.0));
}
} // namespace
