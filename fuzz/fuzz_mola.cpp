#include "vxFuzzFile.h"

#include "vxlib/scene/vxImage.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vxFuzzQuiet();
    return 0;
}

// Grids have no header, only five accepted sizes. The first byte chooses between the input as it is
// (nearly always refused for its size) and the input repeated to fill the smallest grid, possibly short.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".img");
    if (size == 0)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1)
    {
        std::size_t const grid = 1440 * 720 * 2 - (data[0] >> 1 & 3);
        std::size_t const seed = file.size();
        file.resize(grid, 0);
        for (std::size_t i = seed; seed && i < grid; ++i)
            file[i] = file[i % seed];
    }
    if (!vxFuzzWriteFile(path, file.data(), file.size()))
        return 0;
    vxImage image;
    if (image.ReadMOLA(path.c_str()))
    {
        volatile float sink = image.FColLookupSmooth(10.25, 700.5, 1, 0).r;
        sink = sink + image.FColFromPixel(image.PixelRaw(1439, 719)).r;
    }
    std::remove(path.c_str());
    return 0;
}
