#include "vxlib/core/vxFastExp.h"

#include <bit>

namespace
{
// 2^20 / ln 2, and 1023 * 2^20 less the bias that spreads the error evenly on both sides.
constexpr double kExpScale = 1512775.3951951822;
constexpr double kExpOffset = 1072632447.0;
constexpr uint32_t kSaturatedHigh = 0x41BCBC12u;
} // namespace

double vxFastExp::Value() const
{
    return std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low);
}

double vxFastExp::operator()(double x)
{
    if (x > 20.0)
    {
        high = kSaturatedHigh;
        return Value();
    }
    if (x < -20.0)
        return 0.0;
    // NaN fails both range tests; converting it to an integer would be undefined.
    if (x != x)
        return x;
    high = static_cast<uint32_t>(static_cast<int32_t>(x * kExpScale + kExpOffset));
    return Value();
}
