/*
 * Moves scene documents and clips between disk and the node tree, and keeps the file name, content
 * paths, modified mark and title in step with the outcome. Opening reads into the project with
 * view updates suspended, then clears the undo history. Saving writes a temporary file and
 * exchanges it with the target, and changes the project's state only once that has worked. Pasting
 * marks node names with suffixes, old nodes before the read and new ones after it, so that the two
 * groups can be told apart.
 */
#include "kxlib/shell/nuProject.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/BRUndoManager.h"
#include "Brummock/framework/BRUtilities.h"
#include "kxlib/shell/KX2ContentPathManager.h"
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"
#include "kxlib/shell/KX2ShellManagers.h"
#include "kxlib/shell/nuApplicationWindow.h"
#include "kxlib/shell/nuRenderControl.h"
#include "kxlib/shell/nuStartup.h"
#include "vxlib/core/vxFile.h"
#include "vxlib/core/vxMessages.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

namespace
{

// Mark the nodes during a paste. A real node name must not end in either of them, or the paste
// would put the node in the wrong group and strip its name.
char const* const kOldSuffix = "_TEMP_STRING_OLD_";
char const* const kNewSuffix = "_TEMP_STRING_NEW_";
// Passed both when a project is written and when one is read, so the two calls must go on sharing
// it; clips have a root name of their own.
char const* const kProjectRoot = "vellmark";
char const* const kClipRoot = "vellmark_clip";
char const* const kInserting = "Inserting nodes...";

Brumm::BRFileManager* Files()
{
    return Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance();
}

// The main window, when the project is its own.
nuApplicationWindow* MainWindowOf(nuProjectWindow* window)
{
    return dynamic_cast<nuApplicationWindow*>(window);
}

// Suspends the window's view updates for a tree edit and puts the previous state back.
class SuspendViews
{
public:
    explicit SuspendViews(nuProjectWindow* owner) : window(MainWindowOf(owner))
    {
        if (!window)
            return;
        // Kept so that an insertion made while views are already suspended leaves them suspended:
        // previous is then true, and true is what Restore puts back.
        previous = window->ViewUpdatesSuspended();
        window->SetViewUpdatesSuspended(true);
    }
    // Called by hand before the views are refreshed. The flag then keeps the destructor from
    // setting the state a second time, when something else may have changed it.
    void Restore()
    {
        if (window && !restored)
            window->SetViewUpdatesSuspended(previous);
        restored = true;
    }
    ~SuspendViews() { Restore(); }
    SuspendViews(SuspendViews const&) = delete;
    SuspendViews& operator=(SuspendViews const&) = delete;

private:
    nuApplicationWindow* window;
    bool previous = false;
    bool restored = false;
};

void ShowSaveError()
{
    char const* const heading = "There was an error saving the Project file";
    char const* const message = "The Project file has not been damaged, but any changes have not been saved.";
    // Without dialogs the text goes to the error output, so an unattended run does not wait for a
    // click.
    if (!gDialogsAllowed)
    {
        vxOutError(vxString(heading) + ". " + message);
        return;
    }
    Brumm::BRMessageBox box(Brumm::BRMessageBox::kWarning, heading, message,
                            Brumm::BRMessageBox::kDefaultTextForButton, "", "",
                            Brumm::BRMessageBox::kFirstButton, Brumm::BRMessageBox::kFirstButton);
    box.Show();
}

// A name beside the target that no file has yet: the temporary file is written there, so that the
// exchange stays inside one folder and one file system.
bool MakeFileBeside(std::string const& target, Brumm::BRFile& file, std::string& path)
{
    // Two saves within one clock tick still get different names, because the counter grows with
    // each attempt. A target of scene.kxd gives scene.kxd.saving-, the clock value, a dash, the
    // count and .kxd.
    static std::atomic<unsigned long> counter{0};
    auto const now = std::chrono::steady_clock::now().time_since_epoch().count();
    // The limit makes a folder that cannot be written to end in failure instead of an endless
    // loop.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        path = target + ".saving-" + std::to_string(now) + "-" + std::to_string(counter++) + ".kxd";
        if (!Brumm::BRCheckFileExists(path) && Files()->CreateFileFromPath(path, file, 1) == 0 &&
            file.DoYouExist())
            return true;
    }
    return false;
}

