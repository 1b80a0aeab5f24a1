/*
 * Parses the start of a PNM file into kind, dimensions, maximum value and data offset, and works
 * out how small a complete file could be. Read loads at most kMaxHeaderBytes and steps a Cursor
 * through them, so a header that runs past that is refused. MinimumFileBytes relies on the fields
 * of a successful Read.
 */
#include "vxlib/scene/vxPnmHeader.h"

#include "vxlib/scene/vxImageFileIO.h"

namespace
{
// Width, height and maximum value together, with comments, fit easily in this.
constexpr std::size_t kMaxHeaderBytes = 4096;
// Keeps width * height within 2^60, so even six bytes a pixel fit in 64 bits.
constexpr uint32_t kMaxNumber = 1u << 30;

bool IsSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

class Cursor
{
public:
    Cursor(unsigned char const* p, std::size_t n) : text(p), size(n) {}

    // Skips blanks and # comments, then reads decimal digits. The limit is tested after each
    // digit, so v cannot overflow; false means no digit or too large a number.
    bool Number(uint32_t& out)
    {
        while (at < size && (IsSpace(text[at]) || text[at] == '#'))
        {
            if (text[at] == '#')
                while (at < size && text[at] != '\n' && text[at] != '\r')
                    ++at;
            else
                ++at;
        }
        uint64_t v = 0;
        std::size_t const start = at;
        while (at < size && text[at] >= '0' && text[at] <= '9')
        {
            v = v * 10 + uint64_t(text[at++] - '0');
            if (v > kMaxNumber)
                return false;
        }
        out = uint32_t(v);
        return at > start;
    }
    // The single separator after the last header number.
    bool Separator()
    {
        if (at >= size || !IsSpace(text[at]))
            return false;
        ++at;
        return true;
    }
    std::size_t Position() const { return at; }

private:
    unsigned char const* text;
    std::size_t size;
    // Starts behind the 'P' and the kind digit.
    std::size_t at = 2;
};
} // namespace

bool vxPnmHeader::Read(char const* path, uint64_t& fileBytes)
{
    vxImageFileReader file;
    unsigned char text[kMaxHeaderBytes];
    if (!file.Open(path))
        return false;
    // Set as soon as the file opens, even if the header is then refused.
    fileBytes = file.Size();
    std::size_t const n = std::size_t(fileBytes < kMaxHeaderBytes ? fileBytes : kMaxHeaderBytes);
    if (n < 3 || !file.Read(text, n) || text[0] != 'P' || text[1] < '1' || text[1] > '6')
        return false;
    kind = text[1] - '0';
    Cursor cursor(text, n);
    if (!cursor.Number(width) || !cursor.Number(height) || width == 0 || height == 0)
        return false;
    // Bitmaps have no maximum value in their header, so the field is left alone.
    bool const bitmap = kind == 1 || kind == 4;
    if (!bitmap && (!cursor.Number(maxValue) || maxValue == 0 || maxValue > 65535))
        return false;
    // Exactly one byte is skipped, since binary data may itself begin with a byte that looks like
    // a blank.
    if (kind >= 4 && !cursor.Separator())
        return false;
    dataOffset = cursor.Position();
    return true;
}

uint64_t vxPnmHeader::MinimumFileBytes() const
{
    uint64_t const pixels = uint64_t(width) * height;
    uint64_t const samples = pixels * (kind == 3 || kind == 6 ? 3 : 1);
    uint64_t const sampleBytes = maxValue > 255 ? 2 : 1;
    switch (kind)
    {
    case 1: // one character a pixel, separators optional
        return dataOffset + pixels;
    case 2:
    case 3: // a digit and a separator a sample, but for the last
        // Two P3 pixels have 6 samples and need at least 11 bytes.
        return dataOffset + 2 * samples - 1;
    case 4:
        // Each row is padded to whole bytes: a width of 10 takes 2.
        return dataOffset + (uint64_t(width) + 7) / 8 * height;
    default:
        return dataOffset + samples * sampleBytes;
    }
}
