#include "vxlib/render/vxPolygonEngine.h"

#include "vxlib/core/vxMersenneTwister.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>
#ifdef __AVX2__
#include <immintrin.h>
#endif

namespace
{
struct Corner
{
    double x, y, z;
};

// Coordinates far outside any buffer are pinned so that the conversion to int stays defined.
constexpr double kLimit = 1e9;
// Least magnitudes that a row's depth step and an edge's height are divided by.
constexpr double kDepthGuard = 1e-6;
constexpr double kHeightGuard = 1e-12;
#ifndef __AVX2__
// floor(v) pinned to [low, high] (whole numbers): one compare-free step each way.
int FloorWithin(double v, double low, double high)
{
    return static_cast<int>(std::floor(std::min(std::max(v, low), high)));
}

int FloorInt(double v)
{
    return FloorWithin(v, -kLimit, kLimit);
}
#endif

// Steps col (no later than last) on to the first sample of the row nearer than `nearest`: false where none
// is by last. Each exit answers alone, so that the caller asks nothing again.
[[gnu::always_inline]] inline bool SkipHeld(const float* row, int& col, int last, int step, float nearest)
{
    while (!(row[col] < nearest))
    {
        col += step;
        if (col > last)
            return false;
    }
    return true;
}

// Smallest r >= first with r mod step = residue (residue in 0..step-1).
int RoundUpToResidue(int first, int residue, int step)
{
    // One sample per pixel, the common case, needs no division.
    if (step == 1)
        return first;
    int const m = ((residue - first) % step + step) % step;
    return first + m;
}

// The corners' doubled signed area and the FloorInt of their least and greatest x and y, all less the
// origin, and their x and y less the origin (the fourth repeats the first) for the scan to go on from.
struct Footprint
{
    double area;
#ifdef __AVX2__
    __m256d x, y;
    // xMin, xMax, yTop and yBot in lanes 0 to 3.
    __m128i bounds;
#else
    double x[4], y[4];
    int xMin, xMax, yTop, yBot;
#endif
};

#ifdef __AVX2__
// Guarded(d, limit) lane by lane: d where |d| > limit, else the limit with d's sign (+ for NaN); guard holds
// the limit and its negation, four lanes each, and magnitudeMask the mask of all bits but the sign.
[[gnu::always_inline]] inline __m256d GuardedLanes(__m256d d, const double* guard,
                                                   const double* magnitudeMask)
{
    __m256d const limit = _mm256_loadu_pd(guard);
    __m256d const magnitude = _mm256_and_pd(d, _mm256_loadu_pd(magnitudeMask));
    return _mm256_blendv_pd(_mm256_blendv_pd(limit, _mm256_loadu_pd(guard + 4),
                                             _mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_LT_OQ)),
                            d, _mm256_cmp_pd(magnitude, limit, _CMP_GT_OQ));
}
#endif

// origin: x four times over, then y four times over; pins: the least, then the greatest, four times over
// each.
[[gnu::always_inline]] inline Footprint FootprintOf(const vxFVector corners[3], const double* origin,
                                                    [[maybe_unused]] const double* pins)
{
#ifdef __AVX2__
    // Lanes (x0, x1, x2, x0) and (y0, y1, y2, y0), the same arithmetic as one corner at a time.
    __m256 const xy =
        _mm256_permutevar8x32_ps(_mm256_loadu_ps(&corners[0].x), _mm256_setr_epi32(0, 3, 6, 0, 1, 4, 7, 1));
    __m256d const x = _mm256_sub_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(xy)), _mm256_loadu_pd(origin));
    __m256d const y =
        _mm256_sub_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(xy, 1)), _mm256_loadu_pd(origin + 4));
    __m256d const dx = _mm256_sub_pd(x, _mm256_permute4x64_pd(x, 0));
    __m256d const dy = _mm256_sub_pd(y, _mm256_permute4x64_pd(y, 0));
    // Lanes 1 and 2: (x1 - x0)(y2 - y0) and (x2 - x0)(y1 - y0).
    __m256d const cross = _mm256_mul_pd(dx, _mm256_permute4x64_pd(dy, _MM_SHUFFLE(3, 1, 2, 0)));
    __m128d const low = _mm256_castpd256_pd128(cross);
    double const area = _mm_cvtsd_f64(_mm_sub_sd(_mm_unpackhi_pd(low, low), _mm256_extractf128_pd(cross, 1)));
    // (x0, x1, y0, y1) against (x2, x0, y2, y0), then neighbours: every lane holds its least or greatest.
    __m256d const first = _mm256_permute2f128_pd(x, y, 0x20);
    __m256d const second = _mm256_permute2f128_pd(x, y, 0x31);
    __m256d least = _mm256_min_pd(first, second);
    __m256d greatest = _mm256_max_pd(first, second);
    least = _mm256_min_pd(least, _mm256_permute_pd(least, 0b0101));
    greatest = _mm256_max_pd(greatest, _mm256_permute_pd(greatest, 0b0101));
    __m256d bounds = _mm256_floor_pd(_mm256_blend_pd(least, greatest, 0b1010));
    bounds = _mm256_min_pd(_mm256_max_pd(bounds, _mm256_loadu_pd(pins)), _mm256_loadu_pd(pins + 4));
    Footprint f;
    f.area = area;
    f.x = x;
    f.y = y;
    f.bounds = _mm256_cvttpd_epi32(bounds);
    return f;
#else
    Corner c[3];
    for (int k = 0; k < 3; ++k)
        c[k] = {static_cast<double>(corners[k].x) - origin[0], static_cast<double>(corners[k].y) - origin[4],
                0.0};
    Footprint f;
    f.area = (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    for (int k = 0; k < 4; ++k)
    {
        f.x[k] = c[k % 3].x;
        f.y[k] = c[k % 3].y;
    }
    f.xMin = FloorInt(std::min({c[0].x, c[1].x, c[2].x}));
    f.xMax = FloorInt(std::max({c[0].x, c[1].x, c[2].x}));
    f.yTop = FloorInt(std::min({c[0].y, c[1].y, c[2].y}));
    f.yBot = FloorInt(std::max({c[0].y, c[1].y, c[2].y}));
    return f;
#endif
}

bool SameCorners(std::span<const vxTimePolygon> polygons)
{
    for (const vxTimePolygon& p : polygons.subspan(1))
        if (std::memcmp(p.corners, polygons[0].corners, sizeof p.corners) != 0)
            return false;
    return true;
}

// Whether the nine coordinates are all finite: the exponent bits of each are not all set. Eight of them
// lie one after another and are tested in one vector step.
bool AllFinite(const vxFVector corners[3])
{
    static_assert(sizeof(vxFVector) == 3 * sizeof(float));
    constexpr uint32_t kExponent = 0x7F800000u;
    uint32_t ninth;
    std::memcpy(&ninth, &corners[2].z, sizeof ninth);
    if ((ninth & kExponent) == kExponent)
        return false;
#ifdef __AVX2__
    __m256i const exponent = _mm256_set1_epi32(static_cast<int>(kExponent));
    __m256i const bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&corners[0].x));
    return _mm256_testz_si256(_mm256_cmpeq_epi32(_mm256_and_si256(bits, exponent), exponent),
                              _mm256_set1_epi32(-1)) != 0;
#else
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(corners[k].x) || !std::isfinite(corners[k].y) || !std::isfinite(corners[k].z))
            return false;
    return true;
#endif
}

// Whether none of the nine coordinates is NaN: for corners out of StillCorners, whether they are all
// finite, since its interpolation turns an infinity into NaN and leaves finite corners finite.
bool NoneNaN(const vxFVector corners[3])
{
#ifdef __AVX2__
    __m256 const v = _mm256_loadu_ps(&corners[0].x);
    __m256 const nan = _mm256_cmp_ps(v, v, _CMP_UNORD_Q);
    return _mm256_testz_ps(nan, nan) != 0 && corners[2].z == corners[2].z;
#else
    return AllFinite(corners);
#endif
}

double Guarded(double d, double limit)
{
    if (std::fabs(d) > limit)
        return d;
    return d < 0.0 ? -limit : limit;
}

#ifdef __AVX2__
// std::clamp(v, low, high) lane by lane, with its order: the greater of the low bound and the value, then
// the lesser of the high bound and that, so that a NaN or a zero of either sign comes out as it does there.
__m128d Clamp(__m128d v, __m128d low, __m128d high)
{
    return _mm_min_pd(high, _mm_max_pd(low, v));
}

