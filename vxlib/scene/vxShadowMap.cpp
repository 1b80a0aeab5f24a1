#include "vxlib/scene/vxShadowMap.h"

#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <numbers>
#include <optional>

namespace
{
constexpr double kFarDepth = 1e12;
constexpr int kSamplesPerAxis = 3;
constexpr int kPasses = 3;
constexpr double kSampleWeight = 1.0 / (kSamplesPerAxis * kSamplesPerAxis * kPasses);
// Bucket grids finer than this would only cost memory for flags.
constexpr int kMaxGrid = 4096;

double InverseToDepth(double inverse)
{
    return inverse < 1e-12 ? kFarDepth : 1.0 / inverse;
}

uint32_t Mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

uint32_t HashDouble(uint32_t h, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    h = Mix32(h ^ uint32_t(bits));
    return Mix32(h ^ uint32_t(bits >> 32));
}

// Filter jitter drawn from the looked-up point, so that a lookup gives the same answer whichever thread
// makes it and whatever it looked up before.
class vxPointJitter
{
public:
    vxPointJitter(vxVector const& p, double w)
        : seed(HashDouble(HashDouble(HashDouble(HashDouble(0x5eed5eedu, p.x), p.y), p.z), w))
    {
    }
    double Next() { return double(Mix32(seed + 0x9e3779b9u * ++count)) / 4294967295.0; }

private:
    uint32_t seed;
    uint32_t count = 0;
};

// The share of 27 jittered depth comparisons around the point's projection that see past it; black
// when the point is behind the view or within w / 2 of the map's edge. The compared depth is pulled
// about two filter widths towards the light against self-shadowing; spreadPasses staggers that pull
// from pass to pass.
template <class DepthAt>
vxFCol FilterDepths(vxView const& view, vxVector const& position, double w, double jitterScale,
                    bool spreadPasses, DepthAt depthAt)
{
    vxVector v(0.0, 0.0, 0.0);
    vxVector s(0.0, 0.0, 0.0);
    view.WPos2SPos(&position, &v, &s, 1);
    if (!view.VisibilityTotal(s, vxVector(-w / 2.0, -w / 2.0, 0.0)))
        return vxFCol(0.0f);
    vxPointJitter jitter(position, w);
    double const pull = w / (view.pixelZoomX != 0.0 ? view.pixelZoomX : 1e-12);
    double lit = 0.0;
    for (int pass = 0; pass < kPasses; ++pass)
        for (int j = 0; j < kSamplesPerAxis; ++j)
            for (int i = 0; i < kSamplesPerAxis; ++i)
            {
                double const u1 = jitter.Next();
                double const u2 = jitter.Next();
                double const u3 = jitter.Next();
                double const x = s.x + w * ((i + 0.5) / 3.0 - 0.5 + (u1 - 0.5) * jitterScale);
                double const y = s.y + w * ((j + 0.5) / 3.0 - 0.5 + (u2 - 0.5) * jitterScale);
                double const m = depthAt(vxVector(x, y, s.z));
                double const spread = spreadPasses ? (pass + 0.5) / 3.0 - 0.5 : 0.0;
                double const d = v.z * (1.0 + pull * ((u3 - 0.5) * jitterScale + spread - 2.0));
                if (m - d > 0.0)
                    lit += kSampleWeight;
            }
    return vxFCol(float(lit));
}

void Report(char const* text)
{
    vxInfoMsg(text);
}
} // namespace

int vxVirtualShadowMap::Init(vxView const& source, double width, double height, int columns_, int rows_,
                             vxShadowBucketMaker* maker_)
{
    Cleanup();
    if (!(width >= 1.0 && height >= 1.0 && width < kMaxSize + 0.5 && height < kMaxSize + 0.5) ||
        columns_ < 1 || rows_ < 1 || columns_ > kMaxGrid || rows_ > kMaxGrid)
        return 0;
    view.Init(source, width, height);
    int const w = view.ImageWidth();
    int const h = view.ImageHeight();
    if (w < 1 || h < 1)
    {
        Cleanup();
        return 0;
    }
    columns = columns_;
    rows = rows_;
    bucketWidth = (w + columns - 1) / columns;
    bucketHeight = (h + rows - 1) / rows;
    try
    {
        tiles.resize(std::size_t(columns) * std::size_t(rows));
        made.assign(std::size_t(columns) * std::size_t(rows), 0);
    }
    catch (std::bad_alloc const&)
    {
        Cleanup();
        return 0;
    }
    maker = maker_;
    return 1;
}

