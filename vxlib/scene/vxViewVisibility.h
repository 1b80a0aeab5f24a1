#pragma once

// The bodies of vxView::TriVisibility and vxView::Faces and the measures they take, for callers that run
// them for every piece and gain from having them inline; vxView.cpp builds the functions from them.

#include "vxlib/core/vxVector.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxView.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#ifdef __AVX__
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxViewMeasure
{
// The square root of a sum of squares, which is never negative: the instruction alone, without the
// library call that would only set errno for a negative argument. The same value, NaN included.
inline double RootOfSquares(double x)
{
#if defined(__SSE2__)
    // The root's upper lane is the argument's, cleared already: a zero of its own cost a move into it.
    __m128d const v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#else
    return std::sqrt(x);
#endif
}

// log2 of a positive normal number to within kRoughLog2Error: the exponent and a cubic in the
// mantissa, which is exact at powers of two.
inline constexpr double kRoughLog2Error = 0.0015;
// The rough value's error and far more than the rounding of the need's arithmetic.
inline constexpr double kRoughLog2Margin = kRoughLog2Error + 1e-6;

inline double RoughLog2(double x)
{
    uint64_t const bits = std::bit_cast<uint64_t>(x);
    double const exponent = double(int(bits >> 52) - 1023);
    double const t = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull) - 1.0;
    return exponent + t * (1.4234941842167086 + t * (-0.5877692379852281 + t * 0.1655898771862513));
}

#ifdef __AVX2__
// Lane i: x + y + z of the i-th vector (lanes 0 to 2 of each), added in that order; lane 3 repeats
// lane 2.
[[gnu::always_inline]] inline __m256d Sums(__m256d a, __m256d b, __m256d c)
{
    // x + y of each by the pairwise sums, a.x + a.y b.x + b.y in the low half and c.x + c.y twice in the
    // high one, then the z of each: a.z b.z c.z c.z.
    __m256d const xy = _mm256_permute2f128_pd(_mm256_hadd_pd(a, b), _mm256_hadd_pd(c, c), 0x20);
    __m256d const z = _mm256_permute2f128_pd(_mm256_unpacklo_pd(a, b), _mm256_unpacklo_pd(c, c), 0x31);
    return _mm256_add_pd(xy, z);
}

// Lane i: x * x + y * y + z * z of the i-th vector, as LengthSq rounds it.
[[gnu::always_inline]] inline __m256d LengthsSq(__m256d a, __m256d b, __m256d c)
{
    return Sums(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b), _mm256_mul_pd(c, c));
}

// Whether lanes 0 to 2 of a mask, the three edges', are all set, or any of them is: one test each, with
// lane 3 left out by the constant rather than by a mask of the bits.
[[gnu::always_inline]] inline __m256d EdgeLanes()
{
    return _mm256_castsi256_pd(_mm256_setr_epi64x(-1, -1, -1, 0));
}

[[gnu::always_inline]] inline bool AllEdges(__m256d mask)
{
    return _mm256_testc_pd(mask, EdgeLanes()) != 0;
}

[[gnu::always_inline]] inline bool AnyEdge(__m256d mask)
{
    return _mm256_testz_pd(mask, EdgeLanes()) == 0;
}

// Lane i: the squared length of corner (i + 1) % 3 minus corner i.
[[gnu::always_inline]] inline __m256d EdgeLengthsSq(vxCornerLanes const& c)
{
    return LengthsSq(_mm256_sub_pd(c.c1, c.c0), _mm256_sub_pd(c.c2, c.c1), _mm256_sub_pd(c.c0, c.c2));
}

[[gnu::always_inline]] inline __m256d EdgeLengthsSq(vxVector const corners[3])
{
    return EdgeLengthsSq(vxLoadCorners(corners));
}
#endif

// The squared distances of the corners from the eye and the squared lengths of the geometry edges
// (their roots are the lengths, and they order the edges), three at once where the processor can.
[[gnu::always_inline]] inline void MeasureCorners(vxRenderTri const& tri, double distSq[4],
                                                  double lengthSq[4])
{
#ifdef __AVX2__
    vxCornerLanes const v = vxLoadCorners(tri.viewPosition);
    _mm256_storeu_pd(distSq, LengthsSq(v.c0, v.c1, v.c2));
    _mm256_storeu_pd(lengthSq, EdgeLengthsSq(tri.geomPosition));
#else
    for (int k = 0; k < 3; ++k)
    {
        distSq[k] = tri.viewPosition[k].LengthSq();
        lengthSq[k] = (tri.geomPosition[(k + 1) % 3] - tri.geomPosition[k]).LengthSq();
    }
#endif
}

// The squared reach of the nearest corner: a tenth of its squared distance (a ten-thousandth in
// hemispherical views), the view's ReachScale.
[[gnu::always_inline]] inline double ReachSq(double scale, double const distSq[3])
{
    return scale * std::min({distSq[0], distSq[1], distSq[2]});
}

