/*
 * Writes a heightfield as binary LightWave objects plus a text scene that names them.
 * Terrain_ExportLWO cuts the grid into tiles, derives the file names from the given path and calls
 * Terrain_ExportLWOTile for each tile, adding a scene line once that tile has been written. The
 * tile function builds the complete object in memory with the big-endian Put helpers and opens its
 * file only afterwards. Both report problems through message calls and return 1 or 0.
 */
#include "kxlib/heightfile/Terrain2.h"

#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// Shifts put the high byte first whatever the byte order of the host.
void PutU32BE(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void PutU16BE(unsigned char* p, unsigned v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// The bit pattern is copied, not converted: 1.0f becomes 3F 80 00 00.
void PutF32BE(unsigned char* p, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32BE(p, bits);
}

// The path without its extension, however long the extension is; a dot inside a folder name is not one.
std::string BaseName(char const* path)
{
    // A null path counts as an empty one.
    std::string base = path ? path : "";
    std::size_t const dot = base.find_last_of('.');
    std::size_t const slash = base.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        base.erase(dot);
    return base;
}

// Closes the file on every return path and accepts null. It must not be copied while it holds a
// file, or both copies would close it.
struct FileCloser
{
    FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};
} // namespace

int Terrain_ExportLWOTile(TERRAIN2* t, float* grid, char const* path, int useScale, int x0, int y0, int nx,
                          int ny)
{
    // Polygons refer to points by 16-bit index. A full tile of 254 x 254 cells has 255 x 255 =
    // 65025 points and fits.
    if (long(nx + 1) * long(ny + 1) > 65535)
    {
        vxError("ExportLWO: Unable to save more than 65535 points to a LWO");
        return 0;
    }
    // nx and ny count cells, so a tile also reads the point after its last cell: x0 + nx may equal
    // xpts - 1 but not exceed it.
    if (!grid || nx < 1 || ny < 1 || x0 < 0 || y0 < 0 || x0 + nx > t->xpts - 1 || y0 + ny > t->ypts - 1)
    {
        vxError("ExportLWO: the tile lies outside the heightfield");
        return 0;
    }
    std::size_t const points = std::size_t(nx + 1) * std::size_t(ny + 1);
    std::size_t const polys = std::size_t(nx) * std::size_t(ny) * 2;
    // 36 bytes precede the points and 8 more introduce the polygons, hence 44. A point takes three
    // floats, a triangle five 16-bit values. Six points and four triangles give 44 + 72 + 40 = 156
    // bytes.
    std::size_t const size = 44 + 12 * points + 10 * polys;
    std::vector<unsigned char> buffer;
    try
    {
        buffer.resize(size);
    }
    catch (std::bad_alloc const&)
    {
        vxError("ExportLWO: Unable to allocate temporary buffer");
        return 0;
    }
    unsigned char* p = buffer.data();
    std::memcpy(p, "FORM", 4);
    // The length leaves out the tag and the length field itself, hence size - 8.
    PutU32BE(p + 4, uint32_t(size - 8));
    std::memcpy(p + 8, "LWOBSRFS", 8);
    PutU32BE(p + 16, 8);
    std::memcpy(p + 20, "Default\0PNTS", 12);
    PutU32BE(p + 32, uint32_t(12 * points));
    float const sx = useScale ? t->xscale : 1.0f, sy = useScale ? t->yscale : 1.0f,
                sz = useScale ? t->zscale : 1.0f;
    unsigned char* q = p + 36;
    // Columns and rows are positions in the whole grid, so neighbouring tiles line up without an
    // offset. Altitude is the second coordinate and the row the third.
    for (int r = y0; r <= y0 + ny; ++r)
        for (int c = x0; c <= x0 + nx; ++c, q += 12)
        {
            PutF32BE(q, float(c) * sx);
            PutF32BE(q + 4, grid[c + std::size_t(r) * t->xpts] * sz);
            PutF32BE(q + 8, float(r) * sy);
        }
    std::memcpy(q, "POLS", 4);
    PutU32BE(q + 4, uint32_t(10 * polys));
    q += 8;
    auto triangle = [&q](unsigned a, unsigned b, unsigned c)
    {
        PutU16BE(q, 3);
        PutU16BE(q + 2, a);
        PutU16BE(q + 4, b);
        PutU16BE(q + 6, c);
        PutU16BE(q + 8, 1);
        q += 10;
    };
    for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nx; ++k)
        {
            // Indices count from the tile's own first point. With nx = 2 a row has w = 3 points,
            // and cell 0 becomes (0, 3, 1) and (1, 3, 4).
            unsigned const a = unsigned(j * (nx + 1) + k), w = unsigned(nx + 1);
            triangle(a, a + w, a + 1);
            triangle(a + 1, a + w, a + w + 1);
        }
    // Opened this late, a refused tile neither creates nor truncates a file.
    FileCloser out{std::fopen(path, "wb")};
    if (!out.file)
    {
        vxError(std::string("ExportLWO: Unable to open file: ").append(path).c_str());
        return 0;
    }
    bool const written = std::fwrite(p, size, 1, out.file) == 1;
    FILE* done = out.file;
    // Ownership is given up before the explicit close, so the destructor cannot close twice. The
    // result of fclose counts because buffered data may fail to reach the disk only then.
    out.file = nullptr;
    return (std::fclose(done) == 0 && written) ? 1 : 0;
}

int Terrain_ExportLWO(TERRAIN2* t, float* grid, char const* path, int useScale)
{
    std::string const base = BaseName(path);
    std::string const scenePath = base + ".lws";
    FileCloser scene{std::fopen(scenePath.c_str(), "w")};
    if (scene.file)
        std::fputs("LWSC\n1\n\n", scene.file);
    else
    {
        vxError(std::string("ExportLWO: Unable to open scene file: ").append(path ? path : "").c_str());
        vxInfoMsg("No scene file was created. Vellmark will attempt to write the object files anyway.");
    }
    int written = 0;
    // Tiles start every 254 cells and share their border points. An xsize of 512 gives widths of
    // 254, 254 and 4.
    for (int ty = 0; 254 * ty < t->ysize; ++ty)
        for (int tx = 0; 254 * tx < t->xsize; ++tx)
        {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, "_x%02dy%02d", tx, ty);
            std::string const tile = base + suffix + ".lwo";
            int const nx = std::min(t->xsize - 254 * tx, 254), ny = std::min(t->ysize - 254 * ty, 254);
            // The first failing tile ends the export; tiles already written stay on disk.
            if (!Terrain_ExportLWOTile(t, grid, tile.c_str(), useScale, 254 * tx, 254 * ty, nx, ny))
                return 0;
            ++written;
            if (scene.file)
                std::fprintf(scene.file, "LoadObject %s\n", tile.c_str());
        }
    char summary[160];
    if (scene.file)
    {
        // Only the count goes through the fixed buffer; the path is appended as a string, so its
        // length does not matter.
        std::snprintf(summary, sizeof summary, "Exported %d object files and one Lightwave scene file: \n",
                      written);
        vxInfoMsg((std::string(summary) + scenePath).c_str());
    }
    else
    {
        std::snprintf(summary, sizeof summary, "Exported %d object files. Unable to save a scene file.",
                      written);
        vxInfoMsg(summary);
    }
    return 1;
}