void vxVirtualShadowMap::Cleanup()
{
    tiles.clear();
    tiles.shrink_to_fit();
    made.clear();
    made.shrink_to_fit();
    view = vxView();
    columns = rows = bucketWidth = bucketHeight = 0;
    maker = nullptr;
    oldest = next = ringCount = 0;
}

int vxVirtualShadowMap::InitBucket(int column, int row)
{
    if (!InGrid(column, row) || ringCount >= kRingSize)
        return 0;
    std::unique_ptr<vxFloatMap>& tile = tiles[std::size_t(column) + std::size_t(row) * std::size_t(columns)];
    if (!tile)
        tile.reset(new (std::nothrow) vxFloatMap);
    if (!tile || !tile->Init(column * bucketWidth, row * bucketHeight, bucketWidth, bucketHeight))
    {
        tile.reset();
        return 0;
    }
    ring[next] = column + row * columns;
    next = (next + 1) % kRingSize;
    ++ringCount;
    return 1;
}

void vxVirtualShadowMap::CleanupBucket(int index)
{
    if (index < 0 || index >= columns * rows)
        return;
    made[std::size_t(index)] = 0;
    tiles[std::size_t(index)].reset();
}

void vxVirtualShadowMap::CleanupBucket(int column, int row)
{
    if (InGrid(column, row))
        CleanupBucket(column + row * columns);
}

int vxVirtualShadowMap::OldestBucket() const
{
    return ringCount > 0 ? ring[oldest] : -1;
}

void vxVirtualShadowMap::IncOldestBucket()
{
    if (ringCount == 0)
        return;
    oldest = (oldest + 1) % kRingSize;
    --ringCount;
}

bool vxVirtualShadowMap::IsMade(int column, int row) const
{
    return InGrid(column, row) && made[std::size_t(column) + std::size_t(row) * std::size_t(columns)] != 0;
}

void vxVirtualShadowMap::SetMade(int column, int row)
{
    if (InGrid(column, row))
        made[std::size_t(column) + std::size_t(row) * std::size_t(columns)] = 1;
}

vxFloatMap* vxVirtualShadowMap::Tile(int column, int row)
{
    return InGrid(column, row) ? tiles[std::size_t(column) + std::size_t(row) * std::size_t(columns)].get()
                               : nullptr;
}

float vxVirtualShadowMap::ReadPixel(int x, int y)
{
    int const column = x / bucketWidth;
    int const row = y / bucketHeight;
    if (!InGrid(column, row))
        return 0.0f;
    if (!IsMade(column, row))
    {
        if (maker)
            maker->MakeShadowBucket(*this, column, row, column * bucketWidth, row * bucketHeight, bucketWidth,
                                    bucketHeight);
        else
            SetMade(column, row);
    }
    vxFloatMap const* found = Tile(column, row);
    if (!found || !found->HasPixels() || found->Width() < 1 || found->Height() < 1)
        return 0.0f;
    vxFloatMap const& tile = *found;
    int const tx = std::clamp(x - tile.OffsetX(), 0, tile.Width() - 1);
    int const ty = std::clamp(y - tile.OffsetY(), 0, tile.Height() - 1);
    return *tile.FPixelRaw(tx, ty);
}

