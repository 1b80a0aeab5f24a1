#include "vxlib/core/vxClassPool.h"

#include "vxlib/core/vxMessages.h"

// The Mac build loads plug-in bundles through Core Foundation, which this build does not have yet; until
// it does, loading reports that and loads nothing.
#if VX_BUILD_MAC

long vxClassPool::LoadPlugins(vxString const&, vxString const&)
{
    vxWarning("LoadPlugins: Plug-in bundles cannot be loaded in this build yet.");
    vxOutMsg("Loaded 0 modules in this directory");
    return 0;
}

long vxClassPool::LoadPlugin(vxString const& path, vxString const&)
{
    vxError(vxString("vxLoadPlugin: Cannot load library: ") + path);
    return 0;
}

long vxClassPool::LoadClass(vxString const&, vxString const&, vxString const&, vxString const& path)
{
    vxError(vxString("vxLoadClass: Cannot load library: ") + path);
    return 0;
}

#endif
