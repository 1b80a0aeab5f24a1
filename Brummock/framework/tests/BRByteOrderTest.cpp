/*
 * Checks the byte-swapping functions with fixed values, on a little-endian machine: conversions
 * between native and little-endian must change nothing, those involving big-endian must reverse
 * the bytes.
 */
#include "Brummock/framework/BRByteOrder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace
{

using namespace Brumm;

TEST(BRByteOrderTest, UnsignedAndSignedIntegers)
{
    EXPECT_EQ(BRSwapUInt32_n2b(0x11223344u), 0x44332211u);
    EXPECT_EQ(BRSwapUInt32_b2n(0x11223344u), 0x44332211u);
    EXPECT_EQ(BRSwapUInt32_n2l(0x11223344u), 0x11223344u);
    EXPECT_EQ(BRSwapUInt32_l2n(0x11223344u), 0x11223344u);
    EXPECT_EQ(BRSwapUInt32_b2l(0x11223344u), 0x44332211u);
    EXPECT_EQ(BRSwapUInt32_l2b(0x11223344u), 0x44332211u);

    EXPECT_EQ(BRSwapUInt16_n2b(0x1122u), 0x2211u);
    // The bytes 00 80 become 80 00, which sets the sign bit: -32768.
    EXPECT_EQ(BRSwapSInt16_b2n(std::int16_t(0x0080)), -32768);
    EXPECT_EQ(BRSwapSInt16_n2l(std::int16_t(-2)), -2);
    EXPECT_EQ(BRSwapSInt32_n2b(1), 0x01000000);
    // 0xFFFFFF7F reversed is 0x7FFFFFFF, so a negative number turns into the largest positive one.
    EXPECT_EQ(BRSwapSInt32_b2n(std::int32_t(0xFFFFFF7F)), std::int32_t(0x7FFFFFFF));
    EXPECT_EQ(BRSwapUInt64_n2b(0x0102030405060708ull), 0x0807060504030201ull);
    EXPECT_EQ(BRSwapSInt64_l2b(1), std::int64_t(0x0100000000000000ll));
    EXPECT_EQ(BRSwapUInt64_l2n(0x0102030405060708ull), 0x0102030405060708ull);
}

TEST(BRByteOrderTest, FloatsReverseTheirBitPattern)
{
    float const f = 1.5f;
    // 1.5f has the bits 0x3FC00000; reversed they are 0x0000C03F. Comparing bits avoids judging a
    // swapped pattern by its float value.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(BRSwapFloat32_n2b(f)), 0x0000C03Fu);
    EXPECT_EQ(BRSwapFloat32_b2n(BRSwapFloat32_n2b(f)), f);
    EXPECT_EQ(BRSwapFloat32_n2l(f), f);
    double const d = -2.0;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(BRSwapFloat64_n2b(d)), 0x00000000000000C0ull);
    EXPECT_EQ(BRSwapFloat64_l2b(BRSwapFloat64_b2l(d)), d);
    EXPECT_EQ(SwapInt16(0xABCD), 0xCDAB);
    EXPECT_EQ(SwapInt32(0xDEADBEEF), 0xEFBEADDEu);
}

TEST(BRByteOrderTest, BigEndianBytesReadBackFromMemory)
{
    unsigned char const bytes[4] = {0x11, 0x22, 0x33, 0x44};
    std::uint32_t raw;
    // Copying avoids reading the byte array through a pointer of another type. On this machine raw
    // holds 0x44332211.
    std::memcpy(&raw, bytes, 4);
    EXPECT_EQ(BRSwapUInt32_b2n(raw), 0x11223344u);
    EXPECT_EQ(BRSwapUInt32_l2n(raw), 0x44332211u);
}

} // namespace
