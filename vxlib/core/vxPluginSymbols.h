#pragma once

#include "vxlib/core/vxString.h"

// The exported names the loader asks a plug-in module for. Plug-ins are built by the same compiler as
// the library, so these are the names this compiler gives the declared signatures.

// long vxPluginStartup(vxPluginStartupInfo*)
vxString vxPluginEntrySymbol();
// vxBase* <stem>_create()
vxString vxPluginFactorySymbol(vxString const& stem);
// void <stem>_destroy(vxBase*)
vxString vxPluginDestroyerSymbol(vxString const& stem);
