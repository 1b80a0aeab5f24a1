#pragma once

#include <string>

// Whether a module file is whole enough to hand to the system's loader: for an ELF file, its headers and
// every segment and section table they name lie inside the file. A cut-off module would otherwise be
// mapped past its end and kill the program when the loader touches the missing part. Files of other
// formats are left to the loader, which refuses what it cannot load. On false, reason says what is wrong.
bool vxModuleFileIsWhole(char const* path, std::string& reason);
