#include "vxFuzzFile.h"

#include "kxlib/heightfile/Terrain2.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

// Reads the header, then the altitudes into a grid of the size the header gave, as a load node does.
// A file that stops at "EOF " before any altitudes still names a size; a load node allocates such a
// grid only when the file could hold its altitudes, so that a few bytes never ask for gigabytes.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".ter");
    if (!vxFuzzWriteFile(path, data, size))
        return 0;
    TERRAIN2 t;
    Terrain_Init(&t);
    if (Terrain_OpenFile(&t, t.altmap, path.c_str(), 0) && 2.0 * t.xpts * t.ypts <= double(size) &&
        Terrain_Allocate(&t, t.xpts, t.ypts) &&
        Terrain_OpenFile(&t, t.altmap, path.c_str(), 1))
    {
        volatile float sink = Terrain_InterAlt(&t, t.xpts * 0.5, t.ypts * 0.25);
        sink = sink + float(Terrain_SmoothInterAlt(&t, 1.5, t.ypts - 0.5, nullptr));
    }
    delete[] t.altmap;
    std::remove(path.c_str());
    return 0;
}
