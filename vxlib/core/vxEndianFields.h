#pragma once

#include <cstddef>
#include <cstdint>

// Unsigned integers of 1 to 8 bytes read out of a byte record in either byte order; for file headers
// whose order the file itself names.
class vxEndianFields
{
public:
    vxEndianFields(unsigned char const* p, bool big) : base(p), bigEndian(big) {}
    uint64_t U(std::size_t at, int bytes) const
    {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(base[at + std::size_t(bigEndian ? bytes - 1 - i : i)]) << (8 * i);
        return v;
    }

private:
    unsigned char const* base;
    bool bigEndian;
};
