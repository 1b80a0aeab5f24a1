#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// The lattice tables behind every noise function. Entries 256 to 513 repeat 0 to 257, so that
// the sum of a table byte and a coordinate byte needs no second mask.
struct vxNoiseTables
{
    int p[514];
    double g1[514];
    double g2[514][2];
    double g3[514][3];
    double g4[256][4];
    uint32_t c[514][3];
    double o1[256];
    double o2[256][2];
    double o3[256][3];
    double o4[256][4]; // read by nothing, but its draws shape the rest of the sequence
    // p times the size of a g3n row, in bytes, which fits a word: a pair of entries is one 32-bit load.
    uint16_t p32[514];
    // Row i is g3[p[i]] in one aligned block of four, so that a corner's gradient is read at the sum of its
    // z byte and the y step's entry, without the last permutation lookup. The fourth component is the
    // first of row i + 1 (zero in the last row): a corner's near and far faces are rows that follow one
    // another, so that its six components are a block and a pair.
    alignas(32) double g3n[514][4];
    // p32 + p[i]: the y step's entries of x entry i start here, so that a point's y byte indexes them.
    uint16_t const* yStep[257];
};

// Written only by vxNoiseInit, under the noise lock, and read-only afterwards: readers need no
// lock once vxNoiseReady() has returned true.
extern vxNoiseTables vxNoiseTab;

// Set, with release order, only once the tables are full: a reader that sees it sees them.
extern std::atomic<bool> vxNoiseTabReady;

// Inline: every noise evaluation asks first.
inline bool vxNoiseReady()
{
    return vxNoiseTabReady.load(std::memory_order_acquire);
}

// A coordinate's place in the lattice: the bytes of its cell and the next one, and its offsets
// from both. Coordinates are shifted by 4096 so that the common range stays positive.
struct vxNoiseAxis
{
    double origin;
    int i0;
    int i1;
    double r0;
    double r1;
};

// The cell's low byte, taken modulo 256 into 0..255 even where the cell does not fit an int.
// Every double of magnitude 2^61 or more is a multiple of 256, so its byte is 0; so is that of
// a non-finite cell.
inline int vxNoiseCellByte(double cell)
{
    if (std::fabs(cell) < 4.0e18)
        return static_cast<int>(static_cast<int64_t>(cell) & 255);
    return 0;
}

inline vxNoiseAxis vxNoiseSetup(double v)
{
    double const t = v + 4096.0;
    vxNoiseAxis a;
    a.origin = std::floor(t);
    a.i0 = vxNoiseCellByte(a.origin);
    a.i1 = (a.i0 + 1) & 255;
    a.r0 = t - a.origin;
    a.r1 = a.r0 - 1.0;
    return a;
}

inline double vxNoiseEase(double r)
{
    return r * r * (3.0 - 2.0 * r);
}

inline double vxNoiseLerp(double w, double a, double b)
{
    return a * (1.0 - w) + b * w;
}

// The table byte of a 3D lattice corner; every result indexes entries 0 to 255.
inline int vxNoiseHash3(int x, int y, int z)
{
    return vxNoiseTab.p[vxNoiseTab.p[vxNoiseTab.p[x] + y] + z];
}

// The table bytes of a cell's eight corners, corner k at x = bit 0, y = bit 1, z = bit 2: each is
// vxNoiseHash3 of its corner, with the lookups the corners share made once.
struct vxNoiseCorners3
{
    int k[8];
};

inline vxNoiseCorners3 vxNoiseCornerHashes3(int x0, int y0, int z0, int x1, int y1, int z1)
{
    int const* const p = vxNoiseTab.p;
    int const a0 = p[x0], a1 = p[x1];
    int const b00 = p[a0 + y0], b10 = p[a1 + y0], b01 = p[a0 + y1], b11 = p[a1 + y1];
    return {{p[b00 + z0], p[b10 + z0], p[b01 + z0], p[b11 + z0], p[b00 + z1], p[b10 + z1], p[b01 + z1],
             p[b11 + z1]}};
}