// The samples of a box of at most two columns and two rows that a kept test keeps (bit 2 row + column) and
// the depth the scan gives each, as a float.
struct SmallBox
{
    int kept;
    __m128 z;
};

// The scan's arithmetic for a box of at most 2 x 2 samples, both rows' ends in one set of lanes (row 0's
// left and right, then row 1's) from the edges (long, top to mid, mid to bottom) in lanes 0 to 2. A row
// above the middle corner (r < floor(midY), that is r + 1 <= midY) takes the upper half's edges, as the scan
// does. Only the samples the scan visits are read. zEdges gives the depths' edges in the same lanes;
// depthGuard and magnitudeMask are the lanes GuardedLanes takes for the depth steps.
template <class ZEdges>
[[gnu::always_inline]] inline SmallBox
SmallBoxKept(__m256d x0s, __m256d y0s, __m256d dxdys, ZEdges zEdges, bool longIsLeft, double midY, int first,
             int last, int firstRow, int lastRow, double zMin, double zMax, const float* firstRowStart,
             const float* lastRowStart, const double* depthGuard, const double* magnitudeMask)
{
    // Each lane's edge as the 32-bit halves of a double, for each of longIsLeft + 2 (row 0 upper) + 4
    // (row 1 upper).
    static constexpr auto kEdges = []
    {
        std::array<std::array<int32_t, 8>, 8> lanes{};
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 4; ++k)
            {
                int const own = (c >> (1 + k / 2)) & 1 ? 1 : 2;
                int const e = (k % 2 == 0) == ((c & 1) != 0) ? 0 : own;
                lanes[c][2 * k] = 2 * e;
                lanes[c][2 * k + 1] = 2 * e + 1;
            }
        return lanes;
    }();
    SmallBox b;
    b.kept = 0;
    // Both rows' numbers in lanes (row 0, row 0, row 1, row 1); a row is above the middle corner where its
    // number plus one, a whole number, is no greater than midY.
    __m256d const rows = _mm256_cvtepi32_pd(_mm_setr_epi32(firstRow, firstRow, lastRow, lastRow));
    int const above = _mm256_movemask_pd(
        _mm256_cmp_pd(_mm256_add_pd(rows, _mm256_set1_pd(1.0)), _mm256_set1_pd(midY), _CMP_LE_OQ));
    int const choice = int(longIsLeft) | (above & 1) << 1 | (above & 4);
    __m256i const edge = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kEdges[choice].data()));
    auto pick = [edge](__m256d c)
    { return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(c), edge)); };
    __m256d const x0 = pick(x0s), y0 = pick(y0s), dxdy = pick(dxdys);
    __m256d const yc = _mm256_add_pd(rows, _mm256_set1_pd(0.5));
    __m256d const dy = _mm256_sub_pd(yc, y0);
    __m256d const x = _mm256_add_pd(x0, _mm256_mul_pd(dy, dxdy));
    __m256d const later = _mm256_cmp_pd(_mm256_xor_pd(dxdy, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0)),
                                        _mm256_setzero_pd(), _CMP_LT_OQ);
    __m256d const ends = _mm256_blendv_pd(
        x, _mm256_add_pd(x0, _mm256_mul_pd(_mm256_sub_pd(_mm256_add_pd(yc, _mm256_set1_pd(1.0)), y0), dxdy)),
        later);
    __m128i const columns = _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 0, 1));
    __m256d const cols = _mm256_cvtepi32_pd(columns);
    // The rows' loop pins its span's ends to the box and floors them; a column c of the box lies outside
    // the span where the start's floor passes it, the start being c + 1 or more, or the end's falls short of
    // it, the end being less than c, which those pins leave as they are.
    int const outside = _mm256_movemask_pd(_mm256_or_pd(
        _mm256_cmp_pd(_mm256_permute_pd(ends, 0b0000), _mm256_add_pd(cols, _mm256_set1_pd(1.0)), _CMP_GE_OQ),
        _mm256_cmp_pd(_mm256_permute_pd(ends, 0b1111), cols, _CMP_LT_OQ)));
    // No end is NaN (see EdgePair); a box of one row has no row 1 and one of one column no column 1.
    int const skipped = (lastRow == firstRow ? 0b1100 : 0) | (last == first ? 0b1010 : 0);
    int const visits = ~(outside | skipped) & 0b1111;
    __m128i const bits = _mm_setr_epi32(1, 2, 4, 8);
    __m128i const visited = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(visits), bits), bits);
    __m128 const stored =
        _mm_movelh_ps(_mm_maskload_ps(firstRowStart, _mm_unpacklo_epi64(visited, _mm_setzero_si128())),
                      _mm_maskload_ps(lastRowStart, _mm_unpackhi_epi64(visited, _mm_setzero_si128())));
    // Samples already holding the nearest depth the polygon can give, or nearer, take nothing from it.
    int const open = _mm_movemask_ps(_mm_cmplt_ps(stored, _mm_set1_ps(static_cast<float>(zMax)))) & visits;
    if (open == 0)
        return b;

    __m256d const zLow = _mm256_set1_pd(zMin), zHigh = _mm256_set1_pd(zMax);
    // std::clamp's order: the greater of the low bound and the value, then the lesser of the high bound and
    // it.
    auto clamp = [zLow, zHigh](__m256d v) { return _mm256_min_pd(zHigh, _mm256_max_pd(zLow, v)); };
    auto const [z0s, dzdys] = zEdges();
    __m256d const zEnds = clamp(_mm256_add_pd(pick(z0s), _mm256_mul_pd(dy, pick(dzdys))));
    // Lanes 0 and 2: (zr - zl) / Guarded(xr - xl, kDepthGuard).
    __m256d const dx = _mm256_sub_pd(_mm256_permute_pd(x, 0b0101), x);
    __m256d const g = _mm256_div_pd(_mm256_sub_pd(_mm256_permute_pd(zEnds, 0b0101), zEnds),
                                    GuardedLanes(dx, depthGuard, magnitudeMask));
    auto rowOf = [](__m256d v) { return _mm256_permute_pd(v, 0b0000); };
    __m256d const centres = _mm256_add_pd(cols, _mm256_set1_pd(0.5));
    __m128 const z = _mm256_cvtpd_ps(
        clamp(_mm256_add_pd(rowOf(zEnds), _mm256_mul_pd(_mm256_sub_pd(centres, rowOf(x)), rowOf(g)))));
    b.kept = _mm_movemask_ps(_mm_cmplt_ps(stored, z)) & open;
    b.z = z;
    return b;
}
#endif
} // namespace

