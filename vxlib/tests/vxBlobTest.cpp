/*
 * Checks the text form of a binary blob from both ends, what the encoder writes and what the
 * decoder accepts. The text is Base64 over a record made of a length and a zlib stream, and the
 * tests take it apart with the bare Base64 functions, so the layout is pinned as well as the round
 * trip. Records whose length disagrees with their data come from HandMadeBlob, and the decoder has
 * to refuse them and clear its outputs.
 */
#include "vxlib/core/vxBlob.h"

#include "vxlib/core/vxBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> Bytes(std::string const& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The codec's own blob of data with its stored length replaced.
std::string HandMadeBlob(uint64_t storedLength, std::vector<unsigned char> const& data)
{
    vxString const text = vxBase::EncodeBlobForXML(const_cast<unsigned char*>(data.data()), data.size());
    std::vector<unsigned char> record;
    EXPECT_TRUE(vxBase64Decode(text.chars, static_cast<std::size_t>(text.Length()), record));
    // Byte i takes bits 8i to 8i + 7, so 20 is written as 20 and seven zeros. The stream from byte
    // 8 on stays as encoded, which leaves the length as the only thing wrong.
    for (std::size_t i = 0; i < 8 && i < record.size(); ++i)
        record[i] = static_cast<unsigned char>(storedLength >> (8 * i));
    return vxBase64Encode(record.data(), record.size());
}

TEST(vxBlobTest, Base64MatchesTheStandardVectors)
{
    // One byte over a multiple of three ends in two padding signs, two bytes over in one. The last
    // two rows reach the digits 62 and 63: fb ef splits into 62, 62 and 60, written as ++8.
    char const* const cases[][2] = {{"", ""},
                                    {"f", "Zg=="},
                                    {"fo", "Zm8="},
                                    {"foo", "Zm9v"},
                                    {"foob", "Zm9vYg=="},
                                    {"fooba", "Zm9vYmE="},
                                    {"foobar", "Zm9vYmFy"},
                                    {"\xff\xfe\xfd", "//79"},
                                    {"\xfb\xef", "++8="}};
    for (auto const& c : cases)
    {
        std::vector<unsigned char> const plain = Bytes(c[0]);
        EXPECT_EQ(vxBase64Encode(plain.data(), plain.size()), c[1]);
        // The stale 9 must be gone afterwards, even for the empty text, so the decoder has to
        // replace the contents rather than append.
        std::vector<unsigned char> decoded{9};
        EXPECT_TRUE(vxBase64Decode(c[1], std::strlen(c[1]), decoded)) << c[1];
        EXPECT_EQ(decoded, plain) << c[1];
    }
}

TEST(vxBlobTest, Base64RefusesAnythingButTheExactForm)
{
    // Some lengths are no multiple of four, some texts have padding too early or too long, and the
    // last two use digits of the URL-safe alphabet.
    char const* const bad[] = {
        "Zm9", "Zm9v\n", "Zm 9v", "Zm9v Zm9v", "Z===", "=m9v", "Zm=v", "Zg==Zm9v", "Zm9-", "Zm9_"};
    for (char const* text : bad)
    {
        std::vector<unsigned char> out;
        EXPECT_FALSE(vxBase64Decode(text, std::strlen(text), out)) << text;
    }
}

TEST(vxBlobTest, RoundTripsDataOfEverySize)
{
    std::mt19937 random(7);
    std::vector<std::vector<unsigned char>> inputs = {
        {}, {0}, {1, 2}, {1, 2, 3}, std::vector<unsigned char>(100000, 'a')};
    std::vector<unsigned char> noise(5000);
    for (unsigned char& byte : noise)
        byte = static_cast<unsigned char>(random());
    inputs.push_back(noise);

    for (std::vector<unsigned char> const& input : inputs)
    {
        unsigned long const size = input.size();
        vxString const text = vxBase::EncodeBlobForXML(const_cast<unsigned char*>(input.data()), size);
        ASSERT_GT(text.Length(), 0) << size;
        EXPECT_EQ(std::strcspn(text.chars, " \t\r\n"), static_cast<std::size_t>(text.Length()));

        // The record: the length as 8 little-endian bytes, then a zlib stream at the best level.
        std::vector<unsigned char> record;
        ASSERT_TRUE(vxBase64Decode(text.chars, static_cast<std::size_t>(text.Length()), record));
        ASSERT_GE(record.size(), 10u);
        uint64_t stored = 0;
        // Goes from the highest byte down: 100000 is stored as a0 86 01 and zeros, and builds up
        // as 1, 0x186, 0x186a0.
        for (int i = 7; i >= 0; --i)
            stored = (stored << 8) | record[static_cast<std::size_t>(i)];
        EXPECT_EQ(stored, size);
        EXPECT_EQ(record[8], 0x78);
        EXPECT_EQ(record[9], 0xDA);

        std::shared_ptr<unsigned char[]> data;
        unsigned long decodedSize = 77;
        ASSERT_EQ(vxBase::DecodeBlobForXML(text.chars, data, decodedSize), 1) << size;
        ASSERT_EQ(decodedSize, size);
        // Holds for the empty input too: success with size 0 still gives a pointer that is not
        // null.
        ASSERT_TRUE(data);
        EXPECT_EQ(std::vector<unsigned char>(data.get(), data.get() + size), input);
    }
    EXPECT_LT(vxBase::EncodeBlobForXML(std::vector<unsigned char>(100000, 'a').data(), 100000).Length(),
              1000);
}