// The gradient rows of a cell's eight corners, corner k at x = bit 0, y = bit 1, z = bit 2: the first three
// components of row k are g3[vxNoiseHash3 of the corner]; the fourth is the next face's and not the
// corner's. x, y and z are the cell's bytes (0 to 255), taken as size_t, which indexes without widening;
// the next cell's is the byte plus one, unmasked, since the tables repeat from 256.
inline void vxNoiseCornerRows3(std::size_t x, std::size_t y, std::size_t z, double const* corner[8])
{
    vxNoiseTables const& t = vxNoiseTab;
    uint16_t const* const b0 = t.yStep[x] + y;
    uint16_t const* const b1 = t.yStep[x + 1] + y;
    uint32_t const b00 = b0[0], b10 = b1[0], b01 = b0[1], b11 = b1[1];
    char const* const near = reinterpret_cast<char const*>(t.g3n[z]);
    char const* const far = near + sizeof t.g3n[0];
    auto row = [](char const* face, uint32_t offset)
    { return reinterpret_cast<double const*>(face + offset); };
    corner[0] = row(near, b00);
    corner[1] = row(near, b10);
    corner[2] = row(near, b01);
    corner[3] = row(near, b11);
    corner[4] = row(far, b00);
    corner[5] = row(far, b10);
    corner[6] = row(far, b01);
    corner[7] = row(far, b11);
}

// vxOldSharpNoise3 of the point whose axes these are, once the tables are ready: callers that keep a
// coordinate fixed set its axis up once.
inline double vxOldSharpNoise3Axes(vxNoiseAxis const& x, vxNoiseAxis const& y, vxNoiseAxis const& z)
{
    vxNoiseCorners3 const c = vxNoiseCornerHashes3(x.i0, y.i0, z.i0, x.i1, y.i1, z.i1);
    auto v = [&c](int k) { return vxNoiseTab.g3[c.k[k]][0]; };

    double a = vxNoiseLerp(x.r0, v(0), v(1));
    double b = vxNoiseLerp(x.r0, v(2), v(3));
    double const near = vxNoiseLerp(y.r0, a, b);
    a = vxNoiseLerp(x.r0, v(4), v(5));
    b = vxNoiseLerp(x.r0, v(6), v(7));
    double const far = vxNoiseLerp(y.r0, a, b);
    return vxNoiseLerp(z.r0, near, far);
}

// A cell's corner gradients by component, corner k at x = bit 0, y = bit 1, z = bit 2: g[c][j] is
// component c of corner 2 j's gradient for j below 4 and of corner 2 (j - 4) + 1's after, so that the
// corners a blend along x pairs lie in the same lanes of two vectors.
struct vxNoiseGradients3
{
    alignas(32) double g[3][8];
};

// The place in vxNoiseGradients3 of corner k.
constexpr int vxNoiseGradientSlot(int k)
{
    return (k & 1) * 4 + k / 2;
}

// The gradients of the corner rows vxNoiseCornerRows3 finds.
inline void vxNoiseGather3(double const* const corner[8], vxNoiseGradients3& out)
{
#if defined(__AVX2__)
    for (int odd = 0; odd < 2; ++odd)
    {
        __m256d const r0 = _mm256_load_pd(corner[odd]), r1 = _mm256_load_pd(corner[odd + 2]);
        __m256d const r2 = _mm256_load_pd(corner[odd + 4]), r3 = _mm256_load_pd(corner[odd + 6]);
        __m256d const t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
        __m256d const t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
        _mm256_store_pd(out.g[0] + 4 * odd, _mm256_permute2f128_pd(t0, t2, 0x20));
        _mm256_store_pd(out.g[1] + 4 * odd, _mm256_permute2f128_pd(t1, t3, 0x20));
        _mm256_store_pd(out.g[2] + 4 * odd, _mm256_permute2f128_pd(t0, t2, 0x31));
    }
#else
    for (int k = 0; k < 8; ++k)
        for (int c = 0; c < 3; ++c)
            out.g[c][vxNoiseGradientSlot(k)] = corner[k][c];
#endif
}

