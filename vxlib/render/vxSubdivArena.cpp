/*
 * Reserves one range of address space with mmap and hands it out as a base aligned to a huge page,
 * while keeping the raw mapping for munmap. The advice calls work on offsets from that base and
 * are cut to the reserved size.
 */
#include "vxlib/render/vxSubdivArena.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

vxSubdivArena::~vxSubdivArena()
{
    Release();
}

std::size_t vxSubdivArena::Reserve(std::size_t bytes, std::size_t floorBytes)
{
    Release();
    // No reservation may take half the address space.
    bytes = std::min(bytes, std::size_t(PTRDIFF_MAX) / 2);
    // The test for zero ends the halving when floorBytes is 0. With 64 MB wanted and a floor of 24
    // MB, it tries 64 and 32, then returns 0.
    for (std::size_t want = bytes; want > 0 && want >= floorBytes; want /= 2)
    {
        // The spare huge page pays for rounding the start up, so want bytes always remain after
        // it.
        std::size_t const length = want + kHugePage;
        void* const p =
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            continue;
        uintptr_t const start = (reinterpret_cast<uintptr_t>(p) + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
        mapping = p;
        mapped = length;
        base = reinterpret_cast<char*>(start);
        size = want;
        return size;
    }
    return 0;
}

void vxSubdivArena::Release()
{
    if (mapping)
        munmap(mapping, mapped);
    mapping = nullptr;
    mapped = 0;
    base = nullptr;
    size = 0;
}

void vxSubdivArena::PreferHugePages(std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    std::size_t const whole = std::min(bytes, size) / kHugePage * kHugePage;
    if (whole > 0)
        madvise(base, whole, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

void vxSubdivArena::GiveBack(std::size_t from, std::size_t to)
{
    long const page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    std::size_t const p = std::size_t(page);
    // Rounded inwards, so a page shared with bytes outside the range keeps its contents: with
    // 4096-byte pages, 5000 to 13000 gives back only 8192 to 12288.
    std::size_t const first = (from + p - 1) / p * p;
    std::size_t const last = std::min(to, size) / p * p;
    if (first < last)
        madvise(base + first, last - first, MADV_DONTNEED);
}
