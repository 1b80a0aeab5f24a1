/*
 * Provides the module calls on top of the host's dynamic loader, with a few system modules
 * answered from built-in tables. A module handle is either the address of such a table or a dlopen
 * handle that Register has entered in `modules`. Calls that receive a handle compare it with the
 * tables first and then look it up in the map, so an unknown value is refused without being passed
 * to the loader. The text of a failed load is kept per thread.
 */
#include "emulation/win32/src/emuInternal.h"
#include "emulation/win32_test.h"

#include <commctrl.h>
#include <shlwapi.h>
#include <uxtheme.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Export
{
    char const* name;
    FARPROC proc;
};

// Only the type is changed. Whoever gets the pointer must cast it back to the function's real
// signature before calling it.
template <typename Function> FARPROC AsProc(Function* function)
{
    return reinterpret_cast<FARPROC>(function);
}

// kernel32 and user32 are this library itself; each answers GetProcAddress
// for its own functions only, as the platform's modules do.
struct SystemModule
{
    char const* fileName;
    std::vector<Export> exports;
};

SystemModule const& Kernel32()
{
    // The address of this object serves as the module's handle, so there must be exactly one and
    // it must not move. A local static gives that, and is built on first use even when several
    // threads arrive together.
    static SystemModule const module{
        "kernel32.dll",
        {
            {"FindClose", AsProc(&FindClose)},
            {"FreeLibrary", AsProc(&FreeLibrary)},
            {"GetCommandLineA", AsProc(&GetCommandLineA)},
            {"GetModuleFileNameA", AsProc(&GetModuleFileNameA)},
            {"GetVersionExA", AsProc(&GetVersionExA)},
            {"FindFirstFileA", AsProc(&FindFirstFileA)},
            {"FindNextFileA", AsProc(&FindNextFileA)},
            {"GetCurrentThread", AsProc(&GetCurrentThread)},
            {"GetLastError", AsProc(&GetLastError)},
            {"GetLogicalProcessorInformation", AsProc(&GetLogicalProcessorInformation)},
            {"GetLogicalProcessorInformationEx", AsProc(&GetLogicalProcessorInformationEx)},
            {"GetModuleHandleA", AsProc(&GetModuleHandleA)},
            {"GetProcAddress", AsProc(&GetProcAddress)},
            {"GetSystemInfo", AsProc(&GetSystemInfo)},
            {"LoadLibraryA", AsProc(&LoadLibraryA)},
            {"SetLastError", AsProc(&SetLastError)},
            {"SetThreadPriority", AsProc(&SetThreadPriority)},
        }};
    return module;
}

SystemModule const& User32()
{
    static SystemModule const module{"user32.dll", {{"MessageBoxA", AsProc(&MessageBoxA)}}};
    return module;
}

// Common controls of version 6, the one with visual styles.
HRESULT CALLBACK CommonControlsVersion(DLLVERSIONINFO* info)
{
    // The size check keeps the writes below inside the caller's structure. A larger size is
    // accepted, so extended forms that begin with the same fields work too.
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
    {
        return E_INVALIDARG;
    }
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 10;
    info->dwBuildNumber = 7601;
    info->dwPlatformID = DLLVER_PLATFORM_NT;
    return S_OK;
}

SystemModule const& CommonControls()
{
    static SystemModule const module{"comctl32.dll",
                                     {
                                         {"DllGetVersion", AsProc(&CommonControlsVersion)},
                                         {"InitCommonControls", AsProc(&InitCommonControls)},
                                         {"InitCommonControlsEx", AsProc(&InitCommonControlsEx)},
                                     }};
    return module;
}

SystemModule const& Themes()
{
    static SystemModule const module{
        "uxtheme.dll",
        {
            {"CloseThemeData", AsProc(&CloseThemeData)},
            {"DrawThemeBackground", AsProc(&DrawThemeBackground)},
            {"DrawThemeParentBackground", AsProc(&DrawThemeParentBackground)},
            {"DrawThemeText", AsProc(&DrawThemeText)},
            {"GetThemePartSize", AsProc(&GetThemePartSize)},
            {"IsAppThemed", AsProc(&IsAppThemed)},
            {"IsThemeActive", AsProc(&IsThemeActive)},
            {"IsThemeBackgroundPartiallyTransparent", AsProc(&IsThemeBackgroundPartiallyTransparent)},
            {"OpenThemeData", AsProc(&OpenThemeData)},
        }};
    return module;
}

std::vector<SystemModule const*> const& SystemModules()
{
    // Holds pointers and not copies, because a copied table would have another address and so
    // another handle.
    static std::vector<SystemModule const*> const all = {&Kernel32(), &User32(), &CommonControls(),
                                                         &Themes()};
    return all;
}

// The cast only makes an opaque value for comparing. Nothing is written through it.
HMODULE HandleOf(SystemModule const& module)
{
    return reinterpret_cast<HMODULE>(const_cast<SystemModule*>(&module));
}

