/*
 * Answers shell folder, delete and file information calls from the host's file system. Both folder
 * functions go through FolderPath, which gets a path from the HOME and XDG variables by way of
 * FolderOf and makes the folder if asked. Deleting walks a tree with RemoveEntry as the callback.
 */
#include "emulation/win32/src/emuInternal.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A variable set to nothing counts as unset, so the callers' fallbacks apply.
std::string Environment(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

std::string Home()
{
    std::string home = Environment("HOME");
    return home.empty() ? std::string("/tmp") : home;
}

// XDG asks for absolute paths; a relative one is ignored.
std::string XdgOr(char const* name, std::string const& fallback)
{
    std::string value = Environment(name);
    return !value.empty() && value[0] == '/' ? value : fallback;
}

std::string FolderOf(int csidl)
{
    // The low byte names the folder; flags such as CSIDL_FLAG_CREATE lie above it.
    switch (csidl & 0xff)
    {
    case CSIDL_APPDATA:
        return XdgOr("XDG_CONFIG_HOME", Home() + "/.config");
    case CSIDL_LOCAL_APPDATA:
        return XdgOr("XDG_DATA_HOME", Home() + "/.local/share");
    case CSIDL_COMMON_APPDATA:
    {
        std::string dirs = XdgOr("XDG_CONFIG_DIRS", "/etc/xdg");
        // The variable is a list and its first entry wins: "/a:/b" gives "/a". Without a colon,
        // find gives npos and the whole text is kept.
        return dirs.substr(0, dirs.find(':'));
    }
    case CSIDL_PERSONAL:
        return Home();
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return Home() + "/Desktop";
    default:
        return std::string();
    }
}

// Makes each parent in turn: "/a/b" tries "/a" and then "/a/b". Starting at 1 skips the root
// slash, and EEXIST is expected for parents already there. The closing stat catches a last name
// that exists but is a plain file.
bool MakeFolders(std::string const& path)
{
    for (size_t at = 1; at <= path.size(); ++at)
    {
        if (at == path.size() || path[at] == '/')
        {
            std::string const part = path.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
    }
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0 on success, else the host error of the first failure.
HRESULT FolderPath(int csidl, bool create, LPSTR out)
{
    if (!out)
        return E_INVALIDARG;
    // Emptied before the lookup, so later failures leave a valid empty string.
    out[0] = '\0';
    std::string const folder = FolderOf(csidl);
    if (folder.empty())
        return E_INVALIDARG;
    struct stat st;
    bool const exists = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!exists && !(create && MakeFolders(folder)))
        return E_FAIL;
    // The longest path accepted has MAX_PATH - 1 characters, leaving room for the terminator.
    if (folder.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return S_OK;
}

// FTW_DP marks a folder whose contents were already visited, so rmdir finds it empty. A nonzero
// result stops the walk.
int RemoveEntry(char const* path, struct stat const*, int type, struct FTW*)
{
    return (type == FTW_DP ? rmdir(path) : unlink(path)) == 0 ? 0 : -1;
}

} // namespace

BOOL WINAPI SHGetSpecialFolderPathA(HWND, LPSTR pszPath, int csidl, BOOL fCreate)
{
    if (emu::InjectedFailure("SHGetSpecialFolderPathA"))
        return FALSE;
    return FolderPath(csidl, fCreate != 0 || (csidl & CSIDL_FLAG_CREATE), pszPath) == S_OK;
}

HRESULT WINAPI SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath)
{
    if (emu::InjectedFailure("SHGetFolderPathA"))
        return E_FAIL;
    return FolderPath(csidl, (csidl & CSIDL_FLAG_CREATE) != 0, pszPath);
}

int WINAPI SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp)
{
    if (emu::InjectedFailure("SHFileOperationA"))
        return int(GetLastError());
    if (!lpFileOp || !lpFileOp->pFrom || lpFileOp->wFunc != FO_DELETE)
        return ERROR_INVALID_PARAMETER;
    lpFileOp->fAnyOperationsAborted = FALSE;
    // The names lie end to end and an empty one closes the list. The first failure returns at
    // once, and items removed before it stay removed.
    for (char const* item = lpFileOp->pFrom; *item; item += std::strlen(item) + 1)
    {
        std::string const path = emu::PosixPath(item);
        struct stat st;
        if (lstat(path.c_str(), &st) != 0)
            return ERROR_FILE_NOT_FOUND;
        // FTW_DEPTH visits contents before their folder, and FTW_PHYS removes a link itself rather
        // than what it points to.
        int const done = S_ISDIR(st.st_mode) ? nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS)
                                             : unlink(path.c_str());
        if (done != 0)
            return int(emu::ErrorFromErrno(errno, ERROR_FILE_NOT_FOUND));
    }
    return 0;
}

DWORD_PTR WINAPI SHGetFileInfoA(LPCSTR pszPath, DWORD, SHFILEINFOA* psfi, UINT cbFileInfo, UINT uFlags)
{
    if (!pszPath || !psfi || cbFileInfo < sizeof(SHFILEINFOA))
        return 0;
    std::memset(psfi, 0, sizeof(SHFILEINFOA));
    std::string path = emu::PosixPath(pszPath);
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return 0;
    if (uFlags & SHGFI_DISPLAYNAME)
    {
        // "/a/b/" becomes "/a/b" and shows as "b". The root keeps its slash, which yields an empty
        // name and so shows as "/".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        std::string const name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        std::strncpy(psfi->szDisplayName, name.empty() ? "/" : name.c_str(), MAX_PATH - 1);
    }
    return 1;
}
