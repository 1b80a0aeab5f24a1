/*
 * Checks how a project reacts to changes in its nodes and how it finds the active render node,
 * camera, shaders and planet. Changes travel from a child to the project, which passes them on as
 * application messages, recorded by the listener, and as calls to its window, recorded by
 * RecordingWindow. Links between nodes are set by name, so the lookup tests build small trees and
 * then rename the links' targets. The undo manager is shared by the process and drives the
 * project's modified mark, so it is cleared around each test.
 */
#include "kxlib/shell/nuProject.h"

#include "kxlib/nodes/nuBuiltinClasses.h"
#include "kxlib/shell/KX2Core.h"
#include "kxlib/shell/tests/nuShellTestNodes.h"

#include "Brummock/framework/BRUndoManager.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/scene/vxShader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using nuShellTest::CoreListener;
using nuShellTest::RecordingWindow;

namespace
{

class nuProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        nuShellTest::RegisterTestClasses();
        // Entries left by an earlier test would otherwise take part in the undo checks of this
        // one.
        Brumm::BRUndoManager::GetInstance()->ClearUndoRedo();
        project.InitProject(&window);
    }

    // Runs while the fixture's project still exists, so no undo entry from this test is left for
    // the next.
    void TearDown() override { Brumm::BRUndoManager::GetInstance()->ClearUndoRedo(); }

    vxBase* Add(char const* className, vxBase* parent = nullptr)
    {
        vxBase* node = (parent ? parent : &project)->CreateChild(className);
        EXPECT_NE(node, nullptr) << className;
        return node;
    }

    static bool Master(vxBase* node)
    {
        unsigned char flag = 0;
        EXPECT_TRUE(node->GetParam("master", flag, vxWhoSystem));
        return flag != 0;
    }

    // Declared before the project, so it is destroyed after it; the project is initialised with
    // its address.
    RecordingWindow window;
    nuProject project;
    CoreListener listener;
};

TEST_F(nuProjectTest, ParametersComeInFileOrderAfterTheStandardOnes)
{
    char const* const names[] = {
        "written_by_program",    "written_by_version",   "author",    "comments",
        "current_frame",         "start_frame",          "end_frame", "gui_network_view_position",
        "gui_network_view_size", "gui_network_view_zoom"};
    // Only the order is checked: each index must be greater than the one before, so other
    // parameters may lie in between.
    long previous = -1;
    for (char const* name : names)
    {
        long index = -1;
        ASSERT_TRUE(project.FindParam(index, name)) << name;
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
    EXPECT_TRUE(project.IsTrue("is_project"));
    EXPECT_EQ(project.CurrentFrame(), 1.0);
    EXPECT_EQ(project.EndFrame(), 100.0);
    vxVector size;
    ASSERT_TRUE(project.GetParam("gui_network_view_size", size, vxWhoSystem));
    EXPECT_EQ(size.x, 750.0);
    EXPECT_EQ(size.y, 500.0);
}

// What a change of one parameter of a child node leads to, by parameter and by who made it.
TEST_F(nuProjectTest, ChildChangesBecomeApplicationMessagesAndRestarts)
{
    struct Case
    {
        char const* param;
        vxBase* who;
        std::vector<unsigned long> messages;
        int restarts;
    };
    // Who makes the change matters. "enable" sends its message in each case but restarts the
    // preview only for the user, directly or indirectly; "amount" likewise restarts for the user
    // and not for the system. Moving a node in the network view does neither.
    Case const cases[] = {
        {"gui_node_pos", vxWhoUser, {}, 0},
        {"name", vxWhoUser, {10007}, 0},
        {"enable", vxWhoSystem, {10008}, 0},
        {"enable", vxWhoUser, {10008}, 1},
        {"enable", vxWhoUserIndirect, {10008}, 1},
        {"amount", vxWhoUser, {}, 1},
        {"amount", vxWhoSystem, {}, 0},
        {"link_to_node", vxWhoUser, {10016}, 1},
        {"file", vxWhoUser, {}, 1},
    };
    vxBase* target = Add("test_plain");
    vxBase* node = Add("test_plain");
    // Gives successive cases different values. Over the three "enable" rows it runs 3, 4, 5, so
    // the flag goes 1, 0, 1; the two "amount" rows then write 6 and 7.
    int serial = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.param) + (c.who == vxWhoSystem ? " by the system" : " by the user"));
        // Cleared inside the loop so that neither adding the nodes nor the previous case counts
        // towards this one.
        listener.messages.clear();
        window.restarts = 0;
        window.viewChanges.clear();
        std::string const param = c.param;
        if (param == "gui_node_pos")
            node->SetParam("gui_node_pos", vxVector(++serial, 0.0, 0.0), c.who);
        else if (param == "name")
            node->SetParam("name", vxString(("Renamed " + std::to_string(++serial)).c_str()), c.who);
        else if (param == "enable")
            node->SetParam("enable", static_cast<unsigned char>(++serial % 2), c.who);
        else if (param == "amount")
            node->SetParam("amount", double(++serial), c.who);
        else if (param == "link_to_node")
            node->SetParam("link", target->Name(), c.who);
        else
            node->SetParam("file", vxString("/somewhere/rock.tif"), c.who);

        std::vector<unsigned long> ids;
        for (auto const& message : listener.messages)
        {
            ids.push_back(message.first);
            // Message 10016 is checked by its number alone; the others must also carry the changed
            // node.
            if (message.first != 10016)
            {
                EXPECT_EQ(message.second, node);
            }
        }
        EXPECT_EQ(ids, c.messages);
        EXPECT_EQ(window.restarts, c.restarts);
        // The views hear of every change that notifies (the network view's own state does not), and a
        // rename relabels the node's rows.
        if (param != "gui_node_pos")
        {
            ASSERT_FALSE(window.viewChanges.empty());
            EXPECT_EQ(window.viewChanges.back(), node);
        }
        // Compares two truth values: the rename must be reported for the "name" case and must not
        // be for the others.
        EXPECT_EQ(window.renamed == node, param == "name");
        window.renamed = nullptr;
    }
}

