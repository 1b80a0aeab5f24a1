#include "vxlib/render/vxChunkyAllocator.h"

#include <new>

vxChunkyAllocatorBase::vxChunkyAllocatorBase(int chunkSize, ChunkMaker maker, ChunkFreer freer)
    // A chunk size below 1 would divide by zero on the first request; such an allocator hands out one
    // element per chunk instead.
    : chunkSize(chunkSize < 1 ? 1 : chunkSize), handedOut(0), maker(maker), freer(freer)
{
}

vxChunkyAllocatorBase::~vxChunkyAllocatorBase()
{
    for (void* chunk : chunks)
        if (chunk)
            freer(chunk);
    chunks.clear();
}

void* vxChunkyAllocatorBase::MakeChunk(std::size_t k)
{
    if (chunks.size() < k + 1)
    {
        try
        {
            chunks.resize(k + 1, nullptr);
        }
        catch (std::bad_alloc const&)
        {
            return nullptr;
        }
    }
    if (!chunks[k])
        chunks[k] = maker(chunkSize);
    return chunks[k];
}
