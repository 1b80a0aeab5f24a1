#include "vxlib/render/vxSubdivCache.h"

#include "vxlib/render/vxRenderTri.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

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

// A keep limit shrinks the cache between rays early, but a ray may still fill it to its capacity.
TEST(vxSubdivCacheTest, AKeepLimitShrinksTheCacheEarlyButNeverRefusesRoom)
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
    EXPECT_LE(cache.Count(), limit / 2);
    EXPECT_EQ(cache.Find(1), nullptr) << "the oldest root stayed";
    EXPECT_NE(cache.Find(vxSubdivCache::Key(limit)), nullptr) << "the newest root went";

    // Within one use the cache hands out records past the limit, up to its capacity.
    cache.BeginUse();
    AddRoots(cache, cache.Capacity());
    EXPECT_EQ(cache.Count(), cache.Capacity());
    EXPECT_FALSE(cache.IsFull());
    cache.EndUse();
    cache.FlushIfNeeded();
    EXPECT_EQ(cache.Count(), 0);
}

// At its keep limit the cache drops the oldest trees down to what it is told to keep (half unless
// told, and always below the limit), never the newest.
TEST(vxSubdivCacheTest, AKeepLimitDropsDownToWhatItIsTold)
{
    struct Case
    {
        int64_t dropTo;
        int64_t most;
        int64_t least;
    };
    int64_t const limit = 160;
    // Epochs of 40 records go whole: 140 keeps the newest three, more than half the limit, and 1000
    // is taken as just below it.
    for (Case const& c :
         {Case{-1, limit / 2, 1}, Case{140, 140, limit / 2 + 1}, Case{1000, limit - 1, limit / 2 + 1}})
    {
        vxSubdivCache cache(nullptr, 1, false);
        if (c.dropTo < 0)
            cache.SetKeepLimit(limit);
        else
            cache.SetKeepLimit(limit, c.dropTo);
        AddRoots(cache, limit);
        cache.FlushIfNeeded();
        EXPECT_LE(cache.Count(), c.most) << c.dropTo;
        EXPECT_GE(cache.Count(), c.least) << c.dropTo;
        EXPECT_EQ(cache.Find(1), nullptr) << c.dropTo << ": the oldest root stayed";
        EXPECT_NE(cache.Find(vxSubdivCache::Key(limit)), nullptr) << c.dropTo << ": the newest root went";
    }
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

// A ray's start skips the lock unless the cache is due, so every way of becoming due (or ceasing to be)
// must be seen there: a missed one would let the cache grow past what it keeps.
TEST(vxSubdivCacheTest, ARayStartEmptiesOrShrinksTheCacheExactlyWhenDue)
{
    struct Case
    {
        char const* what;
        int64_t keepLimit; // 0: none
        int64_t roots;     // made before the ray starts; -1: up to the threshold
        bool overfill;     // one more allocation than the capacity holds
        int64_t expectedAfter;
    };
    int64_t const capacity = vxSubdivCache::CapacityFor(1);
    int64_t const threshold = Threshold(capacity);
    Case const cases[] = {
        {"below the threshold", 0, 10, false, 10},
        {"at the threshold", 0, -1, false, 0},
        {"below a keep limit", 100, 99, false, 99},
        {"at a keep limit", 100, 100, false, 50},
        {"full", 0, capacity, true, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        vxSubdivCache cache(nullptr, 1, false);
        if (c.keepLimit > 0)
            cache.SetKeepLimit(c.keepLimit);
        // Within a use nothing is flushed, so the cache can be filled past what a start allows.
        cache.BeginUse();
        AddRoots(cache, c.roots < 0 ? threshold : c.roots);
        if (c.overfill)
        {
            EXPECT_EQ(cache.Allocate(vxSubdivCache::Key(capacity + 1), nullptr), nullptr);
        }
        cache.EndUse();
        cache.FlushIfNeededAndBeginUse();
        EXPECT_EQ(cache.Users(), 1);
        EXPECT_LE(cache.Count(), c.expectedAfter);
        EXPECT_GE(cache.Count(), c.expectedAfter == 50 ? 1 : c.expectedAfter);
        cache.EndUse();
        // Once emptied or shrunk, the next start leaves the cache alone.
        int64_t const kept = cache.Count();
        cache.FlushIfNeededAndBeginUse();
        EXPECT_EQ(cache.Count(), kept);
        cache.EndUse();
        EXPECT_EQ(cache.Users(), 0);
    }

    // A keep limit lowered under what the cache holds makes the next start shrink it.
    vxSubdivCache cache(nullptr, 1, false);
    AddRoots(cache, 300);
    cache.FlushIfNeededAndBeginUse();
    cache.EndUse();
    EXPECT_EQ(cache.Count(), 300);
    cache.SetKeepLimit(200);
    cache.FlushIfNeededAndBeginUse();
    cache.EndUse();
    EXPECT_LE(cache.Count(), 100);
}

// Rays on one thread begin and end while another thread keeps asking for a flush: the flush only ever
// runs with no use counted, so a root found inside a use stays itself until the use ends.
TEST(vxSubdivCacheTest, AFlushFromAnotherThreadNeverEmptiesTheCacheUnderARay)
{
    vxSubdivCache cache(nullptr, 1, false);
    cache.SetKeepLimit(64);
    std::atomic<bool> done{false};
    std::thread flusher(
        [&]
        {
            while (!done.load())
                cache.FlushIfNeeded();
        });
    int broken = 0;
    for (int ray = 0; ray < 2000; ++ray)
    {
        cache.FlushIfNeededAndBeginUse();
        vxSubdivCache::Key const key = vxSubdivCache::Key(ray + 1);
        vxRenderTri* root = cache.Allocate(key, nullptr);
        // Enough pieces to make the cache due while the root is held.
        for (int k = 0; k < 80 && root; ++k)
            cache.Allocate(key, root);
        if (!root || cache.Find(key) != root || root->sourceKey != key)
            ++broken;
        cache.EndUse();
    }
    done = true;
    flusher.join();
    EXPECT_EQ(broken, 0);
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
    rayCache.List(4, root);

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

namespace
{
// Links a piece made by the cache under its parent, as a split does.
vxRenderTri* Child(vxSubdivCache& cache, vxRenderTri* parent, int which)
{
    vxRenderTri* child = cache.Allocate(parent->sourceKey, parent);
    (which == 0 ? parent->child0 : parent->child1) = child;
    parent->splitting = true;
    return child;
}

// Whether the page holding p is in memory.
bool Resident(void const* p)
{
    long const page = sysconf(_SC_PAGESIZE);
    uintptr_t const start = reinterpret_cast<uintptr_t>(p) / uintptr_t(page) * uintptr_t(page);
    unsigned char in = 0;
    EXPECT_EQ(mincore(reinterpret_cast<void*>(start), std::size_t(page), &in), 0);
    return (in & 1) != 0;
}

// Lists the pieces in a row of the ray cache as the tracer does after clearing it.
void List(vxSceneCacheAccess& rays, int row, std::vector<vxRenderTri*> const& pieces)
{
    rays.ClearRow(row);
    rays.rowCode[row] = 1;
    for (vxRenderTri* piece : pieces)
        rays.List(row, piece);
}
} // namespace

// At its keep limit the cache drops what rays have not used lately, whole trees from the leaves up,
// and keeps what they use, the pieces hanging from those, the pieces recent rows list and their
// ancestors.
TEST(vxSubdivCacheTest, AKeepLimitDropsTheTreesUsedLeastRecently)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxSceneCacheAccess rays(&cache, nullptr);
    int64_t const limit = 160;
    cache.SetKeepLimit(limit);

    vxRenderTri* used = cache.Allocate(1, nullptr);
    vxRenderTri* usedLeaf = Child(cache, used, 0);
    vxRenderTri* unused = cache.Allocate(2, nullptr);
    Child(cache, Child(cache, unused, 0), 1);
    vxRenderTri* pinnedRoot = cache.Allocate(3, nullptr);
    vxRenderTri* pinned = Child(cache, pinnedRoot, 0);
    Child(cache, pinnedRoot, 1);
    vxRenderTri* oldListed = cache.Allocate(4, nullptr);
    List(rays, 7, {oldListed});

    // Later rays make new roots and keep passing through the first tree.
    for (int64_t k = 10; cache.Count() < limit; ++k)
    {
        ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr);
        cache.Touched(used);
    }
    List(rays, 8, {pinned});
    std::size_t const blocks = cache.AllocatedBlockCount();
    cache.FlushIfNeeded();

    EXPECT_LE(cache.Count(), limit / 2);
    EXPECT_GT(cache.Count(), 8);
    EXPECT_EQ(cache.Find(1), used);
    EXPECT_EQ(used->child0, usedLeaf) << "a piece goes with its parent's use";
    EXPECT_EQ(cache.Find(2), nullptr);
    EXPECT_EQ(cache.Find(3), pinnedRoot) << "the ancestor of a listed piece went";
    EXPECT_EQ(pinnedRoot->child0, pinned);
    EXPECT_EQ(pinnedRoot->child1, nullptr) << "a dropped piece is still linked";
    EXPECT_FALSE(pinnedRoot->splitting) << "its parent would not be split again";
    EXPECT_EQ(pinned->parent, pinnedRoot);
    EXPECT_NE(rays.rowCode[8], 0);
    EXPECT_EQ(rays.rowCode[7], 0) << "an old row kept its pieces";
    EXPECT_EQ(cache.Find(4), nullptr);

    // The slots of dropped records are reused before any block is added, and a flush still empties
    // everything, pieces in reused slots before their parents included.
    int64_t const before = cache.Count();
    vxRenderTri* again = Child(cache, pinnedRoot, 1);
    EXPECT_LT(again, pinnedRoot) << "not a reused slot";
    AddRoots(cache, limit / 4);
    EXPECT_EQ(cache.AllocatedBlockCount(), blocks);
    EXPECT_GE(cache.Count(), before + 1);
    cache.Flush(true);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(rays.rowCode[8], 0);
    cache.Initialise();
    EXPECT_EQ(cache.Allocate(1, nullptr), cache.Allocate(1, nullptr));
}

// A piece in use keeps every piece it hangs from, however old, and the piece hanging from it; the
// pieces further down go. Made after their ancestors or before them, in reused slots below them.
TEST(vxSubdivCacheTest, APieceInUseKeepsItsWholeLineage)
{
    for (bool reused : {false, true})
        for (int touched = 0; touched < 4; ++touched)
        {
            vxSubdivCache cache(nullptr, 1, false);
            int64_t const limit = 160;
            cache.SetKeepLimit(limit);
            if (reused)
            {
                // Slots freed low, so that the line's lower pieces take slots below their roots.
                std::vector<vxRenderTri*> early;
                for (int k = 0; k < 8; ++k)
                    early.push_back(Child(cache, cache.Allocate(vxSubdivCache::Key(100 + k), nullptr), 0));
                for (vxRenderTri* piece : early)
                {
                    piece->parent->child0 = nullptr;
                    piece->parent->splitting = false;
                    cache.Unallocate(piece);
                }
            }
            std::vector<vxRenderTri*> line{cache.Allocate(1, nullptr)};
            for (int level = 1; level < 5; ++level)
                line.push_back(Child(cache, line.back(), 0));
            for (int64_t k = 10; cache.Count() < limit; ++k)
            {
                ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr);
                cache.Touched(line[std::size_t(touched)]);
            }
            cache.FlushIfNeeded();
            ASSERT_LE(cache.Count(), limit / 2);
            ASSERT_EQ(cache.Find(1), line[0]) << "touched " << touched << (reused ? ", reused" : "");
            // A piece that goes is not read again: only the first level to go is checked, at its
            // kept parent.
            for (int level = 1; level < 5 && level <= touched + 2; ++level)
            {
                vxRenderTri* const below = line[std::size_t(level - 1)]->child0;
                bool const stays = level <= touched + 1;
                EXPECT_EQ(below, stays ? line[std::size_t(level)] : nullptr)
                    << "touched " << touched << (reused ? ", reused" : "") << ": level " << level
                    << (stays ? " went" : " stayed");
            }
        }
}