void DeleteIfThere(Brumm::BRFile& file)
{
    if (file.DoYouExist())
        Files()->DeleteAFile(file);
}

bool EndsWith(vxString const& text, char const* suffix)
{
    return text.EndsWith(vxString(suffix), false);
}

// Every node below the root, in tree order.
template <class Visit> void ForEachNode(vxBase& root, Visit visit)
{
    for (vxBase* node = root.NextInTree(); node; node = node->NextInTree())
        visit(*node);
}

// A name given on the command line means what it means in the shell that gave it: relative to the
// working folder, not to the project's.
vxString FromWorkingFolder(vxString const& name)
{
    std::error_code failed;
    std::filesystem::path const path(name.chars);
    if (path.empty() || path.is_absolute())
        return name;
    // The file need not exist: in /work, the name out/../a.tif becomes /work/a.tif. If the working
    // folder cannot be read, the error code is set instead of an exception thrown, and the name
    // goes back as given.
    std::filesystem::path const absolute = std::filesystem::absolute(path, failed);
    return failed ? name : vxString(absolute.lexically_normal().string().c_str());
}

} // namespace

vxString nuProject::BackupFileName(vxString const& fileName)
{
    std::string base;
    std::string extension;
    Brumm::BRSplitFileName(fileName.chars, base, extension);
    std::string name = base + ".backup";
    // The dot is added only with an extension, so a plain "scene" gives "scene.backup".
    if (!extension.empty())
        name += "." + extension;
    return vxString(name.c_str());
}

void nuProject::SetFilename(vxString const& name)
{
    // SetFileName, which differs only in case, stores the string and nothing else. Use this one
    // when the project really moves to another file.
    m_fileName = name;
    vxString folder;
    vxString file;
    vxExtractFilePathAndName(name, folder, file);
    SetAbsoluteContentFilePath(folder);
}

long nuProject::OpenFile(vxString const& path)
{
    SuspendViews suspended(m_window);
    KX2ErrorsWarningsManager::GetInstance()->Clear();
    vxString folder;
    vxString name;
    vxExtractFilePathAndName(path, folder, name);
    KX2ContentPathManager* paths = KX2ContentPathManager::GetInstance();
    // The last project's folder must go, and the new one be in place, before the read, so that
    // content names met while reading are not looked up in the old folder.
    paths->RemoveContentPathsOfSource(2);
    if (folder.Length())
        paths->AddContentPathFromString(2, 3, folder.chars, 0);

    long const result = ReadXMLFile(path.chars, kProjectRoot);
    if (result)
    {
        SetFilename(path);
        // Comes after the read, since the parameters set by reading are no edits of the user's.
        SetIsModified(0);
    }
    else
    {
        // A failed read leaves the project unnamed and without a folder, so a later save cannot
        // land on the file that could not be read.
        SetFilename(vxString(""));
        paths->RemoveContentPathsOfSource(2);
    }
    // Must come before UpdateProjectViews, which would otherwise run while updates are still
    // suspended.
    suspended.Restore();
    if (m_window)
    {
        m_window->UpdateTitle();
        m_window->UpdateProjectViews();
    }
    // The old steps refer to the tree as it was before the read. Both stacks are then empty, so
    // HandleUndoStateChanged leaves the modified mark as set above.
    Brumm::BRUndoManager::GetInstance()->ClearUndoRedo();
    return result;
}