#if defined(__AVX2__)
// vxNoiseEase of each lane negated, r r (2 r - 3): negation is exact, so this is -s bit for bit, and a blend
// a (1 - s) + b s is a (1 + e) - b e bit for bit. Both constants are then read from memory where they are
// used, rather than held in registers or loaded into them.
inline __m256d vxNoiseNegatedEaseLanes(__m256d r)
{
    return _mm256_mul_pd(_mm256_mul_pd(r, r), _mm256_sub_pd(_mm256_add_pd(r, r), _mm256_set1_pd(3.0)));
}

// vxNoise3Blend with the offsets rx0, ry0, rz0 in lanes 0 to 2 (lane 3 is not read): the eases and the
// far corners' offsets are taken in lanes too, each lane the arithmetic of the plain form.
inline double vxNoise3BlendLanes(vxNoiseGradients3 const& gradients, __m256d r0)
{
    double const(&g)[3][8] = gradients.g;
    __m256d const one = _mm256_set1_pd(1.0);
    __m256d const r1 = _mm256_sub_pd(r0, one);
    // vxNoiseEase lane by lane, negated as vxNoiseNegatedEaseLanes gives it, and 1 - s as 1 + e.
    __m256d const e = vxNoiseNegatedEaseLanes(r0);
    __m256d const rest = _mm256_add_pd(e, one);
    // Each corner's offset dotted with its gradient, (rx g0 + ry g1) + rz g2, the corners 0, 2, 4, 6 in
    // one vector and 1, 3, 5, 7 in the other: x offsets rx0 and rx1 throughout, y offsets ry0, ry1, ry0,
    // ry1 and z offsets rz0, rz0, rz1, rz1 in both.
    __m256d const ry = _mm256_permute4x64_pd(_mm256_unpackhi_pd(r0, r1), _MM_SHUFFLE(1, 0, 1, 0));
    __m256d const rz = _mm256_permute4x64_pd(_mm256_unpacklo_pd(r0, r1), _MM_SHUFFLE(3, 3, 2, 2));
    auto corners = [&](int j, __m256d rx)
    {
        __m256d const xy = _mm256_add_pd(_mm256_mul_pd(rx, _mm256_load_pd(g[0] + j)),
                                         _mm256_mul_pd(ry, _mm256_load_pd(g[1] + j)));
        return _mm256_add_pd(xy, _mm256_mul_pd(rz, _mm256_load_pd(g[2] + j)));
    };
    __m256d const even = corners(0, _mm256_permute4x64_pd(r0, 0));
    __m256d const odd = corners(4, _mm256_permute4x64_pd(r1, 0));
    // Along x: a and b of the near face, then of the far.
    __m256d const alongX = _mm256_sub_pd(_mm256_mul_pd(even, _mm256_permute4x64_pd(rest, 0)),
                                         _mm256_mul_pd(odd, _mm256_permute4x64_pd(e, 0)));
    // Along y: a against b in lane 0 for the near face, in lane 2 for the far.
    __m256d const swapped = _mm256_permute_pd(alongX, 0x5);
    __m256d const alongY =
        _mm256_sub_pd(_mm256_mul_pd(alongX, _mm256_permute4x64_pd(rest, _MM_SHUFFLE(1, 1, 1, 1))),
                      _mm256_mul_pd(swapped, _mm256_permute4x64_pd(e, _MM_SHUFFLE(1, 1, 1, 1))));
    // Along z, with 1 - sz from the lanes, as vxNoiseLerp finds it.
    double const near = _mm256_cvtsd_f64(alongY);
    double const far = _mm_cvtsd_f64(_mm256_extractf128_pd(alongY, 1));
    double const ez = _mm_cvtsd_f64(_mm256_extractf128_pd(e, 1));
    double const restZ = _mm_cvtsd_f64(_mm256_extractf128_pd(rest, 1));
    return near * restZ - far * ez;
}
#endif

