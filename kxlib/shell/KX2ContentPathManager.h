#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRSingleton.h"
#include "vxlib/core/vxString.h"

#include <string>
#include <vector>

// A library or user content folder as the preferences keep it: one blob per entry, under
// "LibContent_Library" or "LibContent_User", then "ContentFolder" and the entry's position.
class KX2ContentFolder
{
public:
    static std::string LibraryKeyPrefix();
    static std::string UserKeyPrefix();

    KX2ContentFolder() = default;
    KX2ContentFolder(bool isLibrary, Brumm::BRFile const& folder);

    std::string PreferenceKey(long index) const;
    // False when nothing usable is stored under the key.
    bool LoadFromPreferences(unsigned long set, long index);
    // False when the folder does not exist or its stored form cannot be had or written.
    bool SaveToPreferences(unsigned long set, long index);

    bool isLibrary = false;
    Brumm::BRFile folder;
};

// One folder in which files named by a project are looked for again when they are not where the
// project says. Folders are kept as plain paths so that a search needs no main-thread service.
class KX2ContentPath
{
public:
    enum Source : long
    {
        kFromPreferences = 1,
        kFromProject = 2,
    };
    enum Kind : long
    {
        kLibraryFolder = 1,
        kUserFolder = 2,
        kProjectFolder = 3,
    };

    KX2ContentPath() = default;
    KX2ContentPath(long source, long kind, std::string folder, long searchSubfolders);

    // Source, kind, subfolder search and the folder count; the records of the last search do not.
    bool operator==(KX2ContentPath const& other) const;

    // relativeFolder and name come from a project: a relative folder that would lead out of this
    // folder (an absolute one, or one climbing with "..") is not tried, and name must be a plain name.
    bool SearchForContent(std::string const& relativeFolder, std::string const& name, std::string& file);
    bool FindInFolder(std::string const& folder);

    long source = 0;
    long kind = 0;
    std::string folder;
    long searchSubfolders = 0;
    std::string searchedName;
    long found = 1;
    std::string foundFile;
};

// The search list of content folders. The list is changed on the main thread only; every change is
// published to the resolver under its lock, so searches on other threads see whole lists.
class KX2ContentPathManager : public Brumm::BRObject, public Brumm::BRSingleton<KX2ContentPathManager>
{
public:
    static constexpr long kAll = 0xffff;

    KX2ContentPathManager();
    ~KX2ContentPathManager() override;

    // False for source or kind 0; true, without a second entry, when an equal path is listed.
    bool AddContentPath(long source, long kind, std::string const& folder, long searchSubfolders);
    // False when the folder does not exist.
    bool AddContentPathFromString(long source, long kind, std::string const& path, long searchSubfolders);
    void RemoveContentPaths(long source, long kind);
    void RemoveContentPathsOfSource(long source);
    bool HasContentPath(KX2ContentPath const& path) const;
    std::vector<KX2ContentPath> const& ContentPaths() const { return m_paths; }

    // Project folders first, then the others in list order; fullPath names the file found.
    bool SearchForContent(std::string const& relativeFolder, std::string const& name, std::string& fullPath);

private:
    void Publish();

    std::vector<KX2ContentPath> m_paths;
};

// The node core's load-user-resource hook: true when path, unchanged or replaced by the file found in a
// content folder, can be read. Safe on any thread.
bool nuLoadUserResource(vxString* path);
