/*
 * Settles where the application, its plug-ins and its temporary files live. nuReadAppFolders finds
 * the application folder first, because the built-in plug-in list is derived from it, then fills
 * the plug-in table and copies the folder to vxAppPath. Application and plug-in folders pass
 * through nuNormaliseFolder, so a file name can be appended to them directly. The plug-in table
 * owns its texts, and the temporary folder is worked out afresh on each request.
 */
#include "kxlib/shell/nuAppFolders.h"

#include "Brummock/framework/BRFile.h"
#include "Brummock/framework/BRFileManager.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSystem.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

char* gPluginFolders[kPluginFolderCount] = {};

// On this machine both builds write paths with "/"; the Windows build keeps its own list separator.
char const kPathSeparator = '/';
#if defined(VX_BUILD_MAC)
char const kListSeparator = ':';
#else
char const kListSeparator = ';';
#endif

namespace
{

char const kForeignSeparator = '\\';
vxString appFolder("./");

// Allocated with new[], which the delete[] in ReleaseEntry must match.
char* CopyText(std::string const& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Takes the pointer by reference so that the table's own slot becomes null. An empty slot is fine,
// since delete[] on null does nothing.
void ReleaseEntry(char*& entry)
{
    delete[] entry;
    entry = nullptr;
}

bool FileManagerWorks(Brumm::BRFileManager* files)
{
    return files && files->GetImplementation();
}

// Without a platform file manager (headless runs) the folders are made straight on the file system.
bool MakeFolder(std::string const& path)
{
    // Makes one level only and returns false for a folder that already exists, so its result is
    // ignored and is_directory decides.
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error);
}

} // namespace

// Null gives empty text. Every backslash is replaced, including one that is part of a file name.
vxString nuLocalPath(char const* path)
{
    std::string text = path ? path : "";
    for (char& c : text)
        if (c == kForeignSeparator)
            c = kPathSeparator;
    return vxString(text.c_str());
}

// Empty text would come out as "/", the root folder, so the callers here test for it first.
vxString nuNormaliseFolder(char const* folder)
{
    std::string text = nuLocalPath(folder).chars;
    if (text.empty() || text.back() != kPathSeparator)
        text += kPathSeparator;
    return vxString(text.c_str());
}

void nuSplitSearchPath(char** table, char const* list)
{
    // Copied before any entry is released, so the list may even be a text that the table itself
    // owns.
    std::string const copy = list ? list : "";
    int stored = 0;
    bool dropped = false;
    std::size_t start = 0;
    // Start passes the end by one after the last piece, which ends the loop. With ":" as the
    // separator, "a::b" fills two entries, "a/" and "b/".
    while (start <= copy.size())
    {
        std::size_t end = copy.find(kListSeparator, start);
        if (end == std::string::npos)
            end = copy.size();
        if (end > start)
        {
            if (stored < kPluginFolderCount)
            {
                ReleaseEntry(table[stored]);
                table[stored++] = CopyText(nuNormaliseFolder(copy.substr(start, end - start).c_str()).chars);
            }
            else
                dropped = true;
        }
        start = end + 1;
    }
    // Frees what a longer earlier list left behind, so the filled entries stay together at the
    // front.
    for (int i = stored; i < kPluginFolderCount; ++i)
        ReleaseEntry(table[i]);
    if (dropped)
        vxOutWarning("More than 256 plugin folders listed; only the first 256 are searched.");
}

void nuReadAppFolders()
{
    // Starts from the fallback again, so a repeated call does not keep an earlier answer.
    appFolder = "./";
    Brumm::BRFileManager* files = Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance();
    if (FileManagerWorks(files))
    {
        Brumm::BRFile folder;
        std::string path;
        std::string separator;
        files->GetPathSeparator(separator);
        if (files->GetApplicationFolder(folder) == 0 && folder.GetFullPath(path) && !path.empty())
            appFolder = nuNormaliseFolder((path + separator).c_str());
    }
    // Read after the file manager's answer, so that a non-empty variable overrides it.
    if (char const* value = std::getenv("VELLMARK_PATH"))
    {
        vxOutMsg(vxString("VELLMARK_PATH=") + value);
        // An empty value names no folder and is ignored.
        if (*value)
            appFolder = nuNormaliseFolder(value);
    }

    // Needed where no list is built below: nuSplitSearchPath is then not called, and old entries
    // would stay.
    for (char*& entry : gPluginFolders)
        ReleaseEntry(entry);
    std::string listText;
    bool haveList = false;
#if !defined(VX_BUILD_MAC)
    std::string const app = appFolder.chars;
    // For "/opt/app/" this lists "/opt/app/", "/opt/app/plugins/", "/opt/app/../../kxdplugins/"
    // and the last one's "nt_intel/" subfolder.
    listText = app + kListSeparator + app + "plugins/" + kListSeparator + app + "../../kxdplugins/" +
               kListSeparator + app + "../../kxdplugins/nt_intel/";
    haveList = true;
#endif
    if (char const* value = std::getenv("VELLMARK_PLUGIN_PATH"))
    {
        vxOutMsg(vxString("VELLMARK_PLUGIN_PATH=") + value);
        // Replaces the built-in list instead of extending it; a variable that is set but empty
        // leaves the table empty.
        listText = value;
        haveList = true;
    }
    if (haveList)
        nuSplitSearchPath(gPluginFolders, listText.c_str());
    vxAppPath = appFolder;
}

vxString nuGetAppFolder()
{
    return appFolder;
}

constexpr char const* kSystemTemporaryFolder = "/tmp";

vxString nuGetTempFolder()
{
    std::string base;
    // The first of the three that is set and not empty wins.
    for (char const* name : {"TMP", "TEMP", "TMPDIR"})
        if (char const* value = std::getenv(name); value && *value)
        {
            base = value;
            break;
        }
    Brumm::BRFileManager* files = Brumm::BRSingleton<Brumm::BRFileManager>::GetInstance();
    if (FileManagerWorks(files))
    {
        Brumm::BRFile baseFolder;
        // Windows always sets TMP; elsewhere a session often has none of the three and no special
        // folder for temporary items, and renders still need their private temporary files.
        if (base.empty() && (files->GetSpecialFolder(Brumm::BRFileManager::kTemporaryItemsFolder,
                                                     Brumm::BRFileManager::kUserDomain, 1, baseFolder) != 0 ||
                             !baseFolder.GetFullPath(base)))
            base = kSystemTemporaryFolder;
        Brumm::BRFile made;
        Brumm::BRFile maker;
        Brumm::BRFile folder;
        std::string path;
        // Each folder is created inside the one made just before it, and the chain stops at the
        // first failure.
        if (files->CreateFolderFromPath(base, made, 1) != 0 ||
            files->CreateFolderWithParent(made, "Oxwell Software", maker, 1) != 0 ||
            files->CreateFolderWithParent(maker, "Vellmark 2", folder, 1) != 0 || !folder.GetFullPath(path))
            return "";
        return nuLocalPath(path.c_str());
    }
    if (base.empty())
        base = kSystemTemporaryFolder;
    // "/var/tmp//" becomes "/var/tmp", while a lone "/" is kept.
    while (base.size() > 1 && base.back() == kPathSeparator)
        base.pop_back();
    std::string const maker = base + kPathSeparator + "Oxwell Software";
    std::string const folder = maker + kPathSeparator + "Vellmark 2";
    // Made from the outside in, because MakeFolder adds one level at a time. This result has no
    // closing separator, unlike the application folder.
    if (!MakeFolder(base) || !MakeFolder(maker) || !MakeFolder(folder))
        return "";
    return folder.c_str();
}