[[gnu::always_inline]] inline double InverseReach(double reachSq)
{
    return vxGuardedReciprocal(RootOfSquares(reachSq));
}

// Whether the longest edge against that reach, L, exceeds 1: then the piece is near. lengths gets each
// edge's length or the shorter one the piece measured before. False for an edge too short to draw, with
// only the edges before it measured.
[[gnu::always_inline]] inline bool NearMeasureEach(vxRenderTri const& tri, double invE,
                                                   double const lengthSq[3], double lengths[3], bool& near)
{
    double L = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        double m = RootOfSquares(lengthSq[i]);
        if (m <= double(1e-6f))
            return false;
        if (tri.edgeLength[i] >= 0.0)
            m = std::min(m, tri.edgeLength[i]);
        lengths[i] = m;
        L = std::max(L, invE * m);
    }
    near = L > 1.0;
    return true;
}

// The same with the three edges in lanes: L is the largest of the edges' values that are not NaN, and
// of 0, so it exceeds 1 where any of them does.
[[gnu::always_inline]] inline bool NearMeasure(vxRenderTri const& tri, double reachSq,
                                               double const lengthSq[4], double lengths[3], bool& near)
{
#ifdef __AVX2__
    __m256d const m = _mm256_sqrt_pd(_mm256_loadu_pd(lengthSq));
    if (AnyEdge(_mm256_cmp_pd(m, _mm256_set1_pd(double(1e-6f)), _CMP_LE_OQ)))
        return NearMeasureEach(tri, InverseReach(reachSq), lengthSq, lengths, near);
    // Lane 3 holds the bytes that follow the lengths, which no edge reads.
    static_assert(offsetof(vxRenderTri, edgeLength) + 4 * sizeof(double) <= sizeof(vxRenderTri));
    __m256d const before = _mm256_loadu_pd(tri.edgeLength);
    // std::min(m, before) is before only where before < m, as min_pd(before, m) takes it.
    __m256d const measured =
        _mm256_blendv_pd(m, _mm256_min_pd(before, m), _mm256_cmp_pd(before, _mm256_setzero_pd(), _CMP_GE_OQ));
    vxStoreThree(lengths, measured);
    // Edges whose squares lie a trillionth below the squared reach are shorter than it after every
    // rounding of the root and the products (each a few parts in 1e16): then the root, the reciprocal
    // and their wait are not needed. An edge is longer than 1e-6, so the reach that passes is above the
    // reciprocal's guard.
    __m256d const clearlyFar =
        _mm256_cmp_pd(_mm256_mul_pd(measured, measured), _mm256_set1_pd(reachSq * (1.0 - 1e-12)), _CMP_LT_OQ);
    if (AllEdges(clearlyFar))
    {
        near = false;
        return true;
    }
    __m256d const large = _mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(InverseReach(reachSq)), measured),
                                        _mm256_set1_pd(1.0), _CMP_GT_OQ);
    near = AnyEdge(large);
    return true;
#else
    return NearMeasureEach(tri, InverseReach(reachSq), lengthSq, lengths, near);
#endif
}

// The screen size of each edge times detail, its jitter, and the edges whose need those settle as 0
// (bit i for edge i): below freeBelow, or with the rough logarithm plus the largest jitter, or plus its
// own, below limit. Each bound is taken only while an edge is left unsettled; where no edge is left, the
// jitter is not looked up (it stays 0, and no need is asked for). slotsOf fills in the table entries of
// the three edges' jitter. With jitterBelow (vxView::JitterBounds of the table, given only where the
// rough bounds are taken) a size below its entry settles an edge in place of both rough bounds. slot
// holds the three table entries where the jitter was looked up.
struct EdgeScreenBounds
{
    double size[4];
    double jitter[4];
    uint32_t slot[4];
    unsigned zero;
};

