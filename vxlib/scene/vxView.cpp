#include "vxlib/scene/vxView.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#ifdef __AVX__
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(vxView::kJitterTableSize == uint32_t(vxRender::kRandomTableSize),
              "edge jitter indexes the renderer's random table");

namespace
{
// The square root of a sum of squares, which is never negative: the instruction alone, without the
// library call that would only set errno for a negative argument. The same value, NaN included.
inline double RootOfSquares(double x)
{
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
    return std::sqrt(x);
#endif
}

int32_t ClampToInt32(int64_t v)
{
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Out-of-range and NaN sizes would make the conversion undefined.
int32_t SizeFromDouble(double v)
{
    if (!(v == v))
        return 0;
    return int32_t(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

int32_t CropCoordinate(int64_t v, int32_t size)
{
    return int32_t(std::max<int64_t>(std::min<int64_t>(v, size), 0));
}

std::unique_ptr<vxView> DeepCopy(std::unique_ptr<vxView> const& view)
{
    return view ? std::make_unique<vxView>(*view) : nullptr;
}

// Touching counts: a flat triangle or box lying in the region must not be cut away because the overlap
// has no volume.
bool Overlaps(vxBoundingBox const& a, vxBoundingBox const& b)
{
    for (int k = 0; k < 3; ++k)
        if (!(std::max(a.min(k), b.min(k)) <= std::min(a.max(k), b.max(k))))
            return false;
    return true;
}

// log2 of a positive normal number to within kRoughLog2Error: the exponent and a cubic in the
// mantissa, which is exact at powers of two.
constexpr double kRoughLog2Error = 0.0015;
// The rough value's error and far more than the rounding of the need's arithmetic.
constexpr double kRoughLog2Margin = kRoughLog2Error + 1e-6;

[[maybe_unused]] double RoughLog2(double x)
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
    __m256d const low = _mm256_unpacklo_pd(a, b);  // a.x b.x a.z b.z
    __m256d const high = _mm256_unpackhi_pd(a, b); // a.y b.y
    __m256d const cLow = _mm256_unpacklo_pd(c, c); // c.x c.x c.z c.z
    __m256d const cHigh = _mm256_unpackhi_pd(c, c);
    __m256d const x = _mm256_permute2f128_pd(low, cLow, 0x20);
    __m256d const y = _mm256_permute2f128_pd(high, cHigh, 0x20);
    __m256d const z = _mm256_permute2f128_pd(low, cLow, 0x31);
    return _mm256_add_pd(_mm256_add_pd(x, y), z);
}

// Lane i: x * x + y * y + z * z of the i-th vector, as LengthSq rounds it.
[[gnu::always_inline]] inline __m256d LengthsSq(__m256d a, __m256d b, __m256d c)
{
    return Sums(_mm256_mul_pd(a, a), _mm256_mul_pd(b, b), _mm256_mul_pd(c, c));
}

// Lane i: the squared length of corner (i + 1) % 3 minus corner i.
[[gnu::always_inline]] inline __m256d EdgeLengthsSq(vxVector const corners[3])
{
    vxCornerLanes const c = vxLoadCorners(corners);
    return LengthsSq(_mm256_sub_pd(c.c1, c.c0), _mm256_sub_pd(c.c2, c.c1), _mm256_sub_pd(c.c0, c.c2));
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
// hemispherical views).
[[gnu::always_inline]] inline double ReachSq(vxProjectionMode mode, double const distSq[3])
{
    double const c = mode == vxProjectionHemispherical ? 1e-4 : 0.1;
    return c * std::min({distSq[0], distSq[1], distSq[2]});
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
    // Only lanes 0 to 2 hold edges.
    if ((_mm256_movemask_pd(_mm256_cmp_pd(m, _mm256_set1_pd(double(1e-6f)), _CMP_LE_OQ)) & 7) != 0)
        return NearMeasureEach(tri, InverseReach(reachSq), lengthSq, lengths, near);
    __m256d const before = _mm256_setr_pd(tri.edgeLength[0], tri.edgeLength[1], tri.edgeLength[2], 0.0);
    // std::min(m, before) is before only where before < m.
    __m256d const shorter = _mm256_and_pd(_mm256_cmp_pd(before, _mm256_setzero_pd(), _CMP_GE_OQ),
                                          _mm256_cmp_pd(before, m, _CMP_LT_OQ));
    __m256d const measured = _mm256_blendv_pd(m, before, shorter);
    vxStoreThree(lengths, measured);
    // Edges whose squares lie a trillionth below the squared reach are shorter than it after every
    // rounding of the root and the products (each a few parts in 1e16): then the root, the reciprocal
    // and their wait are not needed. An edge is longer than 1e-6, so the reach that passes is above the
    // reciprocal's guard.
    __m256d const clearlyFar =
        _mm256_cmp_pd(_mm256_mul_pd(measured, measured), _mm256_set1_pd(reachSq * (1.0 - 1e-12)), _CMP_LT_OQ);
    if ((_mm256_movemask_pd(clearlyFar) & 7) == 7)
    {
        near = false;
        return true;
    }
    __m256d const large = _mm256_cmp_pd(_mm256_mul_pd(_mm256_set1_pd(InverseReach(reachSq)), measured),
                                        _mm256_set1_pd(1.0), _CMP_GT_OQ);
    near = (_mm256_movemask_pd(large) & 7) != 0;
    return true;
#else
    return NearMeasureEach(tri, InverseReach(reachSq), lengthSq, lengths, near);
#endif
}

// The screen size of each edge times detail, its jitter, and the edges whose need those settle as 0
// (bit i for edge i): below freeBelow, or with the rough logarithm plus the largest jitter, or plus its
// own, below limit. Each bound is taken only while an edge is left unsettled; where no edge is left, the
// jitter is not looked up (it stays 0, and no need is asked for). slotsOf fills in the table entries of
// the three edges' jitter.
struct EdgeScreenBounds
{
    double size[4];
    double jitter[4];
    unsigned zero;
};

template <class Slots>
[[gnu::always_inline]] inline EdgeScreenBounds ScreenBounds(vxRenderTri const& tri, double detail,
                                                            bool roughly, double freeBelow, double limit,
                                                            float const* jitterTable, Slots const& slotsOf)
{
    EdgeScreenBounds e;
#ifdef __AVX2__
    __m256d const b =
        _mm256_mul_pd(_mm256_sqrt_pd(EdgeLengthsSq(tri.screenPosition)), _mm256_set1_pd(detail));
    __m256d zero = _mm256_cmp_pd(b, _mm256_set1_pd(freeBelow), _CMP_LT_OQ);
    __m256d rough = _mm256_setzero_pd();
    __m256d octaves = _mm256_setzero_pd();
    __m256d const lim = _mm256_set1_pd(limit);
    // freeBelow, where it is given, lies above the rough bound without jitter: when it settles all three
    // edges, as it does for many pieces drawn as they are, no logarithm is taken.
    if (roughly && (_mm256_movemask_pd(zero) & 7) != 7)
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
    if (jitterTable && (_mm256_movemask_pd(zero) & 7) != 7)
    {
        uint32_t slots[3];
        slotsOf(slots);
        J = _mm256_sub_pd(_mm256_cvtps_pd(_mm_setr_ps(jitterTable[slots[0]], jitterTable[slots[1]],
                                                      jitterTable[slots[2]], 0.5f)),
                          _mm256_set1_pd(0.5));
        if (roughly)
        {
            __m256d const small =
                _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), J), _mm256_set1_pd(1.0), _CMP_LE_OQ);
            __m256d const jittered =
                _mm256_and_pd(small, _mm256_cmp_pd(_mm256_add_pd(octaves, J), lim, _CMP_LT_OQ));
            zero = _mm256_or_pd(zero, _mm256_and_pd(rough, jittered));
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
        rough[i] = roughly && e.zero != 7u && b >= std::numeric_limits<double>::min() &&
                   b < std::numeric_limits<double>::infinity();
        octaves[i] = rough[i] ? RoughLog2(b) : 0.0;
        e.zero |= rough[i] && octaves[i] + 0.5 < limit ? 1u << i : 0u;
    }
    if (jitterTable && e.zero != 7u)
    {
        uint32_t slots[3];
        slotsOf(slots);
        for (int i = 0; i < 3; ++i)
        {
            double const J = double(jitterTable[slots[i]]) - 0.5;
            bool const settled = rough[i] && std::fabs(J) <= 1.0 && octaves[i] + J < limit;
            e.jitter[i] = J;
            e.zero |= settled ? 1u << i : 0u;
        }
    }
#endif
    return e;
}

double LongestViewEdge(vxRenderTri const& tri)
{
    double N = 0.0;
    for (int i = 0; i < 3; ++i)
        N = std::max(N, (tri.viewPosition[(i + 1) % 3] - tri.viewPosition[i]).Length());
    return N;
}

} // namespace

vxView::vxView() = default;

vxView::vxView(vxView const& other)
    : position(other.position), direction(other.direction), heading(other.heading),
      sinNegHeading(other.sinNegHeading), cosHeading(other.cosHeading), pitch(other.pitch),
      sinNegPitch(other.sinNegPitch), cosPitch(other.cosPitch), bank(other.bank),
      sinNegBank(other.sinNegBank), cosBank(other.cosBank), zoomX(other.zoomX), zoomY(other.zoomY),
      width(other.width), height(other.height), halfWidth(other.halfWidth), halfHeight(other.halfHeight),
      pixelZoomX(other.pixelZoomX), pixelZoomY(other.pixelZoomY), cropX0(other.cropX0), cropY0(other.cropY0),
      cropX1(other.cropX1), cropY1(other.cropY1), projectionMode(other.projectionMode),
      restrictionBox(other.restrictionBox), hasRestrictionBox(other.hasRestrictionBox),
      viewT0(DeepCopy(other.viewT0)), viewT1(DeepCopy(other.viewT1)), focalScale(other.focalScale),
      depthLogScale(other.depthLogScale)
{
}

vxView::vxView(vxView&& other) noexcept = default;

vxView& vxView::operator=(vxView const& other)
{
    if (this != &other)
    {
        vxView copy(other);
        *this = std::move(copy);
    }
    return *this;
}

vxView& vxView::operator=(vxView&& other) noexcept = default;

vxView::~vxView() = default;

int vxView::Init(vxVector position_, double heading_, double pitch_, double bank_, int width_, int height_,
                 double zoomX_, double zoomY_, vxProjectionMode mode)
{
    position = position_;
    heading = heading_;
    sinNegHeading = std::sin(-heading_);
    cosHeading = std::cos(heading_);
    pitch = pitch_;
    sinNegPitch = std::sin(-pitch_);
    cosPitch = std::cos(pitch_);
    bank = bank_;
    sinNegBank = std::sin(-bank_);
    cosBank = std::cos(bank_);
    direction = vxVector(cosPitch * std::sin(heading_), std::sin(pitch_), cosPitch * cosHeading);
    zoomX = zoomX_;
    zoomY = zoomY_;
    width = width_;
    height = height_;
    halfWidth = width_ / 2.0;
    halfHeight = height_ / 2.0;
    pixelZoomX = zoomX_ * width_;
    pixelZoomY = zoomY_ * width_;
    cropX0 = 0;
    cropY0 = 0;
    cropX1 = std::max(width_, 0);
    cropY1 = std::max(height_, 0);
    projectionMode = mode;
    hasRestrictionBox = false;
    viewT0.reset();
    viewT1.reset();
    SetDerived();
    return 1;
}

void vxView::SetDerived()
{
    focalScale = std::sqrt(pixelZoomX * pixelZoomY);
    depthLogScale = std::log(10.0 / focalScale + 1.0);
}

int vxView::Init(vxView const& other, double width_, double height_)
{
    // Copied first: other may be this view.
    vxVector const p = other.position;
    double const h = other.heading, pt = other.pitch, b = other.bank, zx = other.zoomX, zy = other.zoomY;
    vxProjectionMode const mode = other.projectionMode;
    return Init(p, h, pt, b, SizeFromDouble(width_), SizeFromDouble(height_), zx, zy, mode);
}

void vxView::SetCrop(int x, int y, int w, int h)
{
    cropX0 = CropCoordinate(x, width);
    cropY0 = CropCoordinate(y, height);
    cropX1 = CropCoordinate(int64_t(x) + w, width);
    cropY1 = CropCoordinate(int64_t(y) + h, height);
}

void vxView::SetCropUnBounded(int x, int y, int w, int h)
{
    cropX0 = x;
    cropY0 = y;
    cropX1 = ClampToInt32(int64_t(x) + w);
    cropY1 = ClampToInt32(int64_t(y) + h);
}

void vxView::SetBoundingBox(vxBoundingBox const& box)
{
    restrictionBox = box;
    hasRestrictionBox = true;
    if (viewT0)
        viewT0->SetBoundingBox(box);
    if (viewT1)
        viewT1->SetBoundingBox(box);
}

void vxView::RemoveBoundingBox()
{
    hasRestrictionBox = false;
    if (viewT0)
        viewT0->RemoveBoundingBox();
    if (viewT1)
        viewT1->RemoveBoundingBox();
}

void vxView::SetT0(vxView const& view)
{
    viewT0 = std::make_unique<vxView>(view);
}

void vxView::SetT1(vxView const& view)
{
    viewT1 = std::make_unique<vxView>(view);
}

vxVector vxView::ViewSpaceFromWorldSpace(vxVector const& p) const
{
    double const dx = p.x - position.x;
    double const dy = p.y - position.y;
    double const dz = p.z - position.z;
    double const x1 = dx * cosHeading + dz * sinNegHeading;
    double const z1 = dz * cosHeading - dx * sinNegHeading;
    double const y2 = dy * cosPitch + z1 * sinNegPitch;
    double const z2 = z1 * cosPitch - dy * sinNegPitch;
    double const x3 = x1 * cosBank + y2 * sinNegBank;
    double const y3 = y2 * cosBank - x1 * sinNegBank;
    return vxVector(x3, y3, z2);
}

vxVector vxView::WorldSpaceFromViewSpace(vxVector const& v) const
{
    double const x1 = v.x * cosBank - v.y * sinNegBank;
    double const y2 = v.y * cosBank + v.x * sinNegBank;
    double const dy = y2 * cosPitch - v.z * sinNegPitch;
    double const z1 = v.z * cosPitch + y2 * sinNegPitch;
    double const dx = x1 * cosHeading - z1 * sinNegHeading;
    double const dz = z1 * cosHeading + x1 * sinNegHeading;
    return vxVector(dx + position.x, dy + position.y, dz + position.z);
}

double vxView::FocalScale() const
{
    return focalScale;
}

void vxView::ProjectOne(vxVector const& v, vxVector& screen) const
{
    switch (projectionMode)
    {
    case vxProjectionOrthographic:
        if (v.z > 0.001)
        {
            screen.x = v.x * pixelZoomX + halfWidth;
            screen.y = v.y * pixelZoomY + halfHeight;
            screen.z = FocalScale() * v.z / 10.0;
        }
        else
            screen.z = -1.0;
        break;
    case vxProjectionHemispherical:
    {
        screen.z = 1.0;
        double const sx = std::clamp(v.x / vxGuardedDivisor(std::sqrt(v.x * v.x + v.z * v.z)), -1.0, 1.0);
        double const sy = std::clamp(v.y / vxGuardedDivisor(v.Length()), -1.0, 1.0);
        double const ax =
            std::asin(sx) / (std::numbers::pi / 2.0) * (double(height) / vxGuardedDivisor(double(width)));
        double const ay = std::asin(sy) / (std::numbers::pi / 2.0);
        if (std::isnan(ax) || !(std::fabs(ay) <= 1.0))
            screen.z = -1.0;
        screen.x = halfWidth + halfWidth * ax;
        screen.y = halfHeight + halfHeight * ay;
        break;
    }
    default:
    {
        bool const hasX = v.z > 0.01 * std::fabs(v.x);
        bool const hasY = v.z > 0.01 * std::fabs(v.y);
        if (hasX)
            screen.x = v.x / v.z * pixelZoomX + halfWidth;
        if (hasY)
        {
            screen.y = v.y / v.z * pixelZoomY + halfHeight;
            if (hasX)
                screen.z = std::log(v.z / 0.001) / depthLogScale;
        }
        if (!hasX || !hasY)
            screen.z = -1.0;
        break;
    }
    }
}

void vxView::WPos2SPos(vxVector const* world, vxVector* view, vxVector* screen, int count) const
{
    for (int i = 0; i < count; ++i)
    {
        vxVector v;
        if (world)
        {
            v = ViewSpaceFromWorldSpace(world[i]);
            if (view)
                view[i] = v;
        }
        else if (view)
            v = view[i];
        else
            return;
        if (screen)
            ProjectOne(v, screen[i]);
    }
}

void vxView::WPos2SPos_T0(vxVector const* world, vxVector* view, vxVector* screen, int count) const
{
    (viewT0 ? *viewT0 : *this).WPos2SPos(world, view, screen, count);
}

void vxView::WPos2SPos_T1(vxVector const* world, vxVector* view, vxVector* screen, int count) const
{
    (viewT1 ? *viewT1 : *this).WPos2SPos(world, view, screen, count);
}

void vxView::WPos2SPos_Shutter(vxVector const* world, vxVector* view0, vxVector* screen0, vxVector* view1,
                               vxVector* screen1, int count) const
{
    WPos2SPos_T0(world, view0, screen0, count);
    // A copy needs the first time's results wherever the second time wants any, and view-space input
    // of its own would make the second time differ.
    if (Moves() || !world || (view1 && !view0) || (screen1 && !screen0))
    {
        WPos2SPos_T1(world, view1, screen1, count);
        return;
    }
    if (view1)
        std::copy(view0, view0 + std::max(count, 0), view1);
    if (screen1)
        std::copy(screen0, screen0 + std::max(count, 0), screen1);
}

bool vxView::ScreenSize(vxVector const& viewSize, double z, vxVector& screenSize) const
{
    switch (projectionMode)
    {
    case vxProjectionHemispherical:
        return false;
    case vxProjectionOrthographic:
        if (z > 0.001)
            screenSize =
                vxVector(viewSize.x * pixelZoomX, viewSize.y * pixelZoomY, FocalScale() * viewSize.z / 10.0);
        else
            screenSize.z = -1.0;
        return true;
    default:
        if (z > 0.001)
            screenSize = vxVector(viewSize.x / z * pixelZoomX, viewSize.y / z * pixelZoomY,
                                  viewSize.z / z * FocalScale() / 10.0);
        else
            screenSize.z = -1.0;
        return true;
    }
}

void vxView::WSize2SSize(vxVector const* position_, vxVector const* size, vxVector* viewSize,
                         vxVector* screenSize, int count) const
{
    if (!position_ || !size)
        return;
    bool unsupported = false;
    for (int i = 0; i < count; ++i)
    {
        vxVector const a = ViewSpaceFromWorldSpace(position_[i]);
        vxVector const b = ViewSpaceFromWorldSpace(position_[i] + size[i]);
        vxVector const vs(std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z));
        if (viewSize)
            viewSize[i] = vs;
        vxVector scratch(0.0, 0.0, 0.0);
        vxVector& out = screenSize ? screenSize[i] : scratch;
        if (!ScreenSize(vs, a.z, out))
        {
            out.z = -1.0;
            unsupported = true;
        }
    }
    // Once per call: a hemispherical render would otherwise report every micro-triangle.
    if (unsupported)
        vxError("vxView::WSize2SSize: hemispherical size projection is not supported!");
}

