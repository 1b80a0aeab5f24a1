#pragma once

#include <cstdint>

// The framework's byte-order conversions, provided here under the same names so that the node core
// does not link the framework. n = host order, l = little-endian.
namespace Brumm
{
unsigned long long BRSwapUInt64_n2l(unsigned long long value);
unsigned long long BRSwapUInt64_l2n(unsigned long long value);
} // namespace Brumm