// 3D gradient noise from a cell's corner gradients and the point's offsets from its low corner. Shared
// by vxNoise3 and vxNoiseInst so that both give the same bits; inline, so that both keep their
// gradients in registers. With AVX2 the four corners of each face are blended as the lanes of one
// vector, each lane doing exactly the arithmetic of the plain form.
inline double vxNoise3Blend(vxNoiseGradients3 const& gradients, double rx0, double ry0, double rz0)
{
#if defined(__AVX2__)
    return vxNoise3BlendLanes(gradients, _mm256_setr_pd(rx0, ry0, rz0, 0.0));
#else
    double const(&g)[3][8] = gradients.g;
    double const rx1 = rx0 - 1.0;
    double const ry1 = ry0 - 1.0;
    double const rz1 = rz0 - 1.0;
    double const sx = vxNoiseEase(rx0);
    double const sy = vxNoiseEase(ry0);
    double const sz = vxNoiseEase(rz0);
    auto at = [&](int k, double rx, double ry, double rz)
    {
        int const j = vxNoiseGradientSlot(k);
        return rx * g[0][j] + ry * g[1][j] + rz * g[2][j];
    };

    double a = vxNoiseLerp(sx, at(0, rx0, ry0, rz0), at(1, rx1, ry0, rz0));
    double b = vxNoiseLerp(sx, at(2, rx0, ry1, rz0), at(3, rx1, ry1, rz0));
    double const near = vxNoiseLerp(sy, a, b);
    a = vxNoiseLerp(sx, at(4, rx0, ry0, rz1), at(5, rx1, ry0, rz1));
    b = vxNoiseLerp(sx, at(6, rx0, ry1, rz1), at(7, rx1, ry1, rz1));
    double const far = vxNoiseLerp(sy, a, b);
    return vxNoiseLerp(sz, near, far);
#endif
}

// vxNoise3 once vxNoiseReady() has returned true, inline for callers that sum many octaves and ask once.
inline double vxNoise3Ready(double const* p)
{
    vxNoiseAxis const x = vxNoiseSetup(p[0]);
    vxNoiseAxis const y = vxNoiseSetup(p[1]);
    vxNoiseAxis const z = vxNoiseSetup(p[2]);
    double const* corner[8];
    vxNoiseCornerRows3(x.i0, y.i0, z.i0, corner);
    vxNoiseGradients3 gradients;
    vxNoiseGather3(corner, gradients);
    return vxNoise3Blend(gradients, x.r0, y.r0, z.r0);
}

#if defined(__AVX2__)
// _mm256_unpacklo_pd and _mm256_unpackhi_pd of a with the block `offset` bytes into g3n, each reading the
// block from memory, where the compiler, free to, often loads it into a register first, an instruction
// more. The compiler is not told of the read, which no write can reorder: the tables are not written once
// they are read.
[[gnu::always_inline]] inline void vxNoiseUnpackRow(__m256d a, std::size_t offset, __m256d& lo, __m256d& hi)
{
    char const* const tab = reinterpret_cast<char const*>(&vxNoiseTab);
    constexpr std::size_t at = offsetof(vxNoiseTables, g3n);
    asm("vunpcklpd %c1(%2,%3), %4, %0" : "=x"(lo) : "i"(at), "r"(tab), "r"(offset), "x"(a));
    asm("vunpckhpd %c1(%2,%3), %4, %0" : "=x"(hi) : "i"(at), "r"(tab), "r"(offset), "x"(a));
}