long nuProject::OnFirstCreate()
{
    KX2ContentPathManager::GetInstance()->RemoveContentPathsOfSource(2);
    // If the given file cannot be read, control falls through to the start-up project.
    if (gProjectFileGiven && OpenFile(gProjectFileName))
        return 1;
    SetParam("name", vxString("Project"), vxWhoSystem);
    vxString startup = StartupProjectPath();
    if (startup.Length())
        OpenFile(startup);
    // OpenFile has just named the project after the template. Taking the name away keeps a later
    // save from overwriting the template.
    SetFilename(vxString(""));
    SetIsModified(0);
    if (m_window)
        m_window->UpdateTitle();
    return 1;
}

vxString nuProject::StartupProjectPath()
{
    KX2Preferences const& preferences = KX2PreferencesManager::GetInstance()->GetPreferences();
    // The user's own project counts only if each step succeeds, from decoding the stored block to
    // finding the file. Any failure falls back to the default one below.
    if (!preferences.useDefaultProject && !preferences.customProject.empty())
    {
        Brumm::BRPersistentFile stored;
        Brumm::BRFile file;
        // The preferences are const here, so the call gets a writable copy of the block.
        std::vector<unsigned char> block = preferences.customProject;
        std::string path;
        if (stored.SetupFromPersistentRepresentation(block.data(),
                                                     static_cast<unsigned long>(block.size())) &&
            stored.CreateFileFrom(file) && file.DoYouExist() && file.GetFullPath(path))
            return vxString(path.c_str());
    }
    std::string path;
    if (Brumm::BRResourceManager::Instance()->GetResourcePath("", "default", "xml", path))
        return vxString(path.c_str());
    return vxString("");
}

long nuProject::SaveFile(vxString const& path)
{
    vxString const name = path.WithExtension(vxString(".kxd"));
    // Set before the write, so that the file names the program and build that saved it.
    SetParam("written_by_program", vxString(gProgramName), this);
    SetParam("written_by_version", vxString(gBuildNumber), this);

    Brumm::BRFile temporary;
    std::string temporaryPath;
    // Nothing has touched the target yet, so failing here costs only the save.
    if (!MakeFileBeside(name.chars, temporary, temporaryPath))
    {
        ShowSaveError();
        return 0;
    }

    Brumm::BRFile target;
    // Asked before anything is created: the answer decides whether there is something to back up
    // and whether an empty target must be made for the exchange.
    bool const targetExists = Files()->CreateFileFromPath(name.chars, target, 0) == 0 && target.DoYouExist();
    if (targetExists && KX2PreferencesManager::GetInstance()->GetPreferences().backupProjectFilesOnSave)
    {
        // A failed backup must not stop the save.
        Brumm::BRFile folder;
        std::string fileName;
        if (target.GetParentFolder(folder) == 0 && target.GetFileName(fileName))
            Files()->CopyFileToFolder(target, folder, BackupFileName(vxString(fileName.c_str())).chars, 1);
    }

    if (!WriteXMLFile(temporaryPath.c_str(), kProjectRoot))
    {
        ShowSaveError();
        // The target is still untouched at this point, so only the half-written temporary file has
        // to go.
        DeleteIfThere(temporary);
        return 0;
    }
    // A missing target is made empty first: the exchange then leaves nothing of it behind.
    if ((!targetExists && Files()->CreateFileFromPath(name.chars, target, 1) != 0) ||
        Files()->ExchangeFiles(temporary, target) != 0)
    {
        ShowSaveError();
        DeleteIfThere(temporary);
        return 0;
    }
    // Only now does the name become the project's. A failed save returns earlier and leaves the
    // old name and the modified mark, so the user can try again.
    SetFilename(name);
    SetIsModified(0);
    // Needed besides SetIsModified, which skips the title when the project was already unmodified,
    // even though its name may have changed.
    if (m_window)
        m_window->UpdateTitle();
    // It holds the previous contents now.
    DeleteIfThere(temporary);
    return 1;
}

