/*
 * Reverses the bytes of 16-, 32- and 64-bit values and builds the named conversions between
 * native, little-endian and big-endian order on top of that. The three integer swaps do the work,
 * and the other types pass through them as bit patterns. NativeToLittle and NativeToBig choose at
 * compile time between returning the value untouched and calling Reverse. One macro then stamps
 * out six functions for each listed type, and none of them keeps state.
 */
#include "Brummock/framework/BRByteOrder.h"

#include <bit>

namespace Brumm
{

std::uint16_t SwapInt16(std::uint16_t value)
{
    // 0x1234 becomes 0x3412.
    return __builtin_bswap16(value);
}
std::uint32_t SwapInt32(std::uint32_t value)
{
    return __builtin_bswap32(value);
}
std::uint64_t SwapInt64(std::uint64_t value)
{
    return __builtin_bswap64(value);
}
float SwapFloat32(float value)
{
    // bit_cast keeps the bits, where a numeric conversion would turn 1.0f into the integer 1. 1.0f
    // is 0x3F800000, so the result carries the bits 0x0000803F and is no longer meaningful as a
    // number.
    return std::bit_cast<float>(SwapInt32(std::bit_cast<std::uint32_t>(value)));
}
double SwapFloat64(double value)
{
    return std::bit_cast<double>(SwapInt64(std::bit_cast<std::uint64_t>(value)));
}

namespace
{

template <class T> T Reverse(T value)
{
    // The branches must be if constexpr: bit_cast between types of different sizes does not
    // compile, so the unused ones have to be discarded. Signed values go through the unsigned type
    // of their size; std::int16_t -2 is 0xFFFE, which becomes 0xFEFF, or -257.
    if constexpr (sizeof(T) == 2)
        return std::bit_cast<T>(SwapInt16(std::bit_cast<std::uint16_t>(value)));
    else if constexpr (sizeof(T) == 4)
        return std::bit_cast<T>(SwapInt32(std::bit_cast<std::uint32_t>(value)));
    else
        return std::bit_cast<T>(SwapInt64(std::bit_cast<std::uint64_t>(value)));
}

// Serves both directions, since a reversal undoes itself.
template <class T> T NativeToLittle(T value)
{
    if constexpr (std::endian::native == std::endian::little)
        return value;
    else
        return Reverse(value);
}

template <class T> T NativeToBig(T value)
{
    // On a little-endian processor 0x0102 becomes 0x0201, which lies in memory as the bytes 01 02.
    if constexpr (std::endian::native == std::endian::big)
        return value;
    else
        return Reverse(value);
}

} // namespace

// Both n2l and l2n use NativeToLittle, and both n2b and b2n use NativeToBig. Keep line comments
// out of the body: the trailing backslash would pull the next line into the comment.
#define BR_DEFINE_SWAPS(Name, Type)                                                                          \
    Type BRSwap##Name##_n2l(Type value)                                                                      \
    {                                                                                                        \
        return NativeToLittle(value);                                                                        \
    }                                                                                                        \
    Type BRSwap##Name##_l2n(Type value)                                                                      \
    {                                                                                                        \
        return NativeToLittle(value);                                                                        \
    }                                                                                                        \
    Type BRSwap##Name##_n2b(Type value)                                                                      \
    {                                                                                                        \
        return NativeToBig(value);                                                                           \
    }                                                                                                        \
    Type BRSwap##Name##_b2n(Type value)                                                                      \
    {                                                                                                        \
        return NativeToBig(value);                                                                           \
    }                                                                                                        \
    Type BRSwap##Name##_b2l(Type value)                                                                      \
    {                                                                                                        \
        return Reverse(value);                                                                               \
    }                                                                                                        \
    Type BRSwap##Name##_l2b(Type value)                                                                      \
    {                                                                                                        \
        return Reverse(value);                                                                               \
    }

BR_DEFINE_SWAPS(UInt16, std::uint16_t)
BR_DEFINE_SWAPS(SInt16, std::int16_t)
BR_DEFINE_SWAPS(UInt32, std::uint32_t)
BR_DEFINE_SWAPS(SInt32, std::int32_t)
BR_DEFINE_SWAPS(UInt64, std::uint64_t)
BR_DEFINE_SWAPS(SInt64, std::int64_t)
BR_DEFINE_SWAPS(Float32, float)
BR_DEFINE_SWAPS(Float64, double)

} // namespace Brumm
