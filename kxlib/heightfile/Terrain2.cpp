/*
 * Reads, writes and samples heightfields kept as a grid of floats, row by row. The file is a
 * 16-byte signature followed by four-letter tags with little-endian values, and heights are stored
 * as 16-bit steps around a base height. Loading takes two calls: Terrain_OpenFile with mode 0
 * delivers the size, the caller provides a grid of that size, for instance with Terrain_Allocate,
 * and mode 1 fills it. Terrain_Allocate resets the scales and radius, which the mode 1 call then
 * sets again from the file. The two interpolation functions work on the record's own altmap in
 * grid units.
 */
#include "kxlib/heightfile/Terrain2.h"

#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Exactly 16 characters with no terminator, so it must be compared and written by length, not as a
// string.
char const kMagic[16] = {'V', 'E', 'L', 'L', 'M', 'A', 'R', 'K', 'T', 'E', 'R', 'R', 'A', 'I', 'N', ' '};

// Copies the bit pattern, as a pointer cast would break the aliasing rules. The byte order is
// settled by WriteLongLE and ReadLongLE.
uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

float BitsFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Closes the file on each early return. Terrain_SaveFile sets file to null when it closes the file
// itself.
struct FileCloser
{
    FILE* file;
    ~FileCloser()
    {
        if (file)
            std::fclose(file);
    }
};

// What a read gathers before the record takes it: a refused file leaves the record as it was.
struct TerHeader
{
    // Zero means not given yet, which SIZE relies on. The fields are long because a 16-bit size of
    // 65535 plus 1 must still fit before the range check.
    long xpts = 0;
    long ypts = 0;
    float scale[3] = {30.0f, 30.0f, 30.0f};
    float radius = 6370.0f;
    int16_t curvemode = 0;
    int16_t heightscale = 0;
    int16_t baseheight = 0;
};

// Reads a 16-bit value and the two padding bytes after it, which keeps a tag's data a multiple of
// four bytes. The cast brings back the unsigned range, so bytes FF FF give 65535, not -1.
bool ReadU16Pair(FILE* f, unsigned short* value)
{
    short lo, pad;
    if (!ReadShortLE(f, &lo) || !ReadShortLE(f, &pad))
        return false;
    *value = static_cast<unsigned short>(lo);
    return true;
}

bool ReadF32(FILE* f, float* value)
{
    uint32_t bits;
    if (!ReadLongLE(f, &bits))
        return false;
    *value = BitsFloat(bits);
    return true;
}

// Measures from the current position to the end and then returns to it, so reading can go on. The
// -1 of a failure is less than any size needed, so the caller's length test refuses the file.
long RemainingBytes(FILE* f)
{
    long const here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long const end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

int16_t Clamp16(float v)
{
    // Written as a negation so that NaN, which fails every comparison, also lands here and becomes
    // 0.
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    if (v >= 32767.0f)
        return 32767;
    // The fraction is cut toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<int16_t>(v);
}

// Weight of a grid point at distance t, which must not be negative: 0.5 at 0, 0.25 at 1 and 0 from
// 2 on. The weights of the four nearest points on an axis add up to 1; halfway between two points
// they are 0.0625, 0.4375, 0.4375 and 0.0625.
double KernelWeight(double t)
{
    if (t >= 2.0)
        return 0.0;
    double const q = t < 1.0 ? t * t : 2.0 - (2.0 - t) * (2.0 - t);
    return 0.5 * (1.0 - 0.5 * q);
}
} // namespace

// Writes the low 16 bits of value, byte by byte, so the file is the same whatever the machine's
// byte order. Like the other helpers here it returns 1 on success and 0 on failure.
int WriteShortLE(FILE* file, int value)
{
    unsigned char const b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return std::fwrite(b, 2, 1, file) == 1 ? 1 : 0;
}

// On a short read out is left unchanged, so callers must test the result before using it.
int ReadShortLE(FILE* file, short* out)
{
    unsigned char b[2];
    if (std::fread(b, 2, 1, file) != 1)
        return 0;
    *out = static_cast<short>(b[0] | (b[1] << 8));
    return 1;
}

int ReadShortBE(FILE* file, unsigned short* out)
{
    unsigned char b[2];
    if (std::fread(b, 2, 1, file) != 1)
        return 0;
    *out = static_cast<unsigned short>((b[0] << 8) | b[1]);
    return 1;
}

// Reinterprets in place a value whose bytes were loaded raw from little-endian data; on a
// little-endian machine it comes out unchanged.
void ShortFromLE(short* value)
{
    unsigned char b[2];
    std::memcpy(b, value, 2);
    *value = static_cast<short>(b[0] | (b[1] << 8));
}

