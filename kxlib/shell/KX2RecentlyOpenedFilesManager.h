#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRCommand.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRSingleton.h"

#include <deque>
#include <memory>
#include <string>

namespace Brumm
{
class BRMenu;
}

// The most recently opened projects and inserted clips, most recent first, kept in the preferences
// between runs. Main thread only.
class KX2RecentlyOpenedFilesManager : public Brumm::BRMessenger,
                                      public Brumm::BRSingleton<KX2RecentlyOpenedFilesManager>
{
public:
    using FileList = std::deque<Brumm::BRPersistentFile>;

    static constexpr long kMaximum = 10;

    KX2RecentlyOpenedFilesManager();
    ~KX2RecentlyOpenedFilesManager() override;

    void AddRecentProject(Brumm::BRFile& file);
    void AddRecentClip(Brumm::BRFile& file);
    void ClearRecentProjects();
    void ClearRecentClips();
    // ('OPRP', n) opens project n in the main window, ('OPRC', n) inserts clip n into its project, n
    // counted from 1; an entry whose file is gone does nothing.
    void OpenRecentFile(Brumm::BRCommand const& command);

    // The stored entries stay in the preferences until the next save replaces them, so a run that
    // ends without saving loses none.
    void LoadRecentFiles();
    void SaveRecentFiles();

    std::shared_ptr<Brumm::BRMenu> RecentProjectsMenu() const { return projectsMenu; }
    std::shared_ptr<Brumm::BRMenu> RecentClipsMenu() const { return clipsMenu; }
    void PrepareRecentProjectsMenu();
    void PrepareRecentClipsMenu();

    FileList const& RecentProjects() const { return projects; }
    FileList const& RecentClips() const { return clips; }

    // Keys of the stored entries: the prefix and the entry's number from 1.
    static char const* const kProjectPrefix;
    static char const* const kClipPrefix;

private:
    void AddRecentFile(Brumm::BRFile& file, FileList& list);
    void PrepareMenu(Brumm::BRMenu& menu, FileList& list, unsigned long code, long clearNumber);
    void LoadList(std::string const& prefix, FileList& list);
    void SaveList(std::string const& prefix, FileList& list);
    static unsigned long SelectSet();

    FileList projects;
    FileList clips;
    std::shared_ptr<Brumm::BRMenu> projectsMenu;
    std::shared_ptr<Brumm::BRMenu> clipsMenu;
};