TEST_F(nuProjectTest, WithoutAWindowNothingIsSent)
{
    // The fixture's listener is already recording, so an empty list shows that a project without a
    // window sends nothing, even for changes that send messages in the test above.
    nuProject alone;
    alone.InitProject(nullptr);
    vxBase* node = alone.CreateChild("test_plain");
    ASSERT_NE(node, nullptr);
    node->SetParam("name", vxString("Another"), vxWhoUser);
    node->SetParam("enable", static_cast<unsigned char>(0), vxWhoUser);
    EXPECT_TRUE(listener.messages.empty());
    EXPECT_EQ(alone.PActiveRenderNode(), nullptr);
    EXPECT_EQ(alone.PActiveCameraNode(), nullptr);
    // A recognisable non-null value that is only compared and not dereferenced. It shows whether
    // the call writes to its out parameter.
    vxShader* shader = reinterpret_cast<vxShader*>(&alone);
    EXPECT_EQ(alone.PActiveShadableObject(&shader), nullptr);
    // Untouched without a window.
    EXPECT_EQ(shader, reinterpret_cast<vxShader*>(&alone));
    // With no window to ask, the answer is 1, the same as when a window lets the work go on.
    EXPECT_EQ(alone.ReportProgress("Working", 0.5f, 0.0f), 1);
}

TEST_F(nuProjectTest, ProgressAnswersWhatTheWindowAnswers)
{
    vxBase* node = Add("test_plain");
    window.progressAnswer = false;
    // Called on a child node, so the report has to travel up to the project's window. The window's
    // false comes back as 0.
    EXPECT_EQ(node->ReportProgress("Working", 0.5f, 0.0f), 0);
    EXPECT_EQ(window.progressText, "Working");
    EXPECT_TRUE(window.progressCancellable);
    window.progressAnswer = true;
    EXPECT_EQ(node->ReportProgressNoAbort("Still", 0.75f, 0.0f), 1);
    // The NoAbort form differs in what it tells the window: the work cannot be cancelled.
    EXPECT_FALSE(window.progressCancellable);
}

