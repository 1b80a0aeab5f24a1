/*
 * Finds plugin modules on disk, maps them into the process and hands their exported functions to
 * the class pool. LoadPlugins searches a folder and passes each match to LoadPluginAutoCompile.
 * LoadPlugin runs a module's entry function, while LoadClass registers a pair of create and
 * destroy functions through AddClass. Both map the module through LoadModule, and a failure there
 * or a missing export is reported as an error and returned as 0.
 */
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxModuleFile.h"
#include "vxlib/core/vxPluginSymbols.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace
{
vxString MissingFunctionText(char const* who, vxString const& path, vxString const& function)
{
    return vxString(who) + path + "\nCannot locate function: " + function;
}

// The module, or null after reporting why it cannot be loaded. A cut-off file is refused before the
// system maps it: mapped, it would kill the program.
HMODULE LoadModule(char const* who, vxString const& path)
{
    std::string reason;
    if (!vxModuleFileIsWhole(path.chars, reason))
    {
        vxError(vxString(who) + "Cannot load library: " + path + "\n" + reason.c_str());
        return nullptr;
    }
    // Static constructors in the module run inside this call, before any export has been looked
    // up.
    HMODULE const module = LoadLibraryA(path.chars);
    if (!module)
        vxError(vxString(who) + "Cannot load library: " + path);
    return module;
}

// The decorated name first, then the plain one; null when the module has neither.
FARPROC FindExport(HMODULE module, vxString const& decorated, vxString const& plain)
{
    FARPROC const found = GetProcAddress(module, decorated.chars);
    return found ? found : GetProcAddress(module, plain.chars);
}
} // namespace

// Returns how many files LoadPluginAutoCompile accepted with a nonzero result, which is not a
// count of registered classes.
long vxClassPool::LoadPlugins(vxString const& folder, vxString const& pattern)
{
    vxOutMsg(vxString("Loading plugins in: ") + folder);
    long count = 0;
    // No separator goes between: the folder text ends with one.
    WIN32_FIND_DATAA entry;
    HANDLE const search = FindFirstFileA((folder + pattern).chars, &entry);
    if (search == INVALID_HANDLE_VALUE)
    {
        vxOutMsg(vxString("No files matching ") + pattern + " in this directory");
    }
    else
    {
        // FindFirstFileA has already filled entry with the first match, so the body must run
        // before FindNextFileA overwrites it.
        do
        {
            // The name need not end inside its field.
            std::string const name(entry.cFileName, strnlen(entry.cFileName, sizeof(entry.cFileName)));
            vxString const path = folder + name.c_str();
            if (LoadPluginAutoCompile(path, pattern, folder))
                ++count;
        } while (FindNextFileA(search, &entry));
        FindClose(search);
    }
    vxOutMsg(vxString("Loaded ") + vxString().SetDouble(static_cast<double>(count), "%.6g") +
             " modules in this directory");
    return count;
}

long vxClassPool::LoadPlugin(vxString const& path, vxString const& folder)
{
    HMODULE const module = LoadModule("vxLoadPlugin: ", path);
    if (!module)
        return 0;
    vxString const entryName = vxPluginEntrySymbol();
    auto const entry = reinterpret_cast<vxPluginStartupFunction>(GetProcAddress(module, entryName.chars));
    if (!entry)
    {
        vxError(MissingFunctionText("vxLoadPlugin: ", path, entryName));
        return 0;
    }
    // This object lives on the stack and is gone once the entry function returns, so a plugin must
    // not keep the pointer to it.
    vxPluginStartupInfo info;
    info.SetPluginDirectory(folder);
    return entry(&info);
}

// For a stem "Foo" the plain exports are "Foo_create" and "Foo_destroy". The pool receives
// addresses inside the module, so the module must stay mapped for as long as they can be called.
long vxClassPool::LoadClass(vxString const& category, vxString const& name, vxString const& stem,
                            vxString const& path)
{
    HMODULE const module = LoadModule("vxLoadClass: ", path);
    if (!module)
        return 0;
    vxString const createName = stem + "_create";
    vxString const destroyName = stem + "_destroy";
    auto const create =
        reinterpret_cast<vxClassCreateFunction>(FindExport(module, vxPluginFactorySymbol(stem), createName));
    auto const destroy = reinterpret_cast<vxClassDestroyFunction>(
        FindExport(module, vxPluginDestroyerSymbol(stem), destroyName));
    // The two exports are tested separately so that a module lacking both gets both reports before
    // the function gives up.
    if (!create)
        vxError(MissingFunctionText("vxLoadClass: ", path, createName));
    if (!destroy)
        vxError(MissingFunctionText("vxLoadClass: ", path, destroyName));
    if (!create || !destroy)
        return 0;
    return AddClass(category, name, create, destroy);
}
