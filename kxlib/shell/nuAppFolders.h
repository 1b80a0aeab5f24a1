#pragma once

// The application folder, the plug-in folder table and the temporary folder.

#include "vxlib/core/vxString.h"

constexpr int kPluginFolderCount = 256;
// The filled entries first, each a heap text ending with the path separator; the rest null.
extern char* gPluginFolders[kPluginFolderCount];

// This build's separators: between folders of a path, and between the folders of a list.
extern char const kPathSeparator;
extern char const kListSeparator;

// Settles the application folder (also stored in vxAppPath) and the plug-in folder table from the
// file system and the variables "VELLMARK_PATH" and "VELLMARK_PLUGIN_PATH".
void nuReadAppFolders();
// Answers the application folder as last settled.
vxString nuGetAppFolder();
// The path with every foreign separator turned into this build's one.
vxString nuLocalPath(char const* path);
// Turns every foreign separator into this build's one and makes sure the text ends with it.
vxString nuNormaliseFolder(char const* folder);
// Splits a folder list into the 256-entry table; empty pieces are skipped, entries past the last
// piece emptied. Pieces beyond the table are reported and dropped.
void nuSplitSearchPath(char** table, char const* list);
// The application's temporary folder (made when missing); "" when it cannot be found or made.
vxString nuGetTempFolder();
