/*
 * Loads each input as an SGI image and, if it is accepted, reads all its pixels and one filtered
 * sample.
 */
#include "vxFuzzFile.h"

#include "vxlib/scene/vxImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".sgi");
    if (!vxFuzzWriteFile(path, data, size))
        return 0;
    vxImage image;
    if (image.ReadSGI(path.c_str()))
    {
        // Touch every pixel through the conversions, so that a wrong size shows up here.
        volatile float sink = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                sink = sink + image.FColFromPixel(image.PixelRaw(x, y)).r;
        // The row coordinate of -1 lies outside the image, so the smooth lookup has to cope with a
        // position beyond the edge.
        sink = sink + image.FColLookupSmooth(image.Width() / 2.0, -1.0, 1, 0).g;
    }
    std::remove(path.c_str());
    return 0;
}