void vxSampleRect::Unite(const vxSampleRect& r)
{
    if (r.Empty())
        return;
    if (Empty())
    {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

long vxPolygonEngine::Setup(std::span<float> colour, int sampleBytes, std::span<float> depth, int originX,
                            int originY, int width, int height, int samplesX, int samplesY,
                            std::span<uint8_t> alphaSplit, float* alphaRest)
{
    m_ready = false;
    m_stillTest = &StillTestUnready;
    m_keptValid = false;
    if (samplesX < 1 || samplesY < 1 || samplesX > kMaxSlots || samplesY > kMaxSlots ||
        samplesX * samplesY > kMaxSlots)
        return 0;
    bool const split = !alphaSplit.empty();
    if (width < 0 || height < 0 ||
        (split ? sampleBytes != 16 || !alphaRest : sampleBytes < 12 || sampleBytes % 12 != 0))
        return 0;
    std::size_t const count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    int const sampleFloats = sampleBytes / 4;
    if (colour.size() / static_cast<std::size_t>(sampleFloats) < count || depth.size() < count ||
        (split && alphaSplit.size() < count))
        return 0;

    m_colour = colour;
    m_sampleFloats = sampleFloats;
    m_alphaSplit = split ? alphaSplit.data() : nullptr;
    m_alphaRest = split ? alphaRest : nullptr;
    m_depth = depth;
    auto fill = [this](int at, double value, double second)
    {
        std::fill_n(m_scanLanes + at, 4, value);
        std::fill_n(m_scanLanes + at + 4, 4, second);
    };
    fill(kOriginLanes, originX, originY);
    fill(kPinLanes, -kLimit, kLimit);
    fill(kDepthGuardLanes, kDepthGuard, -kDepthGuard);
    fill(kHeightGuardLanes, kHeightGuard, -kHeightGuard);
    std::fill_n(m_scanLanes + kMagnitudeLanes, 4, std::bit_cast<double>(~uint64_t{0} >> 1));
    m_originPairs[0] = m_originPairs[2] = originX;
    m_originPairs[1] = m_originPairs[3] = originY;
    m_width = width;
    m_height = height;
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = width - 1;
    m_clipBottom = height - 1;
    m_samplesX = samplesX;
    m_samplesY = samplesY;
    m_sampleColumn = 0;
    m_sampleRow = 0;

    // A fixed seed gives every bucket the same permutation and shutter times.
    vxMersenneTwister generator;
    generator.sgenrand(0);
    int const n = samplesX * samplesY;
    std::vector<char> taken(static_cast<std::size_t>(n), 0);
    m_sampleOrder.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
    {
        uint32_t const c = generator.genrand();
        uint32_t skip = c % static_cast<uint32_t>(n - i);
        for (int slot = 0; slot < n; ++slot)
        {
            if (taken[static_cast<std::size_t>(slot)])
                continue;
            if (skip == 0)
            {
                taken[static_cast<std::size_t>(slot)] = 1;
                m_sampleOrder[static_cast<std::size_t>(i)] = slot;
                break;
            }
            --skip;
        }
    }
    constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
    for (int i = 0; i < kMaxSlots; ++i)
        m_timeOffsets[i] =
            static_cast<float>(i + 0.25 + static_cast<double>(generator.genrand()) * 0.5 * kTwoToMinus32);
    for (int i = 0; i < kMaxSlots; ++i)
        m_slotTimes[i] = m_timeOffsets[i] / static_cast<float>(n);

    m_drawn = false;
    m_blockColumns = (width + kBlock - 1) >> kBlockShift;
    m_blockLeast.resize(static_cast<std::size_t>(m_blockColumns) *
                        static_cast<std::size_t>((height + kBlock - 1) >> kBlockShift));
    ForgetBlocks();
    // Room for the samples of the smallest boxes, which the scan keeps without asking.
    if (m_kept.size() < 4)
        m_kept.resize(4);
    m_ready = true;
    // With one sample a pixel nearly every still box is at most two samples wide and tall, which the test
    // then takes without a frame, the larger boxes' rows apart; with more, most boxes are larger, and their
    // rows are scanned inline.
    m_stillTest = n == 1 ? &StillTest<true> : &StillTest<false>;
    return 1;
}

std::vector<vxTimePolygon> vxPolygonEngine::MakePolygons(const vxFVector open[3],
                                                         const vxFVector close[3]) const
{
    std::vector<vxTimePolygon> polygons;
    MakePolygons(open, close, polygons);
    return polygons;
}

void vxPolygonEngine::StillCorners(const vxFVector corners[3], vxFVector out[3])
{
    // A moving polygon's interpolation o + (c - o) * t, all nine coordinates at once, with c the bits of o:
    // c - o is +0, or the NaN of a coordinate not finite, which a slot's time (positive and finite) leaves
    // as it is, so the step is added without the time, bit for bit the same.
    typedef float Lanes __attribute__((vector_size(32)));
    static_assert(sizeof(vxFVector) == 3 * sizeof(float));
    Lanes o;
    std::memcpy(&o, corners, sizeof o);
    Lanes const r = o + (o - o);
    float const o8 = corners[2].z;
    float const r8 = o8 + (o8 - o8);
    float lanes[9];
    std::memcpy(lanes, &r, sizeof r);
    lanes[8] = r8;
    out[0] = vxFVector(lanes[0], lanes[1], lanes[2]);
    out[1] = vxFVector(lanes[6], lanes[7], lanes[8]);
    out[2] = vxFVector(lanes[3], lanes[4], lanes[5]);
}

void vxPolygonEngine::StillPolygon(const vxFVector corners[3], vxTimePolygon& p)
{
    StillCorners(corners, p.corners);
    p.colour = vxFVector(0.0f, 0.0f, 0.0f);
    p.second = vxFVector(0.0f, 0.0f, 0.0f);
}

void vxPolygonEngine::MakeStillPolygon(const vxFVector corners[3], std::vector<vxTimePolygon>& polygons)
{
    // Every field is written, so what the array held is not cleared first.
    if (polygons.size() != 1)
        polygons.resize(1);
    StillPolygon(corners, polygons[0]);
}

void vxPolygonEngine::MakePolygons(const vxFVector open[3], const vxFVector close[3],
                                   std::vector<vxTimePolygon>& polygons) const
{
    if (!m_ready)
    {
        polygons.clear();
        return;
    }
    // Corners that do not move come out of every slot's interpolation with the same bits (a zero
    // step, or the same NaN), so the first slot's polygon stands for them all.
    if (std::memcmp(open, close, 3 * sizeof(vxFVector)) == 0)
    {
        MakeStillPolygon(open, polygons);
        return;
    }
    MakeMovingPolygons(open, close, polygons);
}

void vxPolygonEngine::MakePolygons(const vxFVector corners[3], std::vector<vxTimePolygon>& polygons) const
{
    if (!m_ready)
    {
        polygons.clear();
        return;
    }
    MakeStillPolygon(corners, polygons);
}

void vxPolygonEngine::MakeMovingPolygons(const vxFVector open[3], const vxFVector close[3],
                                         std::vector<vxTimePolygon>& polygons) const
{
    polygons.resize(static_cast<std::size_t>(SlotCount()));
    static constexpr int kCornerOrder[3] = {0, 2, 1};
    for (int i = 0; i < static_cast<int>(polygons.size()); ++i)
    {
        float const t = m_slotTimes[i];
        vxTimePolygon& p = polygons[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k)
        {
            const vxFVector& o = open[kCornerOrder[k]];
            const vxFVector& c = close[kCornerOrder[k]];
            p.corners[k] = vxFVector(o.x + (c.x - o.x) * t, o.y + (c.y - o.y) * t, o.z + (c.z - o.z) * t);
        }
        p.colour = vxFVector(0.0f, 0.0f, 0.0f);
        p.second = vxFVector(0.0f, 0.0f, 0.0f);
    }
}

void vxPolygonEngine::SetSamplePosition(int column, int row)
{
    m_sampleColumn = std::clamp(column, 0, m_samplesX - 1);
    m_sampleRow = std::clamp(row, 0, m_samplesY - 1);
}

int vxPolygonEngine::DrawSlots(std::span<const vxTimePolygon> polygons, int mode, vxSampleRect* rect)
{
    vxSampleRect united;
    if (rect)
        *rect = united;
    int const n = SlotCount();
    if (!m_ready || polygons.size() < static_cast<std::size_t>(n))
        return 1;

    // Polygons of a still camera are one shape in every slot: each sample belongs to exactly one
    // slot's residues and sees the same arithmetic in one scan of all samples, and the slots' rectangles
    // are alike.
    if (SameCorners(polygons.first(static_cast<std::size_t>(n))))
    {
        int const visible = ScanEverySample(polygons[0], mode, rect);
        SetSamplePosition(0, 0);
        m_keptValid = mode == kTestKeep;
        return visible;
    }

    // Slot by slot, a kept test is a plain one.
    if (mode == kTestKeep)
        mode = kTest;

    // A test writes nothing, so the polygons are scanned where they lie, without their colours.
    if (mode == kTest && !rect)
    {
        for (int sy = 0; sy < m_samplesY; ++sy)
            for (int sx = 0; sx < m_samplesX; ++sx)
            {
                m_sampleColumn = sx;
                m_sampleRow = sy;
                int const k = sy * m_samplesX + sx;
                if (ScanPolygon(
                        polygons[static_cast<std::size_t>(m_sampleOrder[static_cast<std::size_t>(k)])], kTest,
                        nullptr) == 0)
                {
                    SetSamplePosition(0, 0);
                    return 0;
                }
            }
        SetSamplePosition(0, 0);
        return 1;
    }

    int result = 1;
    for (int sy = 0; sy < m_samplesY && result; ++sy)
    {
        for (int sx = 0; sx < m_samplesX; ++sx)
        {
            int const k = sy * m_samplesX + sx;
            vxTimePolygon p = polygons[static_cast<std::size_t>(m_sampleOrder[static_cast<std::size_t>(k)])];
            p.colour = polygons[0].colour;
            p.second = polygons[0].second;
            SetSamplePosition(sx, sy);
            vxSampleRect covered;
            int const visible = ScanPolygon(p, mode, rect ? &covered : nullptr);
            united.Unite(covered);
            if (mode == kTest && visible == 0)
            {
                result = 0;
                break;
            }
        }
    }
    SetSamplePosition(0, 0);
    if (rect)
        *rect = united;
    return result;
}

namespace
{
bool SameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The second triple of a sample that keeps its first float alone (see Setup).
[[gnu::always_inline]] inline void WriteSplit(float* sample, uint8_t* split, float* rest, std::size_t index,
                                              float s0, float s1, float s2, bool apart)
{
    sample[3] = s0;
    split[index] = apart;
    if (apart)
    {
        rest[2 * index] = s1;
        rest[2 * index + 1] = s2;
    }
}

// Whether the sample still holds the kept depth, by its bits: a kept depth is no NaN (it was nearer than
// what the sample held) and a later one replaces it only by a nearer, never by an equal of other bits, so
// the bits answer as the depths' compare does, in one compare.
bool Holds(const float* depth, const vxPolygonEngine::KeptSample& k)
{
    uint32_t held, kept;
    std::memcpy(&held, depth + k.index, sizeof held);
    std::memcpy(&kept, &k.z, sizeof kept);
    return held == kept;
}

// The colour and second triple of the kept samples (with kHeld, of those that still hold their depth,
// else giving each its depth too), the second triple as the buffers keep it: not, whole (kind 1) or
// split (kind 2), known to the compiler in each loop. The floats come by value: for all the compiler
// knows, the buffers' writes could change them where they lie.
template <bool kHeld>
void WriteKept(std::span<const vxPolygonEngine::KeptSample> samples, float* colours, float* depth,
               std::size_t stride, uint8_t* split, float* rest, vxFVector const c, vxFVector const s)
{
    auto write = [&](auto kind)
    {
        bool apart = false;
        if constexpr (decltype(kind)::value == 2)
            apart = !SameBits(s.x, s.y) || !SameBits(s.x, s.z);
        for (const vxPolygonEngine::KeptSample& kept : samples)
        {
            vxPolygonEngine::KeptSample const k = kept;
            if constexpr (kHeld)
            {
                if (!Holds(depth, k))
                    continue;
            }
            float* const sample = colours + k.index * stride;
            // The first two floats in one store.
            std::memcpy(sample, &c, 2 * sizeof(float));
            sample[2] = c.z;
            if constexpr (decltype(kind)::value == 1)
            {
                sample[3] = s.x;
                sample[4] = s.y;
                sample[5] = s.z;
            }
            else if constexpr (decltype(kind)::value == 2)
                WriteSplit(sample, split, rest, k.index, s.x, s.y, s.z, apart);
            if constexpr (!kHeld)
                depth[k.index] = k.z;
        }
    };
    if (split)
        write(std::integral_constant<int, 2>{});
    else if (stride >= 6)
        write(std::integral_constant<int, 1>{});
    else
        write(std::integral_constant<int, 0>{});
}
} // namespace

int vxPolygonEngine::TestStill(const vxFVector corners[3])
{
    return m_stillTest(*this, corners);
}

int vxPolygonEngine::StillTestUnready(vxPolygonEngine& engine, const vxFVector*)
{
    // A ready engine's test keeps what it finds, so only this one clears the flag.
    engine.m_keptValid = false;
    return 1;
}

template <bool kRowsApart> int vxPolygonEngine::StillTest(vxPolygonEngine& engine, const vxFVector corners[3])
{
    // The corners the polygon would have are the ones kept; a kept test writes no colour. The scan reads
    // neither the sample position nor the flag, so they are set first and the scan ends the call.
    StillCorners(corners, engine.m_keptCorners);
    engine.m_sampleColumn = 0;
    engine.m_sampleRow = 0;
    engine.m_keptValid = true;
    static constexpr vxTimePolygon kNoColour{};
    return engine.Scan(engine.m_keptCorners, kNoColour, kTestKeep, nullptr, Lattice{1, 0, 1, 0}, true,
                       kRowsApart);
}

int vxPolygonEngine::GrowThenTestStill(std::size_t most)
{
    m_kept.resize(most);
    // Kept corners are finite and hold no negative zero, so the interpolation gives them back bit for bit;
    // they are in the polygon's order, corner 0, 2, 1.
    vxFVector const corners[3] = {m_keptCorners[0], m_keptCorners[2], m_keptCorners[1]};
    return TestStill(corners);
}

bool vxPolygonEngine::DrawKept(std::span<const vxTimePolygon> polygons, vxSampleRect* rect)
{
    if (!m_keptValid || polygons.empty() ||
        std::memcmp(polygons[0].corners, m_keptCorners, sizeof m_keptCorners) != 0)
        return false;
    m_keptValid = false;
    m_drawn = true;
    // Nothing was drawn since the test, so the samples it found nearer are still the ones a
    // depth-tested scan would write, each once.
    WriteKept<false>(std::span<const KeptSample>(m_kept.data(), m_keptCount), m_colour.data(), m_depth.data(),
                     static_cast<std::size_t>(m_sampleFloats), m_alphaSplit, m_alphaRest, polygons[0].colour,
                     polygons[0].second);
    if (rect)
        *rect = m_keptRect;
    return true;
}

bool vxPolygonEngine::DrawKeptDepths(std::vector<KeptSample>& into, vxSampleRect* rect)
{
    if (!m_keptValid)
        return false;
    m_keptValid = false;
    m_drawn = true;
    float* const depth = m_depth.data();
    std::span<const KeptSample> const kept(m_kept.data(), m_keptCount);
    for (const KeptSample& k : kept)
        depth[k.index] = k.z;
    into.insert(into.end(), kept.begin(), kept.end());
    if (rect)
        *rect = m_keptRect;
    return true;
}

namespace
{
// The rare growth apart, its caller's last step, so that the caller holds nothing across a call and
// saves no registers.
[[gnu::noinline, gnu::cold]] bool GrowThenDraw(vxPolygonEngine& engine, vxPolygonEngine::KeptStore& into,
                                               std::size_t least, vxSampleRect* rect)
{
    into.samples.resize(std::max(least, 2 * into.samples.size()));
    return engine.DrawKeptDepths(into, rect);
}
} // namespace

bool vxPolygonEngine::DrawKeptDepths(KeptStore& into, vxSampleRect* rect)
{
    if (!m_keptValid)
        return false;
    std::size_t const n = m_keptCount;
    if (into.samples.size() < into.count + n)
        return GrowThenDraw(*this, into, into.count + n, rect);
    m_keptValid = false;
    m_drawn = true;
    // The count and the rectangle first, so that nothing is held past the loop.
    KeptSample* const out = into.samples.data() + into.count;
    into.count += n;
    if (rect)
        *rect = m_keptRect;
    // One loop writes the depths and the copies, without a call for the copy.
    float* const depth = m_depth.data();
    const KeptSample* const from = m_kept.data();
#ifdef __AVX2__
    static_assert(sizeof(KeptSample) == 16 && offsetof(KeptSample, z) == 8);
    // Stepped in bytes, so that one register steps and ends the loop; the copy's lanes give the index
    // and the depth's bits, which go from the lane to the buffer.
    const char* const fromBytes = reinterpret_cast<const char*>(from);
    char* const outBytes = reinterpret_cast<char*>(out);
    for (std::size_t at = 0; at != n * sizeof(KeptSample); at += sizeof(KeptSample))
    {
        __m128i const k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fromBytes + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outBytes + at), k);
        int const zBits = _mm_extract_epi32(k, 2);
        std::memcpy(depth + static_cast<std::size_t>(_mm_cvtsi128_si64(k)), &zBits, sizeof zBits);
    }
#else
    for (std::size_t i = 0; i < n; ++i)
    {
        depth[from[i].index] = from[i].z;
        out[i] = from[i];
    }
#endif
    return true;
}