void vxView::WSize2SSize_test(vxVector const* position_, vxVector const* size, vxVector* viewSize,
                              vxVector* screenSize, int count) const
{
    if (!position_ || !size)
        return;
    for (int i = 0; i < count; ++i)
    {
        vxVector const half = size[i] * 0.5;
        vxVector const ends[2] = {position_[i] - half, position_[i] + half};
        vxVector views[2];
        vxVector screens[2] = {vxVector(0.0, 0.0, 0.0), vxVector(0.0, 0.0, 0.0)};
        WPos2SPos(ends, views, screens, 2);
        if (viewSize)
            viewSize[i] = vxVector(std::fabs(views[1].x - views[0].x), std::fabs(views[1].y - views[0].y),
                                   std::fabs(views[1].z - views[0].z));
        if (screenSize)
        {
            screenSize[i] =
                vxVector(std::fabs(screens[1].x - screens[0].x), std::fabs(screens[1].y - screens[0].y),
                         std::fabs(screens[1].z - screens[0].z));
            if (screens[0].z < 0.0)
                screenSize[i].z = -1.0;
        }
    }
}

int vxView::VisibilityIn(vxVector const& p, vxVector const& s, double x0, double y0, double x1,
                         double y1) const
{
    if (p.z <= -s.z || p.x < x0 - s.x || p.y < y0 - s.y || p.x >= s.x + x1 || p.y >= s.y + y1)
        return 0;
    return 1;
}

