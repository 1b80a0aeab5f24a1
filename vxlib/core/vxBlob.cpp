/*
 * Turns binary blobs into text for XML and back. EncodeBlobForXML compresses the data with zlib,
 * puts the uncompressed length in front as eight little-endian bytes and writes the whole record
 * as Base64; DecodeBlobForXML undoes these steps in reverse order. Both refuse blobs above
 * vxMaxBlobBytes, and the decoder accepts only a record that inflates to exactly the stated
 * length.
 */
#include "vxlib/core/vxBlob.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxByteOrder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLengthBytes = 8;

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

// Deflate spends at least two bits on a 258-byte match, so one compressed byte never inflates to
// more than 1032; the zlib header and check value only add slack to this bound.
unsigned long long MaxInflatedBytes(std::size_t compressed)
{
    return static_cast<unsigned long long>(compressed) * 1032u + 1032u;
}
} // namespace

// Three bytes become four characters of six bits each: 4D 61 6E gives "TWFu". A rest of two bytes,
// 4D 61, gives "TWE=", and a single 4D gives "TQ==".
std::string vxBase64Encode(unsigned char const* data, std::size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        uint32_t const group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kAlphabet[(group >> shift) & 63u]);
    }
    std::size_t const rest = size - i;
    if (rest > 0)
    {
        uint32_t group = uint32_t{data[i]} << 16;
        if (rest == 2)
            group |= uint32_t{data[i + 1]} << 8;
        out.push_back(kAlphabet[(group >> 18) & 63u]);
        out.push_back(kAlphabet[(group >> 12) & 63u]);
        out.push_back(rest == 2 ? kAlphabet[(group >> 6) & 63u] : '=');
        out.push_back('=');
    }
    return out;
}

bool vxBase64Decode(char const* text, std::size_t length, std::vector<unsigned char>& out)
{
    out.clear();
    if (length % 4 != 0)
        return false;
    std::size_t padding = 0;
    while (padding < 2 && padding < length && text[length - 1 - padding] == '=')
        ++padding;
    out.reserve(length / 4 * 3);
    for (std::size_t i = 0; i < length; i += 4)
    {
        uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            std::size_t const at = i + k;
            int value = kDecode[static_cast<unsigned char>(text[at])];
            if (value < 0)
            {
                // "=" also decodes to -1, so a negative value passes only in the counted padding
                // places, where it supplies zero bits.
                if (at < length - padding)
                    return false;
                value = 0;
            }
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        out.push_back(static_cast<unsigned char>(group >> 16));
        out.push_back(static_cast<unsigned char>(group >> 8));
        out.push_back(static_cast<unsigned char>(group));
    }
    // Cuts off the bytes that came from padding: "TQ==" decodes to three bytes, of which two go.
    out.resize(out.size() - padding);
    return true;
}

// Returns an empty string on failure. Null data of size 0 is a valid empty blob and still yields a
// record, for which zlib is given the address of a real byte.
vxString vxBase::EncodeBlobForXML(void* data, unsigned long const& size)
{
    if (size > vxMaxBlobBytes || (!data && size > 0))
        return vxString();
    static unsigned char const nothing = 0;
    Bytef const* source = data ? static_cast<Bytef const*>(data) : &nothing;
    uLong const bound = std::max<uLong>(size + 2 * (size / 100) + 12, compressBound(size));

    std::vector<unsigned char> record;
    try
    {
        record.resize(kLengthBytes + bound);
    }
    catch (std::bad_alloc const&)
    {
        return vxString();
    }
    // Holds the buffer's capacity going in and the stream's true length coming out; only that much
    // is encoded.
    uLongf compressed = bound;
    if (compress2(record.data() + kLengthBytes, &compressed, source, size, 9) != Z_OK)
        return vxString();

    unsigned long long const length = Brumm::BRSwapUInt64_n2l(size);
    std::memcpy(record.data(), &length, kLengthBytes);
    return vxString(vxBase64Encode(record.data(), kLengthBytes + compressed).c_str());
}

// Null text leaves data and size untouched. Any later failure leaves data null and size 0, because
// they are filled only after all checks.
long vxBase::DecodeBlobForXML(char const* text, std::shared_ptr<unsigned char[]>& data, unsigned long& size)
{
    if (!text)
        return 0;
    data.reset();
    size = 0;
    std::vector<unsigned char> record;
    if (!vxBase64Decode(text, std::strlen(text), record) || record.size() < kLengthBytes)
        return 0;

    unsigned long long stored = 0;
    std::memcpy(&stored, record.data(), kLengthBytes);
    stored = Brumm::BRSwapUInt64_l2n(stored);
    std::size_t const compressed = record.size() - kLengthBytes;
    // Refused before anything is reserved: a short text must not claim gigabytes.
    if (stored > vxMaxBlobBytes || stored > MaxInflatedBytes(compressed))
        return 0;

    // At least one byte is allocated, so an empty blob still gives a non-null pointer.
    std::shared_ptr<unsigned char[]> out(new (std::nothrow) unsigned char[stored > 0 ? stored : 1]);
    if (!out)
        return 0;
    uLongf inflated = static_cast<uLongf>(stored);
    // A stream longer than stated fails for lack of room; a shorter one shows up as a different
    // inflated length.
    if (uncompress(out.get(), &inflated, record.data() + kLengthBytes, compressed) != Z_OK ||
        inflated != stored)
        return 0;
    data = std::move(out);
    size = static_cast<unsigned long>(stored);
    return 1;
}
