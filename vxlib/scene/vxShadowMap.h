#pragma once

#include "vxlib/core/vxColor.h"
#include "vxlib/core/vxVector.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxView.h"

#include <cstdint>
#include <memory>
#include <vector>

class vxLight;
class vxRenderState;
class vxScene;
class vxVirtualShadowMap;

// Fills the tile of a bucket the first time a lookup touches it. 1 done, 0 failed (the bucket then
// stays marked as made and reads as unshadowed).
class vxShadowBucketMaker
{
public:
    virtual int MakeShadowBucket(vxVirtualShadowMap& map, int column, int row, int x, int y, int w,
                                 int h) = 0;

protected:
    ~vxShadowBucketMaker() = default;
};

// A depth map from a light's camera, cut into buckets that are filled lazily. A tile holds, per pixel,
// 1 / (view-space depth) of the nearest surface, 0 where none is seen. Belongs to one light state and
// so to one thread; nothing is locked.
class vxVirtualShadowMap
{
public:
    static constexpr int kRingSize = 256;

    vxVirtualShadowMap() = default;
    ~vxVirtualShadowMap() = default;
    vxVirtualShadowMap(vxVirtualShadowMap const&) = delete;
    vxVirtualShadowMap& operator=(vxVirtualShadowMap const&) = delete;

    // Larger maps are refused: their buckets would hold too much memory per light and thread.
    static constexpr int kMaxSize = 65536;

    // The view's camera at (width, height); columns x rows empty buckets. 0 when the size or grid is
    // unusable or an allocation fails, with nothing kept.
    int Init(vxView const& view, double width, double height, int columns, int rows,
             vxShadowBucketMaker* maker);
    void Cleanup();

    // Allocates the bucket's tile cleared to 0 (unshadowed) and records it in the ring of made buckets.
    // 0 outside the grid, on allocation failure, or when the ring is full.
    int InitBucket(int column, int row);
    // Clears the made flag and frees the tile; ignored outside the grid.
    void CleanupBucket(int index);
    void CleanupBucket(int column, int row);
    // The oldest made bucket not yet flushed, -1 when there is none.
    int OldestBucket() const;
    void IncOldestBucket();
    int NumRingBuckets() const { return ringCount; }

    int Width() const { return view.ImageWidth(); }
    int Height() const { return view.ImageHeight(); }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    int BucketWidth() const { return bucketWidth; }
    int BucketHeight() const { return bucketHeight; }
    bool IsMade(int column, int row) const;
    // Ignored outside the grid.
    void SetMade(int column, int row);
    vxView& View() { return view; }
    vxView const& View() const { return view; }
    // None outside the grid or while the bucket has no tile.
    vxFloatMap* Tile(int column, int row);

    // Depth of the nearest surface around a screen point (1e12 where none is seen), making the buckets
    // it reads.
    double MapDepth(vxVector const& screen);
    // Light let through to a world point, filtered over w map pixels; black outside the map. The
    // filter jitter is drawn from the point itself, so the result never depends on earlier lookups.
    vxFCol Intensity(vxVector const& position, double w);
    // Whether Intensity can answer for the point from the map, rather than from its edge.
    bool Covers(vxVector const& position, double w) const;

private:
    bool InGrid(int column, int row) const
    {
        return column >= 0 && column < columns && row >= 0 && row < rows;
    }
    float ReadPixel(int x, int y);

    // One pointer a bucket rather than one image: a grid of 256 x 256 is made for every light in every
    // render thread, and few of its buckets are ever filled.
    std::vector<std::unique_ptr<vxFloatMap>> tiles;
    vxView view;
    int32_t columns = 0, rows = 0;
    int32_t bucketWidth = 0, bucketHeight = 0;
    std::vector<uint8_t> made;
    vxShadowBucketMaker* maker = nullptr;
    int32_t oldest = 0;
    int32_t next = 0;
    // Told apart from oldest == next, which is both empty and full.
    int32_t ringCount = 0;
    int32_t ring[kRingSize] = {};
};

// Six virtual maps of halving resolution; the lookup picks the one whose pixels match the size of the
// shaded sample.
class vxMultiShadowMap
{
public:
    static constexpr int kLevels = 6;

