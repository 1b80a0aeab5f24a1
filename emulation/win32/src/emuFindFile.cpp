/*
 * Runs Win32 file searches over a POSIX folder. FindFirstFileA splits the path into folder and
 * pattern, reads every match into a FindSearch, sorts the list and hands out the first entry;
 * FindNextFileA then walks the stored list without touching the disk. The handle is the FindSearch
 * pointer itself, owned by the `searches` set until FindClose deletes it. A handle is looked up in
 * that set before it is dereferenced, so a stale or foreign one fails with ERROR_INVALID_HANDLE.
 */
#include "emulation/win32/src/emuInternal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <memory>
#include <mutex>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace
{

// A search takes its whole listing when it starts, so later changes to the
// folder never disturb it and no descriptor stays open.
struct FindSearch
{
    std::vector<WIN32_FIND_DATAA> entries;
    // Index of the entry FindNextFileA returns next; it starts at 1 once FindFirstFileA has handed
    // out entry 0.
    size_t next = 0;
};

// Guards `searches`, the handles FindFirstFileA gave out and not yet closed;
// any other handle is refused as the platform refuses it.
std::mutex searchLock;
std::set<FindSearch*> searches;

FILETIME FileTimeOf(timespec const& t)
{
    // Seconds from 1601 to 1970.
    uint64_t const epochOffset = 11644473600ull;
    // FILETIME counts steps of 100 ns, hence ten million a second and nanoseconds divided by 100.
    // Second 0 of 1970 becomes 116444736000000000.
    uint64_t const ticks = (uint64_t(t.tv_sec) + epochOffset) * 10000000ull + uint64_t(t.tv_nsec) / 100;
    return FILETIME{DWORD(ticks & 0xffffffffu), DWORD(ticks >> 32)};
}

void Describe(std::string const& path, char const* name, WIN32_FIND_DATAA& out)
{
    std::memset(&out, 0, sizeof(out));
    // One byte less than the buffer is copied, and the memset above leaves that last byte as the
    // terminator.
    std::strncpy(out.cFileName, name, MAX_PATH - 1);

    struct stat st;
    struct stat link;
    // lstat looks at the link itself and stat below at its target, so a link is listed with its
    // target's size and times plus the reparse flag.
    bool const isLink = lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (stat(path.c_str(), &st) != 0)
    {
        // An entry that cannot be examined, such as one deleted since readdir, still appears, with
        // zero size and times.
        if (!isLink)
        {
            out.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
            return;
        }
        // A dangling link is listed as itself.
        st = link;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
    {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if (!(st.st_mode & S_IWUSR))
    {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (isLink)
    {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    // Dot files are the host's hidden files.
    if (name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
    {
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    }
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is used just when no other attribute
    // applies.
    out.dwFileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    out.ftCreationTime = FileTimeOf(st.st_ctim);
    out.ftLastAccessTime = FileTimeOf(st.st_atim);
    out.ftLastWriteTime = FileTimeOf(st.st_mtim);
    if (!S_ISDIR(st.st_mode))
    {
        uint64_t const size = uint64_t(st.st_size);
        // A file of 5368709120 bytes gives high 1 and low 1073741824.
        out.nFileSizeHigh = DWORD(size >> 32);
        out.nFileSizeLow = DWORD(size & 0xffffffffu);
    }
}

// Win32 wildcards are only "*" and "?"; brackets are plain characters, and
// "*.*" matches names without a dot too.
std::string GlobOf(std::string const& pattern)
{
    if (pattern == "*.*")
    {
        return "*";
    }
    std::string glob;
    for (char const c : pattern)
    {
        if (c == '[' || c == ']')
        {
            // fnmatch would read brackets as a character set; the backslash makes them literal, so
            // "a[1].txt" becomes "a\[1\].txt".
            glob += '\\';
        }
        glob += c;
    }
    return glob;
}

// Names as an NTFS folder lists them: ordered without regard to case.
bool ListedBefore(WIN32_FIND_DATAA const& a, WIN32_FIND_DATAA const& b)
{
    int const folded = strcasecmp(a.cFileName, b.cFileName);
    // Names that differ only in case are ordered by their bytes, so the listing does not depend on
    // the order readdir gave.
    return folded != 0 ? folded < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
}

} // namespace

HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (emu::InjectedFailure("FindFirstFileA"))
    {
        return INVALID_HANDLE_VALUE;
    }
    if (!lpFileName || !lpFindFileData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (std::strlen(lpFileName) >= MAX_PATH)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    if (!*lpFileName)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    std::string const path = emu::PosixPath(lpFileName);
    size_t const cut = path.rfind('/');
    // The slash stays with the folder so that a name can be appended directly: "/a/b*.txt" splits
    // into "/a/" and "b*.txt". Without a slash the current folder is searched.
    std::string const folder = cut == std::string::npos ? "./" : path.substr(0, cut + 1);
    std::string const pattern = cut == std::string::npos ? path : path.substr(cut + 1);

    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        SetLastError(emu::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<FindSearch>();
    // A path ending in a slash leaves no pattern; it matches nothing and ends in
    // ERROR_FILE_NOT_FOUND below.
    if (!pattern.empty())
    {
        std::string const glob = GlobOf(pattern);
        while (dirent const* entry = readdir(dir))
        {
            // Names too long for cFileName are left out rather than cut. FNM_PERIOD is not set, so
            // "*" also matches ".", ".." and dot files.
            if (std::strlen(entry->d_name) >= MAX_PATH ||
                fnmatch(glob.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            {
                continue;
            }
            search->entries.emplace_back();
            Describe(folder + entry->d_name, entry->d_name, search->entries.back());
        }
    }
    closedir(dir);

    if (search->entries.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(search->entries.begin(), search->entries.end(), ListedBefore);
    *lpFindFileData = search->entries[0];
    search->next = 1;

    std::lock_guard<std::mutex> guard(searchLock);
    // The set takes the pointer before release() gives up ownership, so an insert that throws does
    // not leak the search.
    searches.insert(search.get());
    return search.release();
}

BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (emu::InjectedFailure("FindNextFileA"))
    {
        return FALSE;
    }
    // The lock is held to the end of the call, so a FindClose on another thread cannot delete the
    // search while its entry is being copied.
    std::lock_guard<std::mutex> guard(searchLock);
    auto const found = searches.find(static_cast<FindSearch*>(hFindFile));
    if (found == searches.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FindSearch& search = **found;
    if (search.next >= search.entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search.entries[search.next++];
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE hFindFile)
{
    if (emu::InjectedFailure("FindClose"))
    {
        return FALSE;
    }
    // Declared outside the locked block, so the listing is freed after the lock is released.
    std::unique_ptr<FindSearch> closing;
    {
        std::lock_guard<std::mutex> guard(searchLock);
        auto const found = searches.find(static_cast<FindSearch*>(hFindFile));
        if (found == searches.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closing.reset(*found);
        searches.erase(found);
    }
    return TRUE;
}