bool vxPolygonEngine::HoldsAny(std::span<const KeptSample> samples) const
{
    const float* const depth = m_depth.data();
    for (const KeptSample& k : samples)
        if (Holds(depth, k))
            return true;
    return false;
}

void vxPolygonEngine::DrawHeld(std::span<const KeptSample> samples, const vxFVector& colour,
                               const vxFVector& second)
{
    WriteKept<true>(samples, m_colour.data(), m_depth.data(), static_cast<std::size_t>(m_sampleFloats),
                    m_alphaSplit, m_alphaRest, colour, second);
}

int vxPolygonEngine::ScanPolygon(const vxTimePolygon& polygon, int mode, vxSampleRect* rect)
{
    m_keptValid = false;
    return ScanPolygon(polygon, mode, rect, Lattice{m_samplesX, m_sampleColumn, m_samplesY, m_sampleRow});
}

int vxPolygonEngine::Scan(const vxFVector corners[3], const vxTimePolygon& polygon, int mode,
                          vxSampleRect* rect, const Lattice& lattice, bool stillCorners, bool rowsApart)
{
    if (rect)
        *rect = vxSampleRect();
    // A still test is only called on a ready engine.
    if (!stillCorners && !m_ready)
        return 1;
    // An untested write may leave a block farther than its least.
    if (mode == kWriteAll)
        ForgetBlocks();
    if (mode == kWriteAll || mode == kDepthTest)
        m_drawn = true;
    bool const keep = mode == kTestKeep;
    if (keep)
    {
        m_keptCount = 0;
        if (corners != m_keptCorners)
            std::memcpy(m_keptCorners, corners, sizeof m_keptCorners);
    }
    // A kept test refused before its box keeps an empty rectangle; past that, the box's is written.
    auto refused = [this, keep]
    {
        if (keep)
            m_keptRect = vxSampleRect();
        return 1;
    };

    if (!(stillCorners ? NoneNaN(corners) : AllFinite(corners)))
        return refused();
    Footprint const f = FootprintOf(corners, m_scanLanes + kOriginLanes, m_scanLanes + kPinLanes);
    if (!(std::fabs(f.area) > 1e-12))
        return refused();

        // Every sample the scan visits lies in these bounds.
#ifdef __AVX2__
    // Lane by lane the bounds (xMin, xMax, yTop, yBot) against the clip's (left, right, top, bottom), the
    // greater or the lesser as each bound needs; the rectangle is (first, firstRow, last, lastRow) plus the
    // origin.
    __m128i const bounds = f.bounds;
    __m128i const clip = _mm_setr_epi32(m_clipLeft, m_clipRight, m_clipTop, m_clipBottom);
    __m128i const clipped = _mm_blend_epi32(_mm_max_epi32(bounds, clip), _mm_min_epi32(bounds, clip), 0b1010);
    // first > last or firstRow > lastRow.
    if ((_mm_movemask_ps(_mm_castsi128_ps(
             _mm_cmpgt_epi32(clipped, _mm_shuffle_epi32(clipped, _MM_SHUFFLE(2, 3, 0, 1))))) &
         0b0101) != 0)
        return refused();
    Box const box{_mm_cvtsi128_si32(clipped), _mm_extract_epi32(clipped, 1), _mm_extract_epi32(clipped, 2),
                  _mm_extract_epi32(clipped, 3)};
    if (rect || keep)
    {
        __m128i const r = _mm_add_epi32(_mm_shuffle_epi32(clipped, _MM_SHUFFLE(3, 1, 2, 0)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_originPairs)));
        static_assert(sizeof(vxSampleRect) == sizeof r);
        if (rect)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rect), r);
        if (keep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&m_keptRect), r);
    }
