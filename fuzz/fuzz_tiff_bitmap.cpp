// Resource bitmaps are TIFF files read through libtiff into a bounded pixel store; whatever a file
// holds, no read or write may leave the store and no allocation may exceed the stated limits.
#include "Brummock/framework/details/BRPixelBitmapImp.h"
#include "fuzz/vxFuzzFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    static std::string const path = vxFuzzScratchPath(".tif");
    if (!vxFuzzWriteFile(path, data, size))
        return 0;
    Brumm::details::BRPixelBitmapImp bitmap(nullptr);
    if (bitmap.GetImageResource(path))
    {
        if (bitmap.Width() == 0 || bitmap.Height() == 0 ||
            bitmap.Width() > Brumm::details::BRPixelBitmapImp::kMaxSide ||
            bitmap.Height() > Brumm::details::BRPixelBitmapImp::kMaxSide)
            std::abort();
        bitmap.UnpremultiplyAlpha();
        Brumm::BRColour corner{0, 0, 0, 0};
        bitmap.GetPixel(bitmap.Width() - 1, bitmap.Height() - 1, corner);
    }
    return 0;
}
