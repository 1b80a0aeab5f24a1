/*
 * Keeps the scene document's state in step with the tree, the undo history and the window. Edits
 * arrive through the parameter callbacks and the undo manager's message, and leave as window
 * updates, preview restarts and enveloped messages to the core. The lookups for cameras, planets
 * and shader sets start from the window's active node and follow names and links from there. The
 * master render node belongs to the tree, so the project listens for its end instead of owning it.
 * A window is optional for nearly every call, but InitProject must run before window-backed ones
 * can have an effect.
 */
#include "kxlib/shell/nuProject.h"

#include "kxlib/preview/nuPreviewHandler.h"
#include "kxlib/shell/KX2Core.h"

#include "Brummock/framework/BRUndoManager.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxGuiHint.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxShader.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

nuProjectWindow::~nuProjectWindow() = default;

namespace
{

bool NamedParam(vxBase const& node, long index, char const* name)
{
    return node.ParamName(index) == vxString(name);
}

// The shader that node's link parameter of that name leads to; none without the parameter, without a
// link, or when the linked node is no shader. Asked without a warning for nodes that lack it.
vxShader* LinkedShader(vxBase* node, char const* paramName)
{
    long index = -1;
    // The type is tested before the read, so a parameter that shares the name but holds no file or
    // link counts as having no link.
    if (!node || !node->FindParam(index, paramName) || node->ParamType(index) != vxParamTypeFile)
        return nullptr;
    vxShaderLink link;
    if (!node->GetParam(index, link, vxWhoSystem))
        return nullptr;
    vxBase* linked = link.LinkedNode(true);
    if (!linked || !linked->IsTrue("is_shader"))
        return nullptr;
    // The truth is only a claim by the node; if its class does not derive from vxShader, the cast
    // still answers null.
    return dynamic_cast<vxShader*>(linked);
}

// Accepts null, so that callers can pass the result of a lookup without testing it first.
bool IsNamedClass(vxBase const* node, char const* className)
{
    return node && node->RegisteredClassName() == vxString(className);
}

} // namespace

nuProject::nuProject()
{
    // The three frame parameters are given the address of this one hint, so it is a member and its
    // range is set before they are declared.
    m_frameHint.minValue = 0.0;
    m_frameHint.maxValue = 1000.0;
    // These strings are looked up again elsewhere: the frame setters, OnParamChanged and SaveFile
    // find the parameters by the same names, so a rename must reach them all.
    Param(m_writtenByProgram, "written_by_program", vxString(""));
    Param(m_writtenByVersion, "written_by_version", vxString(""));
    Param(m_author, "author", vxString(""));
    Param(m_comments, "comments", vxString(""));
    Param(m_currentFrame, "current_frame", 1.0, &m_frameHint);
    Param(m_startFrame, "start_frame", 1.0, &m_frameHint);
    Param(m_endFrame, "end_frame", 100.0, &m_frameHint);
    Gui(vxGuiHideFollowing);
    Param(m_networkViewPosition, "gui_network_view_position", vxVector(0.0, 0.0, 0.0));
    Param(m_networkViewSize, "gui_network_view_size", vxVector(750.0, 500.0, 0.0));
    Param(m_networkViewZoom, "gui_network_view_zoom", 1.0);
    Gui(vxGuiShowFollowing);
    DeclareTrue("is_project");

    // From here on the handler can run, even before InitProject has given a window; SetIsModified
    // allows for that.
    Brumm::BRMessageRouter<nuProject> router(this, &nuProject::HandleUndoStateChanged);
    ListenTo(Brumm::BRUndoManager::GetInstance(), Brumm::BRUndoManager::kUndoStateChangedMessage, router);
}

nuProject::~nuProject()
{
    // The tree dies in the base's destructor, after this part: a dying master must not reach it.
    if (m_masterRenderNode)
        StopListeningTo(m_masterRenderNode);
    m_masterRenderNode = nullptr;
}