// Listing a piece in a row is a use of it, so no row lists a piece older than itself: the rows an
// eviction leaves (it clears those older than what stays) pin what they list, the pieces those hang
// from included, without a record being read. A piece made outside the cache is listed but touches
// nothing, whatever its slot field holds.
TEST(vxSubdivCacheTest, APieceListedInARowIsAsRecentAsTheRow)
{
    struct Case
    {
        char const* name;
        bool early;
        bool stranger;
        bool kept;
    };
    for (Case const& c : {Case{"listed by the last rays", false, false, true},
                          Case{"listed before the trees that stay", true, false, false},
                          Case{"a piece of no cache listed last", false, true, false}})
    {
        vxSubdivCache cache(nullptr, 1, false);
        vxSceneCacheAccess rays(&cache, nullptr);
        int64_t const limit = 160;
        cache.SetKeepLimit(limit);
        vxRenderTri* const root = cache.Allocate(1, nullptr);
        vxRenderTri* const piece = Child(cache, root, 0);
        vxRenderTri stranger;
        stranger.OnConstruct();
        stranger.cacheSlot = piece->cacheSlot;
        auto const list = [&] { List(rays, 8, {c.stranger ? &stranger : piece}); };
        if (c.early)
            list();
        for (int64_t k = 10; cache.Count() < limit; ++k)
            ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr) << c.name;
        if (!c.early)
            list();
        cache.FlushIfNeeded();

        EXPECT_LE(cache.Count(), limit / 2) << c.name;
        EXPECT_EQ(rays.rowCode[8] != 0, !c.early) << c.name << ": the row's clearing";
        ASSERT_EQ(cache.Find(1) == root, c.kept) << c.name;
        if (c.kept)
            EXPECT_EQ(root->child0, piece) << c.name;
    }
}

