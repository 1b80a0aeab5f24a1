/*
 * Checks the memory a vxSubdivArena reserves: its size when a request is too large, its alignment,
 * and its zeroed start. Pages given back must read as zero again while their neighbours keep their
 * contents. Each test owns its arena and calls Reserve before writing through Base.
 */
#include "vxlib/render/vxSubdivArena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <unistd.h>

TEST(vxSubdivArenaTest, ReservesOnAHugePageAndHalvesWhatTheSystemRefuses)
{
    std::size_t const mb = std::size_t(1) << 20;
    struct Case
    {
        std::size_t bytes;
        std::size_t floorBytes;
        bool got;
    };
    // The size obtained lies between the floor and the request. A floor of SIZE_MAX / 4 is itself
    // out of reach, so halving ends with size 0 and a null base.
    Case const cases[] = {
        {3 * mb, mb, true},
        // Far beyond any address space: halved until the system gives it.
        {SIZE_MAX, mb, true},
        {SIZE_MAX, SIZE_MAX / 4, false},
        {0, 0, false},
    };
    for (Case const& c : cases)
    {
        vxSubdivArena arena;
        std::size_t const size = arena.Reserve(c.bytes, c.floorBytes);
        EXPECT_EQ(size, arena.Size()) << c.bytes;
        if (!c.got)
        {
            EXPECT_EQ(size, 0u) << c.bytes;
            EXPECT_EQ(arena.Base(), nullptr) << c.bytes;
            continue;
        }
        ASSERT_GE(size, c.floorBytes) << c.bytes;
        EXPECT_LE(size, c.bytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(arena.Base()) % vxSubdivArena::kHugePage, 0u) << c.bytes;
        arena.PreferHugePages(size);
        // Both ends are writable and start zeroed.
        EXPECT_EQ(arena.Base()[0], 0);
        EXPECT_EQ(arena.Base()[size - 1], 0);
        arena.Base()[0] = 1;
        arena.Base()[size - 1] = 2;
        EXPECT_EQ(arena.Base()[size - 1], 2);
    }
}

TEST(vxSubdivArenaTest, GivesBackOnlyWholePagesInsideTheRange)
{
    std::size_t const page = std::size_t(sysconf(_SC_PAGESIZE));
    vxSubdivArena arena;
    ASSERT_EQ(arena.Reserve(8 * page, 8 * page), 8 * page);
    char* const base = arena.Base();
    std::memset(base, 7, 8 * page);
    // From the middle of page 1 to the middle of page 5: pages 2 to 4 go, the partial ones stay.
    arena.GiveBack(page + page / 2, 5 * page + page / 2);
    for (std::size_t p = 0; p < 8; ++p)
    {
        // With pages of 4096 bytes the range is 6144 to 22528, and only pages 2 to 4 (8192 to
        // 20480) lie wholly inside. Checking first and last bytes catches rounding the wrong way
        // at either end.
        char const expected = p >= 2 && p <= 4 ? 0 : 7;
        EXPECT_EQ(base[p * page], expected) << "page " << p;
        EXPECT_EQ(base[p * page + page - 1], expected) << "page " << p;
    }
    // A range past the end is cut at it.
    arena.GiveBack(6 * page, 100 * page);
    EXPECT_EQ(base[6 * page], 0);
    EXPECT_EQ(base[5 * page], 7);
}

TEST(vxSubdivArenaTest, ReleaseEmptiesAndAReserveReplacesTheOldOne)
{
    vxSubdivArena arena;
    ASSERT_GT(arena.Reserve(vxSubdivArena::kHugePage, 1), 0u);
    // Without this mark, memory kept from the first reservation would look the same as a fresh
    // one.
    arena.Base()[0] = 5;
    ASSERT_GT(arena.Reserve(vxSubdivArena::kHugePage, 1), 0u);
    EXPECT_EQ(arena.Base()[0], 0) << "a new reservation starts zeroed";
    arena.Release();
    EXPECT_EQ(arena.Base(), nullptr);
    EXPECT_EQ(arena.Size(), 0u);
}
