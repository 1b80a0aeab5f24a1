// The OpenGL font's glyph bitmap is a 24-bit Windows bitmap file read by a reader of our own; whatever
// the bytes, an accepted image has sides within the bounds and exactly three bytes a pixel.
#include "Brummock/platform/windows/BRWinBMPReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    using Brumm::details::BRWinBMPReader;
    Brumm::details::BRWinRGBImage image;
    if (!BRWinBMPReader::Decode(data, size, image))
    {
        if (!image.pixels.empty())
            std::abort();
        return 0;
    }
    if (image.width <= 0 || image.height <= 0 || image.width > BRWinBMPReader::kMaxSide ||
        image.height > BRWinBMPReader::kMaxSide ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        std::abort();
    return 0;
}
