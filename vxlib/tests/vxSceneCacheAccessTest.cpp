#include "vxlib/render/vxSceneCacheAccess.h"

#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSubdivCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace
{
class vxSceneCacheAccessTest : public ::testing::Test
{
protected:
    vxSceneCacheAccessTest() : rayCache(&cache, nullptr) {}

    // Lists tri in the row, as a gathering ray does.
    void List(int row, vxRenderTri& tri)
    {
        rayCache.rowCode[row] = 1;
        rayCache.List(row, &tri);
    }

    vxSubdivCache cache{nullptr, 1, false};
    vxSceneCacheAccess rayCache;
};
} // namespace

TEST_F(vxSceneCacheAccessTest, RegistrationSetsEveryRowUp)
{
    EXPECT_TRUE(rayCache.registered);
    EXPECT_EQ(rayCache.cache, &cache);
    EXPECT_TRUE(rayCache.warnOnce);
    EXPECT_EQ(rayCache.nextRow, 0);
    for (int r = 0; r < vxSceneCacheAccess::kRows; ++r)
    {
        ASSERT_EQ(rayCache.rowCode[r], 0);
        ASSERT_EQ(rayCache.rowCount[r], 0);
        ASSERT_EQ(rayCache.rowTriangles[r].size(), std::size_t(vxSceneCacheAccess::kRowSize));
    }
    for (auto const& level : rayCache.lengthScale)
        for (double scale : level)
            ASSERT_EQ(scale, 2.0);
}

TEST_F(vxSceneCacheAccessTest, ClearingARowTwiceReleasesItsTrianglesOnce)
{
    vxRenderTri a;
    vxRenderTri b;
    a.OnConstruct();
    b.OnConstruct();
    List(3, a);
    List(3, b);
    List(8, a);
    ASSERT_EQ(rayCache.rowCount[3], 2);
    ASSERT_TRUE(rayCache.rowTriangles[3][0] == &a && rayCache.rowTriangles[3][1] == &b);

    // Clearing one row leaves the others as they were, however often it is done.
    for (int again = 0; again < 2; ++again)
    {
        rayCache.ClearRow(3);
        EXPECT_EQ(rayCache.rowCode[3], 0) << again;
        EXPECT_EQ(rayCache.rowCount[3], 0) << again;
        EXPECT_EQ(rayCache.rowCode[8], 1) << again;
        ASSERT_EQ(rayCache.rowCount[8], 1) << again;
        EXPECT_EQ(rayCache.rowTriangles[8][0], &a) << again;
    }

    rayCache.ClearAllRows();
    EXPECT_EQ(rayCache.rowCode[8], 0);
    EXPECT_EQ(rayCache.rowCount[8], 0);
    // A row cleared starts its list again from its first entry.
    List(3, b);
    EXPECT_EQ(rayCache.rowCount[3], 1);
    EXPECT_EQ(rayCache.rowTriangles[3][0], &b);
    rayCache.ClearRow(3);
}

TEST_F(vxSceneCacheAccessTest, ACountBeyondTheListIsARangeError)
{
    vxRenderTri a;
    a.OnConstruct();
    List(0, a);
    rayCache.rowCount[0] = vxSceneCacheAccess::kRowSize + 1;
    EXPECT_THROW(rayCache.ClearRow(0), std::out_of_range);
    EXPECT_THROW(rayCache.ClearRow(-1), std::out_of_range);
    EXPECT_THROW(rayCache.ClearRow(vxSceneCacheAccess::kRows), std::out_of_range);
    // Released while a lives: the fixture's ray cache would otherwise clear the row through a dead
    // piece when it goes.
    EXPECT_EQ(rayCache.rowCode[0], 1) << "a row out of step was passed as cleared";
    EXPECT_THROW(rayCache.List(-1, &a), std::out_of_range);
    EXPECT_THROW(rayCache.List(vxSceneCacheAccess::kRows, &a), std::out_of_range);
    rayCache.rowCount[0] = 1;
    rayCache.ClearRow(0);
    EXPECT_EQ(rayCache.rowCode[0], 0);
}

TEST_F(vxSceneCacheAccessTest, AnUnregisteredRayCacheIsLeftAloneByAFlush)
{
    vxRenderTri* root = cache.Allocate(1, nullptr);
    List(2, *root);
    rayCache.statistics[0] = 5;
    rayCache.Unregister();
    EXPECT_FALSE(rayCache.registered);
    EXPECT_EQ(rayCache.rowCode[2], 0);
    EXPECT_EQ(rayCache.rowCount[2], 0);
    EXPECT_EQ(rayCache.statistics[0], 0);

    vxRenderTri other;
    other.OnConstruct();
    List(5, other);
    cache.Flush(true);
    EXPECT_EQ(rayCache.rowCode[5], 1) << "the flush reached a ray cache that had left";
    rayCache.ClearRow(5);

    rayCache.Register();
    EXPECT_TRUE(rayCache.registered);
    cache.Initialise();
    vxRenderTri* again = cache.Allocate(1, nullptr);
    List(6, *again);
    cache.Flush(true);
    EXPECT_EQ(rayCache.rowCode[6], 0);
}

