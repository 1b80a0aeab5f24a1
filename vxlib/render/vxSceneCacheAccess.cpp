#include "vxlib/render/vxSceneCacheAccess.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/render/vxSubdivCache.h"

#include <mutex>
#include <stdexcept>
#include <string>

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
    if (!rowCode[row])
        return;
    std::vector<vxRenderTri*> const& list = rowTriangles[row];
    for (int j = 0; j < rowCount[row]; ++j)
    {
        vxRenderTri* tri = list.at(std::size_t(j));
        // A count that would wrap means the references were already out of step; never make it worse.
        if (tri && tri->rowReferences > 0)
            --tri->rowReferences;
    }
    rowCode[row] = 0;
    // The references are gone, so the row lists nothing any more.
    rowCount[row] = 0;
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
    std::lock_guard<std::recursive_mutex> guard(cache->Mutex());
    struct Leave
    {
        vxSceneCacheAccess* self;
        ~Leave() { self->cache->UnregisterRayCache(self); }
    } const leave{this};
    ClearAllRows();
}