template <class Slots>
[[gnu::always_inline]] inline EdgeScreenBounds
ScreenBounds(vxRenderTri const& tri, double detail, bool roughly, double freeBelow, double limit,
             float const* jitterTable, float const* jitterBelow, Slots const& slotsOf)
{
    EdgeScreenBounds e;
    bool const bounded = roughly && jitterTable && jitterBelow;
#ifdef __AVX2__
    __m256d const b =
        _mm256_mul_pd(_mm256_sqrt_pd(EdgeLengthsSq(tri.screenPosition)), _mm256_set1_pd(detail));
    __m256d zero = _mm256_cmp_pd(b, _mm256_set1_pd(freeBelow), _CMP_LT_OQ);
    __m256d rough = _mm256_setzero_pd();
    __m256d octaves = _mm256_setzero_pd();
    __m256d const lim = _mm256_set1_pd(limit);
    // freeBelow, where it is given, lies above the rough bound without jitter: when it settles all three
    // edges, as it does for many pieces drawn as they are, no logarithm is taken.
    if (roughly && !bounded && !AllEdges(zero))
    {
        rough = _mm256_and_pd(
            _mm256_cmp_pd(b, _mm256_set1_pd(std::numeric_limits<double>::min()), _CMP_GE_OQ),
            _mm256_cmp_pd(b, _mm256_set1_pd(std::numeric_limits<double>::infinity()), _CMP_LT_OQ));
        // RoughLog2 lane by lane; the exponent of a positive number, below 2^11, is converted exactly
        // through the bits of 2^52 plus it.
        __m256i const bits = _mm256_castpd_si256(b);
        __m256d const exponent =
            _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 52),
                                                              _mm256_set1_epi64x(0x4330000000000000ll))),
                          _mm256_set1_pd(0x1p52 + 1023.0));
        __m256d const t = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(
                                            _mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFll)),
                                            _mm256_set1_epi64x(0x3FF0000000000000ll))),
                                        _mm256_set1_pd(1.0));
        __m256d poly = _mm256_add_pd(_mm256_set1_pd(-0.5877692379852281),
                                     _mm256_mul_pd(t, _mm256_set1_pd(0.1655898771862513)));
        poly = _mm256_add_pd(_mm256_set1_pd(1.4234941842167086), _mm256_mul_pd(t, poly));
        octaves = _mm256_add_pd(exponent, _mm256_mul_pd(t, poly));
        __m256d const below = _mm256_cmp_pd(_mm256_add_pd(octaves, _mm256_set1_pd(0.5)), lim, _CMP_LT_OQ);
        zero = _mm256_or_pd(zero, _mm256_and_pd(rough, below));
    }
    __m256d J = _mm256_setzero_pd();
    if (jitterTable && !AllEdges(zero))
    {
        uint32_t* const slots = e.slot;
        slotsOf(slots);
        // Lane 3, which no edge reads, is zero in the load, as a lone float is.
        auto jitter = [&]
        {
            return _mm256_sub_pd(_mm256_cvtps_pd(_mm_setr_ps(jitterTable[slots[0]], jitterTable[slots[1]],
                                                             jitterTable[slots[2]], 0.0f)),
                                 _mm256_set1_pd(0.5));
        };
        if (bounded)
        {
            // Positive normal sizes only, as for the rough logarithm.
            __m256d const below = _mm256_cvtps_pd(
                _mm_setr_ps(jitterBelow[slots[0]], jitterBelow[slots[1]], jitterBelow[slots[2]], 0.0f));
            zero = _mm256_or_pd(
                zero, _mm256_and_pd(
                          _mm256_cmp_pd(b, _mm256_set1_pd(std::numeric_limits<double>::min()), _CMP_GE_OQ),
                          _mm256_cmp_pd(b, below, _CMP_LT_OQ)));
            // Only the needs of edges left unsettled read the jitter, and many pieces have none left.
            if (!AllEdges(zero))
                J = jitter();
        }
        else
        {
            J = jitter();
            if (roughly)
            {
                __m256d const small =
                    _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), J), _mm256_set1_pd(1.0), _CMP_LE_OQ);
                __m256d const jittered =
                    _mm256_and_pd(small, _mm256_cmp_pd(_mm256_add_pd(octaves, J), lim, _CMP_LT_OQ));
                zero = _mm256_or_pd(zero, _mm256_and_pd(rough, jittered));
            }
        }
    }
    _mm256_storeu_pd(e.size, b);
    _mm256_storeu_pd(e.jitter, J);
    e.zero = unsigned(_mm256_movemask_pd(zero)) & 7u;
#else
    e.zero = 0;
    bool rough[3];
    double octaves[3];
    for (int i = 0; i < 3; ++i)
    {
        int const n = i == 2 ? 0 : i + 1;
        double const b = RootOfSquares((tri.screenPosition[n] - tri.screenPosition[i]).LengthSq()) * detail;
        e.size[i] = b;
        e.jitter[i] = 0.0;
        e.zero |= b < freeBelow ? 1u << i : 0u;
    }
    for (int i = 0; i < 3; ++i)
    {
        double const b = e.size[i];
        rough[i] = roughly && !bounded && e.zero != 7u && b >= std::numeric_limits<double>::min() &&
                   b < std::numeric_limits<double>::infinity();
        octaves[i] = rough[i] ? RoughLog2(b) : 0.0;
        e.zero |= rough[i] && octaves[i] + 0.5 < limit ? 1u << i : 0u;
    }
    if (jitterTable && e.zero != 7u)
    {
        uint32_t* const slots = e.slot;
        slotsOf(slots);
        for (int i = 0; i < 3; ++i)
        {
            double const J = double(jitterTable[slots[i]]) - 0.5;
            double const b = e.size[i];
            bool const settled =
                bounded ? b >= std::numeric_limits<double>::min() && b < double(jitterBelow[slots[i]])
                        : rough[i] && std::fabs(J) <= 1.0 && octaves[i] + J < limit;
            e.jitter[i] = J;
            e.zero |= settled ? 1u << i : 0u;
        }
    }
