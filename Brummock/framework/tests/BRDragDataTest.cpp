/*
 * Pins down the byte format of serialised drag data and how blocks that break it are refused, then
 * sends custom data through the clipboard. A drag data object is either open, with items that can
 * be added, or serialised, as one block; reading an item from a block opens it first. A block
 * holds its total size and item count, a table of types, and then for each item its size, type and
 * bytes.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRClipboard.h"
#include "Brummock/framework/details/BRDragData.h"

#include <gtest/gtest.h>

namespace
{

using namespace Brumm;
using Brumm::details::BRDragData;
using Bytes = std::vector<unsigned char>;

// The bytes are copied out, so the result no longer depends on the object's buffer. The starting
// size of 99 would show up if Serialise left it unset.
Bytes SerialiseToBytes(BRDragData& data)
{
    unsigned long size = 99;
    unsigned char const* block = data.Serialise(size);
    return block ? Bytes(block, block + size) : Bytes();
}

// Writes the least significant byte first, the order the serialised format uses.
void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

TEST(BRDragDataTest, OneItemSerialisesToTheExactBytes)
{
    BRDragData data;
    unsigned char const bytes[] = {1, 2, 3};
    ASSERT_TRUE(data.AddData(7, bytes, 3));
    // The total of 0x17 = 23 is 8 bytes of header, 4 for the one type and 11 for the item. The
    // item's own size of 0x0B = 11 counts its 8 byte header and 3 bytes of data.
    EXPECT_EQ(SerialiseToBytes(data),
              (Bytes{0x17, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 0x0B, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3}));
    EXPECT_TRUE(data.IsSerialised());
    // A serialised object takes no more items until it has been opened again.
    EXPECT_FALSE(data.AddData(8, bytes, 3));

    BRDragData empty;
    EXPECT_EQ(SerialiseToBytes(empty), (Bytes{8, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BRDragDataTest, SerialisedBytesAnswerTypesAndOpenAgainOnDemand)
{
    constexpr unsigned long kA = BRFourCharCode("aaaa");
    constexpr unsigned long kB = BRFourCharCode("bbbb");
    BRDragData source;
    source.AddData(kA, "wxyz", 4);
    source.AddData(kB, "pq", 2);
    Bytes const block = SerialiseToBytes(source);
    // 8 for the header, 2 * 4 for the types, then 8 + 4 and 8 + 2 for the items: 38.
    EXPECT_EQ(block.size(), 38u);

    BRDragData received;
    received.SetSerialisedData(block.data(), static_cast<unsigned long>(block.size()));
    EXPECT_EQ(received.GetNumTypes(), 2u);
    EXPECT_TRUE(received.DoYouHaveThisType(kA));
    char text[4] = {};
    // The type is absent, but looking for its data has opened the block, as the next check shows.
    EXPECT_FALSE(received.CopyData(BRFourCharCode("none"), text));
    EXPECT_FALSE(received.IsSerialised());
    EXPECT_EQ(received.GetDataSize(kB), 2u);
    ASSERT_TRUE(received.CopyData(kA, text));
    EXPECT_EQ(std::string(text, 4), "wxyz");

    // Replacing keeps the type's place.
    received.AddData(kA, "Z", 1);
    Bytes const again = SerialiseToBytes(received);
    ASSERT_GE(again.size(), 16u);
    // The type table starts at offset 8 with four bytes a type, so these are the first characters
    // of the first and second type.
    EXPECT_EQ(again[8], 'a');
    EXPECT_EQ(again[12], 'b');

    // A copy of serialised data is serialised too, with its own buffer.
    BRDragData copy = received;
    EXPECT_TRUE(copy.IsSerialised());
    EXPECT_EQ(copy.GetDataSize(kA), 1u);
}

TEST(BRDragDataTest, RefusedAdditionsAddNothing)
{
    BRDragData data;
    EXPECT_FALSE(data.AddData(0, "x", 1));
    EXPECT_FALSE(data.AddData(5, nullptr, 1));
    EXPECT_FALSE(data.AddData(5, "x", 0));
    EXPECT_EQ(data.GetNumTypes(), 0u);

    data.AddData(5, "x", 1);
    // A null block is ignored and leaves the item added before in place.
    data.SetSerialisedData(nullptr, 0);
    EXPECT_FALSE(data.IsSerialised());
    EXPECT_TRUE(data.DoYouHaveThisType(5));
}

// The log is the exact text expected on standard output, empty where the block is refused
// silently.
struct BadCase
{
    char const* name;
    Bytes bytes;
    char const* log;
};

TEST(BRDragDataTest, HostileBlocksFailWithoutReadingOutsideThem)
{
    auto block = [](std::initializer_list<std::uint32_t> words, Bytes tail = {})
    {
        Bytes b;
        for (std::uint32_t w : words)
            PutU32(b, w);
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // In the logs, of is the offset reached and ts the total size read. For the wrapping count, 8
    // + 4 * 0x40000001 = 4294967308; cut to 32 bits that would be 12, a plausible offset for one
    // type, so the sum has to be made in a wider type. With the second block missing, 8 + 8 + 9 =
    // 25 is already the end.
    std::vector<BadCase> cases = {
        {"empty block", block({8, 0}), "BRDragData::Deserialise() bad offset : of = 8, ts = 8\n"},
        {"total differs from length", block({99, 1, 7, 9, 7}, {1}),
         "BRDragData::Deserialise() bad offset : of = 4, ts = 99\n"},
        {"shorter than a header", Bytes{6, 0, 0, 0, 1, 0},
         "BRDragData::Deserialise() bad offset : of = 4, ts = 6\n"},
        {"three bytes", Bytes{1, 2, 3}, "BRDragData::Deserialise() bad offset : of = 4, ts = 0\n"},
        {"count wraps 32 bits", block({20, 0x40000001u, 7, 9, 7}),
         "BRDragData::Deserialise() bad offset : of = 4294967308, ts = 20\n"},
        {"block size past the end", block({25, 1, 7, 0xFFFFFFF0u, 7}, {1, 2, 3, 4, 5}),
         "BRDragData::Deserialise() bad offset : of = 12, ts = 25\n"},
        {"block size below its header", block({21, 1, 7, 4, 7}, {1}),
         "BRDragData::Deserialise() bad offset : of = 12, ts = 21\n"},
        {"second block missing", block({25, 2, 7, 7, 9, 7}, {1}),
         "BRDragData::Deserialise() bad offset : of = 25, ts = 25\n"},
        {"empty item", block({20, 1, 7, 8, 7}), "BRDragData::Deserialise() bad offset : of = 12, ts = 20\n"},
        {"type zero", block({21, 1, 0, 9, 0}, {1}), ""},
    };
    for (BadCase const& c : cases)
    {
        BRDragData data;
        data.SetSerialisedData(c.bytes.data(), static_cast<unsigned long>(c.bytes.size()));
        testing::internal::CaptureStdout();
        // A refused block stays as it was: still serialised, and without data for type 7 even
        // where its table lists that type.
        EXPECT_FALSE(data.Deserialise()) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.log) << c.name;
        EXPECT_EQ(data.GetDataSize(7), 0u) << c.name;
        EXPECT_TRUE(data.IsSerialised()) << c.name;
    }
}

TEST(BRDragDataTest, TheTypeTableIsReadOnlyAsFarAsTheBlockReaches)
{
    Bytes b;
    PutU32(b, 16);
    PutU32(b, 0xFFFFFFFFu);
    PutU32(b, 3);
    PutU32(b, 4);
    BRDragData data;
    data.SetSerialisedData(b.data(), static_cast<unsigned long>(b.size()));
    // The count claims far more types than fit. The block has room for (16 - 8) / 4 = 2, and both
    // are still found.
    EXPECT_EQ(data.GetNumTypes(), 2u);
    EXPECT_TRUE(data.DoYouHaveThisType(4));
}

TEST(BRClipboardTest, CustomDataTravelsThroughTheSystemClipboard)
{
    BRClipboard* clipboard = BRSingleton<BRClipboard>::GetInstance();
    ASSERT_TRUE(clipboard->AddText("rgba: 1 2 3 4"));
    ASSERT_TRUE(clipboard->AddCustomData(BRFourCharCode("brlr"), "\x01\x02\x03\x04", 4));
    // Added text and data reach the system clipboard only here, so this has to come before the
    // reads.
    EXPECT_TRUE(clipboard->Synchronise());

    std::string text;
    EXPECT_TRUE(clipboard->GetText(text));
    EXPECT_EQ(text, "rgba: 1 2 3 4");
    EXPECT_TRUE(clipboard->DoYouHaveThisCustomDataType(BRFourCharCode("brlr")));
    EXPECT_FALSE(clipboard->DoYouHaveThisCustomDataType(BRFourCharCode("nope")));
    ASSERT_EQ(clipboard->GetCustomDataSize(BRFourCharCode("brlr")), 4u);
    unsigned char colour[4] = {};
    EXPECT_TRUE(clipboard->CopyCustomData(BRFourCharCode("brlr"), colour));
    EXPECT_EQ(colour[3], 4);

    // What was added is forgotten after a synchronise: the next one clears the clipboard.
    EXPECT_TRUE(clipboard->Synchronise());
    EXPECT_FALSE(clipboard->DoYouHaveText());
    EXPECT_EQ(clipboard->GetCustomDataSize(BRFourCharCode("brlr")), 0u);
}

} // namespace
