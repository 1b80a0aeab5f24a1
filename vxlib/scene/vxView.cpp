#include "vxlib/scene/vxView.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxVectorLanes.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxViewVisibility.h"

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

using namespace vxViewMeasure;

namespace
{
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
      depthLogScale(other.depthLogScale), reachScale(other.reachScale)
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
    reachScale = projectionMode == vxProjectionHemispherical ? 1e-4 : 0.1;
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

#ifdef __AVX2__
namespace
{
// A perspective point's x and y side by side, with the same products, quotients and sums as one at a
// time, where the point projects whole, as nearly all do; false, with nothing written, where it does not.
[[gnu::always_inline]] inline bool ProjectWhole(__m128d xy, double z, __m128d zoom, __m128d half,
                                                double depthLogScale, vxVector& screen)
{
    __m128d const zz = _mm_set1_pd(z);
    __m128d const has = _mm_cmpgt_pd(zz, _mm_mul_pd(_mm_set1_pd(0.01), _mm_andnot_pd(_mm_set1_pd(-0.0), xy)));
    if (_mm_movemask_pd(has) != 3)
        return false;
    _mm_storeu_pd(&screen.x, _mm_add_pd(_mm_mul_pd(_mm_div_pd(xy, zz), zoom), half));
    screen.z = std::log(z / 0.001) / depthLogScale;
    return true;
}
} // namespace
#endif

// Inline: the scalar ProjectPoint projects every split's midpoint through it, and ProjectPoints every
// point that does not project whole; the call and its frame were a fifth of the projection's cost.
inline void vxView::ProjectOne(vxVector const& v, vxVector& screen) const
{
    // Perspective, the common mode and any value that names no other, in one test where a switch took two.
    if (uint32_t(projectionMode) - 1u > 1u) [[likely]]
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
        return;
    }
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
        break;
    }
}

void vxView::ProjectPoint(vxVector const& world, vxVector& view, vxVector& screen) const
{
#ifdef __AVX2__
    // ViewSpaceFromWorldSpace's three turns, each in a pair of lanes: (u, w) becomes (u c - w s, w c + u s),
    // the same products and sums in the same order as one coordinate at a time.
    auto turn = [](__m128d p, double c, double s) {
        return _mm_addsub_pd(_mm_mul_pd(p, _mm_set1_pd(c)),
                             _mm_mul_pd(_mm_shuffle_pd(p, p, 1), _mm_set1_pd(s)));
    };
    __m128d const dxy = _mm_sub_pd(_mm_loadu_pd(&world.x), _mm_loadu_pd(&position.x));
    // Lane 0 alone is read.
    __m128d const dz = _mm_sub_sd(_mm_loadl_pd(dxy, &world.z), _mm_load_sd(&position.z));
    // (z1, x1), then (z2, y2), then (y3, x3).
    __m128d const heading1 = turn(_mm_unpacklo_pd(dz, dxy), cosHeading, sinNegHeading);
    __m128d const pitch2 = turn(_mm_blend_pd(heading1, dxy, 2), cosPitch, sinNegPitch);
    __m128d const bank3 = turn(_mm_unpackhi_pd(pitch2, heading1), cosBank, sinNegBank);
    __m128d const xy = _mm_shuffle_pd(bank3, bank3, 1);
    double const z = _mm_cvtsd_f64(pitch2);
    _mm_storeu_pd(&view.x, xy);
    view.z = z;
    // A point that does not project whole, or another mode, is projected from the view position written,
    // out of line, where its steps would load what this path does not read.
    if (uint32_t(projectionMode) - 1u > 1u &&
        ProjectWhole(xy, z, _mm_setr_pd(pixelZoomX, pixelZoomY), _mm_setr_pd(halfWidth, halfHeight),
                     depthLogScale, screen)) [[likely]]
        return;
    ProjectPoints(nullptr, &view, &screen, 1);
#else
    vxVector const v = ViewSpaceFromWorldSpace(world);
    // Coordinate by coordinate: a copy of the whole went through the stack.
    view.x = v.x;
    view.y = v.y;
    view.z = v.z;
    ProjectOne(v, screen);
#endif
}

