#include "vxlib/render/vxSubdivCache.h"

#include "vxlib/render/vxRenderTri.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
// Capacities follow from the record size on this build, never from fixed figures.
int64_t RecordsIn(int megabytes)
{
    return int64_t(megabytes) * 1048576 / int64_t(sizeof(vxRenderTri));
}

int64_t Blocks(int64_t records)
{
    return (records + vxSubdivCache::kBlockSize - 1) / vxSubdivCache::kBlockSize;
}

int64_t Threshold(int64_t capacity)
{
    return int64_t(0.9 * double(capacity));
}

// Fills the cache with n roots of the keys 1 .. n.
void AddRoots(vxSubdivCache& cache, int64_t n)
{
    for (int64_t k = 1; k <= n; ++k)
        ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr) << "root " << k;
}
} // namespace

TEST(vxSubdivCacheTest, CapacityIsFormedIn64Bits)
{
    struct Case
    {
        int megabytes;
        int64_t records;
    };
    Case const cases[] = {
        {-5, 0},
        {0, 0},
        {1, RecordsIn(1)},
        {4095, RecordsIn(4095)},
        // From here the product no longer fits 32 bits.
        {4096, RecordsIn(4096)},
        {100000, RecordsIn(100000)},
        {INT_MAX, RecordsIn(INT_MAX)},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(vxSubdivCache::CapacityFor(c.megabytes), c.records) << c.megabytes << " Mb";
        // Without preallocation nothing is allocated up front, so even the largest size is cheap here.
        vxSubdivCache cache(nullptr, c.megabytes, false);
        EXPECT_EQ(cache.Capacity(), c.records) << c.megabytes << " Mb";
        EXPECT_EQ(cache.AllocatedBlockCount(), 0u);
    }
    EXPECT_GT(vxSubdivCache::CapacityFor(4096), vxSubdivCache::CapacityFor(4095));
}

TEST(vxSubdivCacheTest, PreallocationMakesEveryBlock)
{
    for (int megabytes : {1, 100})
    {
        vxSubdivCache cache(nullptr, megabytes, true);
        EXPECT_EQ(int64_t(cache.BlockCount()), Blocks(RecordsIn(megabytes))) << megabytes << " Mb";
        EXPECT_EQ(cache.AllocatedBlockCount(), cache.BlockCount());
        EXPECT_FALSE(cache.AllocationFailed());
    }
}

TEST(vxSubdivCacheTest, BlocksAreMadeAsTheyFill)
{
    vxSubdivCache cache(nullptr, 1, false);
    EXPECT_EQ(cache.BlockCount(), 0u);
    AddRoots(cache, vxSubdivCache::kBlockSize);
    EXPECT_EQ(cache.AllocatedBlockCount(), 1u);
    EXPECT_EQ(cache.Find(2), cache.Find(1) + 1) << "records of one block are contiguous";
    ASSERT_NE(cache.Allocate(vxSubdivCache::kBlockSize + 1, nullptr), nullptr);
    EXPECT_EQ(cache.AllocatedBlockCount(), 2u);
}

TEST(vxSubdivCacheTest, TheRootOfAKeyIsMadeOnce)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSubdivCache::Key const key = 42;
    vxRenderTri* root = cache.Allocate(key, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->cached);
    EXPECT_TRUE(root->touched);
    EXPECT_EQ(root->sourceKey, key);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(cache.Allocate(key, nullptr), root);
    EXPECT_EQ(cache.Find(key), root);
    EXPECT_EQ(cache.Count(), 1);

    vxRenderTri* child0 = cache.Allocate(key, root);
    vxRenderTri* child1 = cache.Allocate(key, root);
    ASSERT_NE(child0, nullptr);
    EXPECT_NE(child0, child1);
    EXPECT_NE(child0, root);
    EXPECT_EQ(child0->parent, root);
    EXPECT_EQ(child1->sourceKey, key);
    EXPECT_EQ(cache.Count(), 3);
    // Children are never filed as roots.
    EXPECT_EQ(cache.Find(key), root);
    EXPECT_EQ(cache.Find(43), nullptr);
}

TEST(vxSubdivCacheTest, KeysThatAgreeInTheirLow32BitsStayApart)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSubdivCache::Key const low = 0x100000001ull;
    vxSubdivCache::Key const high = 0x200000001ull;
    vxRenderTri* a = cache.Allocate(low, nullptr);
    vxRenderTri* b = cache.Allocate(high, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->sourceKey, low);
    EXPECT_EQ(b->sourceKey, high);

    int x = 0;
    int y = 0;
    EXPECT_NE(vxSubdivCache::KeyOf(&x), vxSubdivCache::KeyOf(&y));
    EXPECT_EQ(vxSubdivCache::KeyOf(&x), vxSubdivCache::Key(reinterpret_cast<uintptr_t>(&x)));
}

TEST(vxSubdivCacheTest, FlushStartsAtNinetyPercentOfTheCapacity)
{
    vxSubdivCache cache(nullptr, 1, false);
    int64_t const threshold = Threshold(cache.Capacity());
    ASSERT_GT(threshold, vxSubdivCache::kBlockSize) << "the cache should span blocks";
    EXPECT_EQ(cache.FlushThreshold(), threshold);

    AddRoots(cache, threshold - 1);
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), threshold - 1);
    EXPECT_NE(cache.Find(1), nullptr);

    ASSERT_NE(cache.Allocate(vxSubdivCache::Key(threshold), nullptr), nullptr);
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Find(1), nullptr);
    EXPECT_EQ(cache.Find(vxSubdivCache::Key(threshold)), nullptr);
}