void nuProject::ProjectFileChangedLocationExternally(Brumm::BRFile& file)
{
    Brumm::BRFile current;
    // An unnamed project never matches, so it takes the branch that adopts the given file.
    bool const same = m_fileName.Length() && Files()->CreateFileFromPath(m_fileName.chars, current, 0) == 0 &&
                      current.DoYouMatch(file);
    if (!same)
    {
        std::string folder;
        std::string full;
        // Both strings are fetched before anything is changed, so a failure leaves the name and
        // content paths as they were.
        if (file.GetFilePath(folder) && file.GetFullPath(full))
        {
            KX2ContentPathManager* paths = KX2ContentPathManager::GetInstance();
            paths->RemoveContentPathsOfSource(2);
            paths->AddContentPathFromString(2, 3, folder, 0);
            SetFilename(vxString(full.c_str()));
        }
        else
        {
            std::string const text =
                std::string("An error occurred while attempting to change the project file "
                            "location. The project file will still be saved at its "
                            "previous location: \n") +
                m_fileName.chars;
            if (gDialogsAllowed)
            {
                Brumm::BRMessageBox box(Brumm::BRMessageBox::kWarning, "Error Changing Project File Location",
                                        text, Brumm::BRMessageBox::kDefaultTextForButton, "", "",
                                        Brumm::BRMessageBox::kFirstButton, Brumm::BRMessageBox::kFirstButton);
                box.Show();
            }
            else
                vxOutError(text.c_str());
        }
    }
    if (m_window)
        m_window->UpdateTitle();
}

void nuProject::PreNodePaste(bool showProgress)
{
    if (showProgress)
        ReportProgressNoAbort(vxString(kInserting), 0.0f, -1.0f);
    // Frees the plain names, so that clip nodes can be read in under their own. An existing "Rock"
    // waits as "Rock_TEMP_STRING_OLD_" until PostNodePaste gives its name back, so the two calls
    // must be paired.
    ForEachNode(*this, [this](vxBase& node) { node.SetParam("name", node.Name() + kOldSuffix, this); });
    if (showProgress)
        ReportProgressNoAbort(vxString(kInserting), 0.25f, -1.0f);
}

void nuProject::PostNodePaste(bool showProgress)
{
    if (showProgress)
        ReportProgressNoAbort(vxString(kInserting), 0.5f, -1.0f);
    // Whatever lacks the old suffix arrived with the read and gets the new one. The passes must
    // keep this order: mark the new nodes, give the old ones their names back, cut links while the
    // marks still show, then strip the marks.
    ForEachNode(*this,
                [this](vxBase& node)
                {
                    if (!EndsWith(node.Name(), kOldSuffix))
                        node.SetParam("name", node.Name() + kNewSuffix, this);
                });
    // The old nodes go first, so that "Rock" returns to the node that had it, and a pasted "Rock"
    // is the one that has to take another name.
    ForEachNode(*this,
                [this](vxBase& node)
                {
                    if (EndsWith(node.Name(), kOldSuffix))
                    {
                        vxString name = node.Name();
                        node.SetParam("name", name.ReplaceInPlace(vxString(kOldSuffix), vxString(""), -1),
                                      this);
                    }
                });
    ForEachNode(*this,
                [](vxBase& node)
                {
                    if (!EndsWith(node.Name(), kNewSuffix))
                        return;
                    // Pasted nodes keep only the links among themselves.
                    for (long i = 0; i < node.NumParams(); ++i)
                    {
                        vxFile link;
                        if (node.ParamType(i) != vxParamTypeFile || !node.GetParam(i, link, vxWhoSystem) ||
                            !link.IsNodeLink())
                            continue;
                        // Relies on link strings following a node's rename. A link to the pasted
                        // "Rock_TEMP_STRING_NEW_" stays, while one to an existing "Base" is
                        // cleared. Empty links need nothing.
                        if (link.LinkString().Length() && !EndsWith(link.LinkString(), kNewSuffix))
                            node.SetParam(i, vxString(""), vxWhoSystem);
                    }
                    vxVector position(0.0, 0.0, 0.0);
                    // Shifts the node so that it does not cover the one it was copied from: (100,
                    // 50) becomes (140, 30). Nodes without a position are passed over.
                    if (node.GetParam("gui_node_pos", position, vxWhoSystem))
                        node.SetParam("gui_node_pos",
                                      vxVector(position.x + 40.0, position.y - 20.0, position.z),
                                      vxWhoSystem);
                });
    std::set<vxBase*> pasted;
    ForEachNode(*this,
                [this, &pasted](vxBase& node)
                {
                    if (!EndsWith(node.Name(), kNewSuffix))
                        return;
                    vxString name = node.Name();
                    node.SetParam("name", name.ReplaceInPlace(vxString(kNewSuffix), vxString(""), -1), this);
                    pasted.insert(&node);
                });
    // The set lives on this stack frame, so a listener must copy it to use it after the message.
    SendMessageToCore(kMsgNodesPasted, &pasted);
    if (showProgress)
        ReportProgressNoAbort(vxString(kInserting), 0.75f, -1.0f);
}

