/*
 * Builds small LightWave objects in memory, byte by byte, and checks what LoadLWO2Object makes of
 * them. The helpers nest: point and polygon payloads are wrapped by Chunk, the chunks are joined
 * and wrapped by Form, and the reader fixture writes the result to a scratch file before loading
 * it into its scene. The exporter tests go the other way, storing triangles in LWOMicroExporter
 * and examining the file it writes, in one case by loading it again. Both fixtures keep the
 * captured output in printed, so messages can be checked as well as results.
 */
#include "kxlib/nodes/tests/nuNodesTestSupport.h"

#include "kxlib/formats/LightWaveLWO2.h"
#include "kxlib/nodes/LWOReader.h"

#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Tri = std::array<uint32_t, 3>;

void Be32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back((unsigned char)(v >> s));
}

void Be16(Bytes& b, uint32_t v)
{
    b.push_back((unsigned char)(v >> 8));
    b.push_back((unsigned char)v);
}

// The length field holds the payload size without the pad byte. A payload of 3 bytes is written
// with length 3 but takes 4 bytes after the header, so the next tag starts at an even offset.
void Chunk(Bytes& b, char const* tag, Bytes const& payload, bool pad = true)
{
    b.insert(b.end(), tag, tag + 4);
    Be32(b, uint32_t(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    if (pad && payload.size() % 2)
        b.push_back(0);
}

// Each point takes 12 bytes and its x equals its index, so a test can tell from x alone which
// point was loaded.
Bytes Points(std::size_t n)
{
    Bytes p;
    for (std::size_t i = 0; i < n; ++i)
        for (float v : {float(i), float(i % 7), -float(i)})
        {
            uint32_t bits;
            // Copies the float's bit pattern, since a plain conversion to an integer would keep
            // only its value.
            std::memcpy(&bits, &v, 4);
            Be32(p, bits);
        }
    return p;
}

// "FACE" then polygons, each a vertex count (with flag bits) and its indices.
Bytes Faces(std::vector<std::vector<uint32_t>> const& polygons, uint32_t flags = 0)
{
    Bytes p{'F', 'A', 'C', 'E'};
    for (auto const& poly : polygons)
    {
        // The flags share the 16-bit word with the vertex count. With 0xFC00 and five vertices the
        // word is 0xFC05, so the count is in the low ten bits.
        Be16(p, uint32_t(poly.size()) | flags);
        for (uint32_t i : poly)
            nuPutLWO2Index(p, i);
    }
    return p;
}

Bytes Form(Bytes const& chunks)
{
    Bytes b{'F', 'O', 'R', 'M'};
    // The FORM length covers the four-byte LWO2 type and the chunks, but not the FORM tag or the
    // length field itself.
    Be32(b, uint32_t(chunks.size() + 4));
    b.insert(b.end(), {'L', 'W', 'O', '2'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

class LWOReaderTest : public nuScratchTest
{
protected:
    int Load(Bytes const& bytes, bool flip = false)
    {
        std::string const path = Path("object.lwo");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the same path.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
        scene.Init();
        int result = 0;
        printed = nuCaptured([&] { result = LoadLWO2Object(scene, path.c_str(), vxMaterial(), flip); });
        return result;
    }
    // Scene triangles and points are numbered from 1 while file indices start at 0, so file index
    // 0 shows up here as point 1.
    std::vector<Tri> Tris() const
    {
        std::vector<Tri> out;
        for (int i = 1; i <= scene.NumTris(); ++i)
        {
            vxTri const& t = *scene.GetPTri(uint32_t(i));
            out.push_back({t.pts[0], t.pts[1], t.pts[2]});
        }
        return out;
    }

    vxScene scene;
    std::string printed;
};

TEST_F(LWOReaderTest, AQuadGivesTwoTrianglesSharingItsSecondAndFourthPoint)
{
    Bytes chunks;
    Chunk(chunks, "PNTS", Points(4));
    Chunk(chunks, "POLS", Faces({{0, 1, 2, 3}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    // The quad is cut along the diagonal from point 2 to point 4. Flipping swaps the last two
    // corners of each triangle, so 1, 2, 4 becomes 1, 4, 2.
    EXPECT_EQ(Tris(), (std::vector<Tri>{{1, 2, 4}, {4, 2, 3}}));
    ASSERT_EQ(Load(Form(chunks), true), 1);
    EXPECT_EQ(Tris(), (std::vector<Tri>{{1, 4, 2}, {4, 3, 2}}));
    EXPECT_EQ(scene.NumMaterials(), 1);
    EXPECT_FALSE(scene.AllowsTriSubdivision());
}

TEST_F(LWOReaderTest, OtherPolygonsAreSkippedAndFlagBitsMasked)
{
    Bytes chunks;
    Chunk(chunks, "PNTS", Points(5));
    // The five, one and two point polygons come first, so the reader has to step over exactly
    // their indices to find the triangle at the end.
    Bytes pols = Faces({{0, 1, 2, 3, 4}, {0}, {0, 1}, {2, 3, 4}}, 0xFC00);
    Chunk(chunks, "POLS", pols);
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(Tris(), (std::vector<Tri>{{3, 4, 5}}));
}

// Index 70000 does not fit in 16 bits, so this polygon mixes index widths: two bytes for 0 and 1,
// four for 70000.
TEST_F(LWOReaderTest, LargeIndicesUseTheirFourByteForm)
{
    Bytes chunks;
    Chunk(chunks, "PNTS", Points(70001));
    Chunk(chunks, "POLS", Faces({{0, 70000, 1}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(Tris(), (std::vector<Tri>{{1, 70001, 2}}));
    EXPECT_FLOAT_EQ(scene.GetPPoint(70001)->x, 70000.0f);
}

// The 3 and 7 byte chunks are each followed by a pad byte. A reader that ignored it would look for
// the next tag one byte too early.
TEST_F(LWOReaderTest, OddChunksArePaddedAndUnknownChunksSkipped)
{
    Bytes chunks;
    Chunk(chunks, "TAGS", Bytes{'a', 'b', 'c'});
    Chunk(chunks, "PNTS", Points(3));
    Chunk(chunks, "XYZW", Bytes(7, 0xFF));
    Chunk(chunks, "POLS", Faces({{0, 1, 2}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(scene.NumTris(), 1);
}

TEST_F(LWOReaderTest, PolygonsOutsideTheirPointListAreLeftOut)
{
    Bytes chunks;
    // No points have been read yet, so this polygon has nothing to refer to.
    Chunk(chunks, "POLS", Faces({{0, 1, 2}}));
    Chunk(chunks, "PNTS", Points(3));
    // With three points the valid indices are 0 to 2, so the first polygon is dropped and the
    // second becomes 3, 2, 1.
    Chunk(chunks, "POLS", Faces({{0, 1, 3}, {2, 1, 0}}));
    Chunk(chunks, "PNTS", Points(2));
    // Indices count within the latest point list. Index 2 is outside its two points, although the
    // scene already holds more.
    Chunk(chunks, "POLS", Faces({{0, 1, 2}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(Tris(), (std::vector<Tri>{{3, 2, 1}}));
    EXPECT_NE(printed.find("outside their point list"), std::string::npos) << printed;
}

TEST_F(LWOReaderTest, PolygonsRunningPastTheirChunkStopThere)
{
    Bytes chunks;
    Chunk(chunks, "PNTS", Points(3));
    Bytes pols = Faces({{0, 1, 2}});
    // Starts a polygon that claims three corners but has only one index before the chunk ends. It
    // is dropped, and reading goes on with the next POLS chunk, which gives the second triangle.
    Be16(pols, 3);
    Be16(pols, 0);
    Chunk(chunks, "POLS", pols);
    Chunk(chunks, "POLS", Faces({{2, 1, 0}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(scene.NumTris(), 2);
}

TEST_F(LWOReaderTest, APatchChunkEndsTheLoadAsSuccess)
{
    Bytes chunks;
    Chunk(chunks, "PNTS", Points(3));
    Bytes patch = Faces({{0, 1, 2}});
    // Overwrites the FACE type in place. The points read so far stay in the scene, but the valid
    // FACE chunk that follows is no longer read.
    std::memcpy(patch.data(), "PTCH", 4);
    Chunk(chunks, "POLS", patch);
    Chunk(chunks, "POLS", Faces({{0, 1, 2}}));
    ASSERT_EQ(Load(Form(chunks)), 1);
    EXPECT_EQ(scene.NumPts(), 3);
    EXPECT_EQ(scene.NumTris(), 0);
}

TEST_F(LWOReaderTest, ForeignFilesAreRefused)
{
    EXPECT_EQ(Load(Bytes{'F', 'O', 'R'}), 0);
    EXPECT_NE(printed.find("LWO2 Loader: File is not a Lightwave object"), std::string::npos);
    // The header is complete here and only the type differs, which gives another message than the
    // three-byte file above.
    EXPECT_EQ(Load(Bytes{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', 'B'}), 0);
    EXPECT_NE(printed.find("(format 2)"), std::string::npos);
}

class LWOMicroExporterTest : public nuScratchTest
{
protected:
    // Returns the bytes of the written file, or an empty vector when the exporter reports 0, so
    // emptiness stands for a refused export.
    Bytes Written(LWOMicroExporter& exporter)
    {
        std::string const path = Path("out.lwo");
        long result = 0;
        printed = nuCaptured([&] { result = exporter.WriteLWO2(path.c_str()); });
        if (!result)
            return Bytes();
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string printed;
};

TEST_F(LWOMicroExporterTest, AnEmptyExportIsTheBareSurface)
{
    LWOMicroExporter exporter;
    vxRenderState state(nullptr);
    exporter.RenderStart(state);
    Bytes const file = Written(exporter);
    ASSERT_EQ(file.size(), 136u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "FORM");
    // Byte 7 is the low byte of the big-endian FORM length: 128 plus the 8 header bytes makes 136.
    EXPECT_EQ(file[7], 128u);
    EXPECT_EQ(std::string(file.end() - 50, file.end() - 46), "SURF");
}

TEST_F(LWOMicroExporterTest, StoredTrianglesReadBackWindingTheOtherWay)
{
    LWOMicroExporter exporter;
    vxRenderState state(nullptr);
    exporter.RenderStart(state);
    float const corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Three points per triangle put the last triangle at file indices 65280 to 65282, the first
    // that are written with four bytes.
    for (int i = 0; i < 21761; ++i)
        ASSERT_TRUE(exporter.Store(corners));
    Bytes const file = Written(exporter);
    ASSERT_FALSE(file.empty());
    std::string const path = Path("out.lwo");
    vxScene scene;
    scene.Init();
    nuCaptured([&] { EXPECT_EQ(LoadLWO2Object(scene, path.c_str(), vxMaterial(), false), 1); });
    ASSERT_EQ(scene.NumTris(), 21761);
    vxTri const& last = *scene.GetPTri(21761);
    // Point 65281 is the first of the last triangle, yet it has y = 1, which belongs to the third
    // stored corner. The corners therefore come back in reverse order.
    EXPECT_EQ(last.pts[0], 65281u);
    EXPECT_FLOAT_EQ(scene.GetPPoint(last.pts[0])->y, 1.0f);
    EXPECT_FLOAT_EQ(scene.GetPPoint(last.pts[2])->y, 0.0f);
    // Polygon 21760 is the first with four-byte point indices; its tag entry keeps two bytes.
    std::size_t const polsSize = 4 + 21760 * 8 + 1 * 14;
    // Each triangle adds three points of 12 bytes, 36 in all, ahead of the POLS chunk. In the size
    // above, a polygon takes 2 + 3 * 2 = 8 bytes, or 2 + 3 * 4 = 14 with wide indices.
    std::size_t const pols = 62 + 36 * 21761;
    EXPECT_EQ(std::string(file.begin() + long(pols), file.begin() + long(pols) + 4), "POLS");
    uint32_t const length = uint32_t(file[pols + 4]) << 24 | uint32_t(file[pols + 5]) << 16 |
                            uint32_t(file[pols + 6]) << 8 | file[pols + 7];
    EXPECT_EQ(length, polsSize);
    exporter.RenderCleanup(state);
    EXPECT_EQ(exporter.TriCount(), 0u);
}

TEST_F(LWOMicroExporterTest, MoreTrianglesThanOneFileIndexesAreRefused)
{
    LWOMicroExporter exporter;
    vxRenderState state(nullptr);
    exporter.RenderStart(state);
    float const corners[9] = {};
    // Indices start at 0, so kMaxPointIndex + 1 points can be addressed. The loop stops at one
    // triangle more than fits; Store still accepts it, and the refusal comes when the file is
    // written.
    std::size_t const fits = (nuLWO2TriangleWriter::kMaxPointIndex + 1) / 3;
    while (exporter.TriCount() <= fits)
        ASSERT_TRUE(exporter.Store(corners));
    EXPECT_TRUE(Written(exporter).empty());
    EXPECT_NE(printed.find("more than one LightWave object can index"), std::string::npos) << printed;
}
} // namespace
