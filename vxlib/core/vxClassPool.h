#pragma once

#include "vxlib/core/vxBase.h"

#include <array>
#include <vector>

// Plain function pointers, so that plug-ins can register the factories of their own modules.
using vxClassCreateFunction = vxBase* (*)();
using vxClassDestroyFunction = void (*)(vxBase*);

// Handed to a plug-in's entry for the length of the call; the loader fills in the plug-in folder.
class vxPluginStartupInfo
{
public:
    // Registers with vxClasses, exactly as vxClasses.AddClass does.
    long AddClass(vxString const& category, vxString const& name, vxClassCreateFunction create,
                  vxClassDestroyFunction destroy);
    // The folder searched, with its trailing separator.
    char const* PluginDirectory() const;
    void SetPluginDirectory(vxString const& folder);

private:
    vxString pluginDirectory;
};

// Every plug-in module defines this, registers its classes in it and returns 1. The loader finds it by
// the name the compiler gives this signature.
long vxPluginStartup(vxPluginStartupInfo* info);
using vxPluginStartupFunction = long (*)(vxPluginStartupInfo*);

// The registry of node classes. Its own parameter table is the index from class name to class id,
// which bounds it to kMaxParams minus the six standard entries.
class vxClassPool : public vxBase
{
public:
    static constexpr long kMaxClasses = kMaxParams - kNumStandardParams;

    vxClassPool();
    ~vxClassPool() override;

    // The new class count, 0 when the class cannot be added.
    long AddClass(vxString const& category, vxString const& name, vxClassCreateFunction create,
                  vxClassDestroyFunction destroy);
    long NumClasses() const;
    // Empty for an id that is not registered.
    vxString ClassName(long id) const;
    vxString ClassType(long id) const;
    long FindClassIdFromClassName(long& id, vxString const& name) const;

    vxBase* CreateObjectLean(vxString const& className, vxBase* parent, unsigned char flag);
    vxBase* CreateObject(vxString const& className, vxBase* parent, unsigned char flag);
    long DestroyObject(vxBase* node);

    // Loads every module in `folder` (which ends with a separator) whose name matches `pattern`;
    // returns how many of their entries reported success. Modules are never unloaded.
    long LoadPlugins(vxString const& folder, vxString const& pattern);
    // Registers one class from the factory pair <stem>_create and <stem>_destroy of a module; the new
    // class count, or 0.
    long LoadClass(vxString const& category, vxString const& name, vxString const& stem,
                   vxString const& path);

private:
    // Source-file patterns are refused; anything else goes to LoadPlugin.
    long LoadPluginAutoCompile(vxString const& path, vxString const& pattern, vxString const& folder);
    // The entry's result, or 0 when the module does not load or has no entry.
    long LoadPlugin(vxString const& path, vxString const& folder);

    struct Slot
    {
        vxString category;
        vxString name;
        vxClassCreateFunction create = nullptr;
        vxClassDestroyFunction destroy = nullptr;
    };

    std::vector<Slot> m_slots;
    // The values of the name-index parameters; one more than can be registered, for the refused one.
    std::array<long, kMaxParams> m_ids{};
};

extern vxClassPool vxClasses;
