/*
 * Keeps two lists of files, projects and clips, and shows them as menus that are rebuilt whenever
 * they are about to open. A menu item carries a code for its list and a position from 1, which
 * OpenRecentFile turns back into a list entry. Adding and clearing change only the lists in
 * memory; LoadRecentFiles and SaveRecentFiles move them from and to the preferences. Both lists go
 * through the same private methods, told apart by code, key prefix and list.
 */
#include "kxlib/shell/KX2RecentlyOpenedFilesManager.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRMenu.h"
#include "Brummock/framework/BRPreferencesManager.h"
#include "kxlib/shell/nuApplicationWindow.h"
#include "kxlib/shell/nuProject.h"

#include <algorithm>
#include <vector>

// Neither prefix begins with the other, so removing the stored entries of one list leaves those of
// the other alone.
char const* const KX2RecentlyOpenedFilesManager::kProjectPrefix = "recentlyOpenedProject_";
char const* const KX2RecentlyOpenedFilesManager::kClipPrefix = "recentlyOpenedClip_";

namespace
{

constexpr std::uint32_t kProjectCode = Brumm::BRFourCharCode("OPRP");
constexpr std::uint32_t kClipCode = Brumm::BRFourCharCode("OPRC");
// Clear Menu items use this code instead of a list's code, so OpenRecentFile ignores them.
constexpr std::uint32_t kApplicationCode = Brumm::BRFourCharCode("NUNO");
constexpr long kClearProjectsNumber = 42;
constexpr long kClearClipsNumber = 43;

void RemoveMissingFiles(KX2RecentlyOpenedFilesManager::FileList& list)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](Brumm::BRPersistentFile& entry) { return !entry.DoYouExist(); }),
               list.end());
}

bool DisplayName(Brumm::BRPersistentFile& entry, std::string& name)
{
    Brumm::BRFile file;
    return entry.CreateFileFrom(file) && file.GetDisplayName(name);
}

// Entries are told apart by address, so entry must be an element of list itself; a copy would find
// its own original and always count as ambiguous. Files whose name cannot be had are left out of
// the comparison.
bool IsDisplayNameAmbiguous(Brumm::BRPersistentFile& entry, KX2RecentlyOpenedFilesManager::FileList& list)
{
    std::string name;
    if (list.size() < 2 || !DisplayName(entry, name))
        return false;
    for (Brumm::BRPersistentFile& other : list)
    {
        std::string otherName;
        if (&other != &entry && DisplayName(other, otherName) && otherName == name)
            return true;
    }
    return false;
}

std::string KeyOf(std::string const& prefix, long number)
{
    return prefix + std::to_string(number);
}

} // namespace

// The menus start empty and are filled on their preparing message, so changes to the lists need
// not touch them.
KX2RecentlyOpenedFilesManager::KX2RecentlyOpenedFilesManager()
    : projectsMenu(std::make_shared<Brumm::BRMenu>()), clipsMenu(std::make_shared<Brumm::BRMenu>())
{
    Brumm::BRMessageRouter<KX2RecentlyOpenedFilesManager> projectsRouter(
        this, &KX2RecentlyOpenedFilesManager::PrepareRecentProjectsMenu);
    ListenTo(projectsMenu.get(), Brumm::BRMenu::kMenuPreparingMessage, projectsRouter);
    Brumm::BRMessageRouter<KX2RecentlyOpenedFilesManager> clipsRouter(
        this, &KX2RecentlyOpenedFilesManager::PrepareRecentClipsMenu);
    ListenTo(clipsMenu.get(), Brumm::BRMenu::kMenuPreparingMessage, clipsRouter);
}

KX2RecentlyOpenedFilesManager::~KX2RecentlyOpenedFilesManager() = default;

void KX2RecentlyOpenedFilesManager::AddRecentProject(Brumm::BRFile& file)
{
    AddRecentFile(file, projects);
}

void KX2RecentlyOpenedFilesManager::AddRecentClip(Brumm::BRFile& file)
{
    AddRecentFile(file, clips);
}

// The stored projects remain until SaveRecentFiles, which then removes them and writes an empty
// list.
void KX2RecentlyOpenedFilesManager::ClearRecentProjects()
{
    projects.clear();
}

void KX2RecentlyOpenedFilesManager::ClearRecentClips()
{
    clips.clear();
}

void KX2RecentlyOpenedFilesManager::OpenRecentFile(Brumm::BRCommand const& command)
{
    nuApplicationWindow* window = nuApplicationWindow::Get();
    if (!window || !window->Project())
        return;
    Brumm::BRSignature const signature = command.GetSignature();
    bool const isProject = signature.code == kProjectCode;
    if (!isProject && signature.code != kClipCode)
        return;
    FileList& list = isProject ? projects : clips;
    // Positions count from 1, so 0 and anything past the end are refused before the subtraction: 3
    // picks list[2].
    if (signature.id < 1 || signature.id > list.size())
        return;
    // The entry is copied and reduced to a path before anything is opened, so the list may change
    // during the opening.
    Brumm::BRPersistentFile entry = list[signature.id - 1];
    Brumm::BRFile file;
    std::string path;
    if (!entry.CreateFileFrom(file) || !file.DoYouExist() || !file.GetFullPath(path))
        return;
    if (isProject)
        window->OpenProjectFile(vxString(path.c_str()));
    else
        window->Project()->InsertClipFile(window->Project(), vxString(path.c_str()));
}

