/*
 * Loads the image library at run time and hands out a table of its functions. The first call to
 * vxFreeImageLibrary runs Load, which opens the library, looks up each function and initialises
 * it. Later calls get the same pointer, or the same null, without another try.
 */
#include "vxlib/scene/vxFreeImageLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

namespace
{
void* library = nullptr;

// Needs library to be set. The function's type comes from the table's field, so the cast follows
// the library's own header.
template <class Function> bool Find(Function& function, char const* name)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

void DeInitialise()
{
    // Looked up at exit rather than in Load, so a library without this function is still accepted.
    if (auto const deInitialise =
            reinterpret_cast<decltype(&FreeImage_DeInitialise)>(dlsym(library, "FreeImage_DeInitialise")))
        deInitialise();
}

vxFreeImageApi const* Load()
{
    // The versioned name is tried first. RTLD_NOW makes unresolved symbols fail here instead of at
    // a later call, and RTLD_LOCAL keeps the library's symbols from resolving those of libraries
    // loaded afterwards.
    for (char const* name : {"libfreeimage.so.3", "libfreeimage.so"})
        if ((library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
            break;
    if (!library)
        return nullptr;
    static vxFreeImageApi api{};
    decltype(&FreeImage_Initialise) initialise = nullptr;
    // The chain stops at the first missing name, so a table with gaps is not handed out.
    bool const found =
        Find(initialise, "FreeImage_Initialise") && Find(api.ConvertTo24Bits, "FreeImage_ConvertTo24Bits") &&
        Find(api.ConvertTo32Bits, "FreeImage_ConvertTo32Bits") &&
        Find(api.ConvertToGreyscale, "FreeImage_ConvertToGreyscale") &&
        Find(api.FIFSupportsNoPixels, "FreeImage_FIFSupportsNoPixels") &&
        Find(api.FIFSupportsReading, "FreeImage_FIFSupportsReading") &&
        Find(api.GetBPP, "FreeImage_GetBPP") && Find(api.GetColorType, "FreeImage_GetColorType") &&
        Find(api.GetFIFFromFilename, "FreeImage_GetFIFFromFilename") &&
        Find(api.GetFileType, "FreeImage_GetFileType") && Find(api.GetHeight, "FreeImage_GetHeight") &&
        Find(api.GetImageType, "FreeImage_GetImageType") && Find(api.GetScanLine, "FreeImage_GetScanLine") &&
        Find(api.GetWidth, "FreeImage_GetWidth") && Find(api.HasPixels, "FreeImage_HasPixels") &&
        Find(api.IsTransparent, "FreeImage_IsTransparent") && Find(api.Load, "FreeImage_Load") &&
        Find(api.Unload, "FreeImage_Unload");
    if (!found)
        return nullptr;
    // Once for the process: the library counts its initialisations without a lock, and its plug-in
    // table goes as the process ends.
    initialise(FALSE);
    std::atexit(DeInitialise);
    return &api;
}
} // namespace

vxFreeImageApi const* vxFreeImageLibrary()
{
    // Initialising a local static is thread-safe: threads that arrive together wait for a single
    // Load.
    static vxFreeImageApi const* const api = Load();
    return api;
}