#endif
    return e;
}

// std::log2 of a positive size, read from the bounds' slot for it where that holds the size, else taken
// and kept there.
[[gnu::always_inline]] inline double SizeLog2Of(vxView::SplitBounds const& split, double size)
{
    static_assert((vxView::kSizeLog2Slots & (vxView::kSizeLog2Slots - 1)) == 0);
    uint64_t const bits = std::bit_cast<uint64_t>(size);
    // Sizes measured from projected corners differ in their low bits: those pick the slot as they are.
    vxView::SizeLog2& slot = split.sizeLog2[uint32_t(bits >> 4) & (vxView::kSizeLog2Slots - 1)];
    if (slot.size == bits)
        return slot.log2;
    double const log2 = std::log2(size);
    slot.size = bits;
    slot.log2 = log2;
    return log2;
}

inline double LongestViewEdge(vxRenderTri const& tri)
{
    double N = 0.0;
#ifdef __AVX2__
    // The three roots at once, each the root of LengthSq's square; taken in the same order.
    double lengths[4];
    _mm256_storeu_pd(lengths, _mm256_sqrt_pd(EdgeLengthsSq(tri.viewPosition)));
    for (int i = 0; i < 3; ++i)
        N = std::max(N, lengths[i]);
#else
    for (int i = 0; i < 3; ++i)
        N = std::max(N, (tri.viewPosition[(i + 1) % 3] - tri.viewPosition[i]).Length());
#endif
    return N;
}

#ifdef __AVX__
// The hashed floats of a piece's nine corner coordinates: eight of them, which lie one after another,
// converted, offset and scaled in two vector lanes of four (the same roundings, lane by lane), x0 y0 z0
// x1 in a and y1 z1 x2 y2 in b; z2 alone.
struct vxCornerHashFloats
{
    __m128 a;
    __m128 b;
    float z2;
};

[[gnu::always_inline]] inline vxCornerHashFloats CornerHashFloats(vxVector const corners[3])
{
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
    double const* const c = &corners[0].x;
    float const* const o = vxView::kCornerHashOffset;
    float const* const s = vxView::kCornerHashScale;
    __m128 const offsetA = _mm_setr_ps(o[0], o[1], o[2], o[0]);
    __m128 const scaleA = _mm_setr_ps(s[0], s[1], s[2], s[0]);
    __m128 const offsetB = _mm_setr_ps(o[1], o[2], o[0], o[1]);
    __m128 const scaleB = _mm_setr_ps(s[1], s[2], s[0], s[1]);
    return {_mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c)), offsetA), scaleA),
            _mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c + 4)), offsetB), scaleB),
            (float(c[8]) + o[2]) * s[2]};
}
#endif

#ifdef __AVX2__
// The three corners' hashes in lanes 0 to 2, each corner's three floats gathered into one lane for the
// exclusive or.
[[gnu::always_inline]] inline __m128i HashLanes(vxVector const corners[3])
{
    auto const [a, b, z2] = CornerHashFloats(corners);
    __m256i const all = _mm256_castps_si256(_mm256_set_m128(b, a));
    auto pick = [&](int i, int j, int k)
    {
        return _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(all, _mm256_setr_epi32(i, j, k, k, 0, 0, 0, 0)));
    };
    __m128i const x = pick(0, 3, 6);
    __m128i const y = pick(1, 4, 7);
    __m128i const z = _mm_insert_epi32(pick(2, 5, 5), int(std::bit_cast<uint32_t>(z2)), 2);
    return _mm_xor_si128(_mm_xor_si128(x, y), z);
}

// HashLanes of a piece from the hashes it keeps, those it lacks made and kept; lane 3 holds the bytes
// that follow the hashes.
[[gnu::always_inline]] inline __m128i KnownHashLanes(vxRenderTri& tri)
{
    if (tri.hashKnown == 7) [[likely]]
        return _mm_loadu_si128(reinterpret_cast<__m128i const*>(tri.cornerHash));
    __m128i const h = HashLanes(tri.geomPosition);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(tri.cornerHash), h);
    tri.cornerHash[2] = uint32_t(_mm_extract_epi32(h, 2));
    tri.hashKnown = 7;
    return h;
}
#endif

#ifdef __AVX2__
// vxView::CornerHash of a corner whose x, y, z are in lanes 0 to 2, to the bit; lane 3 is not read. For
// a caller that holds the corner in lanes already, so that it need not be loaded again.
[[gnu::always_inline]] inline uint32_t HashOfCornerLanes(__m256d p)
{
    // The lanes' arithmetic is HashLanes's.
    float const* const o = vxView::kCornerHashOffset;
    float const* const s = vxView::kCornerHashScale;
    __m128 const offset = _mm_setr_ps(o[0], o[1], o[2], 0.0f);
    __m128 const scale = _mm_setr_ps(s[0], s[1], s[2], 0.0f);
    __m128i const b = _mm_castps_si128(_mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(p), offset), scale));
    return uint32_t(
        _mm_cvtsi128_si32(_mm_xor_si128(_mm_xor_si128(b, _mm_shuffle_epi32(b, 1)), _mm_shuffle_epi32(b, 2))));
}
#endif

