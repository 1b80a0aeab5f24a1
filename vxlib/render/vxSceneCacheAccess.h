#pragma once

#include "vxlib/core/vxVector.h"

#include <cstddef>
#include <cstdint>
#ifdef __AVX__
#include <immintrin.h>
#endif
#include <memory>
#include <vector>

class vxRenderState;
class vxRenderTri;
class vxSubdivCache;
struct vxRowSearch;

// The micro-triangles of one ray-cache row. It behaves as a list of its full size whose entries start
// null, but holds memory only for the entries up to the last one written: most rows list a few dozen
// pieces, and a thousand full-size lists a thread would be megabytes of nulls.
class vxRowList
{
public:
    std::size_t size() const { return m_size; }
    // Entries never written read null.
    vxRenderTri* operator[](std::size_t i) const { return i < m_stored.size() ? m_stored[i] : nullptr; }
    vxRenderTri*& operator[](std::size_t i) { return i < m_stored.size() ? m_stored[i] : Grow(i); }
    // Throws std::out_of_range beyond size().
    vxRenderTri* at(std::size_t i) const;
    // size() entries, all value.
    void assign(std::size_t count, vxRenderTri* value);
    // Entries beyond the old size read value.
    void resize(std::size_t count, vxRenderTri* value);
    // The whole list, for algorithms over every entry.
    vxRenderTri** begin();
    vxRenderTri** end() { return begin() + m_size; }
    // Entries held in memory.
    std::size_t stored() const { return m_stored.size(); }
    // The first stored() entries, for a reader that checks its own bounds.
    vxRenderTri* const* Entries() const { return m_stored.data(); }
    // Gives the entries' memory back; every entry reads as the fill again, the size stays.
    void Release();

private:
    void Store(std::size_t count);
    // Entry i, stored first with the entries before it.
    vxRenderTri*& Grow(std::size_t i);

    std::size_t m_size = 0;
    // Entries from m_stored.size() to m_size read m_fill.
    vxRenderTri* m_fill = nullptr;
    std::vector<vxRenderTri*> m_stored;
};

// A render state's ray cache: rows in which the ray tracer records, per traced ray, the micro-triangles
// it gathered and the radii it used. A row pins what it lists: listing touches a record of the
// subdivision cache, which stamps it with an epoch no older than the row's, and the cache clears the
// rows older than the trees it keeps before it drops any. So neither clearing a row nor dropping trees
// reads a listed record.
//
// Used by the one thread that owns its render state; registration and the clearing done by a flush
// happen under the subdivision cache's lock. The tracer reads and writes the rows directly.
class vxSceneCacheAccess
{
public:
    static constexpr int kRows = 1000;
    // The size every row list starts from; a gathering ray doubles it when a row needs more.
    static constexpr int kRowSize = 1024;
    // A cleared row keeps the memory of a list up to this long; a longer one is given back.
    static constexpr std::size_t kKeptEntries = 16;
    static constexpr int kStatistics = 7;
    static constexpr int kLevels = 256;

    // Sets the rows up and registers with cache (which may be null: then the rows are set up but listed
    // nowhere).
    vxSceneCacheAccess(vxSubdivCache* cache, vxRenderState* state);
    ~vxSceneCacheAccess();
    vxSceneCacheAccess(vxSceneCacheAccess const&) = delete;
    vxSceneCacheAccess& operator=(vxSceneCacheAccess const&) = delete;

    // Once until Unregister: lists this ray cache with its subdivision cache and empties every row.
    void Register();
    // Empties the row, which then pins nothing; a row already clear is left alone. Throws
    // std::out_of_range for a row outside 0 .. kRows - 1 or a count beyond the row's list.
    void ClearRow(int row);
    void ClearAllRows();
    // Puts tri (not null) at the end of the row's list (the list grows as needed) and touches it in the
    // subdivision cache if it is a record of the cache. Whether the row was empty. Throws std::out_of_range
    // for a row outside 0 .. kRows - 1. Inline in vxSubdivCache.h.
    inline bool List(int row, vxRenderTri* tri);
    // Clears every row and leaves the subdivision cache.
    void Unregister();
    // The newest row (the rows before nextRow, then from the last row down to nextRow) with this tag
    // whose ray starts less than radius start 1 from start and ends less than radius end 1 from end;
    // -1 for none. Rows are passed over by the x of one end first: the end's with byEnd (for rays that
    // all start at one point), else the start's. Either way the answer is the same.
    int FindRow(uint8_t tag, vxVector const& start, vxVector const& end, bool byEnd = false) const;
    void SetRowRay(int row, vxVector const& start, vxVector const& end);
    vxVector RowStart(int row) const
    {
        return vxVector(rowStart[0][row], rowStart[1][row], rowStart[2][row]);
    }
    vxVector RowEnd(int row) const { return vxVector(rowEnd[0][row], rowEnd[1][row], rowEnd[2][row]); }