// Rows read as lists of their full size, null where nothing was written, but hold memory only for
// what they list: a thread's thousand rows must not cost megabytes of nulls.
TEST_F(vxSceneCacheAccessTest, RowsHoldMemoryOnlyForWhatTheyList)
{
    std::size_t stored = 0;
    for (int r = 0; r < vxSceneCacheAccess::kRows; ++r)
        stored += rayCache.rowTriangles[r].stored();
    EXPECT_EQ(stored, 0u);

    vxRenderTri a;
    a.OnConstruct();
    for (int i = 0; i < 40; ++i)
        List(9, a);
    vxRowList const& row = rayCache.rowTriangles[9];
    EXPECT_EQ(row.size(), std::size_t(vxSceneCacheAccess::kRowSize));
    EXPECT_GE(row.stored(), 40u);
    EXPECT_LE(row.stored(), 128u);
    EXPECT_EQ(row[39], &a);
    EXPECT_EQ(row[40], nullptr);
    EXPECT_EQ(row[vxSceneCacheAccess::kRowSize - 1], nullptr);
    EXPECT_EQ(row.at(vxSceneCacheAccess::kRowSize - 1), nullptr);
    EXPECT_THROW((void)row.at(vxSceneCacheAccess::kRowSize), std::out_of_range);

    // Growing past the full size keeps what was listed and reads null beyond it.
    rayCache.rowTriangles[9].resize(2 * vxSceneCacheAccess::kRowSize, nullptr);
    EXPECT_EQ(row.size(), std::size_t(2 * vxSceneCacheAccess::kRowSize));
    EXPECT_EQ(row[0], &a);
    EXPECT_EQ(row[vxSceneCacheAccess::kRowSize + 5], nullptr);
    rayCache.ClearRow(9);
    EXPECT_EQ(rayCache.rowCount[9], 0);

    // A cleared row holds no more than a short list's memory, and lists again from its first entry.
    EXPECT_LE(row.stored(), vxSceneCacheAccess::kKeptEntries);
    EXPECT_EQ(row.size(), std::size_t(2 * vxSceneCacheAccess::kRowSize));
    EXPECT_EQ(row[0], nullptr);
    vxRenderTri b;
    b.OnConstruct();
    for (int i = 0; i < 3; ++i)
        List(9, i == 2 ? b : a);
    EXPECT_EQ(rayCache.rowCount[9], 3);
    EXPECT_EQ(row[1], &a);
    EXPECT_EQ(row[2], &b);
    EXPECT_EQ(row[3], nullptr);
    rayCache.ClearRow(9);
}

namespace
{
// What FindRow answers, by its definition: the newest row (the rows before nextRow, then from the last
// row down) of the tag whose ray starts and ends within its two match radii of the query's.
int NewestMatchingRow(vxSceneCacheAccess const& rays, uint8_t tag, vxVector const& start, vxVector const& end)
{
    int const kRows = vxSceneCacheAccess::kRows;
    for (int i = 1; i <= kRows; ++i)
    {
        int const r = ((rays.nextRow - i) % kRows + kRows) % kRows;
        double const s = rays.radius[0][r];
        double const e = rays.radius[1][r];
        if (rays.rowCode[r] == tag && (rays.RowStart(r) - start).LengthSq() < s * s &&
            (rays.RowEnd(r) - end).LengthSq() < e * e)
            return r;
    }
    return -1;
}
} // namespace

// Rows scattered so that queries land near several of them, apart along one axis only, exactly on a
// radius, with negative and non-number radii, other tags and every place of the newest row: the row
// found, passing rows over by either end, is always the newest that matches.
TEST_F(vxSceneCacheAccessTest, FindRowAnswersTheNewestMatchingRow)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    std::uniform_real_distribution<double> radius(0.2, 2.5);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    int const kRows = vxSceneCacheAccess::kRows;
    for (int r = 0; r < kRows; ++r)
    {
        vxVector const start(coordinate(random), coordinate(random), coordinate(random));
        vxVector const end = start + vxVector(coordinate(random), 10.0, coordinate(random));
        rayCache.SetRowRay(r, start, end);
        rayCache.rowCode[r] = uint8_t(1 + r % 3);
        rayCache.radius[0][r] = radius(random) * (r % 17 == 0 ? -1.0 : 1.0);
        rayCache.radius[1][r] = r % 23 == 0 ? nan : radius(random);
    }
    // Apart along x alone, y alone and z alone by exactly the radius: no match, which only the full
    // test tells for y and z.
    for (int k = 0; k < 3; ++k)
    {
        int const r = 100 + k;
        vxVector const start(0.5, -0.5, 0.25);
        vxVector offset(0.0, 0.0, 0.0);
        (k == 0 ? offset.x : k == 1 ? offset.y : offset.z) = 1.5;
        rayCache.SetRowRay(r, start + offset, vxVector(0.5, 9.5, 0.25));
        rayCache.rowCode[r] = 1;
        rayCache.radius[0][r] = 1.5;
        rayCache.radius[1][r] = 1.0;
    }

    int found = 0;
    for (int newest : {0, 1, 3, 101, 102, 103, 500, kRows - 1})
    {
        rayCache.nextRow = newest;
        for (int q = 0; q < 300; ++q)
        {
            uint8_t const tag = uint8_t(1 + q % 3);
            vxVector const start(coordinate(random), coordinate(random), coordinate(random));
            vxVector const end = start + vxVector(coordinate(random), 10.0, coordinate(random));
            int const expected = NewestMatchingRow(rayCache, tag, start, end);
            for (bool byEnd : {false, true})
                ASSERT_EQ(rayCache.FindRow(tag, start, end, byEnd), expected)
                    << "newest " << newest << ", query " << q << (byEnd ? " by end: " : ": ")
                    << start.ToString() << " to " << end.ToString();
            found += expected >= 0 ? 1 : 0;
        }
        vxVector const start(0.5, -0.5, 0.25);
        vxVector const end(0.5, 9.5, 0.25);
        for (bool byEnd : {false, true})
            EXPECT_EQ(rayCache.FindRow(1, start, end, byEnd), NewestMatchingRow(rayCache, 1, start, end));
    }
    // Most queries find a row, and some do not.
    EXPECT_GT(found, 600);
    EXPECT_LT(found, 2400);
}