// vxView::CornerHash of one corner, to the bit.
[[gnu::always_inline]] inline uint32_t HashOfCorner(vxVector const& p)
{
#ifdef __AVX2__
    return HashOfCornerLanes(vxLoadThree(p));
#else
    return vxView::CornerHash(p);
#endif
}
} // namespace vxViewMeasure

[[gnu::always_inline]] inline double vxView::MarginGrow(vxRenderTri const& tri, double margin,
                                                        double longestViewEdge) const
{
    // Hemispherical views have no size projection; they cull without the margin rather than report an
    // error for every piece. Otherwise the size is WSize2SSize's, with the corner's view position kept.
    vxVector ss(0.0, 0.0, 0.0);
    vxVector corner(0.0, 0.0, 0.0);
    if (projectionMode != vxProjectionHemispherical)
    {
        vxVector const size(longestViewEdge, longestViewEdge, longestViewEdge);
        corner = ViewSpaceFromWorldSpace(tri.finalPosition[0]);
        vxVector const end = ViewSpaceFromWorldSpace(tri.finalPosition[0] + size);
        if (!ScreenSize(vxVector(std::fabs(end.x - corner.x), std::fabs(end.y - corner.y),
                                 std::fabs(end.z - corner.z)),
                        corner.z, ss))
            ss.z = -1.0;
    }
    double const grow = std::max(std::fabs(ss.x), std::fabs(ss.y)) * margin;
    // Everything split from the piece stays within r = margin x its longest edge of it, so on the screen
    // it stays within the shadow of the piece swept by a ball of radius r, which is often well inside the
    // size above (taken along the diagonal at one corner: 1.4x the ball for a camera pitched by 35
    // degrees). A piece dropped by the smaller of the two has nothing below it that could draw in the
    // window; pieces split on both sides of a region's edge are much of a threaded render's extra work.
    // Only a still perspective camera is measured so.
    if (!(grow > 0.0) || projectionMode != vxProjectionPerspective || viewT0 || viewT1)
        return grow;
    double const r = margin * longestViewEdge;
    double const rr = r * r;
    // The farthest of x / z over a ball around (x, z) lies where a plane through the eye touches it:
    // (r sqrt(x^2 + z^2 - r^2) + |x| r^2 / z) / (z^2 - r^2) beyond the centre's x / z, alike in y. That
    // grows with |x| and falls with z (z > r), so it is taken once for all three corners, at the
    // widest |x| and the nearest z that corners within d of the first can have.
    double const d =
        vxViewMeasure::RootOfSquares(std::max((tri.finalPosition[1] - tri.finalPosition[0]).LengthSq(),
                                              (tri.finalPosition[2] - tri.finalPosition[0]).LengthSq()));
    double const nearest = corner.z - d;
    double const wideX = std::fabs(corner.x) + d;
    double const wideY = std::fabs(corner.y) + d;
    double const a = nearest * nearest - rr;
    // A ball that reaches the camera's plane has no bounded shadow.
    if (!(nearest > r) || !(a > 0.0) || !(wideX < 1e300) || !(wideY < 1e300))
        return grow;
    double const spreadX = (r * vxViewMeasure::RootOfSquares(wideX * wideX + a) + wideX * rr / nearest) / a *
                           std::fabs(pixelZoomX);
    double const spreadY = (r * vxViewMeasure::RootOfSquares(wideY * wideY + a) + wideY * rr / nearest) / a *
                           std::fabs(pixelZoomY);
    double const reach = std::max(spreadX, spreadY);
    double const far = std::max(wideX * std::fabs(pixelZoomX), wideY * std::fabs(pixelZoomY)) / nearest;
    // Room for the rounding of this arithmetic, of the bounds and of the polygon engine's float corners.
    double const ball = reach + (reach + far + std::fabs(halfWidth) + std::fabs(halfHeight) + 1.0) * 0x1p-20;
    return std::min(grow, ball);
}

[[gnu::always_inline]] inline void vxView::CropTests(vxVector const& min, vxVector const& max, bool& empty,
                                                     bool& meets) const
{
#ifdef __AVX2__
    // The window's corners are whole numbers, exact as doubles: x1 <= x0 or y1 <= y0, and
    // (x0, y0) <= (max.x, max.y) and (min.x, min.y) < (x1, y1), lane by lane, as the compares one at a
    // time take them. The high lanes are taken out first, so that the low ones need no copy to outlive
    // that.
    __m256d const window = _mm256_cvtepi32_pd(_mm_setr_epi32(cropX0, cropY0, cropX1, cropY1));
    __m128d const high = _mm256_extractf128_pd(window, 1);
    __m128d const low = _mm256_castpd256_pd128(window);
    __m128d const to = _mm_cmplt_pd(_mm_loadu_pd(&min.x), high);
    __m128d const from = _mm_cmple_pd(low, _mm_loadu_pd(&max.x));
    __m128d const flat = _mm_cmple_pd(high, low);
    empty = _mm_testz_pd(flat, flat) == 0;
    meets = _mm_movemask_pd(_mm_and_pd(from, to)) == 3;
#else
    empty = cropX1 <= cropX0 || cropY1 <= cropY0;
    meets = MeetsCrop(min.x, min.y, max.x, max.y);
#endif
}