int vxView::Visibility(vxVector const& screenPos, vxVector const& screenHalfSize) const
{
    return VisibilityIn(screenPos, screenHalfSize, cropX0, cropY0, cropX1, cropY1);
}

int vxView::VisibilityTotal(vxVector const& screenPos, vxVector const& screenHalfSize) const
{
    return VisibilityIn(screenPos, screenHalfSize, 0, 0, width, height);
}

int vxView::BfcVisibility(int cull, double a, double b)
{
    if (cull == 0)
        return 1;
    return (a <= b || std::isnan(a) || std::isnan(b)) ? 1 : 0;
}

bool vxView::Faces(vxVector const p[3]) const
{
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
    double t[3];
    vxStoreThree(&cross.x, c);
    vxStoreThree(&sum.x, s);
    vxStoreThree(t, sums);
    crossSq = t[0];
    sumSq = t[1];
    d = t[2];
#else
    cross = (p[2] - p[0]).Cross(p[1] - p[0]);
    sum = p[0] + p[1] + p[2];
    crossSq = cross.LengthSq();
    sumSq = sum.LengthSq();
    d = cross.Dot(sum);
#endif
    // Normalising scales by positive numbers, which leaves the sign of a dot product that stands
    // clear of its rounding (a trillionth of its terms' size); with lengths in a moderate range no
    // term that counts underflows. Otherwise the sign is taken as first written.
    bool const moderate = crossSq >= 1e-100 && crossSq <= 1e100;
    if (projectionMode == vxProjectionOrthographic)
    {
        if (moderate && cross.z * cross.z > 1e-200 * crossSq)
            return cross.z < 0.0;
        return cross.Normalized().z <= 0.0;
    }
    if (moderate && sumSq >= 1e-100 && sumSq <= 1e100)
    {
        // The terms' sum is at most the product of the lengths, so a dot product twice a trillionth of
        // that clears both tests below; most pieces are decided here.
        if (d * d > 4e-24 * (crossSq * sumSq))
            return d < 0.0;
        double const terms =
            std::fabs(cross.x * sum.x) + std::fabs(cross.y * sum.y) + std::fabs(cross.z * sum.z);
        if (std::fabs(d) > 1e-12 * terms && d * d > 1e-200 * crossSq * sumSq)
            return d < 0.0;
    }
    return cross.Normalized().Dot(sum.Normalized()) <= 0.0;
}

