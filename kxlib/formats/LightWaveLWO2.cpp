/*
 * Loads triangles and quads from a LightWave LWO2 file into a scene, and builds the bytes of such
 * a file from separate triangles. The loader checks the header, then walks the chunks: PNTS fills
 * a table from file point index to scene point index, which later POLS chunks look up, and other
 * chunks are skipped. ChunkReader keeps payload reads inside the current chunk. The writer needs
 * Head, then the caller's point data, then Tail, all on one vector, because Tail fills in the
 * length Head left as zero.
 */
#include "kxlib/formats/LightWaveLWO2.h"

#include "kxlib/nodes/nuTextLines.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
uint32_t Be32(unsigned char const* b)
{
    // Each byte is widened before shifting, since a top byte of 0x80 or more shifted as an int
    // would overflow it.
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

float BeFloat(unsigned char const* b)
{
    uint32_t const bits = Be32(b);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // What a float cannot place in a scene reads as 0.
    return std::isfinite(f) ? f : 0.0f;
}

// Reads a chunk's payload piecewise, never beyond the chunk.
class ChunkReader
{
public:
    ChunkReader(std::FILE* file, uint64_t length) : m_file(file), m_left(length) {}

    bool Read(unsigned char* out, std::size_t n)
    {
        // A request larger than the rest of the chunk consumes nothing, so Left() still tells the
        // loader how much to skip.
        if (n > m_left || std::fread(out, 1, n, m_file) != n)
            return false;
        m_left -= n;
        return true;
    }
    // Next index: two bytes, or four when the first is 0xFF (then the last three hold it).
    bool Index(uint32_t& value)
    {
        // For example, 00 05 gives 5, while FF 01 00 00 gives 65536.
        unsigned char b[4];
        if (!Read(b, 2))
            return false;
        if (b[0] != 0xFF)
        {
            value = uint32_t(b[0]) << 8 | b[1];
            return true;
        }
        if (!Read(b + 2, 2))
            return false;
        value = uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        return true;
    }
    uint64_t Left() const { return m_left; }

private:
    std::FILE* m_file;
    uint64_t m_left;
};

bool Skip(std::FILE* file, uint64_t n)
{
    // A seek past the end of a regular file succeeds, so an overlong chunk length shows up only
    // when the next tag cannot be read.
    return n == 0 || fseeko(file, off_t(n), SEEK_CUR) == 0;
}

// false when the load must stop here (a polygon type other than faces).
bool ReadPolygons(ChunkReader& chunk, vxScene& scene, std::vector<uint32_t> const& points, uint32_t material,
                  bool flip, bool& badIndex)
{
    unsigned char type[4];
    if (!chunk.Read(type, 4) || std::memcmp(type, "FACE", 4) != 0)
        return false;
    uint32_t v[4];
    for (;;)
    {
        unsigned char count[2];
        if (!chunk.Read(count, 2))
            return true;
        // The top six bits are flags.
        unsigned const n = (unsigned(count[0]) << 8 | count[1]) & 0x03FF;
        // All n indices are read even when one is bad or the polygon will be dropped; otherwise
        // the next count would be read from the middle of this polygon.
        bool inside = true;
        for (unsigned i = 0; i < n; ++i)
        {
            uint32_t index;
            if (!chunk.Index(index))
                return true;
            if (index >= points.size())
                inside = false;
            else if (i < 4)
                v[i] = points[index];
        }
        // Other point counts are left out silently: this test comes before the one that sets
        // badIndex.
        if (n != 3 && n != 4)
            continue;
        if (!inside)
        {
            badIndex = true;
            continue;
        }
        // Both windings split a quad along the diagonal from corner 1 to corner 3, so flipping
        // changes only the facing, not the shape.
        auto add = [&](int a, int b, int c) { scene.AddTri(vxTri(v[a], v[b], v[c], material)); };
        if (n == 3)
            flip ? add(0, 2, 1) : add(0, 1, 2);
        else if (flip)
        {
            add(0, 3, 1);
            add(3, 2, 1);
        }
        else
        {
            add(0, 1, 3);
            add(3, 1, 2);
        }
    }
}
} // namespace