// vxNoise3Ready of four points at once, one a lane, each lane doing the arithmetic of the plain form, so
// that every lane has the bits the single point's noise has. There is no cell cache: the octaves of a
// fractal, where this is used, seldom find a point in the cell of the one before.
//
// The blend of the points' shifted coordinates t, their cells and ints whose low bytes are the cells'
// bytes, in four parts, a face's half of rows at a time. After each of the first three `lost(part)` says
// whether some cells must be found the far way instead, and the blend then gives up (false). Each test
// ends a block, which the compiler does not carry arithmetic past: a part's gradients are blended before
// the next part's are loaded, where all of them were held until the last blend.
template <class Lost>
[[gnu::always_inline]] inline bool vxNoise3LanesBlend(__m256d const (&t)[3], __m256d const (&cell)[3],
                                                      __m128i const (&byte)[3], Lost const& lost,
                                                      __m256d& out)
{
    // Each point's near face of rows as an offset into g3n in words, twice over, so that one addition puts
    // it on both entries of a pair, and again for the next pairs: points 0 and 1 in one vector, 2 and 3 in
    // the other. The far face is one row further.
    vxNoiseTables const& tab = vxNoiseTab;
    static_assert(sizeof tab.g3n[0] == 32);
    __m128i const faces = _mm_slli_epi32(_mm_and_si128(byte[2], _mm_set1_epi32(255)), 5);
    __m128i const face[2] = {
        _mm_shuffle_epi8(faces, _mm_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 0, 1, 0, 1, 4, 5, 4, 5)),
        _mm_shuffle_epi8(faces, _mm_setr_epi8(8, 9, 8, 9, 12, 13, 12, 13, 8, 9, 8, 9, 12, 13, 12, 13))};
    // An entry and the one after it in one load, the first in the low half (the lanes are x86's): the
    // tables repeat from 256, so the next entry is always there.
    auto pair = [](void const* at)
    {
        int32_t both;
        std::memcpy(&both, at, sizeof both);
        return both;
    };
    // The y step's entries of two points, b00 with b01 for each, then b10 with b11, read where the x byte's
    // entry and the next one's start, at the y byte: sixteen offsets held in integer registers would not
    // fit them.
    auto pairs = [&](std::size_t x, std::size_t xNext, std::size_t y, std::size_t yNext)
    {
        // Inserted one after another, which the compiler would take as two halves and join, an instruction
        // more.
        __m128i entries = _mm_cvtsi32_si128(pair(tab.yStep[x] + y));
        entries = _mm_insert_epi32(entries, pair(tab.yStep[xNext] + yNext), 1);
        entries = _mm_insert_epi32(entries, pair(tab.yStep[x + 1] + y), 2);
        return _mm_insert_epi32(entries, pair(tab.yStep[xNext + 1] + yNext), 3);
    };
    // The x and y bytes are taken into integer registers a byte at a time, which needs no mask.
    __m128i const bx = byte[0], by = byte[1];
    __m128i const low = pairs(uint32_t(_mm_extract_epi8(bx, 0)), uint32_t(_mm_extract_epi8(bx, 4)),
                              uint32_t(_mm_extract_epi8(by, 0)), uint32_t(_mm_extract_epi8(by, 4)));
    __m128i const high = pairs(uint32_t(_mm_extract_epi8(bx, 8)), uint32_t(_mm_extract_epi8(bx, 12)),
                               uint32_t(_mm_extract_epi8(by, 8)), uint32_t(_mm_extract_epi8(by, 12)));
    // The near face's row k of lane l, b00, b10, b01, b11 for k = 0 to 3, at rows[l / 2][4 (k & 1) +
    // 2 (l & 1) + k / 2] bytes into g3n: offsets below 2^14, in words so that two registers hold all
    // sixteen and the later parts' offsets are not spilled.
    static_assert(2 * 255 * sizeof tab.g3n[0] < 65536);
    alignas(16) uint16_t rows[2][8];
    auto place = [&](uint16_t* at, __m128i face, __m128i entries)
    { _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi16(entries, face)); };
    place(rows[0], face[0], low);
    place(rows[1], face[1], high);
    char const* const rowBase = reinterpret_cast<char const*>(tab.g3n);

    __m256d const one = _mm256_set1_pd(1.0);
    __m256d const rx0 = _mm256_sub_pd(t[0], cell[0]), ry0 = _mm256_sub_pd(t[1], cell[1]),
                  rz0 = _mm256_sub_pd(t[2], cell[2]);
    __m256d const rx1 = _mm256_sub_pd(rx0, one);
    // The offset dotted with the gradient, (rx g0 + ry g1) + rz g2, at the four points' rows k, the rows
    // turned into one vector per component: `near` gives the near face's, with rz0, and rx times the far
    // row's first component, which the near row's block holds in place of its zero; `far` takes that
    // product and gives the far face's, with rz1, from the two components that follow the block.
    auto offset = [&](int k, int l) { return std::size_t(rows[l / 2][4 * (k & 1) + 2 * (l & 1) + k / 2]); };
    auto near = [&](int k, __m256d rx, __m256d ry, __m256d& dot, __m256d& xFar)
    {
        auto block = [&](int l)
        { return _mm256_load_pd(reinterpret_cast<double const*>(rowBase + offset(k, l))); };
        // Blocks 1 and 3 are read by each unpacking.
        __m256d t0, t1, t2, t3;
        vxNoiseUnpackRow(block(0), offset(k, 1), t0, t1);
        vxNoiseUnpackRow(block(2), offset(k, 3), t2, t3);
        __m256d const g0 = _mm256_permute2f128_pd(t0, t2, 0x20);
        __m256d const g1 = _mm256_permute2f128_pd(t1, t3, 0x20);
        __m256d const g2 = _mm256_permute2f128_pd(t0, t2, 0x31);
        xFar = _mm256_mul_pd(rx, _mm256_permute2f128_pd(t1, t3, 0x31));
        __m256d const xy = _mm256_add_pd(_mm256_mul_pd(rx, g0), _mm256_mul_pd(ry, g1));
        dot = _mm256_add_pd(xy, _mm256_mul_pd(rz0, g2));
    };
    auto far = [&](int k, __m256d xFar, __m256d ry, __m256d rz1)
    {
        auto rest = [&](int l) {
            return _mm_loadu_pd(reinterpret_cast<double const*>(rowBase + offset(k, l) + sizeof tab.g3n[0]) +
                                1);
        };
        __m256d const even = _mm256_insertf128_pd(_mm256_castpd128_pd256(rest(0)), rest(2), 1);
        __m256d const odd = _mm256_insertf128_pd(_mm256_castpd128_pd256(rest(1)), rest(3), 1);
        __m256d const xy = _mm256_add_pd(xFar, _mm256_mul_pd(ry, _mm256_unpacklo_pd(even, odd)));
        return _mm256_add_pd(xy, _mm256_mul_pd(rz1, _mm256_unpackhi_pd(even, odd)));
    };
    // The eases negated, as vxNoiseNegatedEaseLanes gives them: a blend is a (1 + e) - b e.
    __m256d const ex = vxNoiseNegatedEaseLanes(rx0);
    __m256d const restX = _mm256_add_pd(ex, one);
    // Along x between rows k and k + 1 of one face.
    auto alongX = [&](__m256d n0, __m256d n1)
    { return _mm256_sub_pd(_mm256_mul_pd(n0, restX), _mm256_mul_pd(n1, ex)); };
    auto lerp = [&](__m256d e, __m256d a, __m256d b)
    { return _mm256_sub_pd(_mm256_mul_pd(a, _mm256_add_pd(e, one)), _mm256_mul_pd(b, e)); };
    __m256d n0, n1, x0, x1;
    // Rows k + 1 are loaded first, here and below: alongX takes rows k's gradients first, so that the last
    // loaded are the first used.
    near(1, rx1, ry0, n1, x1);
    near(0, rx0, ry0, n0, x0);
    __m256d const nearA = alongX(n0, n1);
    if (lost(0)) [[unlikely]]
        return false;
    __m256d const rz1 = _mm256_sub_pd(rz0, one);
    __m256d f1 = far(1, x1, ry0, rz1), f0 = far(0, x0, ry0, rz1);
    __m256d const farA = alongX(f0, f1);
    if (lost(1)) [[unlikely]]
        return false;
    __m256d const ry1 = _mm256_sub_pd(ry0, one);
    __m256d const ey = vxNoiseNegatedEaseLanes(ry0);
    near(3, rx1, ry1, n1, x1);
    near(2, rx0, ry1, n0, x0);
    // The near side's half of the blend along z, so that the last part holds it and the ease alone.
    __m256d const ez = vxNoiseNegatedEaseLanes(rz0);
    __m256d const nearZ = _mm256_mul_pd(lerp(ey, nearA, alongX(n0, n1)), _mm256_add_pd(ez, one));
    if (lost(2)) [[unlikely]]
        return false;
    f1 = far(3, x1, ry1, rz1);
    f0 = far(2, x0, ry1, rz1);
    __m256d const farSide = lerp(ey, farA, alongX(f0, f1));
    out = _mm256_sub_pd(nearZ, _mm256_mul_pd(farSide, ez));
    return true;
}

