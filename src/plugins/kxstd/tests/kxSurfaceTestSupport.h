#pragma once

// What the surface shader tests share: the standard plug-in's classes, registered as the application
// registers them, so that nodes made by class name get their breakup children.

#include "vxlib/core/vxClassPool.h"
#include "vxlib/tests/vxTestNodes.h"

inline bool kxLoadStandardPlugin()
{
    // Once for the whole program; the plug-in test of the table loads it again and only adds rows.
    static bool const loaded = []
    {
        long id = -1;
        if (vxClasses.FindClassIdFromClassName(id, "surface_layer"))
            return true;
        long result = 0;
        vxCaptured([&] { result = vxClasses.LoadPlugins(KXSTD_PLUGIN_DIR, "kxstd.kxp"); });
        return result == 1;
    }();
    return loaded;
}
