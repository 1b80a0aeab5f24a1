#include "vxlib/render/vxSubdivCache.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxObjectPool.h"
#include "vxlib/render/vxRenderTri.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index_container.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

namespace
{
struct RootEntry
{
    vxRenderTri* tri;
    vxSubdivCache::Key key;
};

struct ByTri
{
};
struct ByKey
{
};

constexpr unsigned long kPoolNextSize = 32;
} // namespace

// One entry per cached root, unique both by record and by key.
struct vxSubdivCache::RootIndex
    : boost::multi_index_container<
          RootEntry, boost::multi_index::indexed_by<
                         boost::multi_index::hashed_unique<
                             boost::multi_index::tag<ByTri>,
                             boost::multi_index::member<RootEntry, vxRenderTri*, &RootEntry::tri>>,
                         boost::multi_index::hashed_unique<
                             boost::multi_index::tag<ByKey>,
                             boost::multi_index::member<RootEntry, vxSubdivCache::Key, &RootEntry::key>>>>
{
};

// Blocks are raw storage; records are constructed in them as they are handed out.
static_assert(alignof(vxRenderTri) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

void vxSubdivCache::BlockFree::operator()(vxRenderTri* block) const
{
    ::operator delete(static_cast<void*>(block));
}

vxSubdivCache::Block vxSubdivCache::NewBlock()
{
    return Block(static_cast<vxRenderTri*>(::operator new(sizeof(vxRenderTri) * kBlockSize, std::nothrow)));
}

vxSubdivCache::Key vxSubdivCache::KeyOf(void const* sceneTriangle)
{
    return Key(reinterpret_cast<uintptr_t>(sceneTriangle));
}

int64_t vxSubdivCache::CapacityFor(int megabytes)
{
    if (megabytes <= 0)
        return 0;
    return int64_t(megabytes) * kBytesPerMb / int64_t(sizeof(vxRenderTri));
}

vxSubdivCache::vxSubdivCache(vxScene* sceneIn, int megabytes, bool preallocateBlocks)
    : scene(sceneIn), sizeMb(megabytes), preallocate(preallocateBlocks)
{
    Initialise();
}

vxSubdivCache::~vxSubdivCache()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    try
    {
        Flush(false);
    }
    catch (std::out_of_range const& e)
    {
        // A ray cache row out of step; the blocks go with the cache all the same.
        vxOutError(e.what());
    }
    // A ray cache that outlives its subdivision cache must not reach back into it.
    for (vxSceneCacheAccess* rayCache : rayCaches)
    {
        rayCache->registered = false;
        rayCache->cache = nullptr;
    }
    rayCaches.clear();
}

void vxSubdivCache::NoteAllocationFailure()
{
    if (reportFailure)
    {
        vxError("Unable to allocate memory for subdiv cache. You may be able to avoid this error by reducing "
                "the size of the subdiv cache in your render settings.");
        reportFailure = false;
    }
    allocFailed = true;
}

long vxSubdivCache::Initialise()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (initialised)
        return 1;
    reportFailure = true;
    allocFailed = false;
    full = false;
    count = 0;
    capacity = CapacityFor(sizeMb);
    if (preallocate)
    {
        std::size_t const wanted = std::size_t((capacity + kBlockSize - 1) / kBlockSize);
        // Grown block by block, so that a size beyond the machine fails at the first block it cannot
        // get rather than with one huge table.
        for (std::size_t b = 0; b < wanted; ++b)
        {
            if (b < blocks.size() && blocks[b])
                continue;
            Block block = NewBlock();
            if (!block)
            {
                NoteAllocationFailure();
                break;
            }
            if (b < blocks.size())
                blocks[b] = std::move(block);
            else
                blocks.push_back(std::move(block));
        }
    }
    pool = std::make_unique<vxObjectPool<vxRenderTri>>(kPoolNextSize);
    index = std::make_unique<RootIndex>();
    initialised = true;
    return 1;
}

vxRenderTri* vxSubdivCache::Record(int64_t i) const
{
    return blocks[std::size_t(i / kBlockSize)].get() + i % kBlockSize;
}

