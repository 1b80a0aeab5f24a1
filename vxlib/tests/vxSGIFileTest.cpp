/*
 * Checks the SGI image reader and writer of vxImage against files whose bytes are spelled out
 * here. SgiHeader lays down the fixed header and SgiRle adds the run-length tables and rows, so a
 * test can bend a single field or row and leave the rest valid. The bytes go to a scratch
 * directory, ReadSGI loads them, and the pixels or the reported message are compared. The writer
 * is held to an exact byte sequence first and then to a round trip through the reader.
 */
#include "vxlib/scene/vxImage.h"

#include "vxImageTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds the 512-byte header with big-endian fields; bytes not set here stay zero. The dimension
// field is 3 even when z is 1. Verbatim samples can be appended directly after it.
Bytes SgiHeader(int storage, int bpc, unsigned x, unsigned y, unsigned z)
{
    Bytes b(512, 0);
    PutBE16(b, 0, 474);
    b[2] = uint8_t(storage);
    b[3] = uint8_t(bpc);
    PutBE16(b, 4, 3);
    PutBE16(b, 6, x);
    PutBE16(b, 8, y);
    PutBE16(b, 10, z);
    return b;
}

// Run-length file whose rows (channel-major) are the given encoded byte strings.
Bytes SgiRle(int bpc, unsigned x, unsigned y, unsigned z, std::vector<Bytes> const& rows)
{
    Bytes b = SgiHeader(1, bpc, x, y, z);
    // One table entry per row and channel, so rows must hold at least y * z strings. The tables
    // are reserved first because row offsets count from the start of the file.
    std::size_t const n = std::size_t(y) * z;
    b.resize(512 + 8 * n, 0);
    for (std::size_t i = 0; i < n; ++i)
    {
        // The size before the insert is where this row will begin. With y = 2 and z = 1 the tables
        // take 16 bytes, so row 0 starts at 528, and if it is 6 bytes long row 1 starts at 534.
        PutBE32(b, 512 + 4 * i, uint32_t(b.size()));
        PutBE32(b, 512 + 4 * (n + i), uint32_t(rows[i].size()));
        b.insert(b.end(), rows[i].begin(), rows[i].end());
    }
    return b;
}

// Reads channel c of a two-byte pixel in the machine's own byte order; memcpy avoids an unaligned
// access.
uint16_t Word(vxImage const& image, int x, int y, int c)
{
    uint16_t v;
    std::memcpy(&v, image.PixelRaw(x, y) + 2 * c, 2);
    return v;
}
} // namespace

TEST(vxSGIFileTest, WriterHeaderAndPlanarData)
{
    ScratchDir dir;
    vxBImage image;
    ASSERT_EQ(image.Init(0, 0, 2, 3), 1);
    // Every sample in the image is different, so a swapped channel, row or column changes the
    // bytes compared below.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            *image.BPixelRaw(x, y) = vxBCol(10 * y + x, 100 + 10 * y + x, 200 + 10 * y + x);
    std::string const path = dir.Path("out.sgi");
    ASSERT_EQ(image.WriteSGIRGB(path.c_str()), 1);

    Bytes const file = ReadBytes(path);
    // One byte per sample and no padding between rows: 512 + 18 = 530.
    ASSERT_EQ(file.size(), 512u + 2 * 3 * 3);
    Bytes expected(512, 0);
    // 0x01DA is 474, then verbatim storage, 1 byte per channel, 3 dimensions, width 2, height 3, 3
    // channels, smallest sample 0, largest 255 and four filler bytes. The remaining header bytes
    // must be zero.
    Bytes const start = {0x01, 0xDA, 0, 1, 0, 3, 0, 2,   0,    3,    0,    3,
                         0,    0,    0, 0, 0, 0, 0, 255, 0xFF, 0xFF, 0xFF, 0xFF};
    std::copy(start.begin(), start.end(), expected.begin());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 512), expected);
    Bytes const data(file.begin() + 512, file.end());
    // All red rows come first, then green, then blue, each starting with row y = 0, so rows are
    // not flipped.
    EXPECT_EQ(data,
              (Bytes{0, 1, 10, 11, 20, 21, 100, 101, 110, 111, 120, 121, 200, 201, 210, 211, 220, 221}));

    vxImage back;
    ASSERT_EQ(back.ReadSGI(path.c_str()), 1);
    ASSERT_EQ(back.SizeInBytes(), image.SizeInBytes());
    EXPECT_EQ(std::memcmp(back.Pixels(), image.Pixels(), image.SizeInBytes()), 0);
}

