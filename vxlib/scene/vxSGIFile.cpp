/*
 * Reads SGI images into a vxImage and writes an 8-bit RGB vxBImage as an uncompressed SGI file.
 * The reader checks the header, and for run-length files the tables of row offsets and lengths,
 * against the file before Init allocates the image. It then fetches one row of one channel at a
 * time, decodes it if needed and spreads its samples into the interleaved pixels. Numbers in the
 * file are big-endian, and the rows of one channel come together before the next channel.
 */
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxImageFileIO.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{
constexpr int kHeaderBytes = 512;
constexpr int kMaxRun = 0x7F;

void Refuse(char const* problem, char const* path)
{
    vxError(vxString("ReadSGI: ") + problem + " (file " + path + ")");
}

// Run-length row: each count names up to 127 samples, copied (high bit set) or one repeated.
// Decoding stops at a zero count, at the end of the data or when the row is full.
void DecodeRow(unsigned char const* in, std::size_t inBytes, int bytesPerSample, unsigned char* row,
               std::size_t rowSamples)
{
    std::size_t const bps = std::size_t(bytesPerSample);
    std::size_t const inSamples = inBytes / bps;
    std::size_t i = 0;
    std::size_t out = 0;
    auto sample = [&](std::size_t k) { return in + k * bps; };
    while (i < inSamples && out < rowSamples)
    {
        // A count takes up a whole sample, so in 2-byte files it is a 16-bit number of which only
        // the low eight bits are used. With 1-byte samples, 83 0A 0B 0C 02 09 00 (hex) copies
        // three samples, repeats 09 twice and stops, giving 0A 0B 0C 09 09.
        unsigned const count = bps == 1 ? *sample(i) : vxGetU16BE(sample(i));
        ++i;
        std::size_t const n = count & kMaxRun;
        if (n == 0)
            break;
        if (count & 0x80)
        {
            // A count can promise more than the input holds or the row has room for, so the copy
            // takes the smallest of the three. Input still advances by the full count; if that
            // passes the end, the loop condition stops the decoding.
            std::size_t const copied = std::min({n, inSamples - i, rowSamples - out});
            std::memcpy(row + out * bps, sample(i), copied * bps);
            i += n;
            out += copied;
        }
        else
        {
            if (i >= inSamples)
                break;
            std::size_t const repeated = std::min(n, rowSamples - out);
            for (std::size_t k = 0; k < repeated; ++k)
                std::memcpy(row + (out + k) * bps, sample(i), bps);
            ++i;
            out += repeated;
        }
    }
}

// Bytes that can matter for one row: every sample coded on its own costs two samples of input.
std::size_t MaxUsefulRowBytes(std::size_t samples, int bytesPerSample)
{
    // The extra sample leaves room for a closing zero count. A row of 4 two-byte samples gives (2
    // * 4 + 1) * 2 = 18 bytes.
    return (2 * samples + 1) * std::size_t(bytesPerSample);
}
} // namespace