#else
    Box const box{std::max(f.xMin, m_clipLeft), std::min(f.xMax, m_clipRight), std::max(f.yTop, m_clipTop),
                  std::min(f.yBot, m_clipBottom)};
    if (box.first > box.last || box.firstRow > box.lastRow)
        return refused();
    if (rect || keep)
    {
        vxSampleRect const r{m_originPairs[0] + box.first, m_originPairs[1] + box.firstRow,
                             m_originPairs[0] + box.last, m_originPairs[1] + box.lastRow};
        if (rect)
            *rect = r;
        if (keep)
            m_keptRect = r;
    }
#endif

    // Every depth the scan gives lies within the corners' depths, so where each sample of the bounds
    // already holds the nearest of them or nearer, a depth-tested scan writes and keeps nothing. Bounds
    // of more samples nearly always hold a nearer one that the polygon misses, so they are left to the scan.
    // At most two samples: one more column or one more row than the first.
    const vxFVector* const v = corners;
    if (mode != kWriteAll && (box.last - box.first) + (box.lastRow - box.firstRow) <= 1)
    {
        float const nearest = std::max({v[0].z, v[1].z, v[2].z});
#ifdef __AVX2__
        // The still test's two looks gathered at once, so that they take no more registers than its small
        // boxes do.
        if (stillCorners && rowsApart)
        {
            if (CornersNoNearer(clipped, nearest))
                return 1;
        }
        else
#endif
            if (NothingNearer(box.first, box.last, box.firstRow, box.lastRow, nearest, lattice))
            return 1;
    }
#ifdef __AVX2__
    if (rowsApart && ((box.last - box.first) > 1 || (box.lastRow - box.firstRow) > 1))
        return ScanStillRows(f.x, f.y, box.first, box.last, box.firstRow, box.lastRow);
#endif
    return ScanEdges(corners, f.x, f.y, polygon, mode, lattice, box, stillCorners);
}

#ifdef __AVX2__
int vxPolygonEngine::ScanStillRows(__m256d x, __m256d y, int first, int last, int firstRow, int lastRow)
{
    static constexpr vxTimePolygon kNoColour{};
    return ScanEdges(m_keptCorners, x, y, kNoColour, kTestKeep, Lattice{1, 0, 1, 0},
                     Box{first, last, firstRow, lastRow}, true, true);
}
#endif

int vxPolygonEngine::ScanPolygon(const vxTimePolygon& polygon, int mode, vxSampleRect* rect,
                                 const Lattice& lattice)
{
    return Scan(polygon.corners, polygon, mode, rect, lattice);
}

int vxPolygonEngine::ScanEverySample(const vxTimePolygon& polygon, int mode, vxSampleRect* rect)
{
    return Scan(polygon.corners, polygon, mode, rect, Lattice{1, 0, 1, 0});
}