double vxVirtualShadowMap::MapDepth(vxVector const& p)
{
    if (columns < 1 || rows < 1)
        return kFarDepth;
    double const limitX = double(columns) * bucketWidth - 1.00001;
    double const limitY = double(rows) * bucketHeight - 1.00001;
    // NaN falls to 0 through the max.
    int const x = int(std::floor(std::max(0.0, std::min(p.x - 0.5, limitX))));
    int const y = int(std::floor(std::max(0.0, std::min(p.y - 0.5, limitY))));
    float const a = ReadPixel(x, y);
    float const b = ReadPixel(x + 1, y);
    float const c = ReadPixel(x, y + 1);
    float const d = ReadPixel(x + 1, y + 1);
    return InverseToDepth(std::min({a, b, c, d}));
}

bool vxVirtualShadowMap::Covers(vxVector const& position, double w) const
{
    if (columns < 1)
        return false;
    vxVector v(0.0, 0.0, 0.0);
    vxVector s(0.0, 0.0, 0.0);
    view.WPos2SPos(&position, &v, &s, 1);
    return view.VisibilityTotal(s, vxVector(-w / 2.0, -w / 2.0, 0.0)) != 0;
}

vxFCol vxVirtualShadowMap::Intensity(vxVector const& position, double w)
{
    if (columns < 1)
        return vxFCol(0.0f);
    return FilterDepths(view, position, w, 0.33, false, [this](vxVector const& p) { return MapDepth(p); });
}

vxMultiShadowMap::~vxMultiShadowMap()
{
    Cleanup();
}

int vxMultiShadowMap::Init(vxView const& view, double width, double height, int columns, int rows,
                           vxShadowBucketMaker* maker)
{
    Cleanup();
    if (!(width >= 1.0 && height >= 1.0 && width < vxVirtualShadowMap::kMaxSize + 0.5 &&
          height < vxVirtualShadowMap::kMaxSize + 0.5))
        return 0;
    int const w = int(std::lround(width));
    int const h = int(std::lround(height));
    maps.reset(new (std::nothrow) vxVirtualShadowMap[kLevels]);
    if (!maps)
        return 0;
    for (int i = 0; i < kLevels; ++i)
    {
        // A light view under 32 pixels would otherwise have empty coarse levels and so no maps at all.
        widths[i] = std::max(1, w >> i);
        heights[i] = std::max(1, h >> i);
        if (!maps[i].Init(view, widths[i], heights[i], std::max(1, columns >> i), std::max(1, rows >> i),
                          maker))
        {
            Cleanup();
            return 0;
        }
    }
    levelCount = kLevels;
    return 1;
}

int vxMultiShadowMap::InitBucket(int level, int column, int row)
{
    vxVirtualShadowMap* map = Level(level);
    return map ? map->InitBucket(column, row) : 0;
}

void vxMultiShadowMap::Cleanup()
{
    maps.reset();
    levelCount = 0;
    std::fill(widths, widths + kLevels, 0);
    std::fill(heights, heights + kLevels, 0);
}

vxVirtualShadowMap* vxMultiShadowMap::Level(int level)
{
    return level >= 0 && level < levelCount ? &maps[level] : nullptr;
}

int vxMultiShadowMap::LevelWidth(int level) const
{
    return level >= 0 && level < levelCount ? widths[level] : 0;
}

int vxMultiShadowMap::LevelHeight(int level) const
{
    return level >= 0 && level < levelCount ? heights[level] : 0;
}

int vxMultiShadowMap::ChooseLevel(vxVector const& position, vxVector const& footprint) const
{
    if (levelCount < 1)
        return -1;
    vxVector viewSize(0.0, 0.0, 0.0);
    vxVector screenSize(0.0, 0.0, 0.0);
    maps[0].View().WSize2SSize_test(&position, &footprint, &viewSize, &screenSize, 1);
    if (screenSize.z < 0.0)
        return -1;
    double const pixels = std::sqrt(screenSize.x * screenSize.x + screenSize.y * screenSize.y);
    double const level = std::floor(std::log2(pixels) + 0.5);
    // A zero footprint gives -inf, which picks the finest level, as does NaN.
    if (!(level > 0.0))
        return 0;
    return int(std::min(level, double(levelCount - 1)));
}

