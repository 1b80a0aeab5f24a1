#include "vxlib/render/vxSceneCacheAccess.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSubdivCache.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

vxRenderTri*& vxRowList::Grow(std::size_t i)
{
    // Doubling keeps appending cheap; never past the list's size.
    std::size_t wanted = std::max<std::size_t>({i + 1, 2 * m_stored.size(), 16});
    Store(std::min(wanted, std::max(m_size, i + 1)));
    return m_stored[i];
}

void vxRowList::Release()
{
    std::vector<vxRenderTri*>().swap(m_stored);
}

vxRenderTri* vxRowList::at(std::size_t i) const
{
    if (i >= m_size)
        throw std::out_of_range("vxRowList: entry " + std::to_string(i) + " of " + std::to_string(m_size));
    return (*this)[i];
}

void vxRowList::assign(std::size_t count, vxRenderTri* value)
{
    m_stored.clear();
    m_size = count;
    m_fill = value;
}

void vxRowList::resize(std::size_t count, vxRenderTri* value)
{
    if (count < m_size)
    {
        if (m_stored.size() > count)
            m_stored.resize(count);
        m_size = count;
        return;
    }
    if (value != m_fill)
        Store(m_size);
    m_size = count;
    m_fill = value;
}

vxRenderTri** vxRowList::begin()
{
    Store(m_size);
    return m_stored.data();
}

void vxRowList::Store(std::size_t count)
{
    if (count > m_stored.size())
        m_stored.resize(count, m_fill);
}

vxSceneCacheAccess::vxSceneCacheAccess(vxSubdivCache* subdivCache, vxRenderState* owner)
    : cache(subdivCache), state(owner)
{
    Register();
}

vxSceneCacheAccess::~vxSceneCacheAccess()
{
    try
    {
        Unregister();
    }
    catch (std::out_of_range const& e)
    {
        vxOutError(e.what());
    }
}

void vxSceneCacheAccess::Register()
{
    if (registered)
        return;
    if (cache)
        cache->RegisterRayCache(this);
    for (int& s : statistics)
        s = 0;
    for (int r = 0; r < kRows; ++r)
    {
        rowCode[r] = 0;
        rowCount[r] = 0;
        rowTriangles[r].assign(kRowSize, nullptr);
    }
    nextRow = 0;
    for (auto& level : lengthScale)
        for (double& scale : level)
            scale = 2.0;
    registered = true;
}

void vxSceneCacheAccess::ClearRow(int row)
{
    if (row < 0 || row >= kRows)
        throw std::out_of_range("vxSceneCacheAccess::ClearRow: row " + std::to_string(row));
    // The tracer clears a row just before it fills it.
    rowEpoch[row] = cache ? cache->Epoch() : vxSubdivCache::kNoEpoch;
    if (!rowCode[row])
        return;
    // A count beyond the list means the row is out of step with what the tracer wrote.
    if (rowCount[row] > 0 && std::size_t(rowCount[row]) > rowTriangles[row].size())
        throw std::out_of_range("vxSceneCacheAccess::ClearRow: row " + std::to_string(row) + " counts " +
                                std::to_string(rowCount[row]) + " of " +
                                std::to_string(rowTriangles[row].size()));
    // Nothing listed is read: a row pins its pieces only while the cache finds it as recent as them.
    // Kept, a list's memory would be that of the longest list the row ever held: 15 traced threads at
    // 640x480 held 19 MB of such lists (1.2 MB a thread), for 0.1 % fewer instructions.
    if (rowTriangles[row].stored() > kKeptEntries)
        rowTriangles[row].Release();
    rowCode[row] = 0;
    // The row lists nothing any more.
    rowCount[row] = 0;
}

void vxSceneCacheAccess::GrowRow(int row, std::size_t at)
{
    vxRowList& list = rowTriangles[row];
    std::size_t grown = std::max<std::size_t>(list.size(), 1);
    while (grown <= at)
        grown *= 2;
    list.resize(grown, nullptr);
}

void vxSceneCacheAccess::RowOutOfRange(char const* operation, int row)
{
    throw std::out_of_range(std::string("vxSceneCacheAccess::") + operation + ": row " + std::to_string(row));
}

void vxSceneCacheAccess::ClearAllRows()
{
    for (int r = 0; r < kRows; ++r)
        ClearRow(r);
}

void vxSceneCacheAccess::Unregister()
{
    if (!registered)
        return;
    for (int& s : statistics)
        s = 0;
    registered = false;
    if (!cache)
    {
        ClearAllRows();
        return;
    }
    // A flush clears the rows under this lock too; the two must not interleave. The cache forgets
    // this ray cache even when a row turns out to be out of step.
    std::lock_guard<vxCacheMutex> guard(cache->Mutex());
    struct Leave
    {
        vxSceneCacheAccess* self;
        ~Leave() { self->cache->UnregisterRayCache(self); }
    } const leave{this};
    ClearAllRows();
}

void vxSceneCacheAccess::SetRowRay(int row, vxVector const& start, vxVector const& end)
{
    if (row < 0 || row >= kRows)
        throw std::out_of_range("vxSceneCacheAccess::SetRowRay: row " + std::to_string(row));
    double const* const from = &start.x;
    double const* const to = &end.x;
    for (int k = 0; k < 3; ++k)
    {
        rowStart[k][row] = from[k];
        rowEnd[k][row] = to[k];
    }
}
