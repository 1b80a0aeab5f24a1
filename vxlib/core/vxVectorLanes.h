#pragma once
// The three corners of a triangle in AVX lanes, for code that works on them three at once.

#ifdef __AVX2__
#include "vxlib/core/vxVector.h"

#include <immintrin.h>

#include <cmath>

// A corner's x, y, z in lanes 0 to 2 of each.
struct vxCornerLanes
{
    __m256d c0, c1, c2;
};

// Corner k of three in lanes 0 to 2 (lane 3 is not a coordinate). The last corner is read from the one
// before it's z, so that nothing past the array is read.
[[gnu::always_inline]] inline __m256d vxLoadCorner(vxVector const corners[3], int k)
{
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
    return k < 2 ? _mm256_loadu_pd(&corners[k].x)
                 : _mm256_permute4x64_pd(_mm256_loadu_pd(&corners[1].z), _MM_SHUFFLE(3, 3, 2, 1));
}

[[gnu::always_inline]] inline vxCornerLanes vxLoadCorners(vxVector const corners[3])
{
    return {vxLoadCorner(corners, 0), vxLoadCorner(corners, 1), vxLoadCorner(corners, 2)};
}

// A vector's x, y, z in lanes 0 to 2, lane 3 zero, without a read past them.
[[gnu::always_inline]] inline __m256d vxLoadThree(vxVector const& v)
{
    return _mm256_maskload_pd(&v.x, _mm256_setr_epi64x(-1, -1, -1, 0));
}

// vxLoadThree of a vector that has a double after it: four lanes read and the fourth cleared, with no
// mask to hold in a register.
[[gnu::always_inline]] inline __m256d vxLoadThreeFollowed(vxVector const& v)
{
    return _mm256_blend_pd(_mm256_setzero_pd(), _mm256_loadu_pd(&v.x), 7);
}

// A vector's x, y, z in lanes 0 to 2 and the double after it in lane 3, for arithmetic whose lane 3 is
// never read: one plain load, with no mask to hold in a register nor a lane to clear.
[[gnu::always_inline]] inline __m256d vxLoadThreeAndNext(vxVector const& v)
{
    return _mm256_loadu_pd(&v.x);
}

// The squares of lanes 0 to 2 summed x, y, then z, in the low lane. Summed in the low lanes, where taking
// each square out as a double first copied it; z is taken out before y is moved down, so that the
// squares' register need not be copied to keep x and y for it.
[[gnu::always_inline]] inline __m128d vxLengthSqLow(__m256d v)
{
    __m256d const squares = _mm256_mul_pd(v, v);
    __m128d const z = _mm256_extractf128_pd(squares, 1);
    __m128d const xy = _mm256_castpd256_pd128(squares);
    return _mm_add_sd(_mm_add_sd(xy, _mm_permute_pd(xy, 1)), z);
}

// vxVector::LengthSq of lanes 0 to 2, to the bit.
[[gnu::always_inline]] inline double vxLengthSqLanes(__m256d v)
{
    return _mm_cvtsd_f64(vxLengthSqLow(v));
}

// vxVector::Cross of lanes 0 to 2, to the bit.
[[gnu::always_inline]] inline __m256d vxCrossLanes(__m256d a, __m256d b)
{
    constexpr int kYzx = _MM_SHUFFLE(3, 0, 2, 1);
    constexpr int kZxy = _MM_SHUFFLE(3, 1, 0, 2);
    return _mm256_sub_pd(_mm256_mul_pd(_mm256_permute4x64_pd(a, kYzx), _mm256_permute4x64_pd(b, kZxy)),
                         _mm256_mul_pd(_mm256_permute4x64_pd(a, kZxy), _mm256_permute4x64_pd(b, kYzx)));
}

// Lanes 0 to 2 into three doubles, without a store past them.
[[gnu::always_inline]] inline void vxStoreThree(double* out, __m256d v)
{
    _mm_storeu_pd(out, _mm256_castpd256_pd128(v));
    _mm_store_sd(out + 2, _mm256_extractf128_pd(v, 1));
}

// vxVector::Length of lanes 0 to 2, to the bit: the root of the low lane the squares are summed in, as
// std::sqrt's but without its test for a negative square, nor a move to clear the upper lane.
[[gnu::always_inline]] inline double vxLengthLanes(__m256d v)
{
    __m128d const lengthSq = vxLengthSqLow(v);
    return _mm_cvtsd_f64(_mm_sqrt_sd(lengthSq, lengthSq));
}

// vxVector::Normalized of lanes 0 to 2, to the bit.
[[gnu::always_inline]] inline __m256d vxNormalizedLanes(__m256d v)
{
    return _mm256_mul_pd(v, _mm256_set1_pd(vxGuardedReciprocal(vxLengthLanes(v))));
}
#endif