void vxView::WPos2SPos(vxVector const* world, vxVector* view, vxVector* screen, int count) const
{
    // One point with every array, as a split asks for its midpoint: the loop's first step alone, in a
    // call of its own that the loop's frame and saved registers stay out of.
    if (count == 1 && world && view && screen)
        return ProjectPoint(world[0], view[0], screen[0]);
    ProjectPoints(world, view, screen, count);
}

void vxView::ProjectPoints(vxVector const* world, vxVector* view, vxVector* screen, int count) const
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
    return InlineFaces(p);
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
    float const x = (float(p.x) + kCornerHashOffset[0]) * kCornerHashScale[0];
    float const y = (float(p.y) + kCornerHashOffset[1]) * kCornerHashScale[1];
    float const z = (float(p.z) + kCornerHashOffset[2]) * kCornerHashScale[2];
    return std::bit_cast<uint32_t>(x) ^ std::bit_cast<uint32_t>(y) ^ std::bit_cast<uint32_t>(z);
}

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
    vxCornerHashFloats const floats = CornerHashFloats(corners);
    __m128i const a = _mm_castps_si128(floats.a);
    __m128i const b = _mm_castps_si128(floats.b);
    float const z2 = floats.z2;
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
    if (!NearMeasure(tri, ReachSq(ReachScale(), distSq), lengthSq, lengths, near))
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

void vxView::JitterBounds(float const* jitterTable, double blend, float* bounds)
{
    // As JitterFreeBelow, with the edge's own jitter J in place of the largest: below the bound the need's
    // octaves, log2 of the size plus J, stay a millionth below the threshold after every rounding.
    bool const blends = blend > 0.0;
    bool const usable = !blends || blend <= 1e6;
    double const threshold = blends ? 0.5 - 0.5 * blend : 0.5;
    for (uint32_t i = 0; i < kJitterTableSize; ++i)
    {
        double const J = double(jitterTable[i]) - 0.5;
        double const t = usable ? std::exp2(threshold - J - 1e-6) * (1.0 - 1e-12) : 0.0;
        float f = float(t);
        if (double(f) > t)
            f = std::nextafter(f, 0.0f);
        bounds[i] = f;
    }
}

void vxView::JitterSplitBounds(float const* jitterTable, double blend, double needCap, float* bounds)
{
    // The octaves M from which the need exceeds needCap: (M - 0.5) / blend + 0.5 when blending, M + 1
    // from half an octave on when not. A millionth of an octave above them stays above after every
    // rounding of the need's arithmetic and of the logarithm, as long as the octaves and the blend are
    // moderate; a little more covers the power's own rounding.
    bool const blends = blend > 0.0;
    double const octaves = blends ? (needCap - 0.5) * blend + 0.5 : std::max(0.5, needCap - 1.0);
    bool const usable = (!blends || blend <= 1e6) && needCap >= 0.0 && std::fabs(octaves) <= 2000.0;
    for (uint32_t i = 0; i < kJitterTableSize; ++i)
    {
        double const J = double(jitterTable[i]) - 0.5;
        double const t =
            usable ? std::exp2(octaves - J + 1e-6) * (1.0 + 1e-12) : std::numeric_limits<double>::infinity();
        float f = float(t);
        if (!(double(f) >= t))
            f = std::isnan(t) ? std::numeric_limits<float>::infinity()
                              : std::nextafter(f, std::numeric_limits<float>::infinity());
        bounds[i] = f;
    }
}

double vxView::TriVisibility(vxRenderTri& tri, vxVector const& screenMin, vxVector const& screenMax,
                             double margin, int, double, double detail, double blend, double, int* edge,
                             unsigned char noCull, float const* jitterTable, double jitterFreeBelow,
                             float const* jitterBelow, SplitBounds const* split) const
{
    BlendTerms const terms = BlendTermsOf(blend, jitterFreeBelow);
    // The rays' pieces come without split bounds: their body is laid out on its own, without the tests of
    // the bounds and of their logarithms.
    if (!split)
        return InlineTriVisibility(tri, screenMin, screenMax, margin, detail, terms, edge, noCull,
                                   jitterTable, jitterBelow, nullptr);
    return InlineTriVisibility(tri, screenMin, screenMax, margin, detail, terms, edge, noCull, jitterTable,
                               jitterBelow, split);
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