// The shifted coordinates of four points and their cells.
struct vxNoiseLanesCells
{
    explicit vxNoiseLanesCells(__m256d px, __m256d py, __m256d pz)
    {
        __m256d const shift = _mm256_set1_pd(4096.0);
        t[0] = _mm256_add_pd(px, shift);
        t[1] = _mm256_add_pd(py, shift);
        t[2] = _mm256_add_pd(pz, shift);
        for (int a = 0; a < 3; ++a)
            cell[a] = _mm256_floor_pd(t[a]);
    }

    __m256d t[3];
    __m256d cell[3];
};

// vxNoise3Lanes of points with cells beyond an int: out of line, so that the common way stays small
// enough to be inlined, and from the points before their offset, which the common way need not keep.
[[gnu::noinline]] inline __m256d vxNoise3LanesFar(__m256d x, __m256d y, __m256d z, double const* offset)
{
    vxNoiseLanesCells const c(_mm256_add_pd(x, _mm256_set1_pd(offset[0])),
                              _mm256_add_pd(y, _mm256_set1_pd(offset[1])),
                              _mm256_add_pd(z, _mm256_set1_pd(offset[2])));
    alignas(32) double cells[3][4];
    alignas(16) int bytes[3][4];
    __m128i byte[3];
    for (int a = 0; a < 3; ++a)
    {
        _mm256_store_pd(cells[a], c.cell[a]);
        for (int l = 0; l < 4; ++l)
            bytes[a][l] = vxNoiseCellByte(cells[a][l]);
        byte[a] = _mm_load_si128(reinterpret_cast<__m128i const*>(bytes[a]));
    }
    __m256d out;
    vxNoise3LanesBlend(
        c.t, c.cell, byte, [](int) { return false; }, out);
    return out;
}