inline vxView::BlendTerms vxView::BlendTermsOf(double blend, double jitterFreeBelow)
{
    using namespace vxViewMeasure;
    BlendTerms t;
    t.blend = blend;
    // Where the need of an edge stops being positive, in the octaves M of InlineTriVisibility; blending
    // beyond 1e6 is left to the full arithmetic.
    t.blends = blend > 0.0;
    t.roughly = !t.blends || blend <= 1e6;
    double const threshold = t.blends ? 0.5 - 0.5 * blend : 0.5;
    t.roughLimit = threshold - kRoughLog2Margin;
    t.freeBelow = t.roughly ? jitterFreeBelow : 0.0;
    return t;
}

inline double vxView::InlineTriVisibility(vxRenderTri& tri, vxVector const& screenMin,
                                          vxVector const& screenMax, double margin, double detail,
                                          BlendTerms const& terms, int* edge, unsigned char noCull,
                                          float const* jitterTable, float const* jitterBelow,
                                          SplitBounds const* split) const
{
    using namespace vxViewMeasure;
    // A dropped piece still leaves the caller a defined edge.
    auto dropped = [edge]
    {
        if (edge)
        {
            edge[0] = -1;
            edge[1] = 0;
        }
        return 0.0;
    };

    // Read before the lengths are stored into the piece: a store of vector lanes may reach any field for
    // all the compiler knows, and what the caller knows of these would not outlive it.
    bool const roughly = terms.roughly;
    float const* const splitAbove = split ? split->above : nullptr;
    double distSq[4], lengthSq[4];
    MeasureCorners(tri, distSq, lengthSq);

    // The lengths are measured (and remembered) for every edge; the logarithms only for the edges whose
    // need decides the result.
    bool near = false;
    if (!NearMeasure(tri, ReachSq(ReachScale(), distSq), lengthSq, tri.edgeLength, near))
        return dropped();

    if (!near && !noCull)
    {
        if (screenMin.z <= 0.0)
            return dropped();
        bool empty = false;
        bool meetsWindow = false;
        CropTests(screenMin, screenMax, empty, meetsWindow);
        if (empty)
            return dropped();
        double N = 0.0;
        bool measured = false;
        // The margin's screen size S is never negative when the margin is not (or it is NaN, and
        // nothing compares true): then it only widens the window, and bounds that meet the window as
        // they are keep the piece whatever S is.
        bool const meets = margin >= 0.0 && meetsWindow;
        if (!meets)
        {
            N = LongestViewEdge(tri);
            measured = true;
            if (MissesCrop(screenMin.x, screenMin.y, screenMax.x, screenMax.y, MarginGrow(tri, margin, N)))
                return dropped();
        }
        if (hasRestrictionBox)
        {
            if (!measured)
                N = LongestViewEdge(tri);
            if (OutsideRestriction(tri, margin, N))
                return dropped();
        }
    }

    // Near pieces split along their longest edge whatever it needs; with culling off nothing splits.
    if (near || noCull)
    {
        int chosen = -1;
        double longest = 0.0;
        if (near)
            for (int i = 0; i < 3; ++i)
                if (chosen < 0 || lengthSq[i] > longest)
                {
                    chosen = i;
                    longest = lengthSq[i];
                }
        if (edge)
        {
            edge[0] = chosen;
            edge[1] = chosen < 0 ? 0 : (chosen + 1) % 3;
        }
        return chosen < 0 ? 1.0 : 2.0;
    }

    // The need of edge i: the smaller of its size in the scene (against the distance) and on the
    // screen, in octaves, jittered. The smaller size counts, so an edge whose screen size alone is
    // surely below the threshold needs 0 without its size in the scene or a logarithm: the arithmetic
    // below is monotonic in M and its rounding far below the rough logarithm's error (a NaN need
    // splits nothing either). The screen sizes and those bounds are taken for the three edges at once.
    // The table entry of each edge's jitter: its corners' hashes summed.
    auto slotsOf = [&tri](uint32_t slots[4]) __attribute__((always_inline))
    {
#ifdef __AVX2__
        // Lane by lane; the table's size is a power of two, whose mask the two shifts apply without a
        // constant to build.
        static_assert((kJitterTableSize & (kJitterTableSize - 1)) == 0);
        constexpr int kDropped = 32 - std::countr_zero(kJitterTableSize);
        __m128i const h = KnownHashLanes(tri);
        __m128i const s = _mm_srli_epi32(
            _mm_slli_epi32(_mm_add_epi32(h, _mm_shuffle_epi32(h, _MM_SHUFFLE(3, 0, 2, 1))), kDropped),
            kDropped);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(slots), s);
#else
        uint32_t* const hashes = tri.cornerHash;
        if (tri.hashKnown != 7)
        {
            CornerHashes(tri.geomPosition, hashes);
            tri.hashKnown = 7;
        }
        for (int k = 0; k < 3; ++k)
            slots[k] = (hashes[k] + hashes[k == 2 ? 0 : k + 1]) % kJitterTableSize;
#endif
    };
    EdgeScreenBounds const screen = ScreenBounds(tri, detail, roughly, terms.freeBelow, terms.roughLimit,
                                                 jitterTable, jitterBelow, slotsOf);
    // The split bounds are read only where the jitter was looked up.
    SplitBounds const* const above = jitterTable && splitAbove ? split : nullptr;
    // Inlined: called from two loops, it would otherwise be a call with a dozen captures per edge.
    // The need of an edge left open by the screen bounds. It reads the focal scale and the blend's terms
    // itself: read before, they were kept on the stack for every piece, and most pieces ask no need.
    auto openNeed = [&](int i) __attribute__((always_inline))
    {
        int const n = i == 2 ? 0 : i + 1;
        double const b = screen.size[i];
        double const J = screen.jitter[i];
        double const m = tri.edgeLength[i];
        double a;
        if (projectionMode == vxProjectionOrthographic)
            a = m * 20.0 * FocalScale() * detail;
        else
        {
            // The root of the smaller squared distance is the smaller distance: the root is monotonic.
            double s = RootOfSquares(std::min(distSq[i], distSq[n]));
            if (s <= 1e-12)
                s = 1e-12;
            a = m / s * 20.0 * FocalScale() * detail;
        }
        // Rounding after adding J keeps the order of the two logarithms, and ones of values this far
        // apart are in order whatever their last bit: the smaller value's alone is the minimum.
        constexpr double kApart = 1.0 - 1e-12;
#ifdef __AVX2__
        // Both sizes in one pair of lanes.
        __m128d const sizes = _mm_setr_pd(a, b);
        bool const usable =
            _mm_movemask_pd(
                _mm_and_pd(_mm_cmplt_pd(_mm_setzero_pd(), sizes),
                           _mm_cmplt_pd(sizes, _mm_set1_pd(std::numeric_limits<double>::infinity())))) == 3;
#else
        bool const usable = a > 0.0 && b > 0.0 && a < std::numeric_limits<double>::infinity() &&
                            b < std::numeric_limits<double>::infinity();
#endif
        // Both sizes at or above the edge's bound put its need past the cap, where the caller takes
        // every need alike.
        if (above && usable && std::min(a, b) >= double(splitAbove[screen.slot[i]]))
            return above->needCap + 1.0;
        double M;
        if (usable && a < b * kApart)
            M = std::log2(a) + J;
        else if (usable && b < a * kApart)
            M = (split ? SizeLog2Of(*split, b) : std::log2(b)) + J;
        else
            M = std::min(std::log2(a) + J, std::log2(b) + J);
        if (terms.blends)
            return (M - 0.5) / terms.blend + 0.5;
        return M >= 0.5 ? M + 1.0 : M - 1.0;
    };
    auto need = [&](int i) __attribute__((always_inline))
    {
        return screen.zero & (1u << i) ? 0.0 : openNeed(i);
    };

    // The edges whose need is left open; the settled ones are never chosen.
    unsigned const open = ~screen.zero & 7u;
    // Most pieces that are drawn as they are need nothing of any edge: no order to find.
    if (open == 0u)
    {
        if (edge)
        {
            edge[0] = -1;
            edge[1] = 0;
        }
        return 1.0;
    }

    // The longest edge that needs splitting, the first of equals. Tried longest first, the first that
    // needs it is the one; only a NaN length, which has no order, makes all three go in turn.
    int chosen = -1;
    double chosenNeed = 0.0;
    auto choose = [&](int i, double u) __attribute__((always_inline))
    {
        if (!(u > 0.0))
            return false;
        chosen = i;
        chosenNeed = u;
        return true;
    };
    auto take = [&](int i) __attribute__((always_inline))
    {
        return choose(i, need(i));
    };
    // With one edge left, no order is needed.
    if ((open & (open - 1u)) == 0u)
    {
        int const i = std::countr_zero(open);
        choose(i, openNeed(i));
    }
    else if (!std::isnan(lengthSq[0]) && !std::isnan(lengthSq[1]) && !std::isnan(lengthSq[2]))
    {
        // Longest first, the lower index first among equals. The longest nearly always settles it, so
        // the other two are put in order only when it needs nothing.
        auto before = [&](int x, int y)
        { return lengthSq[x] > lengthSq[y] || (lengthSq[x] == lengthSq[y] && x < y); };
        int const first = before(2, before(1, 0) ? 1 : 0) ? 2 : (before(1, 0) ? 1 : 0);
        if (!take(first))
        {
            int const low = first == 0 ? 1 : 0;
            int const high = first == 2 ? 1 : 2;
            bool const swapped = before(high, low);
            if (!take(swapped ? high : low))
                take(swapped ? low : high);
        }
    }
    else
    {
        double longest = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            if (chosen >= 0 && !(lengthSq[i] > longest))
                continue;
            double const u = need(i);
            if (!(u > 0.0))
                continue;
            chosen = i;
            longest = lengthSq[i];
            chosenNeed = u;
        }
    }
    if (edge)
    {
        edge[0] = chosen;
        edge[1] = chosen < 0 || chosen == 2 ? 0 : chosen + 1;
    }
    return chosen < 0 ? 1.0 : 1.0 + chosenNeed;
}

