/*
 * Tests the heightfield functions through real files, checking both the values read back and the
 * exact bytes on disk. The fixture gives each test its own temporary folder and an initialised
 * record, and its helpers either save and reload a grid or assemble files by hand from tagged
 * chunks. Reading takes two calls with an allocation between them: the header first, then the
 * altitudes into a grid of the size just read. A test that makes a second record must release that
 * grid itself.
 */
#include "kxlib/heightfile/Terrain2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class TerrainFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's files.
        dir = fs::temp_directory_path() / ("kxterrain_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        Terrain_Init(&t);
    }
    void TearDown() override
    {
        // Terrain_Allocate swaps the test's grid for a one-point grid, which delete[] then
        // releases. The header has no call that only frees, so tests with a second record repeat
        // this pair.
        Terrain_Allocate(&t, 1, 1);
        delete[] t.altmap;
        fs::remove_all(dir);
    }

    std::string Path(char const* name) const { return (dir / name).string(); }

    std::vector<unsigned char> Bytes(std::string const& path) const
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened gives an empty vector, so check the size before indexing.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    void WriteBytes(std::string const& path, std::vector<unsigned char> const& bytes) const
    {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a test opens it for reading.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), long(bytes.size()));
    }

    // Saves a grid of the given values and reads it back through the usual two calls.
    TERRAIN2 RoundTrip(int xpts, int ypts, std::vector<float> const& values)
    {
        // The ASSERT macros need a function returning void, so this helper uses EXPECT and carries
        // on after a failure.
        EXPECT_EQ(1, Terrain_Allocate(&t, xpts, ypts));
        std::copy(values.begin(), values.end(), t.altmap);
        std::string const path = Path("grid.ter");
        EXPECT_EQ(1, Terrain_SaveFile(&t, t.altmap, path.c_str()));
        TERRAIN2 r;
        Terrain_Init(&r);
        // Mode 0 fills in only the header, so r needs no grid yet. Its counts then size the grid
        // for the mode 1 call.
        EXPECT_EQ(1, Terrain_OpenFile(&r, r.altmap, path.c_str(), 0));
        EXPECT_EQ(1, Terrain_Allocate(&r, r.xpts, r.ypts));
        EXPECT_EQ(1, Terrain_OpenFile(&r, r.altmap, path.c_str(), 1));
        // The record is returned by value with its pointer, and the caller has to release the
        // grid.
        return r;
    }

    // Joins two bytes, low byte first. The cast restores the sign: 00 80 gives -32768. The caller
    // must make sure that at + 1 is inside the vector.
    static short Short(std::vector<unsigned char> const& b, std::size_t at)
    {
        return static_cast<short>(b[at] | (b[at + 1] << 8));
    }

    // A header of only the magic and the given chunks.
    static std::vector<unsigned char> File(std::vector<std::vector<unsigned char>> const& chunks)
    {
        std::vector<unsigned char> b(16);
        std::memcpy(b.data(), "VELLMARKTERRAIN ", 16);
        for (auto const& c : chunks)
            b.insert(b.end(), c.begin(), c.end());
        return b;
    }
    // A chunk is a four-character tag followed directly by its payload. No length is stored, so a
    // reader has to know the payload size from the tag.
    static std::vector<unsigned char> Chunk(char const* tag, std::vector<unsigned char> payload = {})
    {
        std::vector<unsigned char> c(tag, tag + 4);
        c.insert(c.end(), payload.begin(), payload.end());
        return c;
    }

    fs::path dir;
    TERRAIN2 t;
};

// Pins the smallest layout. The single elevation occupies bytes 80 and 81, two zero bytes pad it
// to a multiple of four, and the end tag fills 84 to 87. SIZE holds 0 for one point because it
// counts cells, not points.
TEST_F(TerrainFileTest, OnePointGridIsEightyEightBytesEndingInEof)
{
    ASSERT_EQ(1, Terrain_Allocate(&t, 1, 1));
    t.altmap[0] = 7.0f;
    std::string const path = Path("one.ter");
    ASSERT_EQ(1, Terrain_SaveFile(&t, t.altmap, path.c_str()));
    auto const b = Bytes(path);
    ASSERT_EQ(88u, b.size());
    EXPECT_EQ(0, std::memcmp(b.data(), "VELLMARKTERRAIN SIZE", 20));
    EXPECT_EQ(0, Short(b, 20));
    EXPECT_EQ(0, std::memcmp(b.data() + 24, "XPTS", 4));
    EXPECT_EQ(1, Short(b, 28));
    EXPECT_EQ(0, std::memcmp(b.data() + 72, "ALTW", 4));
    EXPECT_EQ(0, Short(b, 82));
    EXPECT_EQ(0, std::memcmp(b.data() + 84, "EOF ", 4));
}