// The points x + offset[0], y + offset[1], z + offset[2].
[[gnu::always_inline]] inline __m256d vxNoise3Lanes(__m256d x, __m256d y, __m256d z, double const* offset)
{
    vxNoiseLanesCells const c(_mm256_add_pd(x, _mm256_set1_pd(offset[0])),
                              _mm256_add_pd(y, _mm256_set1_pd(offset[1])),
                              _mm256_add_pd(z, _mm256_set1_pd(offset[2])));
    // The 32-bit conversion gives INT_MIN, its one value for what it cannot convert, for a cell beyond an
    // int and for NaN; any other cell's low byte is that of vxNoiseCellByte's 64-bit conversion. A cell
    // of INT_MIN itself goes the far way too, which finds the same byte; it is the one value whose
    // magnitude keeps its sign. Every low byte indexes the tables, so the blend may start from them
    // before it asks.
    __m128i byte[3];
    for (int a = 0; a < 3; ++a)
        byte[a] = _mm256_cvttpd_epi32(c.cell[a]);
    // A lane's sign bit where any of its cells is lost: the least of them is then INT_MIN, whose magnitude
    // alone keeps its sign. The blend asks after one lane, then another, then the last two, which is every
    // lane before it gives its result.
    __m128i const least = _mm_min_epi32(_mm_min_epi32(byte[0], byte[1]), byte[2]);
    int const lostLanes = _mm_movemask_ps(_mm_castsi128_ps(_mm_abs_epi32(least)));
    auto lost = [lostLanes](int part) { return (lostLanes & (part == 2 ? 0xc : 1 << part)) != 0; };
    __m256d out;
    if (vxNoise3LanesBlend(c.t, c.cell, byte, lost, out)) [[likely]]
        return out;
    return vxNoise3LanesFar(x, y, z, offset);
}
#endif