// Returns 0 only when the file cannot be opened or its header is wrong, and the scene is untouched
// then. Once the header is accepted the result is 1, even if a later chunk ends the load early.
int LoadLWO2Object(vxScene& scene, char const* path, vxMaterial const& material, bool flip)
{
    nuFile file(path && *path ? std::fopen(path, "rb") : nullptr);
    if (!file)
    {
        vxError("LWO2 Loader: Unable to open file");
        return 0;
    }
    unsigned char head[12];
    std::size_t const got = std::fread(head, 1, sizeof head, file.get());
    if (got < 4 || std::memcmp(head, "FORM", 4) != 0)
    {
        vxError("LWO2 Loader: File is not a Lightwave object");
        return 0;
    }
    if (got < 12 || std::memcmp(head + 8, "LWO2", 4) != 0)
    {
        vxError("LWO2 Loader: File is not a Lightwave object (format 2)");
        return 0;
    }
    uint32_t const materialIndex = scene.AddMaterial(material);
    scene.SetAllowsTriSubdivision(false);

    std::vector<uint32_t> points;
    bool badIndex = false;
    unsigned char tag[8];
    while (std::fread(tag, 1, 8, file.get()) == 8)
    {
        uint32_t const length = Be32(tag + 4);
        // Chunks are padded to an even length.
        uint64_t const padded = uint64_t(length) + (length & 1u);
        ChunkReader chunk(file.get(), length);
        if (std::memcmp(tag, "PNTS", 4) == 0)
        {
            // Each PNTS chunk replaces the table, so polygon indices count from the start of the
            // latest point list, not from the first point in the scene.
            points.clear();
            unsigned char p[12];
            while (chunk.Read(p, 12))
                points.push_back(scene.AddPoint(vxPoint(BeFloat(p), BeFloat(p + 4), BeFloat(p + 8))));
        }
        else if (std::memcmp(tag, "POLS", 4) == 0)
        {
            if (!ReadPolygons(chunk, scene, points, materialIndex, flip, badIndex))
                break;
        }
        // Skips what the branches above left unread, plus the pad byte. A PNTS chunk of length 13
        // yields one point, then 1 + 1 bytes are skipped.
        if (!Skip(file.get(), chunk.Left() + (padded - length)))
            break;
    }
    if (badIndex)
        vxWarning("LWO2 Loader: Polygons naming points outside their point list were left out");
    return 1;
}

void nuPutLWO2Index(std::vector<unsigned char>& out, uint32_t value)
{
    // The short form stops below 0xFF00 because a first byte of 0xFF marks the long one: 0xFEFF
    // becomes FE FF, and 0xFF00 becomes FF 00 FF 00. The long form holds 24 bits.
    if (value < 0xFF00)
    {
        out.push_back((unsigned char)(value >> 8));
        out.push_back((unsigned char)value);
        return;
    }
    out.push_back(0xFF);
    out.push_back((unsigned char)(value >> 16));
    out.push_back((unsigned char)(value >> 8));
    out.push_back((unsigned char)value);
}

namespace
{
void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back((unsigned char)(v >> s));
}

void Put16(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back((unsigned char)(v >> 8));
    out.push_back((unsigned char)v);
}

void PutTag(std::vector<unsigned char>& out, char const* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

void SetBe32(std::vector<unsigned char>& out, std::size_t at, uint32_t v)
{
    // Overwrites four bytes already in the vector, so at + 4 must not exceed its size.
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = (unsigned char)(v >> (24 - 8 * i));
}
} // namespace

void nuLWO2TriangleWriter::PutFloat(std::vector<unsigned char>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(out, bits);
}

// Ends right after the PNTS length, so the caller must append exactly that much point data before
// calling Tail.
void nuLWO2TriangleWriter::Head(std::vector<unsigned char>& out, std::size_t triCount)
{
    PutTag(out, "FORM");
    Put32(out, 0);
    PutTag(out, "LWO2");
    PutTag(out, "TAGS");
    Put32(out, 8);
    out.insert(out.end(), {'D', 'e', 'f', 'a', 'u', 'l', 't', 0});
    PutTag(out, "LAYR");
    Put32(out, 18);
    out.insert(out.end(), 18, 0);
    PutTag(out, "PNTS");
    // Three points of three 4-byte floats make 36 bytes a triangle.
    Put32(out, uint32_t(36 * triCount));
}

// Must get the vector Head began and the same triCount. Points are not shared: triangle 2 uses
// points 6, 7 and 8.
void nuLWO2TriangleWriter::Tail(std::vector<unsigned char>& out, std::size_t triCount)
{
    PutTag(out, "POLS");
    std::size_t const polsLength = out.size();
    Put32(out, 0);
    PutTag(out, "FACE");
    for (std::size_t i = 0; i < triCount; ++i)
    {
        Put16(out, 3);
        for (std::size_t k = 0; k < 3; ++k)
            nuPutLWO2Index(out, uint32_t(3 * i + k));
    }
    // The length is filled in afterwards because indices take two or four bytes. It leaves out its
    // own four bytes: one triangle gives 4 + 2 + 6 = 12.
    SetBe32(out, polsLength, uint32_t(out.size() - polsLength - 4));
    PutTag(out, "PTAG");
    std::size_t const ptagLength = out.size();
    Put32(out, 0);
    PutTag(out, "SURF");
    for (std::size_t i = 0; i < triCount; ++i)
    {
        // Pairs each polygon with tag 0, the single name in the TAGS chunk.
        nuPutLWO2Index(out, uint32_t(i));
        Put16(out, 0);
    }
    SetBe32(out, ptagLength, uint32_t(out.size() - ptagLength - 4));
    PutTag(out, "SURF");
    // The 42 bytes are 8 for the name, 2 for the empty source, 20 for COLR and 12 for DIFF, so a
    // change to either sub-chunk must change this number.
    Put32(out, 42);
    out.insert(out.end(), {'D', 'e', 'f', 'a', 'u', 'l', 't', 0});
    Put16(out, 0);
    PutTag(out, "COLR");
    Put16(out, 14);
    for (int i = 0; i < 3; ++i)
        Put32(out, 0x3F48C88Au);
    Put16(out, 0);
    PutTag(out, "DIFF");
    Put16(out, 6);
    PutFloat(out, 1.0f);
    Put16(out, 0);
    // The FORM length covers everything after the first eight bytes, so it is set last.
    SetBe32(out, 4, uint32_t(out.size() - 8));
}
