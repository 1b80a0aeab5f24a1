// Drag and clipboard data arrive from other processes: deserialising must stay inside the bytes.
#include "Brummock/framework/details/BRDragData.h"

#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The bad-offset lines would drown the fuzzer's own output.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, std::size_t size)
{
    Brumm::details::BRDragData drag;
    drag.SetSerialisedData(data, static_cast<unsigned long>(size));
    std::vector<std::uint32_t> types;
    for (unsigned long i = 0; i < drag.GetNumTypes() && i < 64; ++i)
        if (size >= 12 + 4 * i)
            types.push_back(std::uint32_t(data[8 + 4 * i]) | (std::uint32_t(data[9 + 4 * i]) << 8) |
                            (std::uint32_t(data[10 + 4 * i]) << 16) |
                            (std::uint32_t(data[11 + 4 * i]) << 24));
    if (!drag.Deserialise())
        return 0;
    for (std::uint32_t type : types)
    {
        std::vector<unsigned char> out(drag.GetDataSize(type));
        if (!out.empty())
            drag.CopyData(type, out.data());
    }
    unsigned long again = 0;
    drag.Serialise(again);
    return 0;
}
