#pragma once

#include "Brummock/framework/details/BRGraphicsImps.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace Brumm::details
{

// Pixels in a 32-bit DIB section, one word 0xAARRGGBB a pixel, rows bottom-up (top-down for an image
// loaded for OpenGL), so GDI, AlphaBlend, GDI+ and OpenGL share one memory. A read-only bitmap parks
// its pixels in plain memory and holds a DIB only while it is lent out.
class BRWinBitmapImp : public BRBitmapImp
{
public:
    explicit BRWinBitmapImp(BRBitmap* bitmap) : BRBitmapImp(bitmap) {}
    ~BRWinBitmapImp() override;

    using BRBitmapImp::operator=;

    // A size beyond the framework's bitmap limits leaves no DIB.
    void SetupNativeBitmap(unsigned long width, unsigned long height) override;
    bool GetImageResource(std::string const& path) override;
    bool GetImageResourceForOpenGL(std::string const& path) override;
    void GetPixel(unsigned long x, unsigned long y, BRColour& colour) const override;
    void SetPixel(unsigned long x, unsigned long y, BRColour const& colour) override;
    void FillEntireBitmap(BRColour const& colour) override;
    // Right and bottom exclusive.
    void FillRect(BRRect const& rect, BRColour const& colour) override;
    void BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect) override;
    void UnpremultiplyAlpha() override;
    void DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect,
                          std::string& text) override;
    bool MakeReadOnly() override;
    bool MakeReadWrite() override;
    // Each lending of a read-only bitmap's temporary DIB is matched by one ReleaseNativeBitmap; the DIB
    // goes when the last holder gives it back.
    BRNativeHandle GetNativeBitmap() override;
    void* GetNativeBitmapData() override;
    void ReleaseNativeBitmap() override;
    void CopyData(BRBitmapImp* source) override;
    void Dump(std::string const& path) override;

    virtual BRWinBitmapImp& operator=(BRWinBitmapImp const& other);
    bool HasNativeBitmap() const { return pixels != nullptr && dib != nullptr; }
    static std::uint32_t ColourToPixel(BRColour const& colour);
    static void PixelToColour(std::uint32_t pixel, BRColour& colour);

    bool IsTopDown() const { return topDown != 0; }

private:
    bool ReadOnly() const;
    bool Writable() const { return HasNativeBitmap() && !ReadOnly(); }
    unsigned long Width() const;
    unsigned long Height() const;
    std::uint32_t* Row(std::uint32_t* base, unsigned long y) const;
    void DeleteDib();
    bool Load(std::string const& path, bool forOpenGL);

    std::uint32_t* pixels = nullptr;
    std::vector<std::uint32_t> saved;
    bool hasSaved = false;
    HBITMAP dib = nullptr;
    unsigned char topDown = 0;
    unsigned long lent = 0;
    // The size the DIB was made with.
    unsigned long dibWidth = 0;
    unsigned long dibHeight = 0;
};

} // namespace Brumm::details