long nuProject::InitProject(nuProjectWindow* window)
{
    // Init runs while m_window is still null, so a callback it sets off skips the parts that need
    // the window.
    Init(nullptr, 0);
    m_window = window;
    return 1;
}

void nuProject::SetIsModified(long modified)
{
    // An unchanged mark does not refresh the title. Code that changes the file name must therefore
    // call UpdateTitle itself, as SaveFile does when an unmodified project is saved under a new
    // name.
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (m_window)
        m_window->UpdateTitle();
}

void nuProject::HandleUndoStateChanged()
{
    Brumm::BRUndoManager* undo = Brumm::BRUndoManager::GetInstance();
    long const undoCount = static_cast<long>(undo->GetNumUndoObjects());
    // With both stacks empty the history was thrown away, not undone: the document still differs
    // from its file.
    if (undoCount == 0 && undo->GetNumRedoObjects() == 0)
        return;
    // One edit gives counts of 1 undo and 0 redo, so the mark becomes 1. Undoing it gives 0 and 1,
    // so the mark becomes 0. A purge gives 0 and 0 and has already returned above.
    SetIsModified(undoCount > 0 ? 1 : 0);
}

void nuProject::SetCurrentFrame(double frame)
{
    // Set through the parameter rather than by writing m_currentFrame, because the work that a
    // frame change needs hangs on OnParamChanged.
    SetParam("current_frame", frame, vxWhoSystem);
}

void nuProject::SetStartFrame(double frame)
{
    SetParam("start_frame", frame, vxWhoSystem);
}

void nuProject::SetEndFrame(double frame)
{
    SetParam("end_frame", frame, vxWhoSystem);
}

vxBase* nuProject::PActiveRenderNode()
{
    return m_window ? m_window->ActiveRenderNode() : nullptr;
}

void nuProject::SetActiveRenderNode(vxBase* node)
{
    if (m_window)
        m_window->SetActiveRenderNode(node);
}

// Stops listening to whichever node is given, but clears the pointer only if that node is still
// the master, so a late message from an earlier one cannot drop its successor.
void nuProject::ForgetMasterRenderNode(vxBase& node)
{
    StopListeningTo(&node);
    if (m_masterRenderNode == &node)
        m_masterRenderNode = nullptr;
}

namespace
{

// The order of the tests matters: FindParam fills in the index that GetParam uses. A node without
// the parameter counts as not flagged.
bool MasterFlag(vxBase* node)
{
    unsigned char flag = 0;
    long index = -1;
    return node->FindParam(index, "master") && node->GetParam(index, flag, vxWhoSystem) && flag;
}

// A node without a boolean "master" is left alone, so any node can be passed here.
void SetMasterFlag(vxBase* node, bool flag, vxBase* who)
{
    long index = -1;
    if (node->FindParam(index, "master") && node->ParamType(index) == vxParamTypeBool)
        node->SetParam(index, static_cast<unsigned char>(flag ? 1 : 0), who);
}

} // namespace

void nuProject::HandleNodeGone(Brumm::BRMessenger*, Brumm::BRMessage& message)
{
    // The data pointer is untyped; the cast holds only because the two messages listened for carry
    // the node as a vxBase pointer.
    if (auto* node = static_cast<vxBase*>(message.GetData()))
        ForgetMasterRenderNode(*node);
}

void nuProject::SetMasterRenderNode(vxBase* node)
{
    // Also ends a nested call: the pointer is stored before the new node's flag is raised, so a
    // handler that answers the flag by calling this again with the same node stops here.
    if (node == m_masterRenderNode)
        return;
    if (node && m_window)
        m_window->SetActiveRenderNode(node);
    if (vxBase* old = m_masterRenderNode)
    {
        // The old master is forgotten before its flag is lowered, so whatever reacts to that
        // change already finds no master.
        ForgetMasterRenderNode(*old);
        if (MasterFlag(old))
            SetMasterFlag(old, false, this);
    }
    m_masterRenderNode = node;
    if (!node)
        return;
    // Told when the master goes, so that the project never keeps a pointer to a node that is gone.
    Brumm::BRMessageRouter<nuProject> router(this, &nuProject::HandleNodeGone);
    std::set<unsigned long> ids{vxMsgNodePreDestroy, vxMsgNodeDestroyed};
    ListenTo(node, ids, router);
    // The flag is written only when it differs, so a node that was already flagged, for example by
    // the file it came from, sees no needless parameter change.
    if (!MasterFlag(node))
        SetMasterFlag(node, true, this);
}