// vxNoise3Ready for a run of points that mostly fall in the cell of the point before: the corner
// gradients of the last point's cell are kept and only looked up again for a point outside it. Called once
// vxNoiseReady() has returned true; the cache changes on every call: one serves one thread at a time.
class vxNoise3Cell
{
public:
    double Ready(double const* p)
    {
#if defined(__AVX2__)
        return ReadyLanes(
            _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p)), _mm_load_sd(p + 2), 1));
#else
        double const t[3] = {p[0] + 4096.0, p[1] + 4096.0, p[2] + 4096.0};
        // Within [0, 1) only when the floor of t is the kept origin (the subtraction rounds towards
        // neither boundary), so r is the offset vxNoiseSetup would find.
        double r[3];
        bool inside = true;
        for (int a = 0; a < 3; ++a)
        {
            r[a] = t[a] - origin[a];
            inside = inside && r[a] >= 0.0 && r[a] < 1.0;
        }
        if (!inside)
        {
            for (int a = 0; a < 3; ++a)
            {
                origin[a] = std::floor(t[a]);
                r[a] = t[a] - origin[a];
            }
            Refill();
        }
        return vxNoise3Blend(gradients, r[0], r[1], r[2]);
#endif
    }

#if defined(__AVX2__)
    // Ready of the point in lanes 0 to 2 of q, whose lane 3 is zero.
    [[gnu::always_inline]] double ReadyLanes(__m256d q) { return ReadyLanes<false>(q); }

    // ReadyLanes; with kNear, of a point whose cell the caller knows to fit an int, which a refill then
    // does not ask.
    template <bool kNear> [[gnu::always_inline]] double ReadyLanes(__m256d q)
    {
        // The three axes side by side, the fourth lane 4096 throughout: the same cell is one compare.
        __m256d const t = _mm256_add_pd(q, _mm256_set1_pd(4096.0));
        __m256d const cell = _mm256_floor_pd(t);
        if (_mm256_movemask_pd(_mm256_cmp_pd(cell, _mm256_load_pd(origin), _CMP_EQ_OQ)) != 0xf)
        {
            _mm256_store_pd(origin, cell);
            RefillLanes<kNear>(cell);
        }
        __m256d const r = _mm256_sub_pd(t, cell);
        return vxNoise3BlendLanes(gradients, r);
    }
#endif

private:
#if defined(__AVX2__)
    // Refill, with the bytes of cells that fit an int taken in lanes: the low byte of the 32-bit
    // conversion is that of vxNoiseCellByte's 64-bit one. Cells it cannot convert, which it gives as
    // INT_MIN, go the plain way, as do NaN and INT_MIN itself: INT_MIN is the one value whose magnitude
    // keeps its sign. With kNear the caller knows the cell to fit an int.
    template <bool kNear> void RefillLanes(__m256d cell)
    {
        __m128i const c = _mm256_cvttpd_epi32(cell);
        if (!kNear && _mm_movemask_ps(_mm_castsi128_ps(_mm_abs_epi32(c))))
        {
            RefillFar();
            return;
        }
        __m128i const b = _mm_and_si128(c, _mm_set1_epi32(255));
        double const* corner[8];
        vxNoiseCornerRows3(uint32_t(_mm_cvtsi128_si32(b)), uint32_t(_mm_extract_epi32(b, 1)),
                           uint32_t(_mm_extract_epi32(b, 2)), corner);
        vxNoiseGather3(corner, gradients);
    }

    // Out of line, so that the common path stays small enough to be inlined.
    [[gnu::noinline]] void RefillFar()
    {
        Refill();
    }
#endif

    // The gradients of the cell at origin.
    void Refill()
    {
        double const* corner[8];
        vxNoiseCornerRows3(vxNoiseCellByte(origin[0]), vxNoiseCellByte(origin[1]), vxNoiseCellByte(origin[2]),
                           corner);
        vxNoiseGather3(corner, gradients);
    }

    // Floors of the last point's coordinates plus 4096, then 4096. Not a number until the first point:
    // every point misses.
    alignas(32) double origin[4] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    vxNoiseGradients3 gradients = {};
};