// The bytes are widened to 32 bits unsigned before shifting, since shifting a plain int by 24
// could reach its sign bit.
int ReadLongBE(FILE* file, uint32_t* out)
{
    unsigned char b[4];
    if (std::fread(b, 4, 1, file) != 1)
        return 0;
    *out = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    return 1;
}

int WriteLongLE(FILE* file, uint32_t value)
{
    unsigned char const b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    return std::fwrite(b, 4, 1, file) == 1 ? 1 : 0;
}

int ReadLongLE(FILE* file, uint32_t* out)
{
    unsigned char b[4];
    if (std::fread(b, 4, 1, file) != 1)
        return 0;
    *out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return 1;
}

// Bytes FF FF FF FF give -1.
int ReadSignedLongBE(FILE* file, int32_t* out)
{
    uint32_t v;
    if (!ReadLongBE(file, &v))
        return 0;
    *out = static_cast<int32_t>(v);
    return 1;
}

// Must run before the first Terrain_Allocate, which deletes whatever altmap points to. It frees
// nothing itself, so it is not a way to release a grid.
void Terrain_Init(TERRAIN2* t)
{
    t->altmap = nullptr;
}

// Sets up a grid of zero heights with default scales. The old grid is deleted, so pointers into it
// are no longer valid afterwards, even when the new allocation fails.
int Terrain_Allocate(TERRAIN2* t, int xpts, int ypts)
{
    if (xpts < 1 || ypts < 1 || xpts > kTerrainMaxPoints || ypts > kTerrainMaxPoints)
    {
        vxError("Terrain: a heightfield needs 1 to 32767 points along each axis");
        return 0;
    }
    t->xpts = static_cast<int16_t>(xpts);
    t->ypts = static_cast<int16_t>(ypts);
    // Sizes count the cells between points: 513 points make a size of 512.
    t->xsize = static_cast<int16_t>(xpts - 1);
    t->ysize = static_cast<int16_t>(ypts - 1);
    t->minsize = std::min(t->xsize, t->ysize);
    t->maxsize = std::max(t->xsize, t->ysize);
    delete[] t->altmap;
    // The trailing parentheses set the heights to zero, and nothrow turns a shortage of memory
    // into the null pointer tested below.
    t->altmap = new (std::nothrow) float[std::size_t(xpts) * std::size_t(ypts)]();
    t->xscale = t->yscale = t->zscale = 30.0f;
    t->radius = 6370.0f;
    t->curvemode = 0;
    t->zrange = 4.0f;
    if (!t->altmap)
    {
        vxError("Unable to allocate terrain altmap!");
        return 0;
    }
    return 1;
}

// Takes the range from grid, which need not be the record's altmap but must hold xpts times ypts
// values. An empty record or a null grid changes nothing.
void Terrain_FindZRange(TERRAIN2* t, float* grid)
{
    long const n = long(t->xpts) * long(t->ypts);
    if (!grid || n <= 0)
        return;
    float lo = grid[0], hi = grid[0];
    for (long i = 1; i < n; ++i)
    {
        lo = std::min(lo, grid[i]);
        hi = std::max(hi, grid[i]);
    }
    t->zmin = lo;
    t->zmax = hi;
    // At least 4, so a flat field does not give a zero range: heights from 10 to 12 leave zmin and
    // zmax at 10 and 12 but zrange at 4.
    t->zrange = std::max(hi - lo, 4.0f);
}