int vxMultiShadowMap::Transmission(vxVector const& position, vxVector const& footprint, vxFCol& transmission)
{
    int const level = ChooseLevel(position, footprint);
    vxVirtualShadowMap* map = Level(level);
    if (!map || !map->Covers(position, 1.0))
        return 0;
    transmission = map->Intensity(position, 1.0);
    return 1;
}

bool vxLightShadowMaps::Setup(vxRenderState* state, vxLight const* light)
{
    if (setUp)
        return !noMap;
    vxScene* const traced = state ? vxTracedScene(*state) : nullptr;
    return Setup(light ? light->PView() : nullptr, traced, state, state ? state->Thread() : 0);
}

bool vxLightShadowMaps::Setup(vxView const* view, vxScene* scene_, int threadSlot_)
{
    return Setup(view, scene_, nullptr, threadSlot_);
}

bool vxLightShadowMaps::Setup(vxView const* view, vxScene* scene_, vxRenderState* state, int threadSlot_)
{
    if (setUp)
        return !noMap;
    setUp = true;
    scene = scene_;
    state_ = state;
    threadSlot = std::clamp(threadSlot_, 0, vxRayIdentities::kSlotCount - 1);
    noMap = !view || view->ImageWidth() <= 0 || view->ImageHeight() <= 0 ||
            !maps.Init(*view, view->ImageWidth(), view->ImageHeight(), kBucketGrid, kBucketGrid, this);
    return !noMap;
}

int vxLightShadowMaps::Transmission(vxVector const& position, vxVector const& footprint, vxFCol& transmission)
{
    return HasMaps() ? maps.Transmission(position, footprint, transmission) : 0;
}

int vxLightShadowMaps::MakeShadowBucket(vxVirtualShadowMap& map, int column, int row, int x, int y, int w,
                                        int h)
{
    if (column < 0 || column >= map.Columns() || row < 0 || row >= map.Rows() || map.IsMade(column, row))
        return 1;
    map.SetMade(column, row);
    char text[160];
    std::snprintf(text, sizeof text, "Making partial shadow map %d (%d,%d)", column + row * map.Columns(),
                  column, row);
    Report(text);
    if (mapsMade >= kBucketsBeforeFlush && map.OldestBucket() >= 0)
    {
        std::snprintf(text, sizeof text, "Flushing partial shadow map %d", map.OldestBucket());
        Report(text);
        map.CleanupBucket(map.OldestBucket());
        map.IncOldestBucket();
        ++mapsFlushed;
    }
    map.View().SetCrop(x, y, w, h);
    if (!map.InitBucket(column, row))
        return 0;
    if (vxFloatMap* tile = map.Tile(column, row))
        vxCastShadowDepths(map.View(), scene, state_, threadSlot, *tile);
    ++mapsMade;
    std::snprintf(text, sizeof text, "done partial shadow map. %d total, %d flushed, %d re-made", mapsMade,
                  mapsFlushed, mapsRemade);
    Report(text);
    return 1;
}

