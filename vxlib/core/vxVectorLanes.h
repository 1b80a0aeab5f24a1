#pragma once
// The three corners of a triangle in AVX lanes, for code that works on them three at once.

#ifdef __AVX2__
#include "vxlib/core/vxVector.h"

#include <immintrin.h>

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

// Lanes 0 to 2 into three doubles, without a store past them.
[[gnu::always_inline]] inline void vxStoreThree(double* out, __m256d v)
{
    _mm_storeu_pd(out, _mm256_castpd256_pd128(v));
    _mm_store_sd(out + 2, _mm256_extractf128_pd(v, 1));
}
#endif