// Mode 0 takes the size and settings into the record; mode 1 also reads the heights, into a grid
// whose size the record must already state. Values are gathered in a TerHeader first and copied at
// the end.
int Terrain_OpenFile(TERRAIN2* t, float* grid, char const* path, int mode)
{
    if (!path || !*path)
        return 0;
    FileCloser in{std::fopen(path, "rb")};
    if (!in.file)
    {
        vxError("Unable to open terrain file");
        return 0;
    }
    char magic[16];
    if (std::fread(magic, 16, 1, in.file) != 1 || std::memcmp(magic, kMagic, 16) != 0)
    {
        vxError("This is not a Vellmark terrain file");
        return 0;
    }
    TerHeader h;
    bool sawSize = false;
    bool altitudes = false;
    for (;;)
    {
        char tag[4];
        // An unknown tag matches no branch, so the loop simply takes the next four bytes as a tag.
        // That steps over foreign data in units of four.
        if (std::fread(tag, 4, 1, in.file) != 1)
        {
            vxError("The terrain file ends before its altitudes");
            return 0;
        }
        unsigned short value;
        bool ok = true;
        if (!std::memcmp(tag, "SIZE", 4))
        {
            ok = ReadU16Pair(in.file, &value);
            // SIZE gives cells, hence the added 1, and fills only sides not known yet, while XPTS
            // and YPTS set theirs outright. SIZE 256 with XPTS 513 gives 513 by 257 points in
            // either order.
            if (ok && h.xpts == 0)
                h.xpts = long(value) + 1;
            if (ok && h.ypts == 0)
                h.ypts = long(value) + 1;
            sawSize = true;
        }
        else if (!std::memcmp(tag, "XPTS", 4))
        {
            ok = ReadU16Pair(in.file, &value);
            h.xpts = value;
            sawSize = true;
        }
        else if (!std::memcmp(tag, "YPTS", 4))
        {
            ok = ReadU16Pair(in.file, &value);
            h.ypts = value;
            sawSize = true;
        }
        else if (!std::memcmp(tag, "SCAL", 4))
            ok = ReadF32(in.file, &h.scale[0]) && ReadF32(in.file, &h.scale[1]) &&
                 ReadF32(in.file, &h.scale[2]);
        else if (!std::memcmp(tag, "CRAD", 4))
            ok = ReadF32(in.file, &h.radius);
        else if (!std::memcmp(tag, "CRVM", 4))
        {
            ok = ReadU16Pair(in.file, &value);
            h.curvemode = static_cast<int16_t>(value);
        }
        else if (!std::memcmp(tag, "ALTW", 4))
        {
            // The loop must stop here, because the heights follow directly and are not tagged.
            // Tags after the heights are not read.
            altitudes = true;
            break;
        }
        else if (!std::memcmp(tag, "EOF ", 4))
            break;
        if (!ok)
        {
            vxError("The terrain file ends before its altitudes");
            return 0;
        }
    }
    if (!sawSize)
    {
        vxError("The terrain file gives no size");
        return 0;
    }
    if (h.xpts < 2 || h.ypts < 2 || h.xpts > kTerrainMaxPoints || h.ypts > kTerrainMaxPoints)
    {
        vxError("The terrain file's size is not 2 to 32767 points along each axis");
        return 0;
    }
    // Without its altitudes a file of a few bytes could ask for a grid of gigabytes: the size a file
    // gives must be backed by the elevations it holds.
    if (!altitudes)
    {
        vxError("The terrain file holds no altitudes");
        return 0;
    }
    {
        short hs, base;
        // Two bytes for each point. At the largest size, 32767 by 32767, this is 2147352578, which
        // still fits a 32-bit long.
        long const need = 2L * h.xpts * h.ypts;
        // Measured before the two shorts below are read, which is why the test adds 4 to the bytes
        // needed.
        long const left = RemainingBytes(in.file);
        if (!ReadShortLE(in.file, &hs) || !ReadShortLE(in.file, &base) || left < 4 + need)
        {
            vxError("The terrain file ends before its altitudes");
            return 0;
        }
        h.heightscale = hs;
        h.baseheight = base;
        if (mode == 1)
        {
            // The grid's length is not passed in, so the record's size is the only check against
            // writing past its end.
            if (!grid || h.xpts != t->xpts || h.ypts != t->ypts)
            {
                vxError("The terrain file does not match the grid it is read into");
                return 0;
            }
            // Stored heights are fractions of heightscale around baseheight. With a scale of 200
            // and a base of 50, a stored 16384 is 50 + 16384 * 200 / 65536 = 100.
            float const step = float(h.heightscale) / 65536.0f;
            for (long r = 0; r < h.ypts; ++r)
                for (long c = 0; c < h.xpts; ++c)
                {
                    short e;
                    if (!ReadShortLE(in.file, &e))
                    {
                        vxError("The terrain file ends before its altitudes");
                        return 0;
                    }
                    grid[c + r * h.xpts] = float(h.baseheight) + float(e) * step;
                }
        }
    }
    if (mode == 0)
    {
        t->xpts = static_cast<int16_t>(h.xpts);
        t->ypts = static_cast<int16_t>(h.ypts);
        t->minsize = static_cast<int16_t>(std::min(h.xpts, h.ypts) - 1);
        t->maxsize = static_cast<int16_t>(std::max(h.xpts, h.ypts) - 1);
        t->zmin = float(h.heightscale) * -0.5f;
        t->zmax = float(h.heightscale) * 0.5f;
    }
    t->xscale = h.scale[0];
    t->yscale = h.scale[1];
    t->zscale = h.scale[2];
    t->radius = h.radius;
    t->curvemode = h.curvemode;
    // The range now comes from the heights actually read.
    if (mode == 1)
        Terrain_FindZRange(t, grid);
    return 1;
}

