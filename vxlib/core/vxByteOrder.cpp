/*
 * Converts 64-bit values between host order and little-endian, both ways through one helper that
 * returns the value unchanged on a little-endian host.
 */
#include "vxlib/core/vxByteOrder.h"

#include <bit>

namespace
{
unsigned long long HostToLittle(unsigned long long value)
{
    if constexpr (std::endian::native == std::endian::little)
        return value;
    // 0x0102030405060708 comes out as 0x0807060504030201.
    unsigned long long swapped = 0;
    for (int i = 0; i < 8; ++i, value >>= 8)
        swapped = (swapped << 8) | (value & 0xffu);
    return swapped;
}
} // namespace

namespace Brumm
{
unsigned long long BRSwapUInt64_n2l(unsigned long long value)
{
    return HostToLittle(value);
}

unsigned long long BRSwapUInt64_l2n(unsigned long long value)
{
    // Reversing the bytes is its own inverse.
    return HostToLittle(value);
}
} // namespace Brumm