TEST_F(nuProjectTest, TheMasterRenderNodeCarriesTheOnlyMasterMark)
{
    vxBase* first = Add("test_renderer");
    vxBase* second = Add("test_renderer");

    project.SetMasterRenderNode(first);
    EXPECT_EQ(project.PMasterRenderNode(), first);
    EXPECT_EQ(project.PActiveRenderNode(), first);
    EXPECT_TRUE(Master(first));

    project.SetMasterRenderNode(second);
    // Changing the master does three things: it moves the mark, clears it on the old node and
    // makes the new one the active render node.
    EXPECT_EQ(project.PMasterRenderNode(), second);
    EXPECT_EQ(project.PActiveRenderNode(), second);
    EXPECT_FALSE(Master(first));
    EXPECT_TRUE(Master(second));

    // The current master again changes nothing, not even a mark cleared behind the project's back.
    second->SetParam("master", static_cast<unsigned char>(0), vxWhoSystem);
    // Written directly into the window to show that the repeated call below does not make the
    // master active again.
    window.active = first;
    project.SetMasterRenderNode(second);
    EXPECT_FALSE(Master(second));
    EXPECT_EQ(project.PActiveRenderNode(), first);

    // The mark is put back so that clearing the master can be seen to remove it.
    second->SetParam("master", static_cast<unsigned char>(1), vxWhoSystem);
    project.SetMasterRenderNode(nullptr);
    EXPECT_EQ(project.PMasterRenderNode(), nullptr);
    EXPECT_FALSE(Master(second));
    // Clearing the master leaves the active render node as it was.
    EXPECT_EQ(project.PActiveRenderNode(), first);
}

TEST_F(nuProjectTest, ADestroyedMasterIsForgotten)
{
    vxBase* render = Add("test_renderer");
    project.SetMasterRenderNode(render);
    ASSERT_TRUE(project.DestroyChild(render->Name()));
    // The old pointer is no longer valid here, so the test asks only the project. If the project
    // still held it, setting the next master would try to clear the mark on a destroyed node.
    EXPECT_EQ(project.PMasterRenderNode(), nullptr);
    vxBase* next = Add("test_renderer");
    project.SetMasterRenderNode(next);
    EXPECT_TRUE(Master(next));
}

TEST_F(nuProjectTest, TheActiveCameraIsADirectChildNamedByTheRenderNode)
{
    vxBase* render = Add("test_renderer");
    vxBase* camera = Add("test_camera");
    vxBase* group = Add("group");
    vxBase* grouped = Add("test_camera", group);
    vxBase* plain = Add("test_plain");
    ASSERT_TRUE(camera && group && grouped && plain);

    EXPECT_EQ(project.PActiveCameraNode(), nullptr) << "no active render node";
    project.SetActiveRenderNode(render);
    render->SetParam("camera", camera->Name(), vxWhoSystem);
    EXPECT_EQ(project.PActiveCameraNode(), camera);
    // The link names an existing camera, but the lookup considers only direct children of the
    // project, so one inside a group is not found.
    render->SetParam("camera", grouped->Name(), vxWhoSystem);
    EXPECT_EQ(project.PActiveCameraNode(), nullptr) << "a camera inside a group";
    render->SetParam("camera", plain->Name(), vxWhoSystem);
    EXPECT_EQ(project.PActiveCameraNode(), nullptr) << "a child that is no camera";
}

TEST_F(nuProjectTest, TheShadableObjectHandsOverItsSurfaceShader)
{
    vxBase* planet = Add("planet");
    vxBase* shader = Add("test_displacer");
    planet->SetParam("surface_shader", shader->Name(), vxWhoSystem);
    project.SetActiveShadableObject(planet);
    vxShader* surface = nullptr;
    EXPECT_EQ(project.PActiveShadableObject(&surface), planet);
    EXPECT_EQ(static_cast<vxBase*>(surface), shader);
    // A caller that does not need the shader may pass null.
    EXPECT_EQ(project.PActiveShadableObject(nullptr), planet);
}