TEST(vxBlobTest, BadTextsFailWithSizeZeroAndNoData)
{
    std::vector<unsigned char> const hello = Bytes("hello, hello, hello");
    std::string const good = HandMadeBlob(hello.size(), hello);
    std::string const withBlank = good.substr(0, 8) + " " + good.substr(8);
    // Dropping the last character makes up for the added line break, so the length stays a
    // multiple of four and the line break itself has to be refused.
    std::string const withLineBreak = good.substr(0, 8) + "\n" + good.substr(8, good.size() - 9);
    struct Case
    {
        std::string text;
        char const* why;
    };
    // AAAAAAA= decodes to 5 bytes, fewer than the 8 of the length. With bit 32 set the lower half
    // still says 19, so a decoder that kept only 32 bits would accept it. Cutting four characters
    // takes one to three bytes, all from the stream's closing checksum.
    Case const cases[] = {
        {"abc", "three characters"},
        {"", "empty"},
        {withBlank, "a blank"},
        {withLineBreak, "a line break"},
        {"AAAAAAA=", "record shorter than its length field"},
        {HandMadeBlob(hello.size() + 1, hello), "stored length longer than the data"},
        {HandMadeBlob(hello.size() - 1, hello), "stored length shorter than the data"},
        {HandMadeBlob(hello.size() | (uint64_t{1} << 32), hello), "upper half of the length set"},
        {HandMadeBlob(0xFFFFFFFFu, hello), "4 GiB claimed by a few bytes"},
        {HandMadeBlob(uint64_t{1} << 30, hello), "1 GiB claimed by a few bytes"},
        {good.substr(0, good.size() - 4), "stream cut short"},
    };
    for (Case const& c : cases)
    {
        std::shared_ptr<unsigned char[]> data(new unsigned char[4]);
        unsigned long size = 4;
        EXPECT_EQ(vxBase::DecodeBlobForXML(c.text.c_str(), data, size), 0) << c.why;
        EXPECT_EQ(size, 0u) << c.why;
        EXPECT_FALSE(data) << c.why;
    }

    std::shared_ptr<unsigned char[]> data;
    unsigned long size = 0;
    ASSERT_EQ(vxBase::DecodeBlobForXML(good.c_str(), data, size), 1);
    EXPECT_EQ(std::string(data.get(), data.get() + size), "hello, hello, hello");
}

// A null text fails with the outputs as they were, whereas an empty one clears them.
TEST(vxBlobTest, NoTextLeavesTheOutputsAlone)
{
    std::shared_ptr<unsigned char[]> data(new unsigned char[4]);
    unsigned char* const before = data.get();
    unsigned long size = 4;
    EXPECT_EQ(vxBase::DecodeBlobForXML(nullptr, data, size), 0);
    EXPECT_EQ(data.get(), before);
    EXPECT_EQ(size, 4u);
}

TEST(vxBlobTest, HighlyCompressedDataWithinTheRatioDecodes)
{
    // Zeros compress close to deflate's limit; the bound on claimed lengths must still admit them.
    std::vector<unsigned char> const zeros(8u << 20, 0);
    // The stored length is the true 8 MiB over a stream of roughly 8 KiB, about 1000 to 1.
    std::string const text = HandMadeBlob(zeros.size(), zeros);
    std::shared_ptr<unsigned char[]> data;
    unsigned long size = 0;
    ASSERT_EQ(vxBase::DecodeBlobForXML(text.c_str(), data, size), 1);
    EXPECT_EQ(size, zeros.size());
}
} // namespace