// A keep limit empties the cache between rays early, but a ray may still fill it to its capacity.
TEST(vxSubdivCacheTest, AKeepLimitEmptiesTheCacheEarlyButNeverRefusesRoom)
{
    vxSubdivCache cache(nullptr, 1, false);
    EXPECT_EQ(cache.KeepLimit(), INT64_MAX);
    int64_t const limit = 100;
    cache.SetKeepLimit(limit);
    EXPECT_EQ(cache.KeepLimit(), limit);

    AddRoots(cache, limit - 1);
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), limit - 1);
    ASSERT_NE(cache.Allocate(vxSubdivCache::Key(limit), nullptr), nullptr);
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Find(1), nullptr);

    // Within one use the cache hands out records past the limit, up to its capacity.
    cache.BeginUse();
    AddRoots(cache, cache.Capacity());
    EXPECT_EQ(cache.Count(), cache.Capacity());
    EXPECT_FALSE(cache.IsFull());
    cache.EndUse();
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), 0);
}

// A row limit leaves the cache whole between rays and empties it only when asked between rows.
TEST(vxSubdivCacheTest, ARowLimitEmptiesTheCacheOnlyBetweenRows)
{
    vxSubdivCache cache(nullptr, 1, false);
    int64_t const limit = 100;
    AddRoots(cache, limit);
    cache.FlushBetweenRows();
    EXPECT_EQ(cache.Count(), limit) << "no limit set";

    cache.SetRowKeepLimit(limit + 1);
    cache.FlushIfNeeded();
    cache.FlushBetweenRows();
    EXPECT_EQ(cache.Count(), limit);
    ASSERT_NE(cache.Allocate(vxSubdivCache::Key(limit + 1), nullptr), nullptr);
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), limit + 1) << "between rays";
    cache.FlushBetweenRows();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Find(1), nullptr);
    EXPECT_NE(cache.Allocate(1, nullptr), nullptr);
}

TEST(vxSubdivCacheTest, AFullCacheAnswersNullUntilFlushed)
{
    vxSubdivCache cache(nullptr, 1, false);
    int64_t const capacity = cache.Capacity();
    AddRoots(cache, capacity);
    EXPECT_FALSE(cache.IsFull());
    vxRenderTri* root = cache.Find(1);
    EXPECT_EQ(cache.Allocate(vxSubdivCache::Key(capacity + 1), nullptr), nullptr);
    EXPECT_EQ(cache.Allocate(1, root), nullptr);
    EXPECT_TRUE(cache.IsFull());
    EXPECT_FALSE(cache.AllocationFailed());
    // A root already cached is still found.
    EXPECT_EQ(cache.Allocate(1, nullptr), root);

    cache.FlushIfNeeded();
    EXPECT_FALSE(cache.IsFull());
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_NE(cache.Allocate(1, nullptr), nullptr);
}

TEST(vxSubdivCacheTest, AFlushKeepingBlocksRefillsFromTheFirstRecord)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxRenderTri* first = cache.Allocate(7, nullptr);
    AddRoots(cache, vxSubdivCache::kBlockSize + 5);
    std::size_t const blocks = cache.AllocatedBlockCount();
    cache.Flush(true);
    cache.Initialise();
    EXPECT_EQ(cache.AllocatedBlockCount(), blocks);
    vxRenderTri* again = cache.Allocate(8, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->sourceKey, 8u);
    EXPECT_EQ(again->parent, nullptr);

    cache.Flush(false);
    EXPECT_EQ(cache.BlockCount(), 0u);
}

TEST(vxSubdivCacheTest, AFlushWaitsUntilNoRayUsesTheCache)
{
    vxSubdivCache cache(nullptr, 1, false);
    AddRoots(cache, Threshold(cache.Capacity()));
    cache.BeginUse();

    std::atomic<bool> flushed{false};
    std::thread flusher(
        [&]
        {
            cache.FlushIfNeeded();
            flushed = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(flushed);
    EXPECT_NE(cache.Find(1), nullptr) << "emptied under a running ray";

    cache.EndUse();
    flusher.join();
    EXPECT_TRUE(flushed);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Users(), 0);
}

TEST(vxSubdivCacheTest, UnbalancedEndUseDoesNotGoNegative)
{
    vxSubdivCache cache(nullptr, 1, false);
    cache.EndUse();
    EXPECT_EQ(cache.Users(), 0);
    cache.BeginUse();
    EXPECT_EQ(cache.Users(), 1);
    cache.EndUse();
    EXPECT_EQ(cache.Users(), 0);
}

TEST(vxSubdivCacheTest, AFlushClearsTheRowsOfItsRayCaches)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSceneCacheAccess rayCache(&cache, nullptr);
    vxRenderTri* root = cache.Allocate(1, nullptr);
    rayCache.rowCode[4] = 1;
    rayCache.rowCount[4] = 1;
    rayCache.rowTriangles[4][0] = root;
    root->rowReferences = 1;

    cache.Flush(true);
    EXPECT_EQ(rayCache.rowCode[4], 0);
    EXPECT_EQ(rayCache.rowCount[4], 0);
}

TEST(vxSubdivCacheTest, ARayCacheOutlivingItsCacheIsDetached)
{
    auto cache = std::make_unique<vxSubdivCache>(nullptr, 1, false);
    vxSceneCacheAccess rayCache(cache.get(), nullptr);
    EXPECT_TRUE(rayCache.registered);
    cache.reset();
    EXPECT_FALSE(rayCache.registered);
    EXPECT_EQ(rayCache.cache, nullptr);
}
