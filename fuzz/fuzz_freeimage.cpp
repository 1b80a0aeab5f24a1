#include "vxFuzzFile.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"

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
    static char const* const names[] = {"", ".png", ".bmp", ".tga", ".pcd", ".koa", ".pcx", ".gif",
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