namespace
{
// Shortens worldRay to the nearest plain triangle of one scene, searched in that scene's space.
bool NearestTriangleIn(vxScene* scene, vxRay& worldRay, int threadSlot, vxVector& worldHit)
{
    vxBIH const* accelerator = scene && scene->CastsShadows() ? scene->GetPTriAccelerator() : nullptr;
    vxAcceleratorClient const* client = accelerator ? scene->GetPTriAcceleratorClient() : nullptr;
    if (!client)
        return false;
    vxTransform<double> const& toWorld = scene->GetTransform();
    vxRay ray = toWorld.Inverse().Ray(worldRay);
    // A fresh id, as the tracer takes them: the counter holds the last one handed out.
    ray.id = ++vxRayId[threadSlot];
    vxIntersection hit;
    hit.kind = 0;
    hit.anyHit = 0;
    if (!accelerator->IntersectRay(client, ray, hit, nullptr))
        return false;
    worldHit = toWorld.Point(hit.point);
    worldRay.EndAt(worldHit);
    return true;
}

// Without a render state nothing is displaced or inflated: the plain triangles of the scene and of its
// groups, each group through its own transform to world space.
bool NearestTriangle(vxScene* scene, vxRay& worldRay, int threadSlot, vxVector& worldHit)
{
    bool found = NearestTriangleIn(scene, worldRay, threadSlot, worldHit);
    for (int i = 1; i <= scene->NumGroups(); ++i)
    {
        vxGeomGroup* group = scene->GetPGroup(i);
        vxScene* inner = group ? group->Scene() : nullptr;
        if (inner && inner != scene && NearestTriangleIn(inner, worldRay, threadSlot, worldHit))
            found = true;
    }
    return found;
}

// The farthest the depth rays need to reach: past every corner of the scene's box.
double Reach(vxScene const& scene, vxVector const& from)
{
    vxBoundingBox const box = scene.BoundingBoxT();
    if (!(box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z))
        return 1e6;
    double farthest = 0.0;
    for (int k = 0; k < 8; ++k)
    {
        vxVector const corner(k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                              k & 4 ? box.max.z : box.min.z);
        farthest = std::max(farthest, (corner - from).Length());
    }
    return std::isfinite(farthest) ? farthest * 1.01 + 1.0 : 1e6;
}

// The segment that a map pixel centre (x, y) sees along: from the light for perspective and
// hemispherical views, from the view plane for orthographic ones, out to past the scene. False where the
// view maps no direction to the pixel.
bool PixelRay(vxView const& view, double x, double y, double reach, vxVector& from, vxVector& to)
{
    if (view.projectionMode == vxProjectionHemispherical)
    {
        // The view's mapping undone: across, the azimuth scaled by the image's aspect; down, the
        // elevation. Pixels beyond a quarter turn of azimuth (in an image wider than high) see nothing.
        double const across = (x - view.halfWidth) / vxGuardedDivisor(view.halfWidth) *
                              (double(view.width) / vxGuardedDivisor(double(view.height)));
        double const down = (y - view.halfHeight) / vxGuardedDivisor(view.halfHeight);
        if (!(std::fabs(across) <= 1.0 && std::fabs(down) <= 1.0))
            return false;
        double const azimuth = across * (std::numbers::pi / 2.0);
        double const elevation = down * (std::numbers::pi / 2.0);
        vxVector const direction(std::cos(elevation) * std::sin(azimuth), std::sin(elevation),
                                 std::cos(elevation) * std::cos(azimuth));
        from = view.Pos();
        to = view.WorldSpaceFromViewSpace(direction * reach);
        return true;
    }
    if (view.pixelZoomX == 0.0 || view.pixelZoomY == 0.0)
        return false;
    double const sx = (x - view.halfWidth) / view.pixelZoomX;
    double const sy = (y - view.halfHeight) / view.pixelZoomY;
    if (view.projectionMode == vxProjectionOrthographic)
    {
        from = view.WorldSpaceFromViewSpace(vxVector(sx, sy, 0.0));
        to = view.WorldSpaceFromViewSpace(vxVector(sx, sy, 2.0 * reach));
        return true;
    }
    if (view.projectionMode != vxProjectionPerspective)
        return false;
    from = view.Pos();
    to = view.WorldSpaceFromViewSpace(vxVector(sx * reach, sy * reach, reach));
    return true;
}

// The nearest surface a shadow ray of the render state meets on the segment: the micro-triangles of
// displaced groups, cut-outs and particles as the ray tracer sees them, in groups that cast shadows.
bool TracedHit(vxRenderState& state, vxVector const& from, vxVector const& to, vxVector& hit)
{
    vxIntersection isect;
    // The nearest hit gives the depth; any hit would only say that something is there.
    isect.anyHit = 0;
    state.TraceRay(1, from, to, 0, 1, 0, isect, 0);
    if (!(isect.transmission == 0.0f))
        return false;
    hit = isect.point;
    return true;
}

// Pins what a traced ray, and a cut-out shader it runs, reads from its state besides the scene, the
// render's settings and the light view, so that a tile comes out the same from whichever shading point, pass
// or thread first touches it; the whole state is put back afterwards.
class vxTileTraceScope
{
public:
    explicit vxTileTraceScope(vxRenderState& state) : m_restore(state)
    {
        // A shadow ray cast from a surface the camera sees.
        state.depth = 1;
        state.pathLength = 0.0;
        state.rasterisedPass = 0;
        state.sampleQuality = 1.0f;
    }

private:
    vxRenderStateRestore const m_restore;
};
} // namespace