vxBase* nuProject::PActiveCameraNode()
{
    vxBase* render = PActiveRenderNode();
    long index = -1;
    // A missing parameter, an empty name and a name that no child has all end in null, so callers
    // need only one test.
    if (!render || !render->FindParam(index, "camera"))
        return nullptr;
    vxString name;
    if (!render->GetStringFromParam(index, name, vxWhoSystem) || name.Length() == 0)
        return nullptr;
    // Only a direct child: Child(name) warns for nothing and answers none for a name it lacks.
    for (long i = 0, n = NumChildren(); i < n; ++i)
    {
        vxBase* child = Child(i);
        // The first child with the name decides. If it is no camera the search stops with null,
        // even if a later child of the same name is one.
        if (child->Name() == name)
            return child->IsTrue("is_camera") ? child : nullptr;
    }
    return nullptr;
}

void nuProject::SetActiveShadableObject(vxBase* node)
{
    if (m_window)
        m_window->SetActiveShadableObject(node);
}

vxBase* nuProject::PActiveShadableObject(vxShader** surfaceShader)
{
    if (!m_window)
        return nullptr;
    if (surfaceShader)
        *surfaceShader = nullptr;
    vxBase* object = m_window->ActiveShadableObject();
    if (object && surfaceShader)
        *surfaceShader = LinkedShader(object, "surface_shader");
    return object;
}

// Walks from the active planet to its surface shader, and from there to a set of the given class:
// the shader itself if it is one, else the nearest such shader among its inputs. The optional
// argument then receives what the set's own linkName parameter leads to.
vxBase* nuProject::ActiveSet(char const* className, char const* linkName, vxShader** linked)
{
    // Cleared first, so that each early return leaves the caller with null and not with an old
    // pointer.
    if (linked)
        *linked = nullptr;
    vxBase* planet = PActiveShadableObject(nullptr);
    if (!IsNamedClass(planet, "planet"))
        return nullptr;
    vxShader* shader = LinkedShader(planet, "surface_shader");
    if (!shader)
        return nullptr;
    vxShader* set =
        IsNamedClass(shader, className) ? shader : shader->FindNearestInputShaderByClass(vxString(className));
    if (!set)
        return nullptr;
    if (linked)
        *linked = LinkedShader(set, linkName);
    return set;
}

vxBase* nuProject::PActiveShaderSet(vxShader** surfaceShader)
{
    // The name "surface_shader" serves twice: the planet's parameter leads to the set, while the
    // set's own parameter gives the shader handed back through the argument.
    return ActiveSet("shader_set", "surface_shader", surfaceShader);
}

vxBase* nuProject::PActiveTerrainSet(vxShader** terrainShader)
{
    // The search still begins at the planet's surface shader; only the class sought and the set's
    // link differ from PActiveShaderSet.
    return ActiveSet("terrain_set", "terrain_shader", terrainShader);
}

long nuProject::OpenParamView(vxBase* node, bool floating, Brumm::BRWindow* owner)
{
    return m_window ? m_window->OpenParamView(node, floating, owner) : 0;
}

nuRenderViewManip* nuProject::PRenderView()
{
    return m_window ? m_window->RenderView() : nullptr;
}

nuRenderViewManip* nuProject::OpenRenderView()
{
    return m_window ? m_window->OpenRenderView() : nullptr;
}

nuSeeView* nuProject::PSeeView()
{
    return m_window ? m_window->SeeView() : nullptr;
}

nuSeeView* nuProject::OpenSeeView()
{
    return m_window ? m_window->OpenSeeView() : nullptr;
}