int vxImage::ReadSGI(char const* path)
{
    path = path ? path : "";
    vxImageFileReader file;
    if (!file.Open(path))
    {
        vxError(vxString("ReadSGI: Unable to open image file") + path);
        return 0;
    }
    unsigned char header[kHeaderBytes];
    // The magic is read on its own first, so a short file of another kind is reported as not SGI
    // rather than as truncated.
    if (!file.Holds(0, 2) || !file.Read(header, 2) || vxGetU16BE(header) != 474)
    {
        vxError(vxString("ReadSGI: File is not an SGI image (not found magic 474): \n\n") + path);
        return 0;
    }
    if (!file.Holds(0, kHeaderBytes) || !file.Read(header + 2, kHeaderBytes - 2))
    {
        Refuse("File is truncated in its header", path);
        return 0;
    }
    int const storage = header[2];
    int const bpc = header[3];
    uint64_t const xsize = vxGetU16BE(header + 6);
    uint64_t const ysize = vxGetU16BE(header + 8);
    uint64_t const zsize = vxGetU16BE(header + 10);
    if (storage > 1)
    {
        Refuse("Unknown storage type, neither verbatim nor run-length", path);
        return 0;
    }
    if (bpc != 1 && bpc != 2)
    {
        Refuse("Only 1 or 2 bytes per channel can be read", path);
        return 0;
    }
    // Channels from the fourth on are skipped; files with one or two keep that number.
    int const channels = zsize < 4 ? int(zsize) : 3;
    if (!vxImageFitsReadLimit(xsize, ysize, uint64_t(channels) * bpc))
    {
        Refuse(xsize && ysize && zsize ? "Image is too large to read" : "Image has no pixels", path);
        return 0;
    }

    // Run-length tables are channel-major over every channel of the file; only the rows read are kept.
    std::size_t const rows = std::size_t(ysize) * std::size_t(channels);
    std::vector<uint32_t> starts, lengths;
    uint64_t const rowBytes = xsize * uint64_t(bpc);
    if (storage == 1)
    {
        // The tables cover skipped channels too, so the lengths start after zsize blocks of
        // offsets, not after channels blocks. With ysize 2 and zsize 4 each table is 32 bytes and
        // the lengths begin at 544, though only 24 bytes of each are read. The product can pass 32
        // bits.
        uint64_t const tableBytes = 4 * ysize * zsize;
        if (!file.Holds(kHeaderBytes, 2 * tableBytes))
        {
            Refuse("File is truncated in its run-length tables", path);
            return 0;
        }
        std::vector<unsigned char> raw(rows * 4);
        starts.resize(rows);
        lengths.resize(rows);
        if (!file.ReadAt(kHeaderBytes, raw.data(), raw.size()))
        {
            Refuse("File is truncated in its run-length tables", path);
            return 0;
        }
        for (std::size_t i = 0; i < rows; ++i)
            starts[i] = vxGetU32BE(&raw[i * 4]);
        if (!file.ReadAt(kHeaderBytes + tableBytes, raw.data(), raw.size()))
        {
            Refuse("File is truncated in its run-length tables", path);
            return 0;
        }
        uint64_t longest = 0;
        for (std::size_t i = 0; i < rows; ++i)
        {
            lengths[i] = vxGetU32BE(&raw[i * 4]);
            if (!file.Holds(starts[i], lengths[i]))
            {
                Refuse("Run-length row lies outside the file", path);
                return 0;
            }
            longest = std::max<uint64_t>(longest, lengths[i]);
        }
        // No row of the file could fill this width, so the header is lying about it.
        if (xsize * 2 * uint64_t(bpc) > longest * kMaxRun)
        {
            // Two samples of input yield at most 127 of output: if the longest row is 10 bytes of
            // 1-byte samples, the limit is 5 * 127 = 635 pixels, and 636 is refused because 1272 >
            // 1270.
            Refuse("Image is wider than any of its run-length rows", path);
            return 0;
        }
    }
    else if (!file.Holds(kHeaderBytes, rowBytes * rows))
    {
        Refuse("File is truncated in its pixel data", path);
        return 0;
    }

    // Once this succeeds the image has new contents, so the failures below call Cleanup rather
    // than leave it half filled.
    if (!Init(0, 0, int(xsize), int(ysize), channels, bpc, false))
    {
        vxError(vxString("ReadSGI: Unable to (re)allocate image (file ") + path + ")");
        return 0;
    }
    std::size_t const useful = MaxUsefulRowBytes(std::size_t(xsize), bpc);
    std::vector<unsigned char> in, row;
    try
    {
        in.resize(storage == 1 ? useful : 0);
        row.resize(std::size_t(rowBytes));
    }
    catch (std::bad_alloc const&)
    {
        vxError("ReadSGI: Unable to allocate temporary scanline");
        Cleanup();
        return 0;
    }

    // Verbatim rows are read one after another from here, so the loops below must keep the file's
    // order, channel first and then row. Run-length rows are located through the tables instead.
    if (storage == 0 && !file.Seek(kHeaderBytes))
    {
        Refuse("File is truncated in its pixel data", path);
        Cleanup();
        return 0;
    }
    for (int c = 0; c < channels; ++c)
        for (int r = 0; r < int(ysize); ++r)
        {
            bool ok;
            if (storage == 1)
            {
                std::size_t const i = std::size_t(c) * std::size_t(ysize) + std::size_t(r);
                // Bytes past the useful length could not add samples to the row, and the buffer
                // has no room for them.
                std::size_t const n = std::min<std::size_t>(lengths[i], useful);
                // DecodeRow may stop before the row is full; without this the rest would repeat
                // samples of the row read before.
                std::fill(row.begin(), row.end(), 0);
                ok = file.ReadAt(starts[i], in.data(), n);
                if (ok)
                    DecodeRow(in.data(), n, bpc, row.data(), std::size_t(xsize));
            }
            else
                ok = file.Read(row.data(), row.size());
            if (!ok)
            {
                Refuse("Error reading scanline", path);
                Cleanup();
                return 0;
            }
            // p starts at this channel's bytes and steps by whole pixels: for channel 1 of a
            // 2-byte RGB image it begins at offset 2, then goes to 8 and 14.
            unsigned char* p = ScanlineRaw(r) + c * bpc;
            for (std::size_t k = 0; k < xsize; ++k, p += BytesPerPixel())
            {
                if (bpc == 1)
                    *p = row[k];
                else
                {
                    uint16_t const v = vxGetU16BE(&row[2 * k]);
                    std::memcpy(p, &v, 2);
                }
            }
        }
    return 1;
}