inline bool vxView::InlineFaces(vxVector const p[3]) const
{
    using namespace vxViewMeasure;
    vxVector cross, sum;
    double crossSq, sumSq, d;
#ifdef __AVX2__
    // The same products and sums, in the same order, as one component at a time.
    vxCornerLanes const corners = vxLoadCorners(p);
    __m256d const p0 = corners.c0, p1 = corners.c1, p2 = corners.c2;
    __m256d const a = _mm256_sub_pd(p2, p0);
    __m256d const b = _mm256_sub_pd(p1, p0);
    auto yzx = [](__m256d v) { return _mm256_permute4x64_pd(v, _MM_SHUFFLE(3, 0, 2, 1)); };
    auto zxy = [](__m256d v) { return _mm256_permute4x64_pd(v, _MM_SHUFFLE(3, 1, 0, 2)); };
    __m256d const c = _mm256_sub_pd(_mm256_mul_pd(yzx(a), zxy(b)), _mm256_mul_pd(zxy(a), yzx(b)));
    __m256d const s = _mm256_add_pd(_mm256_add_pd(p0, p1), p2);
    // Lanes crossSq, sumSq and d.
    __m256d const sums = Sums(_mm256_mul_pd(c, c), _mm256_mul_pd(s, s), _mm256_mul_pd(c, s));
    __m128d const low = _mm256_castpd256_pd128(sums);
    crossSq = _mm_cvtsd_f64(low);
    sumSq = _mm_cvtsd_f64(_mm_unpackhi_pd(low, low));
    d = _mm_cvtsd_f64(_mm256_extractf128_pd(sums, 1));
    // Bit 0: crossSq in the moderate range below, bit 1 sumSq, both lanes at once.
    unsigned const inRange = unsigned(_mm_movemask_pd(
        _mm_and_pd(_mm_cmpge_pd(low, _mm_set1_pd(1e-100)), _mm_cmple_pd(low, _mm_set1_pd(1e100)))));
    // Most pieces are decided from the three sums: the vectors themselves are written out only for the
    // other tests.
    auto spell = [&]
    {
        vxStoreThree(&cross.x, c);
        vxStoreThree(&sum.x, s);
    };
#else
    cross = (p[2] - p[0]).Cross(p[1] - p[0]);
    sum = p[0] + p[1] + p[2];
    crossSq = cross.LengthSq();
    sumSq = sum.LengthSq();
    d = cross.Dot(sum);
    unsigned const inRange =
        (crossSq >= 1e-100 && crossSq <= 1e100 ? 1u : 0u) | (sumSq >= 1e-100 && sumSq <= 1e100 ? 2u : 0u);
    auto spell = [] {};
#endif
    // Normalising scales by positive numbers, which leaves the sign of a dot product that stands
    // clear of its rounding (a trillionth of its terms' size); with lengths in a moderate range no
    // term that counts underflows. Otherwise the sign is taken as first written.
    bool const moderate = (inRange & 1u) != 0;
    if (projectionMode == vxProjectionOrthographic)
    {
        spell();
        if (moderate && cross.z * cross.z > 1e-200 * crossSq)
            return cross.z < 0.0;
        return cross.Normalized().z <= 0.0;
    }
    if (inRange == 3u)
    {
        // The terms' sum is at most the product of the lengths, so a dot product twice a trillionth of
        // that clears both tests below; most pieces are decided here.
        if (d * d > 4e-24 * (crossSq * sumSq))
            return d < 0.0;
        spell();
        double const terms =
            std::fabs(cross.x * sum.x) + std::fabs(cross.y * sum.y) + std::fabs(cross.z * sum.z);
        if (std::fabs(d) > 1e-12 * terms && d * d > 1e-200 * crossSq * sumSq)
            return d < 0.0;
    }
    spell();
    return cross.Normalized().Dot(sum.Normalized()) <= 0.0;
}