void nuProject::OpenHfView(vxBase* node)
{
    if (m_window)
        m_window->OpenHfView(node);
}

nuHfChainView* nuProject::OpenHfChainView(vxBase* node)
{
    return m_window ? m_window->OpenHfChainView(node) : nullptr;
}

void nuProject::UpdateProjectViews()
{
    if (m_window)
        m_window->UpdateProjectViews();
}

void nuProject::UpdateProjectViewItemName(vxBase* node)
{
    if (m_window)
        m_window->UpdateProjectViewItemName(node);
}

void nuProject::AddProjectViewItem(vxBase* node)
{
    if (m_window)
        m_window->AddProjectViewItem(node);
}

void nuProject::RemoveProjectViewItem(vxBase* node)
{
    if (m_window)
        m_window->RemoveProjectViewItem(node);
}

void nuProject::SendMessageToCore(unsigned long id, void* data)
{
    Brumm::BRMessage message(id, data);
    SendMessageToCore(message);
}

void nuProject::SendMessageToCore(Brumm::BRMessage& message)
{
    // The envelope holds just a pointer to the inner message, and it lives on the stack here. A
    // listener must copy what it needs and keep neither beyond its call.
    Brumm::BRMessage envelope(kMsgApplicationEnvelope, &message);
    KX2Core::GetInstance()->RelayMessage(envelope);
}

long nuProject::OnChildProgress(vxBase*, vxString const& text, float progress, float, unsigned char canAbort)
{
    // With no window nobody can cancel, so the answer is 1, the same as when ShowProgress returns
    // true.
    if (!m_window)
        return 1;
    // The child's secondary progress is dropped; the window gets 0 in its place.
    return m_window->ShowProgress(text, progress, 0.0f, canAbort != 0) ? 1 : 0;
}

void nuProject::OnParamChanged(long index, vxBase* who)
{
    vxBase::OnParamChanged(index, who);
    if (NamedParam(*this, index, "current_frame"))
    {
        if (m_window)
            m_window->UpdateFrameField();
        // Runs without a window too, as in a render that has none. The previews restart after it,
        // so that they start from the values of the new frame.
        UpdateAllFromAnim(m_currentFrame);
        if (m_window)
            m_window->RestartPreviews();
    }
    else if (m_window && (NamedParam(*this, index, "start_frame") || NamedParam(*this, index, "end_frame")))
        m_window->UpdateFrameSlider();
}

void nuProject::OnChildParamChanged(vxBase* node, long index, vxBase* who)
{
    vxBase::OnChildParamChanged(node, index, who);
    if (!m_window || !node)
        return;
    vxString const name = node->ParamName(index);
    // Cleared below for parameters that affect only the network layout, the preview patch or the
    // name, none of which calls for a new preview. "enable" leaves it set, so that change both
    // sends its message and restarts the previews.
    bool restart = true;
    if (name == vxString("gui_use_node_pos") || name == vxString("gui_node_pos") ||
        name == vxString("gui_use_preview_patch_size") || name == vxString("gui_preview_patch_size"))
        restart = false;
    else if (name == vxString("name"))
    {
        UpdateProjectViewItemName(node);
        SendMessageToCore(kMsgNodeRenamed, node);
        restart = false;
    }
    else if (name == vxString("enable"))
        SendMessageToCore(kMsgNodeEnableChanged, node);

    // Tested apart from the names above, since a parameter of this type may hold a plain file name
    // or a link to a node. Only a link makes the network's links dirty.
    if (node->ParamType(index) == vxParamTypeFile)
    {
        vxFile value;
        if (node->GetParam(index, value, vxWhoSystem) && value.IsNodeLink())
            SendMessageToCore(kMsgLinksDirty, nullptr);
    }
    // Changes made by the program itself, such as those marked vxWhoSystem, do not restart the
    // previews here; otherwise an animation update would restart them for each parameter it
    // touches.
    if (restart && (who == vxWhoUser || who == vxWhoUserIndirect))
        m_window->RestartPreviews();
    m_window->OnChildParamChanged(node, index, who);
}

