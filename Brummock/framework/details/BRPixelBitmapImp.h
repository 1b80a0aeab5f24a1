#pragma once

#include "Brummock/framework/details/BRGraphicsImps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brumm
{
namespace details
{

// A bitmap held in memory: width x height pixels of red, green, blue and alpha bytes, premultiplied,
// top row first. Reads TIFF files through libtiff. Platform layers without a native bitmap of their
// own use it, or derive theirs from it.
class BRPixelBitmapImp : public BRBitmapImp
{
public:
    // Files that would need more are refused before any pixel is read.
    static constexpr unsigned long kMaxSide = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

    explicit BRPixelBitmapImp(BRBitmap* bitmap) : BRBitmapImp(bitmap) {}

    // A size beyond the limits gives an empty bitmap.
    void SetupNativeBitmap(unsigned long width, unsigned long height) override;
    bool GetImageResource(std::string const& path) override;
    bool GetImageResourceForOpenGL(std::string const& path) override;
    void GetPixel(unsigned long x, unsigned long y, BRColour& colour) const override;
    void SetPixel(unsigned long x, unsigned long y, BRColour const& colour) override;
    void FillEntireBitmap(BRColour const& colour) override;
    void FillRect(BRRect const& rect, BRColour const& colour) override;
    // Nearest-pixel scaling, premultiplied source over.
    void BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect) override;
    void UnpremultiplyAlpha() override;
    // Without a font engine no text is drawn.
    void DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect,
                          std::string& text) override;
    bool MakeReadOnly() override { return true; }
    bool MakeReadWrite() override { return true; }
    BRNativeHandle GetNativeBitmap() override;
    void* GetNativeBitmapData() override;
    void ReleaseNativeBitmap() override {}
    void CopyData(BRBitmapImp* source) override;
    void Dump(std::string const& label) override;

    unsigned long Width() const { return width; }
    unsigned long Height() const { return height; }

    // Reads the TIFF file into straight-through premultiplied RGBA, top row first. False for a file
    // libtiff cannot read, sizes of 0 or beyond the limits, or a read that fails part way.
    static bool ReadTIFF(std::string const& path, unsigned long& width, unsigned long& height,
                         std::vector<unsigned char>& pixels);

private:
    bool Load(std::string const& path);
    unsigned char* At(unsigned long x, unsigned long y) { return pixels.data() + (y * width + x) * 4; }
    unsigned char const* At(unsigned long x, unsigned long y) const
    {
        return pixels.data() + (y * width + x) * 4;
    }

    unsigned long width = 0;
    unsigned long height = 0;
    std::vector<unsigned char> pixels;
};

} // namespace details
} // namespace Brumm