TEST_F(nuProjectTest, TheActivePlanetLeadsToItsShaderAndTerrainSets)
{
    vxBase* planet = Add("planet");
    vxBase* top = Add("test_displacer");
    vxBase* shaderSet = Add("shader_set");
    vxBase* terrainSet = Add("terrain_set");
    vxBase* surface = Add("test_displacer");
    vxBase* terrain = Add("test_displacer");
    // Builds the chain planet, top, terrain set, shader set: the planet's surface shader is "top",
    // and input_node leads on from there. Each set also links to a shader of its own, which the
    // lookup hands back through its out parameter.
    planet->SetParam("surface_shader", top->Name(), vxWhoSystem);
    top->SetParam("input_node", terrainSet->Name(), vxWhoSystem);
    terrainSet->SetParam("input_node", shaderSet->Name(), vxWhoSystem);
    shaderSet->SetParam("surface_shader", surface->Name(), vxWhoSystem);
    terrainSet->SetParam("terrain_shader", terrain->Name(), vxWhoSystem);
    project.SetActiveShadableObject(planet);

    vxShader* linked = nullptr;
    EXPECT_EQ(project.PActiveShaderSet(&linked), shaderSet) << "found up the input chain";
    EXPECT_EQ(static_cast<vxBase*>(linked), surface);
    EXPECT_EQ(project.PActiveTerrainSet(&linked), terrainSet);
    EXPECT_EQ(static_cast<vxBase*>(linked), terrain);

    // The planet now links straight to the shader set, which has no input. That set is found at
    // the first step and the terrain set is out of reach, so "linked" must be emptied and not keep
    // the earlier shader.
    planet->SetParam("surface_shader", shaderSet->Name(), vxWhoSystem);
    EXPECT_EQ(project.PActiveShaderSet(&linked), shaderSet) << "the planet's own shader";
    EXPECT_EQ(project.PActiveTerrainSet(&linked), nullptr) << "nothing upstream of the set";
    EXPECT_EQ(linked, nullptr);

    // Only a planet has sets.
    project.SetActiveShadableObject(top);
    EXPECT_EQ(project.PActiveShaderSet(nullptr), nullptr);
}

TEST_F(nuProjectTest, SelectableObjectsInTreeOrderOrOncePerDisplayName)
{
    vxBase* b = Add("test_handle");
    b->SetName("b_thing");
    vxBase* group = Add("group");
    vxBase* a = Add("test_handle", group);
    a->SetName("a_thing");
    vxBase* twin = Add("test_handle");
    twin->SetName("a thing");
    Add("test_plain");

    vxBase* selected = &project;
    // The group is searched where it stands, so its handle comes between the other two; the plain
    // node is left out.
    EXPECT_EQ(project.GetObjectsEligibleForSeeViewSelection(selected, 0), (std::vector<vxBase*>{b, a, twin}));
    EXPECT_EQ(selected, &project) << "none selected leaves it untouched";

    a->SetParam("selected", static_cast<unsigned char>(1), vxWhoSystem);
    twin->SetParam("selected", static_cast<unsigned char>(1), vxWhoSystem);
    // "a_thing" and "a thing" show alike: the first in the tree stands for both.
    EXPECT_EQ(project.GetObjectsEligibleForSeeViewSelection(selected, 1), (std::vector<vxBase*>{a, b}));
    // The selected node need not be in the list: "twin" was dropped as a duplicate and is still
    // reported.
    EXPECT_EQ(selected, twin) << "the last selected one";
}