int vxView::BoxVisibility(vxBoundingBox const& box) const
{
    if (hasRestrictionBox)
    {
        vxBoundingBox region = restrictionBox;
        if (viewT0 && viewT0->hasRestrictionBox)
            region = viewT0->restrictionBox;
        if (viewT1 && viewT1->hasRestrictionBox)
            region.Union(viewT1->restrictionBox);
        if (!Overlaps(region, box))
            return 0;
    }

    vxVector corners[8];
    for (int k = 0; k < 8; ++k)
        corners[k] = vxVector((k & 1) ? box.max.x : box.min.x, (k & 2) ? box.max.y : box.min.y,
                              (k & 4) ? box.max.z : box.min.z);
    vxVector views[8];
    vxVector screens[8];
    std::fill(std::begin(screens), std::end(screens), vxVector(0.0, 0.0, 0.0));

    double const inf = std::numeric_limits<double>::infinity();
    double minX = inf, minY = inf, maxX = -inf, maxY = -inf, maxDepth = -inf;
    // Corners that do not project keep what the buffer held, so the second view starts from the first.
    auto extend = [&](vxView const& view)
    {
        view.WPos2SPos(corners, views, screens, 8);
        for (vxVector const& s : screens)
        {
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
            maxDepth = std::max(maxDepth, s.z);
        }
    };
    extend(viewT0 ? *viewT0 : *this);
    if (viewT1)
        extend(*viewT1);
    else if (viewT0)
        extend(*this);

    if (maxDepth <= 1e-12 || cropX0 > maxX || cropY0 > maxY || minX >= cropX1 || minY >= cropY1)
        return 0;
    return 1;
}