// The expected numbers follow altitude = base + scale * elevation / 65536. With scale 10 and base
// 5, elevation -32768 gives 0, and 32767 gives just under 10.
TEST_F(TerrainFileTest, RangeZeroToTenUsesFullElevationRange)
{
    std::vector<float> values(11 * 2);
    for (int i = 0; i < 22; ++i)
        values[std::size_t(i)] = float(i % 11);
    TERRAIN2 r = RoundTrip(11, 2, values);
    auto const b = Bytes(Path("grid.ter"));
    EXPECT_EQ(10, Short(b, 76));
    EXPECT_EQ(5, Short(b, 78));
    EXPECT_EQ(-32768, Short(b, 80));
    // Point 10 ends the first row and holds the altitude 10. Reaching it exactly would take
    // elevation 32768, one more than a short can hold.
    EXPECT_EQ(32767, Short(b, 80 + 2 * 10));
    // The tolerance is one elevation step, 10 / 65536.
    for (int i = 0; i < 22; ++i)
        EXPECT_NEAR(values[std::size_t(i)], r.altmap[i], 10.0 / 65536.0);
    EXPECT_EQ(11, r.xpts);
    EXPECT_EQ(2, r.ypts);
    Terrain_Allocate(&r, 1, 1);
    delete[] r.altmap;
}

// A flat grid has no range to scale by, yet must come back exactly, so the comparison has no
// tolerance. For 2.5 the stored values give 2 + 2 * 16384 / 65536 = 2.5, and for -3 they give -2 -
// 2 * 0.5 = -3. At 100 a scale of 0 leaves the base alone.
TEST_F(TerrainFileTest, ConstantGridsRoundTrip)
{
    struct Case
    {
        float value;
        short heightscale, baseheight, elevation;
    };
    for (Case c : {Case{2.5f, 2, 2, 16384}, Case{100.0f, 0, 100, 0}, Case{-3.0f, 2, -2, -32768}})
    {
        SCOPED_TRACE(c.value);
        TERRAIN2 r = RoundTrip(3, 3, std::vector<float>(9, c.value));
        auto const b = Bytes(Path("grid.ter"));
        EXPECT_EQ(c.heightscale, Short(b, 76));
        EXPECT_EQ(c.baseheight, Short(b, 78));
        EXPECT_EQ(c.elevation, Short(b, 80));
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(c.value, r.altmap[i]);
        Terrain_Allocate(&r, 1, 1);
        delete[] r.altmap;
    }
}

TEST_F(TerrainFileTest, SizeAloneGivesSquareGridAndUnknownMarkersAreSkipped)
{
    std::string const path = Path("size.ter");
    // Heightscale 2, base 0; elevation 16384 everywhere is altitude 0.5.
    std::vector<unsigned char> altitudes = {2, 0, 0, 0};
    // Bytes 00 40 are 16384, low byte first.
    for (int i = 0; i < 257 * 257; ++i)
        altitudes.insert(altitudes.end(), {0x00, 0x40});
    // 257 * 257 is odd, so the two-byte elevations need two more bytes to end on a multiple of
    // four.
    altitudes.insert(altitudes.end(), {0, 0});
    // SIZE 256 counts cells and so stands for 257 points along both axes. JUNK has no payload, so
    // the next tag follows at once. There is no SCAL chunk, so the xscale of 30 expected below
    // cannot come from this file.
    WriteBytes(path, File({Chunk("SIZE", {0, 1, 0, 0}), Chunk("JUNK"), Chunk("CRAD", {0, 0, 0x80, 0x3f}),
                           Chunk("ALTW", altitudes), Chunk("EOF ")}));
    ASSERT_EQ(1, Terrain_OpenFile(&t, t.altmap, path.c_str(), 0));
    EXPECT_EQ(257, t.xpts);
    EXPECT_EQ(257, t.ypts);
    EXPECT_EQ(256, t.minsize);
    EXPECT_EQ(1.0f, t.radius);
    EXPECT_EQ(30.0f, t.xscale);
    ASSERT_EQ(1, Terrain_Allocate(&t, t.xpts, t.ypts));
    ASSERT_EQ(1, Terrain_OpenFile(&t, t.altmap, path.c_str(), 1));
    EXPECT_EQ(0.5f, t.altmap[0]);
    EXPECT_EQ(0.5f, t.altmap[257 * 257 - 1]);
}

