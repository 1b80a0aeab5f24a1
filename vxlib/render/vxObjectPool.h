#pragma once

#include <boost/pool/object_pool.hpp>

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>

// A typed pool with individual release on top of Boost's object pool. The free list is kept in address
// order, so reuse stays close to recently freed memory; each new block is twice the size of the last.
// Elements are made ready by default construction, then OnConstruct when the type has one.
// Not locked: one thread at a time uses a pool.
template <class T> class vxObjectPool
{
public:
    explicit vxObjectPool(unsigned long nextSize)
        : pool(std::make_unique<boost::object_pool<T>>(ClampNextSize(nextSize)))
    {
    }

    // Elements still handed out are destroyed with the pool.
    ~vxObjectPool() = default;

    vxObjectPool(vxObjectPool const&) = delete;
    vxObjectPool& operator=(vxObjectPool const&) = delete;

    // A ready element, or null when the pool cannot grow.
    T* Construct()
    {
        T* item = pool->construct();
        if constexpr (requires(T & t) { t.OnConstruct(); })
        {
            if (item)
                item->OnConstruct();
        }
        return item;
    }

    // Destroys the element and returns its memory to the pool; null is ignored.
    void Destroy(T* item)
    {
        if (!item)
            return;
        assert(pool->is_from(item));
        pool->destroy(item);
    }

    unsigned long GetNextSize() const { return static_cast<unsigned long>(pool->get_next_size()); }

    // The size (in elements) of the block the pool allocates when it next runs dry.
    void SetNextSize(unsigned long nextSize) { pool->set_next_size(ClampNextSize(nextSize)); }

private:
    // Boost's pool corrupts memory on a block of no elements, and the block's byte size must not wrap
    // around; a block beyond the cap cannot be allocated anyway and simply fails.
    static std::size_t ClampNextSize(unsigned long nextSize)
    {
        constexpr std::size_t cap = (SIZE_MAX / 4) / (sizeof(T) + 2 * sizeof(void*));
        if (nextSize < 1)
            return 1;
        return nextSize > cap ? cap : static_cast<std::size_t>(nextSize);
    }

    std::unique_ptr<boost::object_pool<T>> pool;
};
