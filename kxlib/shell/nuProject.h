#pragma once

#include "kxlib/shell/nuProjectWindow.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxHints.h"

#include <memory>
#include <vector>

class vxShader;
namespace Brumm
{
class BRFile;
}

// The application messages the project sends, each wrapped in 10001 through the core.
enum nuProjectMessage : unsigned long
{
    kMsgApplicationEnvelope = 10001,
    kMsgRefreshViews = 10005,
    kMsgClipNodesInserted = 10006,
    kMsgNodeRenamed = 10007,
    kMsgNodeEnableChanged = 10008,
    kMsgRemoveNetworkNode = 10010,
    kMsgAddNetworkNode = 10011,
    kMsgSuspendViewUpdates = 10014,
    kMsgResumeViewUpdates = 10015,
    kMsgLinksDirty = 10016,
    kMsgRefreshDirtyLinks = 10017,
    kMsgNodeRemoved = 10019,
    kMsgNodeMovedUpInChain = 10020,
    kMsgNodesPasted = 10022,
    kMsgClipDataRead = 10023,
};

// The root node of a scene document. Nodes, views and undo objects reach the application through it;
// almost everything forwards to the window that owns it, and does nothing (answering null or 0) while
// there is none. Not a registered class: the main window makes it directly. Main thread only.
//
// Render and camera nodes are handed as plain nodes: render nodes are told by the truth "is_render",
// cameras by "is_camera".
class nuProject : public vxBase
{
public:
    nuProject();
    ~nuProject() override;

    // Always 1.
    long InitProject(nuProjectWindow* window);
    nuProjectWindow* Window() const { return m_window; }

    long IsModified() const { return m_modified; }
    void SetIsModified(long modified);
    // The undo manager's state changed: a change on the stack marks the project modified, undoing
    // every change clears the mark; emptying both stacks (a purge) leaves it as it is.
    void HandleUndoStateChanged();

    vxString const& FileName() const { return m_fileName; }
    void SetFileName(vxString const& name) { m_fileName = name; }

    double CurrentFrame() const { return m_currentFrame; }
    double StartFrame() const { return m_startFrame; }
    double EndFrame() const { return m_endFrame; }
    void SetCurrentFrame(double frame);
    void SetStartFrame(double frame);
    void SetEndFrame(double frame);

    vxBase* PActiveRenderNode();
    void SetActiveRenderNode(vxBase* node);
    vxBase* PMasterRenderNode() const { return m_masterRenderNode; }
    // The old master's "master" goes false, the new one's true; with a window the new one also
    // becomes the active render node.
    void SetMasterRenderNode(vxBase* node);
    // The direct child that the active render node's "camera" names, when it is a camera. A camera
    // inside a group is not found.
    vxBase* PActiveCameraNode();
    void SetActiveShadableObject(vxBase* node);
    vxBase* PActiveShadableObject(vxShader** surfaceShader);
    vxBase* PActiveShaderSet(vxShader** surfaceShader);
    vxBase* PActiveTerrainSet(vxShader** terrainShader);

    long OpenParamView(vxBase* node, bool floating, Brumm::BRWindow* owner);
    nuRenderViewManip* PRenderView();
    nuRenderViewManip* OpenRenderView();
    nuSeeView* PSeeView();
    nuSeeView* OpenSeeView();
    void OpenHfView(vxBase* node);
    nuHfChainView* OpenHfChainView(vxBase* node);
    void UpdateProjectViews();
    void UpdateProjectViewItemName(vxBase* node);
    void AddProjectViewItem(vxBase* node);
    void RemoveProjectViewItem(vxBase* node);

    // Wraps the message in 10001 and hands it to the core, which delivers it to its listeners before
    // this returns.
    void SendMessageToCore(unsigned long id, void* data);
    void SendMessageToCore(Brumm::BRMessage& message);

    long OnChildProgress(vxBase* child, vxString const& text, float progress, float secondary,
                         unsigned char canAbort) override;
    void OnParamChanged(long index, vxBase* who) override;
    void OnChildParamChanged(vxBase* child, long index, vxBase* who) override;
    void OnChildStateChanged(vxBase* child, vxString const& text) override;

    // The nearest planet (class "planet") to position and the height above its surface, displaced by
    // its surface shader; none, with height 0, when there is no planet.
    vxBase* HeightAboveClosestPlanet(double& height, vxVector position);
    // Every node with a 3D-preview handle, in tree order or by display name (equal names listed once);
    // selectedNode becomes the last selected one, and stays as it is when none is.
    std::vector<vxBase*> GetObjectsEligibleForSeeViewSelection(vxBase*& selectedNode,
                                                               unsigned char const& sortByName);

    // Project files, clips and backups.
    // Also makes the file's folder the one relative content names resolve against.
    void SetFilename(vxString const& name);
    // 1 when the file was read; the file name is then the path and the project unmodified.
    long OpenFile(vxString const& path);
    // The command line's project, else the start-up project as an unnamed template. Always 1.
    long OnFirstCreate() override;
    // Writes beside the target and exchanges the two, so a failed save leaves the old file whole;
    // the name gets ".kxd" when it lacks it. 1 when saved.
    long SaveFile(vxString const& path);
    void ProjectFileChangedLocationExternally(Brumm::BRFile& file);
    long InsertClip(vxBase* parent, char const* text);
    long InsertClipFile(vxBase* node, vxString const& path);
    long InsertClipDataForUndo(vxBase* parent, char const* text);
    // Around reading nodes into a tree that has some: new nodes get unique names, keep only the links
    // among themselves and move by (40, -20).
    void PreNodePaste(bool showProgress);
    void PostNodePaste(bool showProgress);
    // Renders what the command line asked for; 1 when its image was written.
    long StartRenderFromCommandLine();
    // scene.kxd gives scene.backup.kxd.
    static vxString BackupFileName(vxString const& fileName);
    static vxString StartupProjectPath();

private:
    long InsertClipText(vxBase* parent, char const* text, char const* path, bool rename);
    vxBase* ActiveSet(char const* className, char const* linkName, vxShader** linked);
    void ForgetMasterRenderNode(vxBase& node);
    void HandleNodeGone(Brumm::BRMessenger* sender, Brumm::BRMessage& message);

    nuProjectWindow* m_window = nullptr;
    long m_modified = 0;
    vxString m_fileName;
    vxDoubleHint m_frameHint;
    vxString m_writtenByProgram;
    vxString m_writtenByVersion;
    vxString m_author;
    vxString m_comments;
    double m_currentFrame = 1.0;
    double m_startFrame = 1.0;
    double m_endFrame = 100.0;
    vxBase* m_masterRenderNode = nullptr;
    vxVector m_networkViewPosition;
    vxVector m_networkViewSize;
    double m_networkViewZoom = 1.0;
};