int Terrain_SaveFile(TERRAIN2* t, float* grid, char const* path)
{
    long const n = long(t->xpts) * long(t->ypts);
    if (!grid || t->xpts < 1 || t->ypts < 1)
    {
        vxError("Terrain Save: there is no heightfield to save");
        return 0;
    }
    // This updates the range in the record, even when the save is refused further down.
    Terrain_FindZRange(t, grid);
    // The header values are chosen before the file is opened so that a refused save writes nothing.
    float const mid = std::floor((t->zmin + t->zmax) * 0.5f) + 0.5f;
    // Rounded outward so that the span covers the extreme heights. For heights from 0 to 101, mid
    // is 50.5, base 50 and the span max(2 * 51, 2 * 50) = 102.
    double const top = std::ceil(t->zmax), bottom = std::floor(t->zmin);
    if (!std::isfinite(mid) || !std::isfinite(top) || !std::isfinite(bottom) || std::fabs(mid) > 32767.0)
    {
        vxError("Terrain Save: the altitudes do not fit a terrain file");
        return 0;
    }
    long const base = static_cast<long>(mid);
    double const span = std::max(2.0 * (double(static_cast<long long>(top)) - base),
                                 2.0 * (base - double(static_cast<long long>(bottom))));
    // heightscale is a signed 16-bit field, so a larger span cannot be stored.
    if (span > 32767.0)
    {
        vxError("Terrain Save: the altitude range is too large for a terrain file");
        return 0;
    }
    int16_t const heightscale = static_cast<int16_t>(span);
    int16_t const baseheight = static_cast<int16_t>(base);

    FileCloser out{std::fopen(path ? path : "", "wb")};
    if (!out.file)
    {
        vxError("Terrain Save: Unable to open output file");
        return 0;
    }
    FILE* f = out.file;
    bool ok = std::fwrite(kMagic, 16, 1, f) == 1;
    // Writes a tag, a 16-bit value and two zero bytes, the form ReadU16Pair expects. Once ok is
    // false nothing more is written, so the result is checked once at the end.
    auto tagged = [&](char const* tag, int value)
    { ok = ok && std::fwrite(tag, 4, 1, f) == 1 && WriteShortLE(f, value) && WriteShortLE(f, 0); };
    // SIZE holds the shorter side only; the XPTS and YPTS that follow give the true size of a grid
    // that is not square.
    tagged("SIZE", t->minsize);
    tagged("XPTS", t->xpts);
    tagged("YPTS", t->ypts);
    ok = ok && std::fwrite("SCAL", 4, 1, f) == 1 && WriteLongLE(f, FloatBits(t->xscale)) &&
         WriteLongLE(f, FloatBits(t->yscale)) && WriteLongLE(f, FloatBits(t->zscale));
    ok = ok && std::fwrite("CRAD", 4, 1, f) == 1 && WriteLongLE(f, FloatBits(t->radius));
    tagged("CRVM", t->curvemode);
    ok = ok && std::fwrite("ALTW", 4, 1, f) == 1 && WriteShortLE(f, heightscale) &&
         WriteShortLE(f, baseheight);
    // Not used when heightscale is 0, as for a flat field at a whole height: the loop then writes
    // 0 for each point, which reads back as the base height.
    float const factor = 65536.0f / float(heightscale);
    for (long i = 0; ok && i < n; ++i)
        ok = WriteShortLE(f, heightscale == 0 ? 0 : Clamp16((grid[i] - float(baseheight)) * factor));
    // Keeps the closing tag on a four-byte step: 9 points take 18 bytes and get 2 more.
    if (n % 2)
        ok = ok && WriteShortLE(f, 0);
    ok = ok && std::fwrite("EOF ", 4, 1, f) == 1;
    // The file is taken from the closer so that it is not closed twice and the result of fclose
    // can be tested, as buffered data may fail to reach the disk only then. fclose stands first in
    // the condition so that it also runs after a failed write.
    FILE* done = out.file;
    out.file = nullptr;
    if (std::fclose(done) != 0 || !ok)
    {
        vxError("Terrain Save: Unable to write output file");
        return 0;
    }
    return 1;
}

