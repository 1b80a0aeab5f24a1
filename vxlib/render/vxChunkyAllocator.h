#pragma once

#include <climits>
#include <cstddef>
#include <new>
#include <vector>

// The chunk bookkeeping that does not depend on the element type lives here, so that the slow path
// (growing the array, making a chunk) is compiled once instead of per element type.
class vxChunkyAllocatorBase
{
protected:
    // A chunk maker returns an array of count ready elements, or null when memory is exhausted.
    using ChunkMaker = void* (*)(int count);
    using ChunkFreer = void (*)(void* chunk);

    vxChunkyAllocatorBase(int chunkSize, ChunkMaker maker, ChunkFreer freer);
    ~vxChunkyAllocatorBase();

    vxChunkyAllocatorBase(vxChunkyAllocatorBase const&) = delete;
    vxChunkyAllocatorBase& operator=(vxChunkyAllocatorBase const&) = delete;

    // Makes chunk k when it does not exist yet; null when that fails.
    void* MakeChunk(std::size_t k);

    int chunkSize;
    std::vector<void*> chunks;
    int handedOut;

private:
    ChunkMaker maker;
    ChunkFreer freer;
};

// Hands out elements one after another from chunks of chunkSize elements and frees them all at once when
// it is destroyed. Every element of a chunk is made ready (default construction, then OnConstruct when the
// type has one) as the chunk is made, so an element arrives fresh; plain types start zeroed.
// Not locked: one thread at a time uses an allocator.
template <class T> class vxChunkyAllocator : private vxChunkyAllocatorBase
{
public:
    explicit vxChunkyAllocator(int chunkSize) : vxChunkyAllocatorBase(chunkSize, &MakeReadyChunk, &FreeChunk)
    {
    }

    // The next element, or null when its chunk cannot be allocated (nothing is used up then).
    T* GetItem()
    {
        if (handedOut == INT_MAX)
            return nullptr;
        int const k = handedOut / chunkSize;
        T* chunk = static_cast<std::size_t>(k) < chunks.size() ? static_cast<T*>(chunks[k]) : nullptr;
        if (!chunk)
        {
            chunk = static_cast<T*>(MakeChunk(static_cast<std::size_t>(k)));
            if (!chunk)
                return nullptr;
        }
        T* item = chunk + (handedOut - k * chunkSize);
        ++handedOut;
        return item;
    }

    int ChunkSize() const { return chunkSize; }
    int HandedOut() const { return handedOut; }
    // Number of entries of the chunk array (a chunk is made when its first element is asked for).
    std::size_t ChunkCount() const { return chunks.size(); }

private:
    static void* MakeReadyChunk(int count)
    {
        T* chunk = new (std::nothrow) T[static_cast<std::size_t>(count)]();
        if constexpr (requires(T & t) { t.OnConstruct(); })
        {
            if (chunk)
                for (int i = 0; i < count; ++i)
                    chunk[i].OnConstruct();
        }
        return chunk;
    }

    // delete[] destroys the last element of the chunk first.
    static void FreeChunk(void* chunk) { delete[] static_cast<T*>(chunk); }
};
