/*
 * Finds content files by name in a list of content folders, and keeps single folders in the
 * preferences as binary blocks. The manager edits its own list, m_paths, and publishes a copy of
 * it under a mutex; nuLoadUserResource searches that copy under the same mutex, while the
 * manager's SearchForContent uses m_paths directly. Both go through SearchList, which asks the
 * project's folders before the others. A change to m_paths must end in Publish, or
 * nuLoadUserResource goes on searching the old list.
 */
#include "kxlib/shell/KX2ContentPathManager.h"

#include "Brummock/framework/BRPreferencesManager.h"
#include "Brummock/framework/BRUtilities.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Held for the whole of a search, since a search writes into the records of the paths it tries.
std::timed_mutex gResolverMutex;
// The manager's list as the resolver sees it; written and read under gResolverMutex only.
std::vector<KX2ContentPath> gPublishedPaths;

bool IsFile(fs::path const& path)
{
    // With an error code the check doesn't throw for a path that is missing or can't be read; it
    // just gives false.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(fs::path const& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

// Components split at either separator, as project paths from any platform use both.
std::vector<std::string> Components(std::string const& text)
{
    // A separator at the end leaves an empty last part: "lib\tex/" gives "lib", "tex" and "".
    std::vector<std::string> parts;
    std::string part;
    for (char c : text)
    {
        if (c == '/' || c == '\\')
        {
            parts.push_back(part);
            part.clear();
        }
        else
            part += c;
    }
    parts.push_back(part);
    return parts;
}

// A folder below a content folder: not absolute, no drive, no step up.
bool StaysInside(std::string const& relativeFolder)
{
    if (relativeFolder.empty())
        return true;
    // A colon anywhere is refused, so "C:tex" is turned down as well as "C:/tex".
    if (relativeFolder[0] == '/' || relativeFolder[0] == '\\' ||
        relativeFolder.find(':') != std::string::npos)
        return false;
    std::vector<std::string> const parts = Components(relativeFolder);
    // Whole parts are compared, so "a..b/" passes and "a/../b/" does not.
    return std::none_of(parts.begin(), parts.end(), [](std::string const& p) { return p == ".."; });
}

// One spelling per folder, so that "lib" and "lib/" are one content folder.
std::string NormalFolder(std::string const& folder)
{
    // Works on the text alone, without the disk: "lib/./tex/../" becomes "lib", but a link and its
    // target stay two folders. The length check keeps the root "/" from becoming empty.
    std::string normal = fs::path(folder).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool IsPlainName(std::string const& name)
{
    // Keeps a joined path to an entry of the folder itself: an empty name or "." would mean the
    // folder, and ".." its parent.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Subfolders in name order, nearest first, never through a link, so every run visits the same way.
template <class Visit> void WalkSubfolders(fs::path const& top, Visit visit)
{
    // Works level by level, so a file in a near folder wins over one of the same name deeper down.
    // The top folder isn't passed to visit; callers must try it themselves.
    std::vector<fs::path> level{top};
    while (!level.empty())
    {
        std::vector<fs::path> next;
        for (fs::path const& folder : level)
        {
            std::error_code error;
            std::vector<fs::path> children;
            // An error ends the listing of this one folder only; the walk goes on with the
            // children read so far.
            for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            {
                std::error_code kindError;
                // is_directory follows links, hence the second test; a link back to a parent
                // folder would otherwise keep the walk going round.
                if (it->is_directory(kindError) && !it->is_symlink(kindError))
                    children.push_back(it->path());
            }
            // The order of a directory_iterator is unspecified, so sorting is what makes the
            // result repeatable.
            std::sort(children.begin(), children.end());
            for (fs::path const& child : children)
                if (visit(child))
                    return;
            next.insert(next.end(), children.begin(), children.end());
        }
        level.swap(next);
    }
}

// Makes two passes, first over the project's folders and then over the rest, each in the order the
// folders were added. The list can't be const, because a search writes its result into the
// records. After a failure fullPath is empty.
bool SearchList(std::vector<KX2ContentPath>& paths, std::string const& relativeFolder,
                std::string const& name, std::string& fullPath)
{
    fullPath.clear();
    if (paths.empty() || name.empty())
        return false;
    for (KX2ContentPath& path : paths)
        if (path.source == KX2ContentPath::kFromProject &&
            path.SearchForContent(relativeFolder, name, fullPath))
            return true;
    for (KX2ContentPath& path : paths)
        if (path.source != KX2ContentPath::kFromProject &&
            path.SearchForContent(relativeFolder, name, fullPath))
            return true;
    fullPath.clear();
    return false;
}

} // namespace

std::string KX2ContentFolder::LibraryKeyPrefix()
{
    return std::string("LibContent_") + "Library";
}

std::string KX2ContentFolder::UserKeyPrefix()
{
    return std::string("LibContent_") + "User";
}

KX2ContentFolder::KX2ContentFolder(bool library, Brumm::BRFile const& file) : isLibrary(library), folder(file)
{
}

std::string KX2ContentFolder::PreferenceKey(long index) const
{
    // A library folder at index 3 has the key "LibContent_LibraryContentFolder3". Changing any
    // part of it would cut off the folders already saved.
    return (isLibrary ? LibraryKeyPrefix() : UserKeyPrefix()) + "ContentFolder" + std::to_string(index);
}

bool KX2ContentFolder::LoadFromPreferences(unsigned long set, long index)
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    std::string const key = PreferenceKey(index);
    unsigned long size = 0;
    // The size is checked before the buffer is made, so an empty or oversized entry is refused
    // without an allocation.
    if (!store || !store->GetBlobDataSize(set, key, size) || size == 0 ||
        size > Brumm::kBRMaxPersistentBlockSize)
        return false;
    std::vector<unsigned char> buffer(size);
    if (!store->GetBlob(set, key, buffer.data()))
        return false;
    return folder.SetupFromPersistentRepresentation(buffer.data(), size);
}

bool KX2ContentFolder::SaveToPreferences(unsigned long set, long index)
{
    Brumm::BRPreferencesManager* store = Brumm::BRPreferencesManager::Instance();
    if (!store || !folder.DoYouExist())
        return false;
    void* data = nullptr;
    unsigned long size = 0;
    if (!folder.GetPersistentRepresentation(data, size))
        return false;
    // The block is now this function's to free. It is taken over before the checks below, so each
    // way out releases it.
    std::unique_ptr<unsigned char[]> const owned(static_cast<unsigned char*>(data));
    // Nothing to store counts as success, and the preferences are left as they were.
    if (!data || size == 0)
        return true;
    return store->SetBlob(set, PreferenceKey(index), data, size);
}

KX2ContentPath::KX2ContentPath(long source_, long kind_, std::string folder_, long searchSubfolders_)
    : source(source_), kind(kind_), folder(std::move(folder_)), searchSubfolders(searchSubfolders_)
{
}

bool KX2ContentPath::operator==(KX2ContentPath const& other) const
{
    // Leaves out the results of the last search, so a path that has been searched still equals a
    // fresh one.
    return source == other.source && kind == other.kind && searchSubfolders == other.searchSubfolders &&
           NormalFolder(folder) == NormalFolder(other.folder);
}

// Tries three places in turn. For folder "/lib", relative folder "tex/" and name "a.tif" these are
// "/lib/tex/a.tif", then "/lib/a.tif", then the subfolders of "/lib" if they are to be searched.
// On failure file is left untouched.
bool KX2ContentPath::SearchForContent(std::string const& relativeFolder, std::string const& name,
                                      std::string& file)
{
    found = 0;
    foundFile.clear();
    // FindInFolder takes the name from here, so it must be set before the first call.
    searchedName = name;
    if (!IsPlainName(name) || !IsFolder(folder))
        return false;

    if (StaysInside(relativeFolder))
    {
        std::string candidate = folder;
        // The folder can't be empty here, since IsFolder has accepted it, so back() is valid.
        if (candidate.back() != '/')
            candidate += '/';
        // relativeFolder must bring its own separator at the end: "tex" with "a.tif" would give
        // "texa.tif".
        candidate += relativeFolder + name;
        Brumm::BRPrintMessage("KX2ContentPath::SearchForContent first path = " + candidate);
        if (IsFile(candidate))
        {
            file = candidate;
            return true;
        }
    }
    if (FindInFolder(folder))
    {
        file = foundFile;
        return true;
    }
    if (searchSubfolders == 1)
    {
        // Returning true ends the walk at the first hit, which FindInFolder has by then stored in
        // found and foundFile.
        WalkSubfolders(folder, [this](fs::path const& sub) { return FindInFolder(sub.string()); });
        if (found)
        {
            file = foundFile;
            return true;
        }
    }
    return false;
}

bool KX2ContentPath::FindInFolder(std::string const& inFolder)
{
    if (!IsPlainName(searchedName))
        return false;
    fs::path const candidate = fs::path(inFolder) / searchedName;
    if (!IsFile(candidate))
        return false;
    foundFile = candidate.string();
    found = 1;
    return true;
}

KX2ContentPathManager::KX2ContentPathManager() = default;
KX2ContentPathManager::~KX2ContentPathManager() = default;

// A source or kind of 0 is refused. Adding a path that is already listed succeeds without a second
// entry, and needs no Publish because the list hasn't changed.
bool KX2ContentPathManager::AddContentPath(long source, long kind, std::string const& folder,
                                           long searchSubfolders)
{
    if (source == 0 || kind == 0)
        return false;
    KX2ContentPath path(source, kind, folder, searchSubfolders);
    if (HasContentPath(path))
        return true;
    m_paths.push_back(std::move(path));
    Publish();
    return true;
}

bool KX2ContentPathManager::AddContentPathFromString(long source, long kind, std::string const& path,
                                                     long searchSubfolders)
{
    if (path.empty() || !IsFolder(path))
        return false;
    std::error_code error;
    // Stored as an absolute path, so a later change of the current folder doesn't move the content
    // folder.
    fs::path const absolute = fs::absolute(path, error);
    if (error)
        return false;
    return AddContentPath(source, kind, NormalFolder(absolute.string()), searchSubfolders);
}

void KX2ContentPathManager::RemoveContentPaths(long source, long kind)
{
    // kAll in either argument empties the whole list, whatever the other one says. To drop one
    // source with all its kinds, call RemoveContentPathsOfSource.
    if (source == kAll || kind == kAll)
        m_paths.clear();
    else
        m_paths.erase(std::remove_if(m_paths.begin(), m_paths.end(),
                                     [&](KX2ContentPath const& p)
                                     { return p.source == source && p.kind == kind; }),
                      m_paths.end());
    Publish();
}

void KX2ContentPathManager::RemoveContentPathsOfSource(long source)
{
    if (source == kAll)
        m_paths.clear();
    else
        m_paths.erase(std::remove_if(m_paths.begin(), m_paths.end(),
                                     [&](KX2ContentPath const& p) { return p.source == source; }),
                      m_paths.end());
    Publish();
}

bool KX2ContentPathManager::HasContentPath(KX2ContentPath const& path) const
{
    return std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
}

bool KX2ContentPathManager::SearchForContent(std::string const& relativeFolder, std::string const& name,
                                             std::string& fullPath)
{
    return SearchList(m_paths, relativeFolder, name, fullPath);
}

void KX2ContentPathManager::Publish()
{
    // Waits for a search in nuLoadUserResource to finish, since that holds the mutex throughout;
    // an edit of the list can therefore take as long as a search.
    std::lock_guard<std::timed_mutex> lock(gResolverMutex);
    gPublishedPaths = m_paths;
}

// Returns true if the file exists as named or was found in a content folder, in which case path is
// rewritten to the place found. On false, path is unchanged.
bool nuLoadUserResource(vxString* path)
{
    std::unique_lock<std::timed_mutex> lock(gResolverMutex, std::defer_lock);
    // The null check comes first, so a null path doesn't wait for the lock. A wait of more than
    // 300 seconds gives up and returns false without a message.
    if (!path || !lock.try_lock_until(std::chrono::steady_clock::now() + std::chrono::seconds(300)))
        return false;

    std::string const original = path->chars ? path->chars : "";
    if (original.empty())
    {
        Brumm::BRPrintMessage("Failed to find user resource");
        return false;
    }
    // A file that exists as named wins, even if a content folder holds one of the same name.
    if (IsFile(original))
    {
        Brumm::BRPrintMessage("User resource exists in original location");
        return true;
    }
    vxString folderPart;
    vxString namePart;
    vxExtractFilePathAndName(*path, folderPart, namePart);
    std::string relativeFolder = folderPart.chars ? folderPart.chars : "";
    std::string const name = namePart.chars ? namePart.chars : "";
    std::string fullPath;
    // StaysInside refuses an absolute folder part, so a file with such a path is looked for by its
    // name alone.
    if (SearchList(gPublishedPaths, relativeFolder, name, fullPath))
    {
        Brumm::BRPrintMessage("User resource found by content path manager " + fullPath);
        *path = fullPath.c_str();
        return true;
    }
    Brumm::BRPrintMessage("Failed to find user resource");
    return false;
}