bool vxView::IsDegenerate() const
{
    return hasRestrictionBox && !BoxVisibility(restrictionBox);
}

uint32_t vxView::CornerHash(vxVector const& p)
{
    float const x = (float(p.x) + 1.953953f) * 0.82762825f;
    float const y = (float(p.y) + 1.346346f) * 0.25583625f;
    float const z = (float(p.z) + 1.7387738f) * 0.73624676f;
    return std::bit_cast<uint32_t>(x) ^ std::bit_cast<uint32_t>(y) ^ std::bit_cast<uint32_t>(z);
}

#ifdef __AVX2__
namespace
{
// The three corners' hashes in lanes 0 to 2: eight of the nine coordinates, which lie one after another,
// are converted, offset and scaled in two vector lanes of four (the same roundings, lane by lane), and
// each corner's three are gathered into one lane for the exclusive or.
[[gnu::always_inline]] inline __m128i HashLanes(vxVector const corners[3])
{
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
    double const* const c = &corners[0].x;
    // Coordinates x0 y0 z0 x1 and y1 z1 x2 y2; z2 alone.
    __m128 const offsetA = _mm_setr_ps(1.953953f, 1.346346f, 1.7387738f, 1.953953f);
    __m128 const scaleA = _mm_setr_ps(0.82762825f, 0.25583625f, 0.73624676f, 0.82762825f);
    __m128 const offsetB = _mm_setr_ps(1.346346f, 1.7387738f, 1.953953f, 1.346346f);
    __m128 const scaleB = _mm_setr_ps(0.25583625f, 0.73624676f, 0.82762825f, 0.25583625f);
    __m128 const a = _mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c)), offsetA), scaleA);
    __m128 const b = _mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c + 4)), offsetB), scaleB);
    float const z2 = (float(c[8]) + 1.7387738f) * 0.73624676f;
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
} // namespace
#endif

