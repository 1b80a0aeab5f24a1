/*
 * Passes a plug-in's class registrations on to the global vxClasses, carries the plug-in folder
 * for its startup call, and turns away source-file patterns before LoadPlugin is reached.
 */
#include "vxlib/core/vxClassPool.h"

#include "vxlib/core/vxMessages.h"

long vxPluginStartupInfo::AddClass(vxString const& category, vxString const& name,
                                   vxClassCreateFunction create, vxClassDestroyFunction destroy)
{
    return vxClasses.AddClass(category, name, create, destroy);
}

char const* vxPluginStartupInfo::PluginDirectory() const
{
    return pluginDirectory.chars;
}

void vxPluginStartupInfo::SetPluginDirectory(vxString const& folder)
{
    pluginDirectory = folder;
}

long vxClassPool::LoadPluginAutoCompile(vxString const& path, vxString const& pattern, vxString const& folder)
{
    // Only the pattern is tested, so path plays no part in the refusal.
    if (pattern == "*.cpp")
    {
        vxOutError("Unable to auto-compile on this platform.");
        return 0;
    }
    return LoadPlugin(path, folder);
}