int vxPolygonEngine::ScanEdges(const vxFVector corners[3], CornerLanes x, CornerLanes y,
                               const vxTimePolygon& polygon, int mode, const Lattice& lattice, const Box& box,
                               bool growApart, bool rowsAlone)
{
    // The corners in stable y order, so ties keep the polygon's corner order and the result does not
    // depend on how a sort breaks them: one row for each outcome of (y1 < y0) + 2 (y2 < y0) + 4 (y2 < y1).
    // Outcomes 2 and 5 cannot happen.
    static constexpr uint8_t kOrders[8][3] = {{0, 1, 2}, {1, 0, 2}, {0, 1, 2}, {1, 2, 0},
                                              {0, 2, 1}, {0, 1, 2}, {2, 0, 1}, {2, 1, 0}};
    const vxFVector* const v = corners;
    double const zMin = std::min({v[0].z, v[1].z, v[2].z});
    double const zMax = std::max({v[0].z, v[1].z, v[2].z});
    int const first = box.first, last = box.last, firstRow = box.firstRow, lastRow = box.lastRow;

    // Each half's edges: the long one from top to bottom beside the half's own, the left one first. An
    // edge from a to b steps x by (b.x - a.x) / dy and z by (b.z - a.z) / dy, dy its height kept from 0.
    EdgePair upper, lower;
    int yMid;
#ifdef __AVX2__
    // The three edges (long, top to mid, mid to bottom) side by side in lanes 0 to 2, worked out at once
    // with the arithmetic each would have alone.
    __m256d const xs = x;
    __m256d const ys = y;
    int const outcome =
        _mm256_movemask_pd(_mm256_cmp_pd(_mm256_permute4x64_pd(ys, _MM_SHUFFLE(0, 2, 2, 1)),
                                         _mm256_permute4x64_pd(ys, _MM_SHUFFLE(0, 1, 0, 0)), _CMP_LT_OQ)) &
        7;
    // kOrders as the 32-bit halves of each double, the top corner repeated in the fourth lane.
    static constexpr auto kLanes = []
    {
        std::array<std::array<int32_t, 8>, 8> lanes{};
        for (int o = 0; o < 8; ++o)
            for (int k = 0; k < 4; ++k)
            {
                lanes[o][2 * k] = 2 * kOrders[o][k % 3];
                lanes[o][2 * k + 1] = 2 * kOrders[o][k % 3] + 1;
            }
        return lanes;
    }();
    __m256i const order = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLanes[outcome].data()));
    auto ordered = [order](__m256d c)
    { return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(c), order)); };
    __m256d const cx = ordered(xs), cy = ordered(ys);
    auto from = [](__m256d c) { return _mm256_permute4x64_pd(c, _MM_SHUFFLE(1, 1, 0, 0)); };
    auto to = [](__m256d c) { return _mm256_permute4x64_pd(c, _MM_SHUFFLE(2, 2, 1, 2)); };
    // Guarded(dy, kHeightGuard).
    __m256d const dy = GuardedLanes(_mm256_sub_pd(to(cy), from(cy)), m_scanLanes + kHeightGuardLanes,
                                    m_scanLanes + kMagnitudeLanes);
    __m256d const dxdy = _mm256_div_pd(_mm256_sub_pd(to(cx), from(cx)), dy);
    // The edges' first depths and depth steps, which a small box hidden before its depths never needs.
    auto zEdges = [&]() __attribute__((always_inline))
    {
        __m256 const yzs = _mm256_loadu_ps(&corners[0].y);
        __m256d const cz = ordered(_mm256_cvtps_pd(_mm256_castps256_ps128(
            _mm256_permutevar8x32_ps(yzs, _mm256_setr_epi32(1, 4, 7, 1, 1, 4, 7, 1)))));
        return std::pair{from(cz), _mm256_div_pd(_mm256_sub_pd(to(cz), from(cz)), dy)};
    };
    __m128d const topMidX = _mm256_castpd256_pd128(cx);
    __m128d const topMidY = _mm256_castpd256_pd128(cy);
    double const topX = _mm_cvtsd_f64(topMidX), midX = _mm_cvtsd_f64(_mm_unpackhi_pd(topMidX, topMidX));
    double const topY = _mm_cvtsd_f64(topMidY), midY = _mm_cvtsd_f64(_mm_unpackhi_pd(topMidY, topMidY));
    bool const longIsLeft = topX + (midY - topY) * _mm256_cvtsd_f64(dxdy) < midX;
    if (!rowsAlone && mode == kTestKeep && lattice.columnStep == 1 && lattice.rowStep == 1 &&
        last - first <= 1 && lastRow - firstRow <= 1)
    {
        // Nearly every kept test is of a box this small, whose samples are found without the rows' loop.
        // The index of each row's first sample.
        std::size_t const width = static_cast<std::size_t>(m_width);
        std::size_t const starts[2] = {
            static_cast<std::size_t>(firstRow) * width + static_cast<std::size_t>(first),
            static_cast<std::size_t>(lastRow) * width + static_cast<std::size_t>(first)};
        const float* const depth = m_depth.data();
        SmallBox const b = SmallBoxKept(from(cx), from(cy), dxdy, zEdges, longIsLeft, midY, first, last,
                                        firstRow, lastRow, zMin, zMax, depth + starts[0], depth + starts[1],
                                        m_scanLanes + kDepthGuardLanes, m_scanLanes + kMagnitudeLanes);
        // Setup left room for the four. Each depth comes from its lane, so that the test keeps nothing on
        // the stack.
        KeptSample* const out = m_kept.data();
        std::size_t n = 0;
        for (int kept = b.kept; kept != 0; kept &= kept - 1)
        {
            int const k = std::countr_zero(static_cast<unsigned>(kept));
            std::size_t const index = (k < 2 ? starts[0] : starts[1]) + static_cast<std::size_t>(k & 1);
            out[n++] = KeptSample{index, _mm_cvtss_f32(_mm_permutevar_ps(b.z, _mm_cvtsi32_si128(k)))};
        }
        m_keptCount = n;
        return n == 0 ? 1 : 0;
    }
    // Lanes (long, top to mid, long, mid to bottom), or each pair the other way round: the upper half's
    // pair, then the lower half's.
    __m256i const pairs =
        longIsLeft ? _mm256_setr_epi32(0, 1, 2, 3, 0, 1, 4, 5) : _mm256_setr_epi32(2, 3, 0, 1, 4, 5, 0, 1);
    auto store = [pairs](double* upperPair, double* lowerPair, __m256d c)
    {
        __m256d const p = _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(c), pairs));
        _mm_storeu_pd(upperPair, _mm256_castpd256_pd128(p));
        _mm_storeu_pd(lowerPair, _mm256_extractf128_pd(p, 1));
    };
    // FloorInt's pins and floor in the lane that holds midY, without its branches.
    yMid = _mm_cvttsd_si32(_mm_floor_sd(
        topMidY,
        _mm_min_sd(_mm_set_sd(kLimit), _mm_max_sd(_mm_set_sd(-kLimit), _mm_unpackhi_pd(topMidY, topMidY)))));
    auto const [z0s, dzdy] = zEdges();
    store(upper.x0, lower.x0, from(cx));
    store(upper.y0, lower.y0, from(cy));
    store(upper.z0, lower.z0, z0s);
    store(upper.dxdy, lower.dxdy, dxdy);
    store(upper.dzdy, lower.dzdy, dzdy);
#else
    const uint8_t* const order = kOrders[int(y[1] < y[0]) | int(y[2] < y[0]) << 1 | int(y[2] < y[1]) << 2];
    auto corner = [&](int k)
    {
        int const i = order[k];
        return Corner{x[i], y[i], static_cast<double>(v[i].z)};
    };
    Corner const top = corner(0), mid = corner(1), bot = corner(2);
    yMid = FloorInt(mid.y);
    double const longDxdy = (bot.x - top.x) / Guarded(bot.y - top.y, kHeightGuard);
    bool const longIsLeft = top.x + (mid.y - top.y) * longDxdy < mid.x;
    auto makeEdges = [&](const Corner& a, const Corner& b)
    {
        EdgePair e;
        auto edge = [&e](int k, const Corner& from, const Corner& to)
        {
            double const dy = Guarded(to.y - from.y, kHeightGuard);
            e.x0[k] = from.x;
            e.y0[k] = from.y;
            e.z0[k] = from.z;
            e.dxdy[k] = (to.x - from.x) / dy;
            e.dzdy[k] = (to.z - from.z) / dy;
        };
        edge(longIsLeft ? 0 : 1, top, bot);
        edge(longIsLeft ? 1 : 0, a, b);
        return e;
    };
    upper = makeEdges(top, mid);
    lower = makeEdges(mid, bot);
#endif
    // A span's ends pinned to one column beyond the bounds keep their order against the other end.
    Span const span{static_cast<double>(first),
                    static_cast<double>(last) + 1.0,
                    static_cast<double>(first) - 1.0,
                    static_cast<double>(last),
                    zMin,
                    zMax,
                    static_cast<float>(zMax),
                    mode != kWriteAll};

    if (mode == kTestKeep)
    {
        std::size_t const most =
            static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(lastRow - firstRow + 1);
        if (m_kept.size() < most)
        {
            if (growApart)
                return GrowThenTestStill(most);
            m_kept.resize(most);
        }
    }
    // Rows above the middle corner's lie in the box only where it starts above that row; the lower half's
    // rows start there.
    if (firstRow < yMid)
    {
        if (!ScanRows(upper, firstRow, std::min(yMid - 1, lastRow), span, polygon, mode, lattice))
            return 0;
    }
    // The lower half always runs, so that a polygon within one sample row still covers it.
    int const result = ScanRows(lower, std::max(yMid, firstRow), lastRow, span, polygon, mode, lattice);
    return mode == kTestKeep ? (m_keptCount == 0 ? 1 : 0) : result;
}