// A stamp reads only the records touched since the last one: a record touched again after a stamp
// (however often, and whether or not it was touched before) is stamped again at the next.
TEST(vxSubdivCacheTest, ARecordTouchedAfterAStampIsStampedAgain)
{
    vxSubdivCache cache(nullptr, 1, false);
    // A stamp every 40 records; at 160 the cache keeps the newest quarters down to 80.
    int64_t const limit = 160;
    cache.SetKeepLimit(limit);
    vxRenderTri* const plain = cache.Allocate(1, nullptr);
    vxRenderTri* const used = cache.Allocate(2, nullptr);
    cache.Touched(used);
    for (int64_t k = 10; cache.Count() < limit; ++k)
    {
        ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr);
        if (cache.Count() == 120)
        {
            cache.Touched(used);
            cache.Touched(used);
        }
    }
    cache.FlushIfNeeded();

    EXPECT_LE(cache.Count(), limit / 2);
    EXPECT_EQ(cache.Find(2), used) << "its last touch was not stamped";
    EXPECT_EQ(cache.Find(1), nullptr);
    EXPECT_NE(cache.Find(10 + 150), nullptr);
    (void)plain;
}

// A half the rasterised pass gives back (unlinked, then released) no longer keeps its old parent:
// once the parent falls out of use it goes, though the half is still in use.
TEST(vxSubdivCacheTest, AHalfGivenBackNoLongerKeepsItsParent)
{
    vxSubdivCache cache(nullptr, 1, false);
    int64_t const limit = 160;
    cache.SetKeepLimit(limit);
    vxRenderTri* const kept = cache.Allocate(1, nullptr);
    vxRenderTri* const keptHalf = Child(cache, kept, 0);
    vxRenderTri* const left = cache.Allocate(2, nullptr);
    vxRenderTri* const given = Child(cache, left, 0);
    left->child0 = nullptr;
    left->splitting = false;
    given->parent = nullptr;
    cache.Release(given);
    for (int64_t k = 10; cache.Count() < limit; ++k)
    {
        ASSERT_NE(cache.Allocate(vxSubdivCache::Key(k), nullptr), nullptr);
        cache.Touched(given);
        cache.Touched(keptHalf);
    }
    cache.FlushIfNeeded();

    EXPECT_LE(cache.Count(), limit / 2);
    EXPECT_EQ(cache.Find(2), nullptr) << "the half given back kept its old parent";
    EXPECT_EQ(given->parent, nullptr);
    EXPECT_EQ(cache.Find(1), kept) << "a half in use keeps its parent";
    EXPECT_EQ(kept->child0, keptHalf);
    EXPECT_EQ(keptHalf->parent, kept);
    cache.Flush(true);
    EXPECT_EQ(cache.Count(), 0);
}

