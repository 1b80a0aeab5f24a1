/*
 * Checks how a growing element pool sizes its blocks, reuses freed slots and tears down. Tracked
 * counts live objects through its constructor and destructor, and marks each hand-out in
 * OnConstruct, so the tests can compare the pool's results with real object lifetimes. The fixture
 * zeroes that shared count before each test, since it is static and would otherwise carry over.
 */
#include "vxlib/render/vxObjectPool.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
struct Tracked
{
    static inline int alive = 0;

    int state = 1;
    int onConstructCalls = 0;

    Tracked() { ++alive; }
    ~Tracked() { --alive; }
    void OnConstruct()
    {
        state = 7;
        ++onConstructCalls;
    }
};

class ObjectPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::alive = 0; }
};

TEST_F(ObjectPoolTest, BlocksDoubleFromTheFirstSize)
{
    vxObjectPool<Tracked> pool(32);
    EXPECT_EQ(pool.GetNextSize(), 32u);

    std::vector<Tracked*> items;
    for (int i = 0; i < 32; ++i)
        items.push_back(pool.Construct());
    // One block of 32 serves the first 32 elements, in address order.
    EXPECT_EQ(pool.GetNextSize(), 64u);
    for (int i = 1; i < 32; ++i)
        EXPECT_EQ(items[i], items[0] + i);

    items.push_back(pool.Construct());
    EXPECT_EQ(pool.GetNextSize(), 128u);
    for (int i = 0; i < 63; ++i)
        items.push_back(pool.Construct());
    EXPECT_EQ(pool.GetNextSize(), 128u) << "the second block holds 64 elements";
    items.push_back(pool.Construct());
    EXPECT_EQ(pool.GetNextSize(), 256u);
    // 32 + 1 + 63 + 1 constructions: the 33rd element opens the block of 64, and the 97th opens
    // the block of 128.
    EXPECT_EQ(Tracked::alive, 97);
}

TEST_F(ObjectPoolTest, ReleasedElementsAreReusedLowestAddressFirst)
{
    vxObjectPool<Tracked> pool(32);
    Tracked* a = pool.Construct();
    Tracked* b = pool.Construct();
    Tracked* c = pool.Construct();
    ASSERT_TRUE(a && b && c);
    // The 99 lets the later check tell a rebuilt element, whose OnConstruct sets 7, from one
    // handed back with its old contents.
    a->state = b->state = c->state = 99;

    pool.Destroy(c);
    pool.Destroy(a);
    EXPECT_EQ(Tracked::alive, 1);

    Tracked* first = pool.Construct();
    Tracked* second = pool.Construct();
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, c);
    // A reused element is made ready afresh.
    EXPECT_EQ(first->state, 7);
    EXPECT_EQ(first->onConstructCalls, 1);
    EXPECT_EQ(pool.GetNextSize(), 64u) << "reuse does not grow the pool";
}

TEST_F(ObjectPoolTest, DestructorDestroysWhatIsStillHandedOut)
{
    {
        vxObjectPool<Tracked> pool(4);
        std::vector<Tracked*> items;
        // With doubling from 4, ten elements need a block of 4 and one of 8, so items[3] and
        // items[8] are freed from different blocks and teardown must skip a gap in each.
        for (int i = 0; i < 10; ++i)
            items.push_back(pool.Construct());
        pool.Destroy(items[3]);
        pool.Destroy(items[8]);
        pool.Destroy(nullptr);
        EXPECT_EQ(Tracked::alive, 8);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(ObjectPoolTest, NextSizeRoundTrips)
{
    struct Case
    {
        unsigned long set;
        unsigned long got;
    };
    // A block of no elements would break the pool, so 0 asks for one.
    for (Case c : {Case{1, 1}, Case{7, 7}, Case{1000, 1000}, Case{0, 1}})
    {
        vxObjectPool<Tracked> pool(32);
        pool.SetNextSize(c.set);
        EXPECT_EQ(pool.GetNextSize(), c.got) << c.set;
    }
}

TEST_F(ObjectPoolTest, NextSizeZeroStillServesElements)
{
    vxObjectPool<int> pool(0);
    std::vector<int*> items;
    for (int i = 0; i < 20; ++i)
    {
        items.push_back(pool.Construct());
        ASSERT_NE(items.back(), nullptr);
        // An int has no OnConstruct, and must still arrive zeroed.
        EXPECT_EQ(*items.back(), 0);
        *items.back() = i;
    }
    pool.SetNextSize(0);
    items.push_back(pool.Construct());
    ASSERT_NE(items.back(), nullptr);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(*items[i], i);
}

TEST_F(ObjectPoolTest, PoolThatCannotGrowGivesNull)
{
    vxObjectPool<Tracked> pool(2);
    ASSERT_NE(pool.Construct(), nullptr);
    ASSERT_NE(pool.Construct(), nullptr);
    // Both elements are in use, so the next request has to allocate this impossible block. The
    // failure must construct nothing, and a smaller size must make the pool usable again.
    pool.SetNextSize(ULONG_MAX);
    EXPECT_EQ(pool.Construct(), nullptr);
    EXPECT_EQ(Tracked::alive, 2);

    pool.SetNextSize(8);
    EXPECT_NE(pool.Construct(), nullptr);
}
} // namespace