TEST_F(nuProjectTest, HeightIsMeasuredToTheNearestDisplacedSurface)
{
    // Starts at -1 to show that the call sets the height to 0 even when there is no planet.
    double height = -1.0;
    EXPECT_EQ(project.HeightAboveClosestPlanet(height, vxVector(0.0, 0.0, 0.0)), nullptr);
    EXPECT_EQ(height, 0.0);

    vxBase* far = Add("planet");
    far->SetParam("centre", vxVector(0.0, 0.0, 0.0), vxWhoSystem);
    far->SetParam("radius", 100.0, vxWhoSystem);
    vxBase* group = Add("group");
    vxBase* near = Add("planet", group);
    near->SetParam("centre", vxVector(1000.0, 0.0, 0.0), vxWhoSystem);
    near->SetParam("radius", 50.0, vxWhoSystem);

    // 130 above the near planet's surface, 750 above the far one's.
    vxVector const position(850.0, 0.0, 80.0);
    // The offsets of 150 and 80 give a distance of 170 from the centre; less the radius of 50, the
    // height is 120.
    double const toNear = (position - vxVector(1000.0, 0.0, 0.0)).Length() - 50.0;
    EXPECT_EQ(project.HeightAboveClosestPlanet(height, position), near);
    EXPECT_DOUBLE_EQ(height, toNear);
    EXPECT_EQ(project.HeightAboveClosestPlanet(height, vxVector(0.0, 300.0, 0.0)), far);
    // The point is 300 from the far planet's centre, less its radius of 100. The other planet's
    // surface is more than 990 away.
    EXPECT_DOUBLE_EQ(height, 200.0);

    // The surface shader lifts the ground along the planet's normal.
    vxBase* shader = Add("test_displacer", group);
    shader->SetParam("amount", 12.5, vxWhoSystem);
    near->SetParam("surface_shader", shader->Name(), vxWhoSystem);
    EXPECT_EQ(project.HeightAboveClosestPlanet(height, position), near);
    // Raised ground reduces the height: 120 less 12.5 is 107.5. A small tolerance allows for
    // rounding in the displacement.
    EXPECT_NEAR(height, toNear - 12.5, 1e-9);
    // The far planet has no shader: its height stays the plain one.
    EXPECT_EQ(project.HeightAboveClosestPlanet(height, vxVector(0.0, 300.0, 0.0)), far);
    EXPECT_DOUBLE_EQ(height, 200.0);
}

TEST_F(nuProjectTest, TheUndoStackDecidesTheModifiedMarkButAPurgeKeepsIt)
{
    Brumm::BRUndoManager* undo = Brumm::BRUndoManager::GetInstance();
    EXPECT_EQ(project.IsModified(), 0);
    undo->AddUndo(std::make_shared<Brumm::BRUndoObject>());
    EXPECT_EQ(project.IsModified(), 1);
    EXPECT_EQ(window.titles, 1);
    undo->Undo();
    EXPECT_EQ(project.IsModified(), 0) << "every change undone";
    // The title is updated when the mark changes: once for the added entry and once for undoing
    // it.
    EXPECT_EQ(window.titles, 2);
    undo->Redo();
    EXPECT_EQ(project.IsModified(), 1);
    // This empties the stack, which must not be taken for every change having been undone. The
    // title count of 3 below comes from the redo, not from the purge.
    undo->ClearUndoRedo();
    EXPECT_EQ(project.IsModified(), 1) << "a purge is no save";
    EXPECT_EQ(window.titles, 3);

    project.SetIsModified(0);
    EXPECT_EQ(window.titles, 4);
    project.SetIsModified(0);
    EXPECT_EQ(window.titles, 4) << "no change, no new title";
    // Shows that a save does not detach the project from the undo stack: a new entry marks it as
    // modified again.
    undo->AddUndo(std::make_shared<Brumm::BRUndoObject>());
    EXPECT_EQ(project.IsModified(), 1) << "the next change after a save";
}

TEST_F(nuProjectTest, FrameChangesReachTheTimeLineAndThePreviews)
{
    // A new current frame updates the frame field and restarts the preview once, but leaves the
    // sliders alone.
    project.SetCurrentFrame(12.0);
    EXPECT_EQ(project.CurrentFrame(), 12.0);
    EXPECT_EQ(window.frameFields, 1);
    EXPECT_EQ(window.restarts, 1);
    EXPECT_EQ(window.sliders, 0);
    project.SetStartFrame(5.0);
    project.SetEndFrame(50.0);
    EXPECT_EQ(project.StartFrame(), 5.0);
    EXPECT_EQ(project.EndFrame(), 50.0);
    // The start and end frames each update the sliders once and restart nothing, so the restart
    // count stays at 1.
    EXPECT_EQ(window.sliders, 2);
    EXPECT_EQ(window.restarts, 1);
    // Changes by the system stay out of undo.
    EXPECT_EQ(Brumm::BRUndoManager::GetInstance()->GetNumUndoObjects(), 0u);
}

} // namespace