// Records start on a cache line, so that what a passing ray reads of one is one line; a half made
// unshaped over a slot that held another record starts with no links, flags or counters of it.
TEST(vxSubdivCacheTest, HalvesMadeUnshapedStartOnALineWithNothingOfTheirSlot)
{
    vxSubdivCache cache(nullptr, 1, false);
    vxRenderTri* const root = cache.Allocate(1, nullptr);
    vxRenderTri* old = Child(cache, root, 0);
    for (int k = 0; k < 40; ++k)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(Child(cache, root, 1)) % 64, 0u) << k;
    vxRenderTri stranger;
    old->child0 = &stranger;
    old->child1 = &stranger;
    old->leaf = old->splitting = old->boundsFinal = old->projectionKnown = true;
    old->shadingSource = reinterpret_cast<vxDeferredShading*>(&stranger);
    cache.Flush(true);
    cache.Initialise();

    vxRenderTri* const parent = cache.Allocate(7, nullptr);
    vxRenderTri* const half = cache.Allocate(7, parent, vxRenderTri::kUnshapedHalf);
    ASSERT_EQ(half, old) << "not the slot the old record had";
    EXPECT_TRUE(half->child0 == nullptr && half->child1 == nullptr);
    EXPECT_FALSE(half->leaf || half->splitting || half->boundsFinal || half->projectionKnown);
    EXPECT_EQ(half->shadingSource, nullptr);
    EXPECT_TRUE(half->cached && half->touched);
    EXPECT_EQ(half->parent, parent);
    EXPECT_EQ(half->sourceKey, 7u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(half) % 64, 0u);
}

