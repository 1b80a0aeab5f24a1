#pragma once

#include <cstddef>

// The address space of one subdivision cache's records, reserved all at once as the cache first needs
// it. Nothing is committed until written, so a cache takes only the memory its records have touched;
// and since the records lie end to end, the part that every busy cache fills can be backed by huge
// pages, which spares that part a page fault (and a TLB entry) for every 4 kB.
// Not locked: its cache's mutex guards it.
class vxSubdivArena
{
public:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    vxSubdivArena() = default;
    ~vxSubdivArena();
    vxSubdivArena(vxSubdivArena const&) = delete;
    vxSubdivArena& operator=(vxSubdivArena const&) = delete;

    // Reserves at most bytes, starting on a huge page: where the system refuses that much, half as much
    // and so on down to floorBytes. The size got, 0 when even floorBytes was refused. Releases what
    // was reserved before.
    std::size_t Reserve(std::size_t bytes, std::size_t floorBytes);
    // Frees the reservation; the arena is empty again.
    void Release();
    // Asks for huge pages under the first bytes, rounded down to whole huge pages. Only advice: where the
    // system has none to give, the memory stays as it is.
    void PreferHugePages(std::size_t bytes);
    // Gives the memory of [from, to) back to the system, whole pages only; it reads as zero when next
    // written.
    void GiveBack(std::size_t from, std::size_t to);

    char* Base() const { return base; }
    std::size_t Size() const { return size; }

private:
    // The mapping, which begins up to a huge page before base.
    void* mapping = nullptr;
    std::size_t mapped = 0;
    char* base = nullptr;
    std::size_t size = 0;
};