TEST_F(TerrainFileTest, DamagedFilesAreRefusedAndLeaveTheRecord)
{
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
    };
    // Each file breaks one rule. The size without altitudes is 0x7ffe = 32766 cells, or 32767
    // points, which is still allowed, so only the missing altitudes can cause the refusal. 0x8000
    // = 32768 points is one too many.
    std::vector<Case> const cases = {
        {"no size", File({Chunk("SCAL", std::vector<unsigned char>(12, 0)), Chunk("EOF ")})},
        {"a size but no altitudes", File({Chunk("SIZE", {0xfe, 0x7f, 0, 0}), Chunk("EOF ")})},
        {"one point along x",
         File({Chunk("XPTS", {1, 0, 0, 0}), Chunk("YPTS", {9, 0, 0, 0}), Chunk("EOF ")})},
        {"more than 32767 points",
         File({Chunk("XPTS", {0, 0x80, 0, 0}), Chunk("YPTS", {9, 0, 0, 0}), Chunk("EOF ")})},
        {"tags run to the end", File({Chunk("SIZE", {8, 0, 0, 0}), Chunk("JUNK"), Chunk("MORE")})},
        {"chunk cut short", File({Chunk("SIZE", {8, 0, 0, 0}), Chunk("SCAL", {1, 2, 3})})},
        {"altitudes cut short", File({Chunk("SIZE", {255, 0, 0, 0}), Chunk("ALTW", {2, 0, 0, 0, 1, 2})})},
        {"wrong magic", {'V', 'E', 'L', 'L'}},
    };
    // Unequal counts that appear in none of the files make any overwritten field show up. Both
    // modes must leave the record as it was.
    ASSERT_EQ(1, Terrain_Allocate(&t, 4, 5));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string const path = Path("bad.ter");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(0, Terrain_OpenFile(&t, t.altmap, path.c_str(), 0));
        EXPECT_EQ(0, Terrain_OpenFile(&t, t.altmap, path.c_str(), 1));
        EXPECT_EQ(4, t.xpts);
        EXPECT_EQ(5, t.ypts);
        EXPECT_EQ(30.0f, t.xscale);
    }
}

// RoundTrip serves here only to leave a 3 x 3 file behind. Its nine altitudes would overrun the
// four floats of the 2 x 2 grid.
TEST_F(TerrainFileTest, ReadingIntoAGridOfAnotherSizeIsRefused)
{
    TERRAIN2 r = RoundTrip(3, 3, std::vector<float>(9, 1.0f));
    Terrain_Allocate(&r, 1, 1);
    delete[] r.altmap;
    ASSERT_EQ(1, Terrain_Allocate(&t, 2, 2));
    EXPECT_EQ(0, Terrain_OpenFile(&t, t.altmap, Path("grid.ter").c_str(), 1));
}

TEST_F(TerrainFileTest, CountsAndRangesThatDoNotFitAreRefused)
{
    EXPECT_EQ(0, Terrain_Allocate(&t, 32768, 2));
    EXPECT_EQ(0, Terrain_Allocate(&t, 2, 0));
    ASSERT_EQ(1, Terrain_Allocate(&t, 2, 1));
    // The range of 40000 is more than a signed 16-bit scale can hold. The save must fail without
    // leaving a file.
    t.altmap[0] = -20000.0f;
    t.altmap[1] = 20000.0f;
    std::string const path = Path("tall.ter");
    EXPECT_EQ(0, Terrain_SaveFile(&t, t.altmap, path.c_str()));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TerrainFileTest, LookupsAtGridPointsAndBorders)
{
    ASSERT_EQ(1, Terrain_Allocate(&t, 3, 3));
    // Squares make the steps between neighbours uneven, so reading a wrong point changes the
    // result. The lookup at (2, 2) is the last corner, with no points beyond it.
    for (int i = 0; i < 9; ++i)
        t.altmap[i] = float(i * i);
    EXPECT_EQ(t.altmap[4], Terrain_InterAlt(&t, 1.0, 1.0));
    EXPECT_EQ(t.altmap[8], Terrain_InterAlt(&t, 2.0, 2.0));
    EXPECT_FLOAT_EQ(0.5f * (t.altmap[0] + t.altmap[1]), Terrain_InterAlt(&t, 0.5, 0.0));
    ASSERT_EQ(1, Terrain_Allocate(&t, 8, 8));
    std::fill(t.altmap, t.altmap + 64, 6.0f);
    double normal[3];
    EXPECT_DOUBLE_EQ(6.0, Terrain_SmoothInterAlt(&t, 3.3, 4.6, normal));
    EXPECT_DOUBLE_EQ(1.0, normal[2]);
    // Near the border the smoothed altitude of a flat grid drops below 6. This call also shows
    // that the normal may be null.
    EXPECT_LT(Terrain_SmoothInterAlt(&t, 0.5, 4.0, nullptr), 6.0);
}

