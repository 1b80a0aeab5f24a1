/*
 * Declares byte-order conversions for 16-, 32- and 64-bit integers, float and double: plain
 * reversals, and named forms that take the processor's own order into account.
 */
#pragma once

#include <cstdint>

namespace Brumm
{

// Unconditional byte reversal; the float forms reverse the IEEE-754 bit pattern.
std::uint16_t SwapInt16(std::uint16_t value);
std::uint32_t SwapInt32(std::uint32_t value);
std::uint64_t SwapInt64(std::uint64_t value);
// Treat the result as a carrier for bits; it may be a NaN pattern or an unrelated number until it
// is swapped back.
float SwapFloat32(float value);
double SwapFloat64(double value);

// n native, l little-endian, b big-endian. b2l and l2b reverse whatever the processor.
#define BR_DECLARE_SWAPS(Name, Type)                                                                         \
    Type BRSwap##Name##_n2l(Type value);                                                                     \
    Type BRSwap##Name##_l2n(Type value);                                                                     \
    Type BRSwap##Name##_n2b(Type value);                                                                     \
    Type BRSwap##Name##_b2n(Type value);                                                                     \
    Type BRSwap##Name##_b2l(Type value);                                                                     \
    Type BRSwap##Name##_l2b(Type value);

// Keep this list equal to the BR_DEFINE_SWAPS list in BRByteOrder.cpp; a type declared here alone
// fails at link time once it is used.
BR_DECLARE_SWAPS(UInt16, std::uint16_t)
BR_DECLARE_SWAPS(SInt16, std::int16_t)
BR_DECLARE_SWAPS(UInt32, std::uint32_t)
BR_DECLARE_SWAPS(SInt32, std::int32_t)
BR_DECLARE_SWAPS(UInt64, std::uint64_t)
BR_DECLARE_SWAPS(SInt64, std::int64_t)
BR_DECLARE_SWAPS(Float32, float)
BR_DECLARE_SWAPS(Float64, double)

#undef BR_DECLARE_SWAPS

} // namespace Brumm
