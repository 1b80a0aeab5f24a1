#pragma once

#include <bit>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// Approximates e^x by writing a scaled x straight into the exponent bits of a double. The two halves are
// kept apart because callers rely on the low half staying as they left it (0 for a new object). Inline:
// fractals call it for every octave of every point.
class vxFastExp
{
public:
    double operator()(double x)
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

#if defined(__AVX2__)
    // What a new object gives each of four values at once, for values within -20 .. 20: the range where
    // every lane writes its exponent bits alike, over a low half of 0.
    static __m256d FreshInRangeLanes(__m256d x)
    {
        // x kExpScale + kExpOffset, each constant read from memory by the operation that uses it, where the
        // compiler, left to itself, broadcasts each into a register first, an instruction more.
        __m256d product, scaled;
        asm("vmulpd %1, %2, %0" : "=x"(product) : "m"(kLanes[0]), "x"(x));
        asm("vaddpd %1, %2, %0" : "=x"(scaled) : "m"(kLanes[1]), "x"(product));
        return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepu32_epi64(_mm256_cvttpd_epi32(scaled)), 32));
    }
#endif

    uint32_t Low() const { return low; }
    uint32_t High() const { return high; }
    void SetLow(uint32_t bits) { low = bits; }

private:
    // 2^20 / ln 2, and 1023 * 2^20 less the bias that spreads the error evenly on both sides.
    static constexpr double kExpScale = 1512775.3951951822;
    static constexpr double kExpOffset = 1072632447.0;
    static constexpr uint32_t kSaturatedHigh = 0x41BCBC12u;
#if defined(__AVX2__)
    // Hidden, so that each library reads its own copy where it is, rather than through the table of
    // addresses.
    alignas(32) [[gnu::visibility("hidden")]] static constexpr double kLanes[2][4] = {
        {kExpScale, kExpScale, kExpScale, kExpScale}, {kExpOffset, kExpOffset, kExpOffset, kExpOffset}};
#endif

    double Value() const { return std::bit_cast<double>((static_cast<uint64_t>(high) << 32) | low); }

    uint32_t low = 0;
    uint32_t high = 0;
};