    vxMultiShadowMap() = default;
    ~vxMultiShadowMap();
    vxMultiShadowMap(vxMultiShadowMap const&) = delete;
    vxMultiShadowMap& operator=(vxMultiShadowMap const&) = delete;

    // 1 done; 0 with nothing kept.
    int Init(vxView const& view, double width, double height, int columns, int rows,
             vxShadowBucketMaker* maker);
    int InitBucket(int level, int column, int row);
    void Cleanup();

    int NumLevels() const { return levelCount; }
    // None outside 0 .. NumLevels() - 1.
    vxVirtualShadowMap* Level(int level);
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    // The level whose pixels match footprint at position; -1 when the level-0 view cannot project it.
    int ChooseLevel(vxVector const& position, vxVector const& footprint) const;
    // Light let through to position. 0, with transmission untouched, when the maps cannot answer: the
    // point does not project or lies at or beyond the map's edge; the caller must then shadow it some
    // other way.
    int Transmission(vxVector const& position, vxVector const& footprint, vxFCol& transmission);

private:
    int32_t levelCount = 0;
    std::unique_ptr<vxVirtualShadowMap[]> maps;
    int32_t widths[kLevels] = {};
    int32_t heights[kLevels] = {};
};

// The shadow maps of one light in one render state: set up on first use, buckets filled on demand by
// casting a ray from the light through each pixel into the scene (vxCastShadowDepths), and bounded by
// flushing the oldest bucket of a level once 100 have been made.
class vxLightShadowMaps final : public vxShadowBucketMaker
{
public:
    static constexpr int kBucketGrid = 256;
    static constexpr int kBucketsBeforeFlush = 100;

    // Once; later calls answer the first result. False when the light has no view with a size or the
    // maps cannot be made.
    bool Setup(vxRenderState* state, vxLight const* light);
    // The same with a view and a scene given directly.
    bool Setup(vxView const* view, vxScene* scene, int threadSlot);
    bool Setup(vxView const* view, vxScene* scene, vxRenderState* state, int threadSlot);
    bool HasMaps() const { return setUp && !noMap; }

    // As vxMultiShadowMap::Transmission; also 0 without maps.
    int Transmission(vxVector const& position, vxVector const& footprint, vxFCol& transmission);

    int MakeShadowBucket(vxVirtualShadowMap& map, int column, int row, int x, int y, int w, int h) override;

    vxMultiShadowMap& Maps() { return maps; }
    int NumMade() const { return mapsMade; }
    int NumFlushed() const { return mapsFlushed; }

private:
    vxMultiShadowMap maps;
    vxScene* scene = nullptr;
    // Traces the depth rays as its shadow rays; without one only plain triangles are met.
    vxRenderState* state_ = nullptr;
    int32_t threadSlot = 0;
    bool setUp = false;
    bool noMap = false;
    int32_t mapsMade = 0;
    int32_t mapsFlushed = 0;
    int32_t mapsRemade = 0;
};

// Writes into tile (whose offset and size give its frame rectangle) the inverse view-space depth of the
// nearest surface seen through each pixel centre of view, 0 where none is seen; a hemispherical view
// casts along the direction its mapping gives the pixel. With a render state (scene then being the one
// it traces) the rays are that state's shadow rays, so they meet what its ray tracer meets: displaced
// micro-triangles, cut-outs and particles, in the groups that cast shadows. The state is left as it was.
// Without one, the plain triangles of scene and of its groups are met, the rays taking their ids from
// the thread slot's counter. Either way the depths depend on neither the ray ids nor what was traced
// before.
void vxCastShadowDepths(vxView const& view, vxScene* scene, vxRenderState* state, int threadSlot,
                        vxFloatMap& tile);

// The older single-image map with the virtual map's lookup contract; kept for completeness.
class vxShadowMap
{
public:
    int Init(vxView const& view, double width, double height);
    void Cleanup();
    int Width() const { return view.ImageWidth(); }
    int Height() const { return view.ImageHeight(); }
    vxFloatMap& Map() { return map; }
    vxView& View() { return view; }
    double MapDepth(vxVector const& screen) const;
    vxFCol Intensity(vxVector const& position, double w) const;

private:
    vxFloatMap map;
    vxView view;
};