// Height on the two flat triangles that make up a cell, so it meets the grid heights exactly,
// unlike Terrain_SmoothInterAlt.
float Terrain_InterAlt(TERRAIN2* t, double x, double y)
{
    if (!t->altmap || t->xpts < 1 || t->ypts < 1)
        return 0.0f;
    // The last cell starts at the second-to-last point: with 5 points, x = 4 falls in cell 3 with
    // a fraction of 1. An axis of one point uses cell 0 with both ends on the same point.
    long const xmax = std::max<long>(t->xpts - 2, 0), ymax = std::max<long>(t->ypts - 2, 0);
    // Clamped as a double before the cast, since converting a value too large for a long is
    // undefined.
    long const ix = std::clamp<long>(std::isfinite(x) ? long(std::clamp(x, -1.0, 40000.0)) : 0, 0, xmax);
    long const iy = std::clamp<long>(std::isfinite(y) ? long(std::clamp(y, -1.0, 40000.0)) : 0, 0, ymax);
    long const ix1 = std::min<long>(ix + 1, t->xpts - 1), iy1 = std::min<long>(iy + 1, t->ypts - 1);
    // Taken from the position as given, so a point outside the grid continues the plane of the
    // nearest edge cell.
    double const fx = x - ix, fy = y - iy;
    float const* a = t->altmap;
    double const z00 = a[ix + iy * t->xpts], z10 = a[ix1 + iy * t->xpts];
    double const z01 = a[ix + iy1 * t->xpts], z11 = a[ix1 + iy1 * t->xpts];
    // The cell is cut from z10 to z01, and both formulas agree on that line. With z00 = 0, z10 =
    // 10, z01 = 20 and z11 = 40, the point (0.25, 0.5) gives 2.5 + 10 = 12.5 and (0.75, 0.5) gives
    // 40 - 5 - 15 = 20.
    if (fx + fy <= 1.0)
        return float(z00 + fx * (z10 - z00) + fy * (z01 - z00));
    return float(z11 + (z01 - z11) * (1.0 - fx) + (z10 - z11) * (1.0 - fy));
}

// Averages the surrounding 4 by 4 points with KernelWeight along each axis. It smooths rather than
// interpolates: on an inner grid point that point's own height counts for only 0.5 * 0.5 = 0.25.
double Terrain_SmoothInterAlt(TERRAIN2* t, double x, double y, double* normal)
{
    // Set to straight up first, so the caller has a unit vector even on the early return or when
    // the grid has no full cell.
    if (normal)
    {
        normal[0] = normal[1] = 0.0;
        normal[2] = 1.0;
    }
    if (!t->altmap || !std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
        return 0.0;
    long const fx = long(std::floor(x)), fy = long(std::floor(y));
    double sum = 0.0;
    // From one before the floor to two after it covers the points nearer than 2, beyond which the
    // weight is 0.
    for (long i = fy - 1; i <= fy + 2; ++i)
    {
        // Points outside the grid add nothing and the weights are not rescaled, so the result
        // fades toward 0 at the border: a flat field of 100 gives 56.25 at its corner point.
        if (i < 0 || i >= t->ypts)
            continue;
        double const wy = KernelWeight(std::fabs(y - i));
        for (long j = fx - 1; j <= fx + 2; ++j)
        {
            if (j < 0 || j >= t->xpts)
                continue;
            double const w = KernelWeight(std::fabs(x - j)) * wy;
            if (w > 0.0)
                sum += w * t->altmap[j + i * t->xpts];
        }
    }
    if (normal && t->xpts > 1 && t->ypts > 1)
    {
        // Bilinear slopes of the cell that holds the point.
        long const cx = std::clamp<long>(fx, 0, t->xpts - 2), cy = std::clamp<long>(fy, 0, t->ypts - 2);
        double const u = x - cx, v = y - cy;
        float const* a = t->altmap;
        double const z00 = a[cx + cy * t->xpts], z10 = a[cx + 1 + cy * t->xpts];
        double const z01 = a[cx + (cy + 1) * t->xpts], z11 = a[cx + 1 + (cy + 1) * t->xpts];
        // Height change per grid step from the raw heights, not the smoothed ones; xscale, yscale
        // and zscale play no part.
        double const gx = (z10 - z00) * (1.0 - v) + (z11 - z01) * v;
        double const gy = (z01 - z00) * (1.0 - u) + (z11 - z10) * u;
        double const len = std::sqrt(gx * gx + gy * gy + 1.0);
        // The upward vector (-gx, -gy, 1) brought to unit length: slopes of 1 and 0 give about
        // (-0.707, 0, 0.707).
        normal[0] = -gx / len;
        normal[1] = -gy / len;
        normal[2] = 1.0 / len;
    }
    return sum;
}