// Eight of the nine coordinates, which lie one after another, are converted, offset and scaled in two
// vector lanes of four: the same roundings, lane by lane.
void vxView::CornerHashes(vxVector const corners[3], uint32_t hashes[3])
{
    static_assert(sizeof(vxVector) == 3 * sizeof(double));
#ifdef __AVX2__
    __m128i const h = HashLanes(corners);
    hashes[0] = uint32_t(_mm_cvtsi128_si32(h));
    hashes[1] = uint32_t(_mm_extract_epi32(h, 1));
    hashes[2] = uint32_t(_mm_extract_epi32(h, 2));
#elif defined(__AVX__)
    double const* const c = &corners[0].x;
    // Coordinates x0 y0 z0 x1 and y1 z1 x2 y2; z2 alone.
    __m128 const offsetA = _mm_setr_ps(1.953953f, 1.346346f, 1.7387738f, 1.953953f);
    __m128 const scaleA = _mm_setr_ps(0.82762825f, 0.25583625f, 0.73624676f, 0.82762825f);
    __m128 const offsetB = _mm_setr_ps(1.346346f, 1.7387738f, 1.953953f, 1.346346f);
    __m128 const scaleB = _mm_setr_ps(0.25583625f, 0.73624676f, 0.82762825f, 0.25583625f);
    __m128i const a =
        _mm_castps_si128(_mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c)), offsetA), scaleA));
    __m128i const b =
        _mm_castps_si128(_mm_mul_ps(_mm_add_ps(_mm256_cvtpd_ps(_mm256_loadu_pd(c + 4)), offsetB), scaleB));
    float const z2 = (float(c[8]) + 1.7387738f) * 0.73624676f;
    auto lane = [](__m128i v, int i)
    { return uint32_t(i == 0 ? _mm_cvtsi128_si32(v) : _mm_extract_epi32(v, i)); };
    hashes[0] = lane(a, 0) ^ lane(a, 1) ^ lane(a, 2);
    hashes[1] = lane(a, 3) ^ lane(b, 0) ^ lane(b, 1);
    hashes[2] = lane(b, 2) ^ lane(b, 3) ^ std::bit_cast<uint32_t>(z2);
#else
    for (int k = 0; k < 3; ++k)
        hashes[k] = CornerHash(corners[k]);
#endif
}

double vxView::EdgeJitter(vxVector const& a, vxVector const& b, float const* jitterTable)
{
    if (!jitterTable)
        return 0.0;
    uint32_t const index = (CornerHash(a) + CornerHash(b)) % kJitterTableSize;
    return double(jitterTable[index]) - 0.5;
}

[[gnu::always_inline]] inline double vxView::MarginGrow(vxRenderTri const& tri, double margin,
                                                        double longestViewEdge) const
{
    // Hemispherical views have no size projection; they cull without the margin rather than report an
    // error for every piece.
    vxVector ss(0.0, 0.0, 0.0);
    if (projectionMode != vxProjectionHemispherical)
    {
        vxVector const size(longestViewEdge, longestViewEdge, longestViewEdge);
        WSize2SSize(&tri.finalPosition[0], &size, nullptr, &ss, 1);
    }
    return std::max(std::fabs(ss.x), std::fabs(ss.y)) * margin;
}