void vxCastShadowDepths(vxView const& view, vxScene* scene, vxRenderState* state, int threadSlot,
                        vxFloatMap& tile)
{
    if (!tile.HasPixels())
        return;
    tile.Clear();
    if (!scene)
        return;
    std::optional<vxTileTraceScope> scope;
    if (state)
        scope.emplace(*state);
    int const slot = std::clamp(threadSlot, 0, vxRayIdentities::kSlotCount - 1);
    double const reach = Reach(*scene, view.Pos());
    for (int ty = 0; ty < tile.Height(); ++ty)
        for (int tx = 0; tx < tile.Width(); ++tx)
        {
            vxVector from(0.0, 0.0, 0.0);
            vxVector to(0.0, 0.0, 0.0);
            if (!PixelRay(view, tile.OffsetX() + tx + 0.5, tile.OffsetY() + ty + 0.5, reach, from, to))
                continue;
            vxVector hit(0.0, 0.0, 0.0);
            if (state)
            {
                if (!TracedHit(*state, from, to, hit))
                    continue;
            }
            else
            {
                vxRay ray(from, to, 0);
                if (!NearestTriangle(scene, ray, slot, hit))
                    continue;
            }
            // The depth the lookups compare against: view-space z, also for a hemispherical view,
            // where it grows with the distance along each pixel's direction.
            double const z = view.ViewSpaceFromWorldSpace(hit).z;
            if (z > 1e-12 && std::isfinite(z))
                *tile.FPixelRaw(tx, ty) = float(1.0 / z);
        }
}

int vxShadowMap::Init(vxView const& source, double width, double height)
{
    Cleanup();
    if (!(width >= 0.5 && height >= 0.5 && width <= 1e5 && height <= 1e5))
        return 0;
    int const w = int(std::lround(width));
    int const h = int(std::lround(height));
    view.Init(source, w, h);
    if (!map.Init(0, 0, w, h))
    {
        Cleanup();
        return 0;
    }
    return 1;
}

void vxShadowMap::Cleanup()
{
    map.Cleanup();
    view = vxView();
}

double vxShadowMap::MapDepth(vxVector const& p) const
{
    int const w = map.Width();
    int const h = map.Height();
    if (!map.HasPixels() || w < 1 || h < 1)
        return kFarDepth;
    double const x = std::min(std::max(0.0, p.x - 0.5), double(w - 1));
    double const y = std::min(std::max(0.0, p.y - 0.5), double(h - 1));
    int const x0 = int(x);
    int const y0 = int(y);
    int const x1 = std::min(x0 + 1, w - 1);
    int const y1 = std::min(y0 + 1, h - 1);
    double const fx = x - x0;
    double const fy = y - y0;
    double const top = *map.FPixelRaw(x0, y0) * (1.0 - fx) + *map.FPixelRaw(x1, y0) * fx;
    double const bottom = *map.FPixelRaw(x0, y1) * (1.0 - fx) + *map.FPixelRaw(x1, y1) * fx;
    return InverseToDepth(top * (1.0 - fy) + bottom * fy);
}

vxFCol vxShadowMap::Intensity(vxVector const& position, double w) const
{
    if (!map.HasPixels())
        return vxFCol(0.0f);
    return FilterDepths(view, position, w, 1.0, true, [this](vxVector const& p) { return MapDepth(p); });
}