TEST(vxSGIFileTest, WriterRefusesWhatTheFormatCannotHold)
{
    MessageCapture messages;
    ScratchDir dir;
    vxBImage image;
    EXPECT_EQ(image.WriteSGIRGB(dir.Path("a.sgi").c_str()), 0);
    EXPECT_EQ(messages.Last(), "WriteSGIRGB: image is null!");
    // The header keeps the width in 16 bits, which end at 65535. A height of 1 keeps the image
    // small.
    ASSERT_EQ(image.Init(0, 0, 70000, 1), 1);
    EXPECT_EQ(image.WriteSGIRGB(dir.Path("a.sgi").c_str()), 0);
    EXPECT_NE(messages.Last().find("too large"), std::string::npos);
    // Both refusals must come before a file is created, so the directory is still empty.
    EXPECT_EQ(dir.EntryCount(), 0u);
    EXPECT_EQ(image.WriteSGIRGB(dir.Path("missing/a.sgi").c_str()), 0);
}

TEST(vxSGIFileTest, ReadsTheRunLengthFixture)
{
    vxImage image;
    ASSERT_EQ(image.ReadSGI(VX_TEST_DATA_DIR "/rle_4x2.rgb"), 1);
    ASSERT_EQ(image.Width(), 4);
    ASSERT_EQ(image.Height(), 2);
    ASSERT_EQ(image.NumChannels(), 3);
    ASSERT_EQ(image.BytesPerChannel(), 1);
    uint8_t const expected[2][4][3] = {
        {{10, 1, 0}, {10, 2, 0}, {10, 3, 0}, {200, 4, 0}},
        {{7, 1, 9}, {7, 2, 8}, {7, 3, 8}, {7, 4, 8}},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(image.PixelRaw(x, y)[c], expected[y][x][c]) << x << "," << y << " channel " << c;
}

TEST(vxSGIFileTest, ReadsTwoByteRunsAndVerbatimData)
{
    ScratchDir dir;
    // 2-byte counts and samples: a run of 2 x 0x1234, then a copy of 0xFFFF, stop.
    Bytes const row = {0x00, 0x02, 0x12, 0x34, 0x00, 0x81, 0xFF, 0xFF, 0x00, 0x00};
    std::string const rle = dir.Path("w.rgb");
    WriteBytes(rle, SgiRle(2, 3, 1, 1, {row}));
    vxImage image;
    ASSERT_EQ(image.ReadSGI(rle.c_str()), 1);
    EXPECT_EQ(image.BytesPerChannel(), 2);
    EXPECT_EQ(Word(image, 0, 0, 0), 0x1234);
    EXPECT_EQ(Word(image, 1, 0, 0), 0x1234);
    EXPECT_EQ(Word(image, 2, 0, 0), 0xFFFF);
    // The full 16-bit value must map to 1.0, which a scale meant for 8-bit samples would miss.
    EXPECT_FLOAT_EQ(image.FColFromPixel(image.PixelRaw(2, 0)).r, 1.0f);

    // Four channels in the file: the fourth is not read.
    Bytes file = SgiHeader(0, 1, 2, 1, 4);
    for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8})
        file.push_back(v);
    std::string const plain = dir.Path("four.sgi");
    WriteBytes(plain, file);
    ASSERT_EQ(image.ReadSGI(plain.c_str()), 1);
    EXPECT_EQ(image.NumChannels(), 3);
    EXPECT_EQ(image.PixelRaw(0, 0)[0], 1);
    EXPECT_EQ(image.PixelRaw(1, 0)[2], 6);
}