int vxPolygonEngine::ScanRows(const EdgePair& edges, int firstRow, int lastRow, const Span& span,
                              const vxTimePolygon& polygon, int mode, const Lattice& lattice)
{
    double const zMin = span.zMin;
    double const zMax = span.zMax;
    // Where a kept test's samples go, in a register through the loops.
    KeptSample* kept = m_kept.data() + m_keptCount;
    // Read once: for all the compiler knows, the loops' stores could change the members.
    const float* const depth = m_depth.data();
    std::size_t const width = static_cast<std::size_t>(m_width);
#ifdef __AVX2__
    __m128d const x0 = _mm_loadu_pd(edges.x0);
    __m128d const y0 = _mm_loadu_pd(edges.y0);
    __m128d const dxdy = _mm_loadu_pd(edges.dxdy);
    __m128d const z0 = _mm_loadu_pd(edges.z0);
    __m128d const dzdy = _mm_loadu_pd(edges.dzdy);
    __m128d const zLow = _mm_set1_pd(zMin), zHigh = _mm_set1_pd(zMax);
    // The ends taken at yc + 1: the left one where its edge leans left, the right one where right. The
    // blend reads the lanes' signs alone, so an edge of step -0 or +0 may take either end, which are then
    // the same but for the sign of a zero, lost at the floor.
    __m128d const later = _mm_xor_pd(dxdy, _mm_setr_pd(0.0, -0.0));
    __m128d const low = _mm_setr_pd(span.startLow, span.endLow);
    __m128d const high = _mm_setr_pd(span.startHigh, span.endHigh);
#endif
    int const firstScanned = RoundUpToResidue(firstRow, lattice.row, lattice.rowStep);
    // Row centres are whole numbers and a half, stepped exactly.
    double yc = firstScanned + 0.5;
    double const rowStep = lattice.rowStep;
    for (int r = firstScanned; r <= lastRow; r += lattice.rowStep, yc += rowStep)
    {
        // The span reaches every column the polygon touches between yc and yc + 1.
#ifdef __AVX2__
        __m128d const dy = _mm_sub_pd(_mm_set1_pd(yc), y0);
        __m128d const x = _mm_add_pd(x0, _mm_mul_pd(dy, dxdy));
        __m128d const ends =
            _mm_blendv_pd(x, _mm_add_pd(x0, _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(yc + 1.0), y0), dxdy)), later);
        // Neither end is NaN (see EdgePair), so the lanes' maximum and minimum pin as std::max and std::min
        // do but for the sign of a zero, which the whole number after the floor does not keep.
        __m128i const pinned = _mm_cvttpd_epi32(_mm_floor_pd(_mm_min_pd(_mm_max_pd(ends, low), high)));
        int const first = _mm_cvtsi128_si32(pinned);
        int const last = _mm_extract_epi32(pinned, 1);
#else
        double const xl = edges.X(0, yc);
        double const xr = edges.X(1, yc);
        double const spanStart = edges.dxdy[0] < 0.0 ? edges.X(0, yc + 1.0) : xl;
        double const spanEnd = edges.dxdy[1] > 0.0 ? edges.X(1, yc + 1.0) : xr;
        assert(!std::isnan(spanStart) && !std::isnan(spanEnd));
        int const first = FloorWithin(spanStart, span.startLow, span.startHigh);
        int const last = FloorWithin(spanEnd, span.endLow, span.endHigh);
#endif

        if (first > last)
            continue;
        std::size_t const rowStart = static_cast<std::size_t>(r) * width;
        int col = RoundUpToResidue(first, lattice.column, lattice.columnStep);
        if (col > last)
            continue;
        // Samples already holding the polygon's nearest depth or nearer take nothing from it.
        if (span.depthTested && !SkipHeld(depth + rowStart, col, last, lattice.columnStep, span.nearest))
            continue;
#ifdef __AVX2__
        // Both ends' depths in the lanes, dy being yc less each edge's y0.
        __m128d const zs = Clamp(_mm_add_pd(z0, _mm_mul_pd(dy, dzdy)), zLow, zHigh);
#else
        double const zl = std::clamp(edges.Z(0, yc), zMin, zMax);
        double const zr = std::clamp(edges.Z(1, yc), zMin, zMax);
        double const g = (zr - zl) / Guarded(xr - xl, kDepthGuard);
#endif
#ifdef __AVX2__
        // In the first lanes, with xl and zl those of x and zs: the second lanes are left as they come (the
        // clamp makes the last one its high bound, a depth), so that no step clears them.
        __m128d const dx = _mm_sub_sd(_mm_unpackhi_pd(x, x), x);
        // Guarded's own first test, taken here so that a run that needs no guard keeps its upper lane.
        __m128d const run = std::fabs(_mm_cvtsd_f64(dx)) > kDepthGuard
                                ? dx
                                : _mm_set_sd(Guarded(_mm_cvtsd_f64(dx), kDepthGuard));
        __m128d const gradient = _mm_div_sd(_mm_sub_sd(_mm_unpackhi_pd(zs, zs), zs), run);
        __m128d centre = _mm_add_sd(_mm_cvtsi32_sd(x, col), _mm_set_sd(0.5));
        __m128d const centreStep = _mm_set_sd(lattice.columnStep);
#endif
        // Column centres are whole numbers and a half, stepped exactly; the loop steps the index alone.
        std::size_t const end = rowStart + static_cast<std::size_t>(last);
#ifdef __AVX2__
        // The row holds a sample at col, which is no later than last.
        std::size_t index = rowStart + static_cast<std::size_t>(col);
        do
        {
            float const z = _mm_cvtss_f32(_mm_cvtpd_ps(_mm_min_sd(
                zHigh, _mm_max_sd(zLow, _mm_add_sd(zs, _mm_mul_sd(_mm_sub_sd(centre, x), gradient))))));
#else
        double centre = col + 0.5;
        for (std::size_t index = rowStart + static_cast<std::size_t>(col); index <= end;
             index += static_cast<std::size_t>(lattice.columnStep), centre += lattice.columnStep)
        {
            float const z = static_cast<float>(std::clamp(zl + (centre - xl) * g, zMin, zMax));
#endif
            assert(index < m_depth.size());
            float const stored = depth[index];
            if (mode == kTest)
            {
                if (stored < z)
                    return 0;
            }
            else if (mode == kTestKeep)
            {
                if (stored < z)
                    *kept++ = KeptSample{index, z};
            }
            else if (mode == kWriteAll || stored < z)
                WriteSample(index, z, polygon);
#ifdef __AVX2__
            index += static_cast<std::size_t>(lattice.columnStep);
            centre = _mm_add_sd(centre, centreStep);
        } while (index <= end);
#else
        }
#endif
    }
    if (mode == kTestKeep)
        m_keptCount = static_cast<std::size_t>(kept - m_kept.data());
    return 1;
}

bool vxPolygonEngine::NothingNearer(int first, int last, int firstRow, int lastRow, float nearest,
                                    const Lattice& lattice) const
{
    // Every sample of a box of at most two is one of its corners, the first row's first or the last row's
    // last: two looks, without the loops.
    if (lattice.columnStep == 1 && lattice.rowStep == 1 && (last - first) + (lastRow - firstRow) <= 1)
    {
        std::size_t const width = static_cast<std::size_t>(m_width);
        const float* const depth = m_depth.data();
        return !(depth[static_cast<std::size_t>(firstRow) * width + static_cast<std::size_t>(first)] <
                 nearest) &&
               !(depth[static_cast<std::size_t>(lastRow) * width + static_cast<std::size_t>(last)] < nearest);
    }
    int const firstColumn = RoundUpToResidue(first, lattice.column, lattice.columnStep);
    for (int r = RoundUpToResidue(firstRow, lattice.row, lattice.rowStep); r <= lastRow; r += lattice.rowStep)
    {
        float const* row = m_depth.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(m_width);
        for (int col = firstColumn; col <= last; col += lattice.columnStep)
            if (row[col] < nearest)
                return false;
    }
    return true;
}

#ifdef __AVX2__
bool vxPolygonEngine::CornersNoNearer(__m128i box, float nearest) const
{
    // Lanes (firstRow, lastRow) times the width, plus (first, last), in 64 bits.
    __m128i const rowStarts =
        _mm_mul_epi32(_mm_shuffle_epi32(box, _MM_SHUFFLE(3, 3, 2, 2)), _mm_set1_epi32(m_width));
    __m128i const indices = _mm_add_epi64(rowStarts, _mm_cvtepi32_epi64(box));
    __m128 const stored = _mm_i64gather_ps(m_depth.data(), indices, 4);
    return (_mm_movemask_ps(_mm_cmplt_ps(stored, _mm_set1_ps(nearest))) & 0b0011) == 0;
}
#endif

void vxPolygonEngine::WriteSample(std::size_t index, float z, const vxTimePolygon& polygon)
{
    float* sample = m_colour.data() + index * static_cast<std::size_t>(m_sampleFloats);
    sample[0] = polygon.colour.x;
    sample[1] = polygon.colour.y;
    sample[2] = polygon.colour.z;
    // Colour alone, the common case, takes one test.
    if (m_sampleFloats > 3)
    {
        vxFVector const& a = polygon.second;
        if (m_alphaSplit)
            WriteSplit(sample, m_alphaSplit, m_alphaRest, index, a.x, a.y, a.z,
                       !SameBits(a.x, a.y) || !SameBits(a.x, a.z));
        else
        {
            sample[3] = a.x;
            sample[4] = a.y;
            sample[5] = a.z;
        }
    }
    m_depth[index] = z;
}