bool vxView::OutsideRestriction(vxRenderTri const& tri, double margin, double longestViewEdge) const
{
    double const grow = margin * longestViewEdge;
    vxBoundingBox region(restrictionBox.min - vxVector(grow, grow, grow),
                         restrictionBox.max + vxVector(grow, grow, grow));
    vxBoundingBox corners(tri.finalPosition[0]);
    corners.Union(tri.finalPosition[1]).Union(tri.finalPosition[2]);
    return !Overlaps(region, corners);
}

vxCropCull vxView::CropCullOf(vxRenderTri const& tri, vxVector const& screenMin, vxVector const& screenMax,
                              double margin, unsigned char noCull) const
{
    vxCropCull cull;
    double distSq[4], lengthSq[4], lengths[3];
    MeasureCorners(tri, distSq, lengthSq);
    bool near = false;
    if (!NearMeasure(tri, ReachSq(projectionMode, distSq), lengthSq, lengths, near))
    {
        cull.kind = vxCropCull::kDroppedEverywhere;
        return cull;
    }
    bool const culls = !near && !noCull;
    if (culls && screenMin.z <= 0.0)
        cull.kind = vxCropCull::kDroppedEverywhere;
    if (!culls || screenMin.z <= 0.0)
        return cull;
    double const N = LongestViewEdge(tri);
    if (hasRestrictionBox && OutsideRestriction(tri, margin, N))
    {
        cull.kind = vxCropCull::kDroppedEverywhere;
        return cull;
    }
    cull.kind = vxCropCull::kWindow;
    cull.meetsKeeps = margin >= 0.0;
    cull.minX = screenMin.x;
    cull.minY = screenMin.y;
    cull.maxX = screenMax.x;
    cull.maxY = screenMax.y;
    cull.grow = MarginGrow(tri, margin, N);
    return cull;
}

[[gnu::always_inline]] inline void vxView::CropTests(vxVector const& min, vxVector const& max, bool& empty,
                                                     bool& meets) const
{
#ifdef __AVX2__
    // The window's corners are whole numbers, exact as doubles: x1 <= x0 or y1 <= y0, and
    // (x0, y0) <= (max.x, max.y) and (min.x, min.y) < (x1, y1), lane by lane, as the compares one at a
    // time take them.
    __m256d const window = _mm256_cvtepi32_pd(_mm_setr_epi32(cropX0, cropY0, cropX1, cropY1));
    __m128d const low = _mm256_castpd256_pd128(window);
    __m128d const high = _mm256_extractf128_pd(window, 1);
    empty = _mm_movemask_pd(_mm_cmple_pd(high, low)) != 0;
    __m128d const from = _mm_cmple_pd(low, _mm_loadu_pd(&max.x));
    __m128d const to = _mm_cmplt_pd(_mm_loadu_pd(&min.x), high);
    meets = _mm_movemask_pd(_mm_and_pd(from, to)) == 3;
#else
    empty = cropX1 <= cropX0 || cropY1 <= cropY0;
    meets = MeetsCrop(min.x, min.y, max.x, max.y);
#endif
}

bool vxView::DropsInCrop(vxCropCull const& cull) const
{
    if (cull.kind != vxCropCull::kWindow)
        return cull.kind == vxCropCull::kDroppedEverywhere;
    if (cropX1 <= cropX0 || cropY1 <= cropY0)
        return true;
    if (cull.meetsKeeps && MeetsCrop(cull.minX, cull.minY, cull.maxX, cull.maxY))
        return false;
    return MissesCrop(cull.minX, cull.minY, cull.maxX, cull.maxY, cull.grow);
}

double vxView::JitterFreeBelow(double blend)
{
    // As TriVisibility finds the threshold, with half an octave of jitter at most, a millionth of an
    // octave for the rounding of the need's arithmetic and a little for the power's own.
    bool const blends = blend > 0.0;
    if (blends && !(blend <= 1e6))
        return 0.0;
    double const threshold = blends ? 0.5 - 0.5 * blend : 0.5;
    return std::exp2(threshold - 0.5 - 1e-6) * (1.0 - 1e-12);
}