// Adding C to A, B, C gives C, A, B, because the matching entry is removed before the new one goes
// in front. An eleventh file pushes out the oldest. A file that cannot be turned into an entry
// leaves the list unchanged.
void KX2RecentlyOpenedFilesManager::AddRecentFile(Brumm::BRFile& file, FileList& list)
{
    Brumm::BRPersistentFile entry;
    if (!entry.CreateFromFile(file))
        return;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&entry](Brumm::BRPersistentFile& other) { return other.DoYouMatch(entry); }),
               list.end());
    list.push_front(entry);
    while (static_cast<long>(list.size()) > kMaximum)
        list.pop_back();
}

void KX2RecentlyOpenedFilesManager::PrepareRecentProjectsMenu()
{
    PrepareMenu(*projectsMenu, projects, kProjectCode, kClearProjectsNumber);
}

void KX2RecentlyOpenedFilesManager::PrepareRecentClipsMenu()
{
    PrepareMenu(*clipsMenu, clips, kClipCode, kClearClipsNumber);
}

void KX2RecentlyOpenedFilesManager::PrepareMenu(Brumm::BRMenu& menu, FileList& list, unsigned long code,
                                                long clearNumber)
{
    // Missing files leave the list itself, not just the menu, so the item numbers given below
    // equal the list positions that OpenRecentFile looks up.
    RemoveMissingFiles(list);
    menu.DeleteAllMenuItems();
    long number = 1;
    for (Brumm::BRPersistentFile& entry : list)
    {
        std::string text = "Not found";
        Brumm::BRFile file;
        if (entry.CreateFileFrom(file))
        {
            std::string shown;
            // Two files with the same display name in different folders are both shown by full
            // path; otherwise the short name is enough. If neither can be had, the text stays "Not
            // found".
            bool const known =
                IsDisplayNameAmbiguous(entry, list) ? file.GetFullPath(shown) : file.GetDisplayName(shown);
            if (known)
                text = shown;
        }
        Brumm::BRMenuItem item(text, Brumm::BRCommand(code, number++));
        menu.AppendAMenuItem(item);
    }
    if (!list.empty())
        menu.AppendASeparator();
    Brumm::BRMenuItem clear("Clear Menu", Brumm::BRCommand(kApplicationCode, clearNumber));
    clear.SetEnabled(!list.empty());
    menu.AppendAMenuItem(clear);
}

// Gives 0 when no set can be selected; loading and saving then do nothing.
unsigned long KX2RecentlyOpenedFilesManager::SelectSet()
{
    std::string const name = Brumm::BRSingleton<Brumm::BRApplication>::GetInstance()->GetApplicationName();
    return Brumm::BRPreferencesManager::Instance()->SelectPreferencesSet("com.vellmark", name, 1);
}

void KX2RecentlyOpenedFilesManager::LoadRecentFiles()
{
    LoadList(kProjectPrefix, projects);
    LoadList(kClipPrefix, clips);
    RemoveMissingFiles(projects);
    RemoveMissingFiles(clips);
}

void KX2RecentlyOpenedFilesManager::LoadList(std::string const& prefix, FileList& list)
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    unsigned long const set = SelectSet();
    if (!set)
        return;
    // Cleared only once a set is at hand, so a failed selection keeps the list in memory.
    list.clear();
    for (long number = 1; number <= kMaximum; ++number)
    {
        std::string const key = KeyOf(prefix, number);
        unsigned long size = 0;
        // A gap or an unreadable entry is skipped and does not end the loop, so later entries
        // still load, in their stored order.
        if (!store->GetBlobDataSize(set, key, size) || size == 0)
            continue;
        std::vector<unsigned char> buffer(size);
        if (!store->GetBlob(set, key, buffer.data()))
            continue;
        Brumm::BRPersistentFile entry;
        if (entry.SetupFromPersistentRepresentation(buffer.data(), size))
            list.push_back(entry);
    }
}

void KX2RecentlyOpenedFilesManager::SaveRecentFiles()
{
    RemoveMissingFiles(projects);
    RemoveMissingFiles(clips);
    SaveList(kProjectPrefix, projects);
    SaveList(kClipPrefix, clips);
}

void KX2RecentlyOpenedFilesManager::SaveList(std::string const& prefix, FileList& list)
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    unsigned long const set = SelectSet();
    if (!set)
        return;
    // Old keys go first, or a list that shrank from five entries to three would leave numbers 4
    // and 5 behind to be loaded again.
    store->RemoveAllPreferencesWithPrefix(set, prefix);
    long number = 1;
    for (Brumm::BRPersistentFile& entry : list)
    {
        void* data = nullptr;
        unsigned long size = 0;
        if (!entry.GetPersistentRepresentation(data, size))
            continue;
        // The number advances only after a successful write, so the keys have no gaps: if the
        // second of three entries fails, the third is stored as number 2.
        if (store->SetBlob(set, KeyOf(prefix, number), data, size))
            ++number;
        // The platform hands the block out as an array of bytes.
        delete[] static_cast<char*>(data);
    }
    store->Synchronise(set);
}