void nuProject::OnChildStateChanged(vxBase*, vxString const&)
{
    if (m_window)
        m_window->RestartPreviews();
}

vxBase* nuProject::HeightAboveClosestPlanet(double& height, vxVector position)
{
    // Set before anything can fail, so that each null answer comes with height 0.
    height = 0.0;
    long planetClass = -1;
    if (!vxClasses.FindClassIdFromClassName(planetClass, vxString("planet")))
        return nullptr;

    vxBase* closest = nullptr;
    long centreIndex = -1;
    long radiusIndex = -1;
    vxVector closestCentre(0.0, 0.0, 0.0);
    double closestRadius = 0.0;
    for (vxBase* node = NextInTree(); node; node = node->NextInTree())
    {
        if (node->RegisteredClassId() != planetClass)
            continue;
        // The two indices are looked up on the first planet met and reused for the others, which
        // relies on nodes of one class having their parameters in the same order.
        if (!closest && centreIndex < 0 &&
            (!node->FindParam(centreIndex, "centre") || !node->FindParam(radiusIndex, "radius")))
            return nullptr;
        vxVector centre;
        double radius = 0.0;
        if (!node->GetParam(centreIndex, centre, vxWhoSystem) ||
            !node->GetParam(radiusIndex, radius, vxWhoSystem))
            continue;
        double const d = (position - centre).Length() - radius;
        // The height is signed, so a planet that contains the point wins over one outside it. At
        // 105 from a centre of radius 100 the height is 5; at 90 from another of the same radius
        // it is -10, and the second is chosen. The first planet needs its own test, because height
        // starts at 0 and no positive value is below that.
        if (!closest || d < height)
        {
            closest = node;
            height = d;
            closestCentre = centre;
            closestRadius = radius;
        }
    }
    if (!closest)
        return nullptr;

    // Only the chosen planet is displaced: the choice went by the plain spheres, so a tall
    // displacement on another planet does not count.
    if (vxShader* shader = LinkedShader(closest, "surface_shader"))
    {
        vxVector const offset = position - closestCentre;
        double const length = offset.Length();
        // Scales the offset to unit length without dividing by zero. Exactly at the centre the
        // offset is zero, so n stays zero and the correction below comes to nothing.
        vxVector const n = offset * (length > 1e-12 ? 1.0 / length : 1e12);
        vxVector const p = closestCentre + n * closestRadius;
        vxRenderState state(nullptr);
        // The shader gets the point on the undisplaced sphere straight below the position, with
        // the sphere's own normal there.
        state.positionInGeometry = p;
        state.position = p;
        state.normalInGeometry = n;
        state.normal = n;
        state.normalInTexture = n;
        shader->Displace(state);
        // Only the part of the displacement along the normal changes the height. With a height of
        // 5 and a point moved out by 2, the result is 3; sideways movement has no effect.
        height -= n.Dot(state.position - p);
    }
    return closest;
}

std::vector<vxBase*> nuProject::GetObjectsEligibleForSeeViewSelection(vxBase*& selectedNode,
                                                                      unsigned char const& sortByName)
{
    std::vector<vxBase*> nodes;
    std::map<std::string, vxBase*> byName;
    // Starts at the project itself, which is listed too if it has a handler.
    for (vxBase* node = this; node; node = node->NextInTree())
    {
        vxPreviewHandler* handler = node->PreviewHandler();
        if (!handler)
            continue;
        // The cast decides only whether the node can be the selected one; a node with another kind
        // of handler is still listed.
        auto* handle = dynamic_cast<nuPreviewHandler*>(handler);
        if (handle && handle->IsSelected())
            selectedNode = node;
        // When sorting, emplace keeps the entry already there, so of nodes with equal display
        // names the first in tree order stays.
        if (!sortByName)
            nodes.push_back(node);
        else
            byName.emplace(std::string(node->Name().Humanized().chars), node);
    }
    // The map orders names by character code, so capitals come before small letters.
    for (auto const& entry : byName)
        nodes.push_back(entry.second);
    return nodes;
}