std::string BaseName(std::string const& path)
{
    size_t const cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The platform gives a module name without an extension ".dll", and a name
// ending in a dot none.
std::string ModuleFileName(std::string name)
{
    // "user32" becomes "user32.dll", "tool." becomes "tool", and "libx.so" stays as it is.
    if (!name.empty() && name.back() == '.')
    {
        name.pop_back();
    }
    else if (name.find('.') == std::string::npos)
    {
        name += ".dll";
    }
    return name;
}

// The folder is dropped and case ignored, so "/some/folder/KERNEL32" finds the built-in
// kernel32.dll.
SystemModule const* SystemModuleNamed(std::string const& path)
{
    std::string const name = ModuleFileName(BaseName(path));
    for (SystemModule const* module : SystemModules())
    {
        if (strcasecmp(name.c_str(), module->fileName) == 0)
        {
            return module;
        }
    }
    return nullptr;
}

// `path` is the name used at the first load and is empty for the main program. `canonical` has
// links resolved where that was possible, and `map` is the loader's own record, used to tell whose
// symbol was found.
struct LoadedModule
{
    std::string path;
    std::string canonical;
    link_map* map;
};

// Guards `modules`: every dlopen handle this layer gave out as an HMODULE.
// Modules are never unloaded, so the handles stay valid.
std::mutex moduleLock;
std::map<void*, LoadedModule> modules;

// A successful load does not clear this, so it describes the thread's latest failure and not its
// latest call.
thread_local std::string loaderMessage;

void* Register(void* handle, std::string const& path)
{
    std::lock_guard<std::mutex> guard(moduleLock);
    // The loader returns the same handle for a library that is already loaded, so a repeated load
    // keeps the entry and the path of the first one.
    if (modules.count(handle) == 0)
    {
        link_map* map = nullptr;
        dlinfo(handle, RTLD_DI_LINKMAP, &map);
        char resolved[PATH_MAX];
        // A bare name that the loader found in its search path usually does not resolve from the
        // current folder, and then stays as given.
        std::string canonical = realpath(path.c_str(), resolved) ? resolved : path;
        modules.emplace(handle, LoadedModule{path, std::move(canonical), map});
    }
    return handle;
}

void* MainProgram()
{
    // Registered once, with an empty path that keeps searches by name from returning the main
    // program. Register takes moduleLock, so this must not be called with that lock held.
    static void* const handle = Register(dlopen(nullptr, RTLD_NOW), "");
    return handle;
}

// The platform's code for a file that exists but does not load, read from the
// host loader's text: a missing import, a missing dependency, or no library.
DWORD LoadFailureCode(std::string const& message, bool exists)
{
    if (message.find("undefined symbol") != std::string::npos)
    {
        return ERROR_PROC_NOT_FOUND;
    }
    // LoadLibraryA passes `exists` as false for names without a folder, so their failures count as
    // not found unless a symbol was missing.
    if (!exists || message.find("cannot open shared object file") != std::string::npos)
    {
        return ERROR_MOD_NOT_FOUND;
    }
    return ERROR_BAD_EXE_FORMAT;
}

FARPROC FindExport(SystemModule const& module, char const* name)
{
    // A hidden name fails exactly like one that is not in the table, which lets callers exercise
    // their path for an absent function.
    if (!emu::ExportHidden(name))
    {
        for (Export const& entry : module.exports)
        {
            if (std::strcmp(entry.name, name) == 0)
            {
                return entry.proc;
            }
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

} // namespace

HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName)
{
    if (emu::InjectedFailure("LoadLibraryA"))
    {
        return nullptr;
    }
    if (!lpLibFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string const path = emu::PosixPath(lpLibFileName);
    // System modules are matched before the disk is looked at, so a file of the same name in a
    // given folder is not loaded instead.
    if (SystemModule const* module = path.empty() ? nullptr : SystemModuleNamed(path))
    {
        return HandleOf(*module);
    }
    bool const hasFolder = path.find('/') != std::string::npos;
    struct stat st;
    bool const exists = hasFolder && stat(path.c_str(), &st) == 0;
    // Only a path with a folder can be checked beforehand. A bare name is left to dlopen, which
    // searches its own list of places.
    if (path.empty() || (hasFolder && !exists))
    {
        loaderMessage = path + ": no such file";
        SetLastError(path.empty() ? ERROR_MOD_NOT_FOUND : emu::ErrorFromErrno(errno, ERROR_MOD_NOT_FOUND));
        return nullptr;
    }
    if (exists && S_ISDIR(st.st_mode))
    {
        loaderMessage = path + ": is a folder";
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Clears any older error, so that the text read after a failure belongs to this load.
    dlerror();
    // RTLD_NOW resolves functions during the load, so a missing one fails here and not at its
    // first call. RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        // Read once into a variable, since dlerror forgets the message as it returns it.
        char const* message = dlerror();
        loaderMessage = message ? message : "";
        SetLastError(LoadFailureCode(loaderMessage, exists));
        return nullptr;
    }
    return static_cast<HMODULE>(Register(handle, path));
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (emu::InjectedFailure("GetModuleHandleA"))
    {
        return nullptr;
    }
    if (!lpModuleName)
    {
        return static_cast<HMODULE>(MainProgram());
    }
    std::string const path = emu::PosixPath(lpModuleName);
    if (SystemModule const* module = SystemModuleNamed(path))
    {
        return HandleOf(*module);
    }
    if (!path.empty())
    {
        bool const hasFolder = path.find('/') != std::string::npos;
        char resolved[PATH_MAX];
        // With a folder the resolved paths are compared, so a link and its target count as one
        // module. Without one, file names are compared ignoring case: "plugin" becomes
        // "plugin.dll" and finds a module loaded as "/opt/Plugin.dll". Nothing is loaded by this
        // call.
        std::string const wanted =
            hasFolder ? (realpath(path.c_str(), resolved) ? resolved : path) : ModuleFileName(path);
        std::lock_guard<std::mutex> guard(moduleLock);
        for (auto const& [handle, module] : modules)
        {
            bool const same = hasFolder ? wanted == module.canonical
                                        : strcasecmp(wanted.c_str(), BaseName(module.path).c_str()) == 0;
            if (same && !module.path.empty())
            {
                return static_cast<HMODULE>(handle);
            }
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    if (emu::InjectedFailure("GetProcAddress"))
    {
        return nullptr;
    }
    // Values below 64K are ordinals; no module here exports by ordinal.
    if (reinterpret_cast<uintptr_t>(lpProcName) < 0x10000)
    {
        // A null name ends here too. The test must precede the searches below, which read the name
        // as a string.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    for (SystemModule const* module : SystemModules())
    {
        if (hModule == HandleOf(*module))
        {
            return FindExport(*module, lpProcName);
        }
    }
    // MainProgram may take moduleLock through Register, so it is called before the guard below.
    void* const handle = hModule ? static_cast<void*>(hModule) : MainProgram();
    link_map* map = nullptr;
    {
        std::lock_guard<std::mutex> guard(moduleLock);
        auto const found = modules.find(handle);
        if (found == modules.end())
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        // The pointer stays valid after the lock is released because loaded modules are not
        // unloaded.
        map = found->second.map;
    }
    // dlsym also searches the module's dependencies; the platform answers
    // with the module's own exports only.
    void* const symbol = dlsym(handle, lpProcName);
    Dl_info info;
    link_map* owner = nullptr;
    // Asking a plugin for "malloc" makes dlsym find the C library's function. Its owner is then
    // not the plugin's link map, and the name is reported as not exported.
    if (!symbol || !dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) || owner != map)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

std::string emuLastLoaderMessage()
{
    return loaderMessage;
}

namespace
{

// Guarded by moduleLock: the program file name a test gave, if any.
std::string programFileName;

} // namespace

BOOL WINAPI FreeLibrary(HMODULE hLibModule)
{
    // System modules and registered libraries alike accept any number of calls. No references are
    // counted, so a handle remains usable after being freed.
    for (SystemModule const* module : SystemModules())
    {
        if (hLibModule == HandleOf(*module))
        {
            return TRUE;
        }
    }
    std::lock_guard<std::mutex> guard(moduleLock);
    // Libraries stay loaded, so that their handles and functions stay valid.
    if (!hLibModule || modules.count(static_cast<void*>(hLibModule)) == 0)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    if (emu::InjectedFailure("GetModuleFileNameA"))
    {
        return 0;
    }
    std::string name;
    bool found = false;
    for (SystemModule const* module : SystemModules())
    {
        if (hModule == HandleOf(*module))
        {
            name = std::string("/Windows/system32/") + module->fileName;
            found = true;
        }
    }
    if (!found)
    {
        std::lock_guard<std::mutex> guard(moduleLock);
        // The name given by a test replaces only the answer for a null handle.
        if (!hModule && !programFileName.empty())
        {
            name = programFileName;
            found = true;
        }
        else if (!hModule)
        {
            char resolved[PATH_MAX];
            // readlink adds no terminator, so the string is built from the returned length.
            ssize_t const length = readlink("/proc/self/exe", resolved, sizeof(resolved) - 1);
            if (length > 0)
            {
                name = std::string(resolved, size_t(length));
                found = true;
            }
        }
        else
        {
            auto const module = modules.find(static_cast<void*>(hModule));
            if (module != modules.end() && !module->second.path.empty())
            {
                name = module->second.canonical;
                found = true;
            }
        }
    }
    if (!found)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A name that does not fit is cut and still ends in a terminator.
    if (name.size() >= nSize)
    {
        // For the name "abcd" and a size of 4 this stores "abc" with a terminator and returns 4. A
        // size of 5 holds the whole name and also returns 4, so only the last error tells the two
        // apart.
        std::memcpy(lpFilename, name.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, name.data(), name.size() + 1);
    // Set on success as well, because a caller may check the last error to detect a cut name and
    // would otherwise see an old value.
    SetLastError(ERROR_SUCCESS);
    return DWORD(name.size());
}

// Null or an empty string removes the given name, and the path of the running executable is
// reported again.
void emuSetModuleFileName(char const* path)
{
    std::lock_guard<std::mutex> guard(moduleLock);
    programFileName = path ? path : "";
}