void vxPolygonEngine::SetClipRows(int top, int bottom)
{
    m_keptValid = false;
    ForgetBlocks();
    m_clipTop = std::max(top, 0);
    m_clipBottom = std::min(bottom, m_height - 1);
}

void vxPolygonEngine::SetClipColumns(int left, int right)
{
    m_keptValid = false;
    ForgetBlocks();
    m_clipLeft = std::max(left, 0);
    m_clipRight = std::min(right, m_width - 1);
}

bool vxPolygonEngine::Covers(int left, int top, int right, int bottom, float nearest) const
{
    if (!m_ready)
        return false;
#ifdef __AVX2__
    // Lane by lane (first, firstRow, last, lastRow): the rectangle less the origin against the clip, the
    // greater or the lesser as each bound needs.
    __m128i const asked = _mm_sub_epi32(_mm_setr_epi32(left, top, right, bottom),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_originPairs)));
    __m128i const clip = _mm_setr_epi32(m_clipLeft, m_clipTop, m_clipRight, m_clipBottom);
    __m128i const box = _mm_blend_epi32(_mm_max_epi32(asked, clip), _mm_min_epi32(asked, clip), 0b1100);
    // first > last or firstRow > lastRow.
    if ((_mm_movemask_ps(
             _mm_castsi128_ps(_mm_cmpgt_epi32(box, _mm_shuffle_epi32(box, _MM_SHUFFLE(1, 0, 3, 2))))) &
         0b0011) != 0)
        return true;
    int const first = _mm_cvtsi128_si32(box), firstRow = _mm_extract_epi32(box, 1);
    int const last = _mm_extract_epi32(box, 2), lastRow = _mm_extract_epi32(box, 3);
#else
    int const first = std::max(left - m_originPairs[0], m_clipLeft);
    int const last = std::min(right - m_originPairs[0], m_clipRight);
    int const firstRow = std::max(top - m_originPairs[1], m_clipTop);
    int const lastRow = std::min(bottom - m_originPairs[1], m_clipBottom);
    if (first > last || firstRow > lastRow)
        return true;
#endif
    // The piece asking lies in the middle, where nothing may have been drawn yet: a look there and
    // at the corners settles most questions before the whole rectangle is read.
    auto covered = [&](int c, int r)
    { return m_depth[static_cast<std::size_t>(r) * static_cast<std::size_t>(m_width) + c] >= nearest; };
    // Halves of spans not negative, shifted.
    int const midColumn = first + ((last - first) >> 1);
    int const midRow = firstRow + ((lastRow - firstRow) >> 1);
    if (!covered(midColumn, midRow) || !covered(first, firstRow) || !covered(last, firstRow) ||
        !covered(first, lastRow) || !covered(last, lastRow))
        return false;
    return CoversBlocks(first, last, firstRow, lastRow, nearest);
}

bool vxPolygonEngine::BlockCovered(int bx, int by, int first, int last, int firstRow, int lastRow,
                                   float nearest) const
{
    std::size_t const width = static_cast<std::size_t>(m_width);
    // The block's samples inside the clip, all read, so that its least depth serves the rectangles asked
    // after.
    int const top = std::max(by << kBlockShift, m_clipTop);
    int const bottom = std::min((by << kBlockShift) + kBlock - 1, m_clipBottom);
    int const left = std::max(bx << kBlockShift, m_clipLeft);
    int const right = std::min((bx << kBlockShift) + kBlock - 1, m_clipRight);
    const float* const depth = m_depth.data();
    float blockLeast = std::numeric_limits<float>::infinity();
    bool nearer = false;
#ifdef __AVX2__
    static_assert(kBlock == 8);
    if (right - left == kBlock - 1)
    {
        __m256 const n = _mm256_set1_ps(nearest);
        __m256 found = _mm256_setzero_ps();
        __m256 low = _mm256_set1_ps(blockLeast);
        for (int r = top; r <= bottom; ++r)
        {
            const float* const at =
                depth + static_cast<std::size_t>(r) * width + static_cast<std::size_t>(left);
            // True where !(nearest <= depth), NaN included.
            found = _mm256_or_ps(found, _mm256_cmp_ps(n, _mm256_loadu_ps(at), _CMP_NLE_UQ));
            low = _mm256_min_ps(low, _mm256_loadu_ps(at));
        }
        nearer = _mm256_testz_ps(found, found) == 0;
        __m128 m = _mm_min_ps(_mm256_castps256_ps128(low), _mm256_extractf128_ps(low, 1));
        m = _mm_min_ps(m, _mm_movehl_ps(m, m));
        blockLeast = _mm_cvtss_f32(_mm_min_ss(m, _mm_movehdup_ps(m)));
    }
    else
#endif
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
            {
                float const d = depth[static_cast<std::size_t>(r) * width + static_cast<std::size_t>(c)];
                nearer = nearer || !(d >= nearest);
                blockLeast = std::min(blockLeast, d);
            }
    if (!nearer)
    {
        // No sample is NaN, so the least is every sample's bound.
        if (m_drawn)
            m_blockLeast[static_cast<std::size_t>(by) * static_cast<std::size_t>(m_blockColumns) +
                         static_cast<std::size_t>(bx)] = blockLeast;
        return true;
    }
    // A sample nearer than asked: the rectangle's part of the block answers.
    int const partLeft = std::max(left, first), partRight = std::min(right, last);
    int const partTop = std::max(top, firstRow), partBottom = std::min(bottom, lastRow);
    if (partLeft == left && partRight == right && partTop == top && partBottom == bottom)
        return false;
#ifdef __AVX2__
    __m256i const in = _mm256_cmpgt_epi32(_mm256_set1_epi32(partRight - partLeft + 1),
                                          _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256 found = _mm256_setzero_ps();
    for (int r = partTop; r <= partBottom; ++r)
        found =
            _mm256_or_ps(found, _mm256_cmp_ps(_mm256_set1_ps(nearest),
                                              _mm256_maskload_ps(depth + static_cast<std::size_t>(r) * width +
                                                                     static_cast<std::size_t>(partLeft),
                                                                 in),
                                              _CMP_NLE_UQ));
    return _mm256_testz_ps(found, _mm256_castsi256_ps(in)) != 0;
#else
    for (int r = partTop; r <= partBottom; ++r)
    {
        const float* const row = depth + static_cast<std::size_t>(r) * width;
        for (int c = partLeft; c <= partRight; ++c)
            if (!(row[c] >= nearest))
                return false;
    }
    return true;
#endif
}

bool vxPolygonEngine::CoversBlocks(int first, int last, int firstRow, int lastRow, float nearest) const
{
    int const firstBlock = first >> kBlockShift, lastBlock = last >> kBlockShift;
    int const lastBlockRow = lastRow >> kBlockShift;
    std::size_t const columns = static_cast<std::size_t>(m_blockColumns);
    int by = firstRow >> kBlockShift;
    // The row's least depths, the search's place in them and how many of the row's blocks it has still to
    // look at.
    const float* least = m_blockLeast.data() + static_cast<std::size_t>(by) * columns;
    int block = firstBlock;
    int left = lastBlock - firstBlock + 1;
    for (;;)
    {
        // On to the next block not known to hold `nearest` or nearer, eight at a look.
#ifdef __AVX2__
        for (; left > 0; left -= 8, block += 8)
        {
            __m256i const in =
                _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
            int const open = _mm256_movemask_ps(
                _mm256_and_ps(_mm256_cmp_ps(_mm256_maskload_ps(least + block, in), _mm256_set1_ps(nearest), _CMP_NGE_UQ),
                              _mm256_castsi256_ps(in)));
            if (open != 0)
            {
                int const skipped = std::countr_zero(static_cast<unsigned>(open));
                block += skipped;
                left -= skipped;
                break;
            }
        }
#else
        while (left > 0 && least[block] >= nearest)
        {
            ++block;
            --left;
        }
#endif
        if (left <= 0)
        {
            if (++by > lastBlockRow)
                return true;
            least += columns;
            block = firstBlock;
            left = lastBlock - firstBlock + 1;
            continue;
        }
        if (!BlockCovered(block, by, first, last, firstRow, lastRow, nearest))
            return false;
        ++block;
        --left;
    }
}

void vxPolygonEngine::ForgetBlocks()
{
    std::fill(m_blockLeast.begin(), m_blockLeast.end(), std::numeric_limits<float>::quiet_NaN());
}
