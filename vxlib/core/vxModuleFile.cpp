/*
 * Checks that an ELF file is long enough for the tables and segments its header names. The first
 * 64 bytes are read and judged, then the program header table is loaded and each segment in it is
 * tested against the file size through Inside. Files that cannot be opened, are not regular files
 * or lack the ELF signature return true with an empty reason.
 */
#include "vxlib/core/vxModuleFile.h"

#include "vxlib/core/vxEndianFields.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace
{
using Fields = vxEndianFields;

// True when [offset, offset + count * each) lies inside a file of size bytes.
bool Inside(uint64_t offset, uint64_t count, uint64_t each, uint64_t size)
{
    uint64_t length = 0;
    // The length is compared with the room left, because offset + length could wrap around. With
    // size 100, offset 90 and length 20, 20 exceeds the 10 bytes left and the range is refused.
    return !__builtin_mul_overflow(count, each, &length) && offset <= size && length <= size - offset;
}

std::string CutShort(uint64_t size, char const* what)
{
    return "the module file is incomplete: its " + std::string(what) + " lie beyond its " +
           std::to_string(size) + " bytes";
}
} // namespace

bool vxModuleFileIsWhole(char const* path, std::string& reason)
{
    reason.clear();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> const owned(path ? std::fopen(path, "rb") : nullptr,
                                                                std::fclose);
    std::FILE* const file = owned.get();
    if (!file)
        return true; // the loader reports what it cannot open
    struct stat info
    {
    };
    unsigned char header[64] = {};
    // Anything but a regular file, such as a pipe, is not read at all; got stays 0 and the
    // signature test fails.
    bool const known = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
    std::size_t const got = known ? std::fread(header, 1, sizeof header, file) : 0;
    uint64_t const size = known ? uint64_t(info.st_size) : 0;
    bool const elf =
        got >= 4 && header[0] == 0x7f && header[1] == 'E' && header[2] == 'L' && header[3] == 'F';
    if (!elf)
    {
        return true;
    }

    // Byte 4 is the ELF class: 1 for 32-bit, 2 for 64-bit. It selects the header size and every
    // field offset below.
    bool const wide = header[4] == 2;
    std::size_t const headerBytes = wide ? 64 : 52;
    // Bytes 4 and 5 are meaningful only once the 16 identification bytes have been read, so this
    // test precedes theirs.
    if (got < 16)
    {
        reason = CutShort(size, "headers");
        return false;
    }
    if ((header[4] != 1 && header[4] != 2) || (header[5] != 1 && header[5] != 2))
    {
        reason = "the module file is not a library this system can load";
        return false;
    }
    if (got < headerBytes)
    {
        reason = CutShort(size, "headers");
        return false;
    }
    Fields const h(header, header[5] == 2);
    int const word = wide ? 8 : 4;
    uint64_t const phoff = h.U(wide ? 32 : 28, word);
    uint64_t const shoff = h.U(wide ? 40 : 32, word);
    uint64_t const phentsize = h.U(wide ? 54 : 42, 2);
    uint64_t const phnum = h.U(wide ? 56 : 44, 2);
    uint64_t const shentsize = h.U(wide ? 58 : 46, 2);
    uint64_t const shnum = h.U(wide ? 60 : 48, 2);
    // Size of a standard program header; a smaller entry would let the segment fields be read past
    // the end of the table.
    std::size_t const minimumEntry = wide ? 56 : 32;

    bool whole = true;
    if (phnum > 0 && (phentsize < minimumEntry || !Inside(phoff, phnum, phentsize, size)))
    {
        whole = false;
        reason = CutShort(size, "program headers");
    }
    // An offset of 0 means that the file has no section table.
    if (whole && shoff != 0 && !Inside(shoff, shnum, shentsize, size))
    {
        whole = false;
        reason = CutShort(size, "section headers");
    }
    if (whole && phnum > 0)
    {
        // Inside has already shown that the product does not overflow and fits in the file, which
        // bounds this allocation.
        std::vector<unsigned char> table(std::size_t(phnum * phentsize));
        if (fseeko(file, off_t(phoff), SEEK_SET) != 0 ||
            std::fread(table.data(), 1, table.size(), file) != table.size())
        {
            whole = false;
            reason = CutShort(size, "program headers");
        }
        for (uint64_t i = 0; whole && i < phnum; ++i)
        {
            Fields const p(table.data() + i * phentsize, header[5] == 2);
            uint64_t const offset = p.U(wide ? 8 : 4, word);
            uint64_t const fileBytes = p.U(wide ? 32 : 16, word);
            // A segment without file bytes, such as zero-filled data, takes nothing from the file,
            // so its offset is not tested.
            if (fileBytes > 0 && !Inside(offset, 1, fileBytes, size))
            {
                whole = false;
                reason = CutShort(size, "segments");
            }
        }
    }
    return whole;
}