TEST(vxSGIFileTest, RunsNeverWritePastTheRow)
{
    ScratchDir dir;
    // A run of 127 into a row of 2, a copy claiming 5 samples with 1 present, a row without terminator.
    std::vector<Bytes> rows = {{0x7F, 9}, {0x85, 4}, {0x01, 3, 0x01, 5}};
    std::string const path = dir.Path("runs.bw");
    WriteBytes(path, SgiRle(1, 2, 3, 1, rows));
    vxImage image;
    // Damage inside a row is tolerated: the read succeeds and keeps the samples that fit.
    ASSERT_EQ(image.ReadSGI(path.c_str()), 1);
    EXPECT_EQ(image.PixelRaw(1, 0)[0], 9);
    EXPECT_EQ(image.PixelRaw(0, 1)[0], 4);
    EXPECT_EQ(image.PixelRaw(1, 1)[0], 0) << "short rows stay black";
    EXPECT_EQ(image.PixelRaw(1, 2)[0], 5);
}

TEST(vxSGIFileTest, RefusesTruncatedAndCorruptFiles)
{
    ScratchDir dir;
    auto truncatedTables = SgiRle(1, 4, 2, 1, {{0x84, 1, 2, 3, 4, 0}, {0x04, 7, 0}});
    // Two rows need 16 bytes of tables, up to 528; ending at 520 keeps the offsets and loses the
    // lengths.
    truncatedTables.resize(520);
    auto rowOutside = SgiRle(1, 4, 2, 1, {{0x84, 1, 2, 3, 4, 0}, {0x04, 7, 0}});
    // Overwrites the offset of row 1 with a position far beyond the end of the file.
    PutBE32(rowOutside, 512 + 4, 100000);
    // Claims 60000 pixels for a row stored in three bytes, whose run covers four.
    auto tooWide = SgiRle(1, 60000, 1, 1, {{0x04, 7, 0}});
    auto shortHeader = SgiHeader(0, 1, 1, 1, 1);
    shortHeader.resize(100);
    auto verbatimShort = SgiHeader(0, 1, 4, 4, 3);
    // 4 x 4 x 3 samples need 48 bytes, so the data is a single byte short.
    verbatimShort.resize(512 + 47);
    // The message is a fragment to look for, since the full text also carries the path.
    struct Case
    {
        char const* name;
        Bytes file;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"empty", {}, "not found magic 474"},
        {"magic", {0x01, 0xDB, 0, 1}, "not found magic 474"},
        {"header", shortHeader, "header"},
        {"storage", SgiHeader(2, 1, 1, 1, 1), "storage"},
        {"bpc", SgiHeader(0, 4, 1, 1, 1), "bytes per channel"},
        {"no channels", SgiHeader(0, 1, 4, 4, 0), "no pixels"},
        {"no rows", SgiHeader(0, 1, 4, 0, 3), "no pixels"},
        {"verbatim", verbatimShort, "truncated in its pixel data"},
        {"tables", truncatedTables, "run-length tables"},
        {"row", rowOutside, "outside the file"},
        {"wide", tooWide, "wider than"},
    };
    for (Case const& c : cases)
    {
        // A new capture for each case keeps a message from an earlier case from satisfying this
        // one.
        MessageCapture messages;
        std::string const path = dir.Path(std::string(c.name) + ".sgi");
        WriteBytes(path, c.file);
        vxImage image;
        ASSERT_EQ(image.Init(0, 0, 2, 2, 3, 1), 1);
        EXPECT_EQ(image.ReadSGI(path.c_str()), 0) << c.name;
        EXPECT_NE(messages.Last().find(c.message), std::string::npos) << c.name << ": " << messages.Last();
        EXPECT_NE(messages.Last().find(path), std::string::npos) << c.name;
    }
    MessageCapture messages;
    vxImage image;
    EXPECT_EQ(image.ReadSGI(dir.Path("absent.sgi").c_str()), 0);
    EXPECT_EQ(messages.Last(), "ReadSGI: Unable to open image file" + dir.Path("absent.sgi"));
}
