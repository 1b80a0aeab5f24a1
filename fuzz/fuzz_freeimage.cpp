#include "vxFuzzFile.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"

// The library's own decoders leak a few bytes on some broken files (its XPM reader, for one); those are
// its faults, not the reader's, and would otherwise stop every run.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfreeimage.so\n";
}

// Some of the library's decoders ask for absurd amounts of memory on broken headers and give up when
// they do not get it, as they do outside the sanitizer.
extern "C" char const* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    vxCallBackLoadUserResource = [](vxString*) { return true; };
    return 0;
}

// The first byte picks the file name: formats are found by content first and by name when that fails,
// and some (PhotoCD, Koala) only by name. The rest of the input is the file.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static char const* const names[] = {"",     ".png", ".bmp", ".tga", ".pcd", ".koa", ".pcx", ".gif",
                                        ".jpg", ".tif", ".psd", ".dds", ".hdr", ".ico", ".xpm", ".pgm"};
    if (size == 0)
        return 0;
    std::string const path = vxFuzzScratchPath(names[data[0] % (sizeof names / sizeof names[0])]);
    if (!vxFuzzWriteFile(path, data + 1, size - 1))
        return 0;
    vxImage image;
    if (image.ReadFile(path.c_str(), nullptr))
    {
        volatile float sink = 0;
        for (int y = 0; y < image.Height(); y += 7)
            for (int x = 0; x < image.Width(); x += 7)
                sink = sink + image.F4ColFromPixel(image.PixelRaw(x, y)).a;
    }
    std::remove(path.c_str());
    return 0;
}