    bool registered = false;
    vxSubdivCache* cache = nullptr;
    // Owner.
    vxRenderState* state = nullptr;
    // Kept by the ray tracer.
    int statistics[kStatistics] = {};
    // The ray tracer's one-time warning.
    bool warnOnce = true;
    // 0: the row is empty.
    uint8_t rowCode[kRows] = {};
    // Per-row start and end of two radii, in the order start 1, end 1, start 2, end 2.
    double radius[4][kRows] = {};
    // The start and end of the ray a row was gathered for (SetRowRay), coordinate by coordinate, so
    // that FindRow puts eight rows at a time to its first tests.
    double rowStart[3][kRows] = {};
    double rowEnd[3][kRows] = {};
    int rowCount[kRows] = {};
    // The subdivision cache's epoch when the row was last cleared for filling: rows older than the
    // trees it keeps are cleared before it drops trees, since a row pins what it lists.
    uint32_t rowEpoch[kRows] = {};
    vxRowList rowTriangles[kRows];
    // 0 .. kRows - 1; the ray tracer wraps it.
    int nextRow = 0;
    // Per ray level.
    double lengthScale[2][kLevels] = {};
    // What a gathering adds to its tag's scales while they are small; set by the render state from its
    // cache's share.
    double widenOnGather = 0.3;
    // Kept by the micro-triangles' ray search (vxRenderTri) for the rows it searched last.
    std::shared_ptr<vxRowSearch> rowSearch;

private:
    // Doubles the row's list until entry at fits.
    void GrowRow(int row, std::size_t at);
    [[noreturn, gnu::cold]] static void RowOutOfRange(char const* operation, int row);
};

// In line: every traced ray searches its rows, and the call cost some thirty instructions a search.
[[gnu::always_inline]] inline int vxSceneCacheAccess::FindRow(uint8_t tag, vxVector const& start,
                                                              vxVector const& end,
                                                              [[maybe_unused]] bool byEnd) const
{
    constexpr int kStart1 = 0;
    constexpr int kEnd1 = 1;
    auto matches = [&](int r)
    {
        if (rowCode[r] != tag)
            return false;
        double const s = radius[kStart1][r];
        double const e = radius[kEnd1][r];
        return (RowStart(r) - start).LengthSq() < s * s && (RowEnd(r) - end).LengthSq() < e * e;
    };
    // The first row of [low, high] that matches, from high down. Rounding keeps the order of squares and
    // of sums of squares, so an end at least its radius apart along x fails the full test, and nearly
    // every row fails it on that alone; eight rows at a time are put to it together (the same
    // subtraction and comparison, so the same answers), and only rows that pass it are tried in full,
    // in order.
    auto scan = [&](int high, int low)
    {
        int r = high;
#ifdef __AVX__
        double const* const reach = radius[byEnd ? kEnd1 : kStart1];
        double const* const xs = byEnd ? rowEnd[0] : rowStart[0];
        __m256d const queryX = _mm256_set1_pd(byEnd ? end.x : start.x);
        __m256d const magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
        // Bit i: row b + i is not clearly apart, a comparison with a number that is not one included.
        auto near4 = [&](int b)
        {
            __m256d const s = _mm256_and_pd(_mm256_loadu_pd(&reach[b]), magnitude);
            __m256d const apart = _mm256_and_pd(_mm256_sub_pd(_mm256_loadu_pd(&xs[b]), queryX), magnitude);
            return _mm256_movemask_pd(_mm256_cmp_pd(apart, s, _CMP_NGE_UQ));
        };
        for (int b = r - 7; b >= low; b -= 8)
        {
            int near = near4(b) | near4(b + 4) << 4;
            while (near != 0)
            {
                int const lane = 31 - __builtin_clz(unsigned(near));
                if (matches(b + lane))
                    return b + lane;
                near &= ~(1 << lane);
            }
            r = b - 1;
        }
#endif
        for (; r >= low; --r)
            if (matches(r))
                return r;
        return -1;
    };
    int const newest = unsigned(nextRow) < unsigned(kRows) ? nextRow : (nextRow % kRows + kRows) % kRows;
    int const found = scan(newest - 1, 0);
    return found >= 0 ? found : scan(kRows - 1, newest);
}
