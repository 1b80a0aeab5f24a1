#include "vxlib/render/vxChunkyAllocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
// Records the order in which elements are made and destroyed, and whether OnConstruct ran.
struct Tracked
{
    static inline int made = 0;
    static inline std::vector<int> destroyed;

    int id;
    int state = 0;

    Tracked() : id(made++) {}
    ~Tracked() { destroyed.push_back(id); }
    void OnConstruct() { state = 7; }
};

class ChunkyAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Tracked::made = 0;
        Tracked::destroyed.clear();
    }
};

TEST_F(ChunkyAllocatorTest, ChunkBoundaryAt1024)
{
    vxChunkyAllocator<Tracked> alloc(1024);
    Tracked* first = alloc.GetItem();
    ASSERT_NE(first, nullptr);
    // The whole chunk is made ready with its first element.
    EXPECT_EQ(Tracked::made, 1024);

    Tracked* last = first;
    for (int i = 1; i < 1024; ++i)
        last = alloc.GetItem();
    EXPECT_EQ(last, first + 1023);
    EXPECT_EQ(alloc.ChunkCount(), 1u);
    EXPECT_EQ(Tracked::made, 1024);

    Tracked* next = alloc.GetItem();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(alloc.ChunkCount(), 2u);
    EXPECT_EQ(Tracked::made, 2048);
    EXPECT_EQ(next->id, 1024);
    EXPECT_EQ(alloc.HandedOut(), 1025);
}

TEST_F(ChunkyAllocatorTest, ElementsArriveReadyAndDistinct)
{
    vxChunkyAllocator<Tracked> alloc(4);
    std::vector<Tracked*> items;
    for (int i = 0; i < 10; ++i)
        items.push_back(alloc.GetItem());
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_NE(items[i], nullptr);
        EXPECT_EQ(items[i]->state, 7);
        EXPECT_EQ(items[i]->id, i) << "elements are handed out in order, never twice";
    }
}

TEST_F(ChunkyAllocatorTest, DestructorDestroysWholeChunksLastElementFirst)
{
    {
        vxChunkyAllocator<Tracked> alloc(3);
        for (int i = 0; i < 4; ++i)
            alloc.GetItem();
        EXPECT_TRUE(Tracked::destroyed.empty());
    }
    // Elements never handed out are destroyed too, because their chunk made them ready.
    EXPECT_EQ(Tracked::destroyed, (std::vector<int>{2, 1, 0, 5, 4, 3}));
}

TEST_F(ChunkyAllocatorTest, UnusedAllocatorMakesAndFreesNothing)
{
    {
        vxChunkyAllocator<Tracked> alloc(1024);
        EXPECT_EQ(alloc.ChunkCount(), 0u);
        EXPECT_EQ(alloc.HandedOut(), 0);
    }
    EXPECT_EQ(Tracked::made, 0);
    EXPECT_TRUE(Tracked::destroyed.empty());
}

TEST_F(ChunkyAllocatorTest, ChunkSizeBelowOneServesOneElementPerChunk)
{
    for (int size : {0, -5})
    {
        vxChunkyAllocator<int> alloc(size);
        EXPECT_EQ(alloc.ChunkSize(), 1);
        ASSERT_NE(alloc.GetItem(), nullptr);
        ASSERT_NE(alloc.GetItem(), nullptr);
        EXPECT_EQ(alloc.ChunkCount(), 2u);
    }
}

TEST_F(ChunkyAllocatorTest, FailedChunkGivesNullAndUsesNothingUp)
{
    struct Huge
    {
        char bytes[1 << 20];
    };
    // INT_MAX elements of a megabyte each exceed any address space.
    vxChunkyAllocator<Huge> alloc(INT_MAX);
    EXPECT_EQ(alloc.GetItem(), nullptr);
    EXPECT_EQ(alloc.HandedOut(), 0);
    EXPECT_EQ(alloc.GetItem(), nullptr);
}

TEST_F(ChunkyAllocatorTest, PlainTypesStartValueInitialised)
{
    vxChunkyAllocator<double> alloc(16);
    for (int i = 0; i < 20; ++i)
    {
        double* d = alloc.GetItem();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(*d, 0.0);
    }
}
} // namespace