double vxView::TriVisibility(vxRenderTri& tri, vxVector const& screenMin, vxVector const& screenMax,
                             double margin, int, double, double detail, double blend, double, int* edge,
                             unsigned char noCull, float const* jitterTable, double jitterFreeBelow) const
{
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

    double distSq[4], lengthSq[4];
    MeasureCorners(tri, distSq, lengthSq);
    double const focal = FocalScale();

    // The lengths are measured (and remembered) for every edge; the logarithms only for the edges whose
    // need decides the result.
    bool near = false;
    if (!NearMeasure(tri, ReachSq(projectionMode, distSq), lengthSq, tri.edgeLength, near))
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

    // Where the need of an edge stops being positive, in the octaves M below; blending beyond this
    // is left to the full arithmetic.
    bool const blends = blend > 0.0;
    bool const roughly = !blends || blend <= 1e6;
    double const threshold = blends ? 0.5 - 0.5 * blend : 0.5;
    double const freeBelow = roughly ? jitterFreeBelow : 0.0;
    // The need of edge i: the smaller of its size in the scene (against the distance) and on the
    // screen, in octaves, jittered. The smaller size counts, so an edge whose screen size alone is
    // surely below the threshold needs 0 without its size in the scene or a logarithm: the arithmetic
    // below is monotonic in M and its rounding far below the rough logarithm's error (a NaN need
    // splits nothing either). The screen sizes and those bounds are taken for the three edges at once.
    // The table entry of each edge's jitter: its corners' hashes summed.
    auto slotsOf = [&tri](uint32_t slots[3]) __attribute__((always_inline))
    {
#ifdef __AVX2__
        // Lane by lane; the table's size is a power of two.
        static_assert((kJitterTableSize & (kJitterTableSize - 1)) == 0);
        __m128i const h = HashLanes(tri.geomPosition);
        __m128i const s = _mm_and_si128(_mm_add_epi32(h, _mm_shuffle_epi32(h, _MM_SHUFFLE(3, 0, 2, 1))),
                                        _mm_set1_epi32(int(kJitterTableSize - 1)));
        slots[0] = uint32_t(_mm_cvtsi128_si32(s));
        slots[1] = uint32_t(_mm_extract_epi32(s, 1));
        slots[2] = uint32_t(_mm_extract_epi32(s, 2));
#else
        uint32_t hashes[3];
        CornerHashes(tri.geomPosition, hashes);
        for (int k = 0; k < 3; ++k)
            slots[k] = (hashes[k] + hashes[k == 2 ? 0 : k + 1]) % kJitterTableSize;
#endif
    };
    EdgeScreenBounds const screen =
        ScreenBounds(tri, detail, roughly, freeBelow, threshold - kRoughLog2Margin, jitterTable, slotsOf);
    // Inlined: called from two loops, it would otherwise be a call with a dozen captures per edge.
    auto need = [&](int i) __attribute__((always_inline))
    {
        if (screen.zero & (1u << i))
            return 0.0;
        int const n = i == 2 ? 0 : i + 1;
        double const b = screen.size[i];
        double const J = screen.jitter[i];
        double const m = tri.edgeLength[i];
        double a;
        if (projectionMode == vxProjectionOrthographic)
            a = m * 20.0 * focal * detail;
        else
        {
            // The root of the smaller squared distance is the smaller distance: the root is monotonic.
            double s = RootOfSquares(std::min(distSq[i], distSq[n]));
            if (s <= 1e-12)
                s = 1e-12;
            a = m / s * 20.0 * focal * detail;
        }
        // Rounding after adding J keeps the order of the two logarithms, and ones of values this far
        // apart are in order whatever their last bit: the smaller value's alone is the minimum.
        constexpr double kApart = 1.0 - 1e-12;
        bool const usable = a > 0.0 && b > 0.0 && a < std::numeric_limits<double>::infinity() &&
                            b < std::numeric_limits<double>::infinity();
        double M;
        if (usable && a < b * kApart)
            M = std::log2(a) + J;
        else if (usable && b < a * kApart)
            M = std::log2(b) + J;
        else
            M = std::min(std::log2(a) + J, std::log2(b) + J);
        if (blends)
            return (M - 0.5) / blend + 0.5;
        return M >= 0.5 ? M + 1.0 : M - 1.0;
    };

    // Most pieces that are drawn as they are need nothing of any edge: no order to find.
    if (screen.zero == 7u)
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
    if (!std::isnan(lengthSq[0]) && !std::isnan(lengthSq[1]) && !std::isnan(lengthSq[2]))
    {
        // Longest first, the lower index first among equals. The longest nearly always settles it, so
        // the other two are put in order only when it needs nothing.
        auto before = [&](int x, int y)
        { return lengthSq[x] > lengthSq[y] || (lengthSq[x] == lengthSq[y] && x < y); };
        int const first = before(2, before(1, 0) ? 1 : 0) ? 2 : (before(1, 0) ? 1 : 0);
        auto take = [&](int i)
        {
            double const u = need(i);
            if (!(u > 0.0))
                return false;
            chosen = i;
            chosenNeed = u;
            return true;
        };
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

std::string vxView::ToString() const
{
    std::string s = "view at " + position.ToString() + " hpb " + vxValueText::Tuple(heading, pitch, bank) +
                    " size " + vxValueText::Tuple(width, height) + " zoom " +
                    vxValueText::Tuple(zoomX, zoomY) + " mode ";
    vxValueText::Append(s, int(projectionMode));
    s += " crop " + vxValueText::Tuple(cropX0, cropY0, cropX1, cropY1);
    if (hasRestrictionBox)
        s += " box " + restrictionBox.ToString();
    if (viewT0)
        s += " t0 {" + viewT0->ToString() + "}";
    if (viewT1)
        s += " t1 {" + viewT1->ToString() + "}";
    return s;
}