// A row limit drops old trees between rows only, and the trees of the rows just traced stay.
TEST(vxSubdivCacheTest, ARowLimitKeepsTheTreesOfRecentRows)
{
    vxSubdivCache cache(nullptr, 1, false);
    int64_t const limit = 200;
    cache.SetRowKeepLimit(limit);
    // Rows of 40 new roots each, every one of which uses the first tree again.
    for (int row = 0; row < 6; ++row)
    {
        for (int k = 0; k < 40; ++k)
            ASSERT_NE(cache.Allocate(vxSubdivCache::Key(2 + row * 40 + k), nullptr), nullptr);
        cache.Touched(cache.Find(2));
        EXPECT_LE(cache.Count(), int64_t(row + 1) * 40) << "emptied within a row";
        cache.FlushBetweenRows();
        EXPECT_LT(cache.Count(), limit);
    }
    EXPECT_NE(cache.Find(2), nullptr);
    EXPECT_EQ(cache.Find(3), nullptr);
    EXPECT_NE(cache.Find(2 + 5 * 40), nullptr) << "the last row's trees went";
}

// A row that piled up trees leaves its peak behind when the cache gives peaks back: between rows the
// trees that stay move down into the lowest slots, with their links, keys, contents and the rows that
// list them, new records follow them, and the blocks above go back to the system, as do those beyond
// the row limit once a new bucket starts. Otherwise the trees stay where they are.
TEST(vxSubdivCacheTest, TreesThatStayBetweenRowsMoveBelowTheCount)
{
    for (bool giveBack : {false, true})
    {
        vxSubdivCache cache(nullptr, 8, false);
        vxSceneCacheAccess rays(&cache, nullptr);
        int64_t const limit = 1200;
        cache.SetRowKeepLimit(limit, giveBack);
        // Old roots, then the row's many new ones, then the trees the last rays used.
        AddRoots(cache, limit);
        for (int64_t k = 0; k < 2 * limit; ++k)
            ASSERT_NE(cache.Allocate(vxSubdivCache::Key(10000 + k), nullptr), nullptr);
        struct Tree
        {
            vxSubdivCache::Key key;
            vxRenderTri* root;
            vxRenderTri* half;
            vxRenderTri* quarter;
        };
        std::vector<Tree> trees;
        for (vxSubdivCache::Key key : {50000u, 50001u, 50002u})
        {
            vxRenderTri* root = cache.Allocate(key, nullptr);
            vxRenderTri* half = Child(cache, root, 1);
            vxRenderTri* quarter = Child(cache, half, 0);
            root->size = double(key);
            quarter->size = double(key) + 0.5;
            trees.push_back({key, root, half, quarter});
        }
        ASSERT_GT(int64_t(trees[0].root->cacheSlot), 3 * limit - 1);
        List(rays, 5, {trees[1].quarter, trees[2].root});
        for (Tree const& t : trees)
            for (vxRenderTri* piece : {t.quarter, t.half, t.root})
                cache.Touched(piece);
        void const* const top = trees[2].quarter;
        ASSERT_TRUE(Resident(top));

        cache.FlushBetweenRows();
        int64_t const count = cache.Count();
        ASSERT_LT(count, limit);
        for (Tree const& t : trees)
        {
            vxRenderTri* root = cache.Find(t.key);
            ASSERT_NE(root, nullptr) << t.key;
            EXPECT_EQ(int64_t(root->cacheSlot) < count, giveBack) << t.key;
            EXPECT_EQ(root == t.root, !giveBack) << t.key;
            EXPECT_EQ(root->sourceKey, t.key);
            EXPECT_EQ(root->size, double(t.key));
            EXPECT_EQ(root->parent, nullptr);
            EXPECT_EQ(root->child0, nullptr);
            vxRenderTri* half = root->child1;
            ASSERT_NE(half, nullptr) << t.key;
            EXPECT_EQ(half->parent, root);
            EXPECT_EQ(int64_t(half->cacheSlot) < count, giveBack);
            vxRenderTri* quarter = half->child0;
            ASSERT_NE(quarter, nullptr) << t.key;
            EXPECT_EQ(quarter->parent, half);
            EXPECT_EQ(quarter->size, double(t.key) + 0.5);
            EXPECT_EQ(int64_t(quarter->cacheSlot) < count, giveBack);
        }
        EXPECT_EQ(rays.rowTriangles[5][0], cache.Find(50001)->child1->child0);
        EXPECT_EQ(rays.rowTriangles[5][1], cache.Find(50002));
        EXPECT_EQ(Resident(top), !giveBack) << "the blocks above the count kept their memory";
        if (!giveBack)
            continue;

        // New records go on from the count, and what moved drops and flushes as any other record.
        vxRenderTri* next = cache.Allocate(60000, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(int64_t(next->cacheSlot), count);
        vxRenderTri* const kept = cache.Find(50000);
        vxRenderTri* const added = Child(cache, kept->child1, 1);
        for (int64_t k = 0; cache.Count() < 2 * limit; ++k)
            ASSERT_NE(cache.Allocate(vxSubdivCache::Key(70000 + k), nullptr), nullptr);
        for (vxRenderTri* piece : {added, kept->child1, kept})
            cache.Touched(piece);
        cache.FlushBetweenRows();
        EXPECT_LT(cache.Count(), limit);
        ASSERT_NE(cache.Find(50000), nullptr);
        EXPECT_EQ(cache.Find(50000)->child1->child1->parent, cache.Find(50000)->child1);
        // A new bucket keeps the memory of as many records as the row limit, no more.
        void const* const low = cache.Find(50000);
        vxRenderTri* high = nullptr;
        for (int64_t k = 0; cache.Count() < 3 * limit; ++k)
            ASSERT_NE(high = cache.Allocate(vxSubdivCache::Key(90000 + k), nullptr), nullptr);
        ASSERT_GE(int64_t(high->cacheSlot), 2 * vxSubdivCache::kBlockSize);
        cache.FlushBetweenBuckets();
        EXPECT_EQ(cache.Count(), 0);
        EXPECT_EQ(rays.rowCode[5], 0);
        EXPECT_FALSE(Resident(high)) << "a new bucket kept the memory of the last";
        EXPECT_TRUE(Resident(low));
        AddRoots(cache, 10);
        EXPECT_EQ(cache.Count(), 10);
    }
}

// What one use piled up above the keep limit goes back to the system at the shrink, except the pages of
// the slots the cache refills before it reaches the limit again; what stays keeps its memory and its
// values, and slots given back are reused like any other. A preallocated cache keeps all its memory.
TEST(vxSubdivCacheTest, AShrinkAtTheKeepLimitGivesBackWhatTheCacheDoesNotRefill)
{
    for (bool preallocate : {false, true})
    {
        SCOPED_TRACE(preallocate ? "preallocated" : "made as it fills");
        vxSubdivCache cache(nullptr, 8, preallocate);
        int64_t const limit = 2000;
        cache.SetKeepLimit(limit, limit / 2);
        std::vector<vxRenderTri*> made;
        cache.BeginUse();
        for (int64_t k = 1; k <= limit + limit / 2; ++k)
        {
            made.push_back(cache.Allocate(vxSubdivCache::Key(k), nullptr));
            ASSERT_NE(made.back(), nullptr) << k;
            made.back()->size = double(k);
        }
        cache.EndUse();
        cache.FlushIfNeeded();
        int64_t const count = cache.Count();
        ASSERT_LE(count, limit / 2);
        ASSERT_GT(count, 0);
        // The oldest went, from the first slot up; the cache refills the lowest limit - count of them.
        ASSERT_EQ(cache.Find(1), nullptr);
        vxRenderTri* const newest = cache.Find(vxSubdivCache::Key(made.size()));
        ASSERT_EQ(newest, made.back());
        EXPECT_EQ(newest->size, double(made.size()));
        EXPECT_TRUE(Resident(newest));
        int64_t const freed = int64_t(made.size()) - count;
        // Far more than the shortest run given back.
        ASSERT_GT((freed - (limit - count)) * int64_t(sizeof(vxRenderTri)), int64_t(512) << 10);
        EXPECT_TRUE(Resident(made[std::size_t(limit - count - 8)])) << "a slot refilled soon went back";
        EXPECT_EQ(Resident(made[std::size_t(freed - 8)]), preallocate)
            << "what the cache will not refill stayed";

        // Refilled past the pages given back: every record is made whole again.
        for (int64_t k = 0; cache.Count() < limit; ++k)
        {
            vxRenderTri* tri = cache.Allocate(vxSubdivCache::Key(100000 + k), nullptr);
            ASSERT_NE(tri, nullptr);
            EXPECT_EQ(tri->child0, nullptr);
            EXPECT_TRUE(tri->cached);
        }
        EXPECT_EQ(cache.Find(vxSubdivCache::Key(made.size()))->size, double(made.size()));
    }
}

// Not every shrink gives back, but what a later use piles up above the keep limit still goes back
// within a few shrinks, not only what the first did.
TEST(vxSubdivCacheTest, PileUpsAfterTheFirstGoBackWithinAFewShrinks)
{
    vxSubdivCache cache(nullptr, 8, false);
    int64_t const limit = 2000;
    cache.SetKeepLimit(limit, limit / 2);
    std::vector<std::pair<vxSubdivCache::Key, vxRenderTri*>> made;
    std::vector<int> givingBack;
    for (int use = 0; use < 16; ++use)
    {
        cache.BeginUse();
        for (int64_t k = 1; cache.Count() < limit + limit / 2; ++k)
        {
            vxSubdivCache::Key const key = vxSubdivCache::Key(use * 100000 + k);
            made.emplace_back(key, cache.Allocate(key, nullptr));
            ASSERT_NE(made.back().second, nullptr) << k;
            made.back().second->size = double(key);
        }
        cache.EndUse();
        std::vector<bool> before;
        for (auto const& entry : made)
            before.push_back(cache.Find(entry.first) && Resident(entry.second));
        cache.FlushIfNeeded();
        ASSERT_LE(cache.Count(), limit / 2);
        // A record's page that was in before this shrink and is out now went back at it.
        bool gaveBack = false;
        std::vector<std::pair<vxSubdivCache::Key, vxRenderTri*>> kept;
        for (std::size_t i = 0; i < made.size(); ++i)
        {
            if (vxRenderTri* const found = cache.Find(made[i].first))
            {
                EXPECT_EQ(found->size, double(made[i].first));
                kept.push_back(made[i]);
            }
            else
                gaveBack = gaveBack || (before[i] && !Resident(made[i].second));
        }
        made = kept;
        if (gaveBack)
            givingBack.push_back(use);
    }
    ASSERT_FALSE(givingBack.empty());
    EXPECT_EQ(givingBack.front(), 0) << "the first pile-up stayed";
    ASSERT_GE(givingBack.size(), 2u) << "only the first pile-up went back";
    for (std::size_t i = 1; i < givingBack.size(); ++i)
        EXPECT_LE(givingBack[i] - givingBack[i - 1], 8) << "pile-ups stayed for many shrinks";
}

// A new bucket of a traced pass starts from an empty cache; without a row limit it keeps its trees.
TEST(vxSubdivCacheTest, ANewBucketEmptiesOnlyACacheWithARowLimit)
{
    for (bool const limited : {false, true})
    {
        vxSubdivCache cache(nullptr, 1, false);
        if (limited)
            cache.SetRowKeepLimit(1000);
        AddRoots(cache, 10);
        cache.FlushBetweenBuckets();
        EXPECT_EQ(cache.Count(), limited ? 0 : 10) << limited;
        EXPECT_EQ(cache.Find(3) == nullptr, limited) << limited;
    }
}

// A cache kept to one thread counts its uses, flushes when due and waits for no one just as a shared
// one does, here and on the thread it is handed to after its maker's last use.
TEST(vxSubdivCacheTest, ACacheKeptToOneThreadCountsAndFlushesAsASharedOne)
{
    auto run = [](vxSubdivCache& cache)
    {
        std::vector<int64_t> seen;
        cache.SetKeepLimit(100);
        cache.EndUse();
        seen.push_back(cache.Users());
        cache.BeginUse();
        cache.BeginUse();
        seen.push_back(cache.Users());
        AddRoots(cache, 150);
        cache.EndUse();
        cache.EndUse();
        seen.push_back(cache.Users());
        seen.push_back(cache.Count());
        cache.FlushIfNeededAndBeginUse();
        seen.push_back(cache.Users());
        seen.push_back(cache.Count());
        {
            std::lock_guard<vxCacheMutex> outer(cache.Mutex());
            std::lock_guard<vxCacheMutex> again(cache.Mutex());
            seen.push_back(cache.Mutex().HeldHere());
        }
        seen.push_back(cache.Mutex().HeldHere());
        cache.EndUse();
        seen.push_back(cache.Users());
        return seen;
    };
    vxSubdivCache shared(nullptr, 1, false);
    std::vector<int64_t> const expected = run(shared);
    EXPECT_GE(expected[5], 1);
    EXPECT_LE(expected[5], 50);
    EXPECT_EQ(expected[6], 1);
    EXPECT_EQ(expected[7], 0);

    vxSubdivCache own(nullptr, 1, false);
    own.KeepToOneThread();
    EXPECT_EQ(run(own), expected);
    own.Flush(true);
    own.Initialise();
    std::vector<int64_t> there;
    std::thread next([&] { there = run(own); });
    next.join();
    EXPECT_EQ(there, expected);
}

// A cache kept to one thread makes its halves in the very slots a shared one gives, with the same
// parents filed and the same count: into a new block, into the blocks a flush kept, into the slots an
// eviction freed, and none once full.
TEST(vxSubdivCacheTest, HalvesOfACacheKeptToOneThreadTakeTheSlotsOfASharedOne)
{
    auto run = [](vxSubdivCache& cache)
    {
        // Per half: its slot (-1 for none), whether it hangs from its parent, the count and the blocks
        // made after it.
        std::vector<int64_t> seen;
        auto half = [&](vxRenderTri* parent)
        {
            vxRenderTri* const tri = cache.Allocate(parent->sourceKey, parent, vxRenderTri::kUnshapedHalf);
            seen.push_back(tri ? int64_t(tri->cacheSlot) : -1);
            seen.push_back(tri && tri->cached && tri->parent == parent);
            seen.push_back(cache.Count());
            seen.push_back(int64_t(cache.AllocatedBlockCount()));
            return tri;
        };
        // Past the first block, up to the capacity, with slot tables grown beyond it: a ray may fill a
        // cache past its keep limit.
        cache.SetKeepLimit(600);
        vxRenderTri* parent = cache.Allocate(1, nullptr);
        for (vxRenderTri* made = parent; made; made = half(parent))
            parent = made;
        cache.Flush(true);
        cache.Initialise();
        for (int k = 0; k < 1200; ++k)
        {
            if (k % 50 == 0)
                parent = cache.Allocate(vxSubdivCache::Key(100 + k), nullptr);
            if (vxRenderTri* const made = half(parent))
                parent = made;
            cache.Touched(parent);
            if (k % 100 == 99)
                cache.FlushIfNeeded();
        }
        cache.Flush(true);
        return seen;
    };
    vxSubdivCache shared(nullptr, 1, false);
    std::vector<int64_t> const expected = run(shared);
    vxSubdivCache own(nullptr, 1, false);
    own.KeepToOneThread();
    EXPECT_EQ(run(own), expected);

    int64_t const capacity = RecordsIn(1);
    ASSERT_GT(capacity, vxSubdivCache::kBlockSize);
    ASSERT_GE(expected.size(), std::size_t(4 * capacity));
    EXPECT_EQ(expected[std::size_t(4 * (capacity - 2))], capacity - 1) << "the last slot";
    EXPECT_EQ(expected[std::size_t(4 * (capacity - 1))], -1) << "a half beyond the capacity";
    bool reused = false;
    for (std::size_t i = std::size_t(4 * capacity); i + 4 <= expected.size(); i += 4)
        reused = reused || (expected[i] >= 0 && expected[i] < expected[i - 4]);
    EXPECT_TRUE(reused) << "no slot an eviction freed was taken";
}

// The cache's lock is recursive: its holder takes it again at once, and another thread gets it only
// once every hold is given back.
TEST(vxCacheMutexTest, OthersGetItOnlyAfterTheHoldersLastRelease)
{
    vxCacheMutex lock;
    auto otherGetsIt = [&lock]
    {
        bool got = false;
        std::thread other(
            [&]
            {
                got = lock.try_lock();
                if (got)
                {
                    EXPECT_TRUE(lock.HeldHere());
                    lock.unlock();
                }
            });
        other.join();
        return got;
    };
    EXPECT_TRUE(otherGetsIt());
    lock.lock();
    EXPECT_TRUE(lock.try_lock());
    lock.lock();
    EXPECT_TRUE(lock.HeldHere());
    for (int holds = 3; holds > 0; --holds)
    {
        EXPECT_FALSE(otherGetsIt()) << holds;
        EXPECT_TRUE(lock.HeldHere());
        lock.unlock();
    }
    EXPECT_FALSE(lock.HeldHere());
    EXPECT_TRUE(otherGetsIt());
}

// Threads that take it against each other, and again while holding it, never hold it together.
TEST(vxCacheMutexTest, ThreadsNeverHoldItTogether)
{
    vxCacheMutex lock;
    int inside = 0;
    int64_t total = 0;
    std::atomic<int> overlaps{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    std::lock_guard<vxCacheMutex> outer(lock);
                    if (++inside != 1)
                        ++overlaps;
                    {
                        std::lock_guard<vxCacheMutex> again(lock);
                        ++total;
                    }
                    --inside;
                }
            });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(total, 80000);
}