vxRenderTri* vxSubdivCache::Allocate(Key key, vxRenderTri* parent)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (!initialised)
        Initialise();
    if (!parent)
    {
        auto const& byKey = index->get<ByKey>();
        auto const found = byKey.find(key);
        if (found != byKey.end())
            return found->tri;
    }
    pool->SetNextSize((unsigned long)std::clamp<int64_t>(capacity - count, 0, int64_t(pool->GetNextSize())));
    if (count >= capacity)
    {
        full = true;
        return nullptr;
    }

    std::size_t const b = std::size_t(count / kBlockSize);
    if (blocks.size() <= b)
        blocks.resize(b + 1);
    if (!blocks[b])
        blocks[b] = NewBlock();
    if (!blocks[b])
    {
        NoteAllocationFailure();
        full = true;
        return nullptr;
    }

    vxRenderTri* tri = ::new (static_cast<void*>(Record(count))) vxRenderTri;
    // Counted before it is filed, so that a flush destroys it whatever happens below.
    ++count;
    tri->OnConstruct();
    tri->cached = true;
    tri->touched = true;
    tri->sourceKey = key;
    tri->parent = parent;
    if (!parent)
        index->insert(RootEntry{tri, key});
    tri->LRUUse(&recencyHead[0], &recencyHead[1]);
    return tri;
}

vxRenderTri* vxSubdivCache::Find(Key key)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (!initialised)
        return nullptr;
    auto const& byKey = index->get<ByKey>();
    auto const found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->tri;
}

void vxSubdivCache::Release(vxRenderTri*)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
}

void vxSubdivCache::Touched(vxRenderTri* tri)
{
    // The recency hooks change nothing, so a ray touching every piece it passes takes no lock for it.
    if (tri)
        tri->LRUUse(&recencyHead[0], &recencyHead[1]);
}

void vxSubdivCache::BeginUse()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    ++users;
}

void vxSubdivCache::EndUse()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (users > 0 && --users == 0)
        idle.notify_all();
}

int64_t vxSubdivCache::FlushThreshold()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    // trunc(0.9 x capacity), exactly.
    return capacity / 10 * 9 + capacity % 10 * 9 / 10;
}

void vxSubdivCache::FlushIfNeeded()
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    FlushIfNeededLocked(lock);
}

void vxSubdivCache::SetKeepLimit(int64_t records)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    keepLimit = std::max<int64_t>(records, 1);
}

int64_t vxSubdivCache::KeepLimit()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return keepLimit;
}

void vxSubdivCache::SetRowKeepLimit(int64_t records)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    rowKeepLimit = std::max<int64_t>(records, 1);
}

void vxSubdivCache::FlushBetweenRows()
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    if (count < rowKeepLimit)
        return;
    idle.wait(lock, [this] { return users == 0; });
    if (count >= rowKeepLimit)
    {
        Flush(true);
        Initialise();
    }
}

void vxSubdivCache::FlushIfNeededLocked(std::unique_lock<std::recursive_mutex>& lock)
{
    int64_t const threshold = std::min(FlushThreshold(), keepLimit);
    if (count < threshold && !full)
        return;
    idle.wait(lock, [this] { return users == 0; });
    if (count >= threshold)
    {
        Flush(true);
        Initialise();
    }
}

void vxSubdivCache::FlushIfNeededAndBeginUse()
{
    std::unique_lock<std::recursive_mutex> lock(mutex);
    FlushIfNeededLocked(lock);
    ++users;
}

void vxSubdivCache::Flush(bool keepBlocks)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (!initialised)
        return;
    for (vxSceneCacheAccess* rayCache : rayCaches)
        rayCache->ClearAllRows();
    // Last first: a piece is always handed out after the piece it was split from, so each destruction
    // unlinks itself from a parent that still exists.
    for (int64_t i = count; i-- > 0;)
        std::destroy_at(Record(i));
    if (!keepBlocks)
        blocks.clear();
    pool.reset();
    index.reset();
    count = 0;
    recencyHead[0] = nullptr;
    recencyHead[1] = nullptr;
    initialised = false;
}

void vxSubdivCache::RegisterRayCache(vxSceneCacheAccess* rayCache)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    if (rayCache && std::find(rayCaches.begin(), rayCaches.end(), rayCache) == rayCaches.end())
        rayCaches.push_back(rayCache);
}

void vxSubdivCache::UnregisterRayCache(vxSceneCacheAccess* rayCache)
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    rayCaches.erase(std::remove(rayCaches.begin(), rayCaches.end(), rayCache), rayCaches.end());
}

int64_t vxSubdivCache::Capacity()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return capacity;
}

int64_t vxSubdivCache::Count()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return count;
}

std::size_t vxSubdivCache::BlockCount()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return blocks.size();
}

std::size_t vxSubdivCache::AllocatedBlockCount()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return std::size_t(std::count_if(blocks.begin(), blocks.end(), [](Block const& b) { return bool(b); }));
}

int vxSubdivCache::Users()
{
    std::lock_guard<std::recursive_mutex> guard(mutex);
    return users;
}
