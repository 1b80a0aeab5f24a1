/*
 * Loads a headerless grid of big-endian 16-bit samples into this image. The file's byte count is
 * matched against a table of known grids, and only a match sets the dimensions for Init. Rows are
 * then read one at a time through a temporary buffer and stored bottom-up. Every failure reports
 * an error and returns 0, and those after Init also call Cleanup, so no half-filled image stays
 * behind.
 */
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{
// In each entry fileBytes is width * height * 2, for example 1440 * 720 * 2 = 2073600.
struct MolaLayout
{
    uint64_t fileBytes;
    int width;
    int height;
};

// Raw grids carry no header: the size alone tells the resolution.
constexpr MolaLayout kLayouts[] = {
    {2073600, 1440, 720},     {8294400, 2880, 1440},    {33177600, 5760, 2880},
    {129761280, 11520, 5632}, {132710400, 11520, 5760},
};
} // namespace

int vxImage::ReadMOLA(char const* path)
{
    path = path ? path : "";
    vxString const where(path);
    vxImageFileReader file;
    if (!file.Open(path))
    {
        vxError(vxString("ReadMOLA: Unable to open image file") + where);
        return 0;
    }
    MolaLayout const* layout = nullptr;
    // The sizes in the table all differ, so at most one entry can match.
    for (MolaLayout const& candidate : kLayouts)
        if (candidate.fileBytes == file.Size())
            layout = &candidate;
    if (!layout)
    {
        vxError(vxString("Unable to read MOLA file ") + where +
                "\nUnknown file size from which to determine dimensions");
        return 0;
    }
    int const width = layout->width;
    int const height = layout->height;
    if (!Init(0, 0, width, height, 1, 2, true))
    {
        vxError(vxString("ReadMOLA: Unable to (re)allocate image (file ") + where + ")");
        return 0;
    }
    std::vector<unsigned char> row;
    try
    {
        row.resize(std::size_t(width) * 2);
    }
    catch (std::bad_alloc const&)
    {
        vxError("ReadMOLA: Unable to allocate temporary scanline");
        Cleanup();
        return 0;
    }
    // The file starts with the northern row; image row 0 is the southern one.
    for (int r = height - 1; r >= 0; --r)
    {
        if (!file.Read(row.data(), row.size()))
        {
            vxError(vxString("Error reading scanline from MOLA file ") + where);
            Cleanup();
            return 0;
        }
        unsigned char* p = ScanlineRaw(r);
        for (int x = 0; x < width; ++x, p += 2)
        {
            // The bytes 0x01 0x02 give 258, stored in the machine's own byte order; memcpy makes
            // no demand on the alignment of p.
            uint16_t const v = vxGetU16BE(&row[std::size_t(x) * 2]);
            std::memcpy(p, &v, 2);
        }
    }
    return 1;
}