int vxBImage::WriteSGIRGB(char const* path)
{
    path = path ? path : "";
    vxOutMsg(vxString("WriteSGIRGB: attempting to write file ") + path);
    if (!HasPixels())
    {
        vxError("WriteSGIRGB: image is null!");
        return 0;
    }
    if (NumChannels() != 3 || BytesPerChannel() != 1)
    {
        vxError("WriteSGIRGB: image is not 3 channels of 8 bits");
        return 0;
    }
    // The header has 16 bits for each size; anything larger would be written as a different image.
    if (Width() > 0xFFFF || Height() > 0xFFFF)
    {
        vxError(vxString("WriteSGIRGB: image is too large for an SGI file (at most 65535 x 65535): ") + path);
        return 0;
    }
    vxImageFileWriter out;
    if (!out.Open(path))
    {
        vxError(vxString("WriteSGIRGB: Unable to open file ") + path +
                "\n\nPossible causes: folder doesn't exist or disk full.");
        return 0;
    }
    // Bytes after the last field stay zero from this initialiser, up to offset 512 where ReadSGI
    // looks for the pixels.
    unsigned char header[kHeaderBytes] = {};
    unsigned char* p = vxPutU16BE(header, 474);
    *p++ = 0; // verbatim
    *p++ = 1; // bytes per channel
    p = vxPutU16BE(p, 3);
    p = vxPutU16BE(p, uint16_t(Width()));
    p = vxPutU16BE(p, uint16_t(Height()));
    p = vxPutU16BE(p, 3);
    p = vxPutU32BE(p, 0);
    p = vxPutU32BE(p, 255);
    std::memset(p, 0xFF, 4);
    out.Write(header, sizeof header);

    std::vector<unsigned char> row(static_cast<std::size_t>(Width()));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < Height(); ++y)
        {
            unsigned char const* s = ScanlineRaw(y) + c;
            for (std::size_t x = 0; x < row.size(); ++x, s += 3)
                row[x] = *s;
            out.Write(row.data(), row.size());
        }
    // Results of the Write calls are not tested on the way; the file counts as written only if
    // Commit succeeds.
    if (!out.Commit())
    {
        vxError(vxString("WriteSGIRGB: Error while writing file ") + path + ": " + out.ErrorText());
        return 0;
    }
    vxOutMsg("WriteSGIRGB successful");
    return 1;
}