// 513 points are 512 cells, cut into 254 + 254 + 4 along each axis, so 3 x 3 objects result. No
// file is written under the given name land.lwo itself, which would make the count 10.
TEST_F(TerrainFileTest, ExportTilesAGridIntoObjectsAndAScene)
{
    ASSERT_EQ(1, Terrain_Allocate(&t, 513, 513));
    std::string const path = Path("land.lwo");
    ASSERT_EQ(1, Terrain_ExportLWO(&t, t.altmap, path.c_str(), 1));
    int objects = 0;
    for (auto const& e : fs::directory_iterator(dir))
        objects += e.path().extension() == ".lwo";
    EXPECT_EQ(9, objects);
    std::ifstream scene(Path("land.lws"));
    std::string text((std::istreambuf_iterator<char>(scene)), {});
    // A match at position 0 fixes the scene header and the first tile together.
    EXPECT_EQ(0u, text.find("LWSC\n1\n\nLoadObject " + Path("land_x00y00.lwo") + "\n"));
    EXPECT_NE(std::string::npos, text.find("LoadObject " + Path("land_x02y02.lwo") + "\n"));
    // The last tile is 4 cells a side: 25 points and 32 triangles.
    auto const b = Bytes(Path("land_x02y02.lwo"));
    EXPECT_EQ(44u + 12 * 25 + 10 * 32, b.size());
    EXPECT_EQ(0, std::memcmp(b.data(), "FORM", 4));
    EXPECT_EQ(0, std::memcmp(b.data() + 8, "LWOBSRFS", 8));
}

// A 3 x 2 grid has two cells, so six points and four triangles fit in one tile small enough to
// check by offset.
TEST_F(TerrainFileTest, ExportBaseNameDropsAnExtensionOfAnyLength)
{
    ASSERT_EQ(1, Terrain_Allocate(&t, 3, 2));
    t.altmap[4] = 2.0f;
    ASSERT_EQ(1, Terrain_ExportLWO(&t, t.altmap, Path("hill.lightwave").c_str(), 0));
    EXPECT_TRUE(fs::exists(Path("hill.lws")));
    auto const b = Bytes(Path("hill_x00y00.lwo"));
    ASSERT_EQ(44u + 12 * 6 + 10 * 4, b.size());
    // Rebuilds a float from four bytes, high byte first, the reverse of what the exporter does.
    auto f32 = [&b](std::size_t at)
    {
        uint32_t bits =
            (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    };
    // Point 4 is column 1 of row 1: (1, altitude, 1) without scaling.
    EXPECT_EQ(1.0f, f32(36 + 48));
    EXPECT_EQ(2.0f, f32(36 + 52));
    EXPECT_EQ(1.0f, f32(36 + 56));
    // First triangle of the first cell: (0, 3, 1), surface 1.
    std::size_t const pols = 44 + 12 * 6;
    // A polygon record is five big-endian 16-bit values, so the odd offsets hold the low bytes.
    EXPECT_EQ(3, b[pols + 1]);
    EXPECT_EQ(3, b[pols + 5]);
    EXPECT_EQ(1, b[pols + 7]);
    EXPECT_EQ(1, b[pols + 9]);
    ASSERT_EQ(1, Terrain_ExportLWO(&t, t.altmap, Path("noext").c_str(), 0));
    EXPECT_TRUE(fs::exists(Path("noext.lws")));
    EXPECT_TRUE(fs::exists(Path("noext_x00y00.lwo")));
}
} // namespace
