/*
 * Backs the Win32 global memory calls with blocks kept in one process-wide map. A handle is the
 * address of its Block, GlobalLock turns it into the address of the bytes, and every lookup runs
 * under blockLock. A handle that is not in the map fails with ERROR_INVALID_HANDLE and is never
 * dereferenced.
 */
#include "emulation/win32/src/emuInternal.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace
{

struct Block
{
    std::vector<unsigned char> bytes;
    unsigned locks = 0;
};

// Blocks given out and not yet freed; any other handle is refused.
std::mutex blockLock;
std::map<HGLOBAL, std::unique_ptr<Block>> blocks;

// Call with blockLock held and keep it while using the result, since GlobalFree destroys the
// Block.
Block* Find(HGLOBAL handle)
{
    auto const found = blocks.find(handle);
    return found == blocks.end() ? nullptr : found->second.get();
}

} // namespace

HGLOBAL WINAPI GlobalAlloc(UINT, SIZE_T dwBytes)
{
    if (emu::InjectedFailure("GlobalAlloc"))
        return nullptr;
    auto block = std::make_unique<Block>();
    try
    {
        // Zeroed always: a caller never sees another's leftovers.
        block->bytes.assign(dwBytes ? dwBytes : 1, 0);
        // Cut back so that GlobalSize reports the size asked for: a request of 0 is filled with
        // one byte, then ends with none.
        block->bytes.resize(dwBytes);
    }
    catch (std::bad_alloc const&)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Read before the move below, which leaves `block` null.
    HGLOBAL const handle = block.get();
    std::lock_guard<std::mutex> guard(blockLock);
    blocks.emplace(handle, std::move(block));
    return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> guard(blockLock);
    Block* block = Find(hMem);
    if (!block)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    // A block of no bytes still locks to a valid address.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> guard(blockLock);
    Block* block = Find(hMem);
    if (!block)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The count stops at 0. After two locks the first unlock returns TRUE and the second FALSE,
    // with ERROR_SUCCESS telling that FALSE from a failure.
    if (block->locks > 0)
        --block->locks;
    SetLastError(ERROR_SUCCESS);
    return block->locks > 0;
}

SIZE_T WINAPI GlobalSize(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> guard(blockLock);
    Block* block = Find(hMem);
    if (!block)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return block->bytes.size();
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem)
{
    std::lock_guard<std::mutex> guard(blockLock);
    if (!Find(hMem))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return hMem;
    }
    blocks.erase(hMem);
    return nullptr;
}