long nuProject::InsertClipText(vxBase* parent, char const* text, char const* path, bool rename)
{
    SuspendViews suspended(m_window);
    bool const progress = rename && !path;
    if (rename)
        PreNodePaste(progress);
    // A path wins over the text and reads into the project itself; only text is read into the
    // given parent.
    long const result = path ? ReadXMLFile(path, kClipRoot) : parent->ReadXMLBuffer(text, kClipRoot);
    // Sent while the nodes still carry their interim names when renaming, so listeners should not
    // keep names from this moment.
    SendMessageToCore(kMsgClipDataRead, nullptr);
    // Runs even if the read failed, since it is also what takes the suffix off the nodes that were
    // there before.
    if (rename)
        PostNodePaste(progress);
    suspended.Restore();
    if (m_window)
    {
        if (result)
            m_window->UpdateTitle();
        m_window->UpdateProjectViews();
        SendMessageToCore(kMsgClipNodesInserted, nullptr);
    }
    if (rename)
        ReportProgressNoAbort(vxString(kInserting), 1.0f, -1.0f);
    return result;
}

long nuProject::InsertClip(vxBase* parent, char const* text)
{
    if (!parent || !text || !*text)
        return 0;
    return InsertClipText(parent, text, nullptr, true);
}

long nuProject::InsertClipFile(vxBase*, vxString const& path)
{
    // The node argument is ignored: a clip file always goes in directly under the project.
    long const result = InsertClipText(this, nullptr, path.chars, true);
    Brumm::BRFile file;
    if (Files()->CreateFileFromPath(path.chars, file, 0) == 0)
        KX2RecentlyOpenedFilesManager::GetInstance()->AddRecentClip(file);
    return result;
}

long nuProject::InsertClipDataForUndo(vxBase* parent, char const* text)
{
    if (!parent || !text || !*text)
        return 0;
    // The nodes come back under the names they had.
    return InsertClipText(parent, text, nullptr, false);
}

long nuProject::StartRenderFromCommandLine()
{
    vxBase* node = PActiveRenderNode();
    // Without a window or an active render node the answer is 0, before any parameter is changed.
    if (!m_window || !node)
        return 0;
    if (gOutputFileGiven)
    {
        vxOutMsg(vxString("Output filename (-o) = ") + gOutputFileName);
        node->SetParam("output_image_filename", FromWorkingFolder(gOutputFileName), this);
    }
    if (gExtraOutputFileGiven)
    {
        vxOutMsg(vxString("Extra output filename (-ox) = ") + gExtraOutputFileName);
        node->SetParam("extra_output_image_filename", FromWorkingFolder(gExtraOutputFileName), this);
        // The file name alone does not turn the extra images on, so the switch is set with it.
        node->SetParam("extra_output_images", static_cast<unsigned char>(1), this);
    }
    return nuStartCommandLineRender(node, gFrameGiven != 0, gFirstFrame, CurrentFrame());
}
