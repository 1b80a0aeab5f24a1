#pragma once

#include <atomic>
#include <cstddef>

#include "vxlib/core/vxColor.h"

// A rectangular pixel map. Row 0 is the bottom row of the picture; rows follow each other without
// padding. The map may be a window of a larger frame: the offsets give the frame column and row of its
// first pixel, and the *Offset addresses take frame coordinates. Address functions do no range checks.
//
// 2-byte channels hold host-order 16-bit values, signed when IsSigned(); 4-byte channels hold floats.
class vxImage
{
public:
    vxImage();
    vxImage(int channels, int bytesPerChannel);
    ~vxImage();

    vxImage(vxImage const&) = delete;
    vxImage& operator=(vxImage const&) = delete;
    vxImage(vxImage&& other) noexcept;
    vxImage& operator=(vxImage&& other) noexcept;

    // Replaces the pixels with a zeroed map; a channels or bytesPerChannel of 0 keeps the stored one.
    // 1 on success; on failure the image is left empty and the error is reported.
    int Init(int xOffset, int yOffset, int width, int height, int channels, int bytesPerChannel,
             bool isSigned);
    int Init(int xOffset, int yOffset, int width, int height, int channels, int bytesPerChannel);
    int Init(int xOffset, int yOffset, int width, int height);
    void Cleanup();
    void Clear();
    // As Init, but keeps the storage when it is large enough for the new map, zeroing the part used: a
    // buffer set up again and again then neither allocates nor touches fresh pages each time.
    int Reuse(int xOffset, int yOffset, int width, int height, int channels, int bytesPerChannel);
    // As Reuse, but kept storage keeps whatever it held: for a map of which only what is written after
    // is read. A later Reuse clears it in full.
    int ReuseUncleared(int xOffset, int yOffset, int width, int height, int channels, int bytesPerChannel);
    // Bytes the storage holds, at least SizeInBytes().
    std::size_t Capacity() const { return pixels ? capacity : 0; }

    int OffsetX() const { return xOffset; }
    int OffsetY() const { return yOffset; }
    int Width() const { return width; }
    int Height() const { return height; }
    int NumChannels() const { return channels; }
    int BytesPerChannel() const { return bytesPerChannel; }
    int BytesPerPixel() const { return bytesPerPixel; }
    bool IsSigned() const { return isSigned; }
    bool HasPixels() const { return pixels != nullptr; }
    std::size_t SizeInBytes() const;

    unsigned char* Pixels() { return Writable(); }
    unsigned char const* Pixels() const { return pixels; }

    unsigned char* PixelRaw(int x, int y) { return Writable() + PixelIndexRaw(x, y) * bytesPerPixel; }
    unsigned char const* PixelRaw(int x, int y) const { return pixels + PixelIndexRaw(x, y) * bytesPerPixel; }
    unsigned char* ScanlineRaw(int y) { return PixelRaw(0, y); }
    unsigned char const* ScanlineRaw(int y) const { return PixelRaw(0, y); }
    unsigned char* PixelOffset(int x, int y) { return Writable() + PixelIndexOffset(x, y) * bytesPerPixel; }
    unsigned char const* PixelOffset(int x, int y) const
    {
        return pixels + PixelIndexOffset(x, y) * bytesPerPixel;
    }
    // The address that a frame column is added to (in pixels); it may lie before the first pixel.
    unsigned char* ScanlineOffset(int y) { return PixelOffset(0, y); }
    unsigned char const* ScanlineOffset(int y) const { return PixelOffset(0, y); }

    // One pixel at `pixel`, which must lie in this image, converted from its format.
    vxFCol FColFromPixel(void const* pixel) const;
    vxF4Col F4ColFromPixel(void const* pixel) const;

    // Separable smoothing over the 4 x 4 pixels around (x + 0.5, y + 0.5); edges clamp or wrap.
    vxFCol FColLookupSmooth(double const& x, double const& y, unsigned char wrapX = 0,
                            unsigned char wrapY = 0) const;
    vxF4Col F4ColLookupSmooth(double const& x, double const& y, unsigned char wrapX = 0,
                              unsigned char wrapY = 0) const;

    // Passed on to the writer nodes with the image.
    void SetValueMultiplierForWriteFile(double value) { writeMultiplier = value; }
    double ValueMultiplierForWriteFile() const { return writeMultiplier; }
    void SetValueOffsetForWriteFile(double value) { writeOffset = value; }
    double ValueOffsetForWriteFile() const { return writeOffset; }

    // Readers replace the format and the pixels; each returns 1 on success and reports its failures.
    int ReadFile(char const* pathPattern, long* frame = nullptr);
    int ReadSGI(char const* path);
    int ReadTGA(char const* path);
    int ReadMOLA(char const* path);

protected:
    // Fill only while the pixel format still matches the value's size.
    void FillPixels(void const* value, int valueBytes);
    void FillRectanglePixels(int x0, int y0, int x1, int y1, void const* value, int valueBytes);
    // The writer node of the class, or 0 when the class is not registered.
    int WriteThroughWriterClass(char const* className, char const* path);

private:
    int ReadFreeImage(char const* path);
    // The pixels for writing: the map may no longer be all zeros once they are handed out.
    unsigned char* Writable()
    {
        if (untouched.load(std::memory_order_relaxed))
            untouched.store(false, std::memory_order_relaxed);
        return pixels;
    }
    // The geometry of a map just made or reused, with the write settings back at their defaults.
    void Place(int xOffset, int yOffset, int width, int height);
    int ReuseStorage(int xOffset, int yOffset, int width, int height, int channels, int bytesPerChannel,
                     bool clear);

    std::ptrdiff_t PixelIndexRaw(int x, int y) const { return x + std::ptrdiff_t(y) * width; }
    std::ptrdiff_t PixelIndexOffset(int x, int y) const
    {
        return x + std::ptrdiff_t(y - yOffset) * width - xOffset;
    }
    template <class Col> Col LookupSmooth(double const& x, double const& y, bool wrapX, bool wrapY) const;

    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    int bytesPerChannel = 0;
    int bytesPerPixel = 0;
    bool isSigned = false;
    // Zeroed by Init and not handed out for writing since: filling it with zeros changes nothing, and
    // leaves its fresh pages to be mapped by whichever thread first draws into them. Render threads
    // take the pixels at once, so the flag is atomic; it is only ever set while no one writes.
    std::atomic<bool> untouched{false};
    unsigned char* pixels = nullptr;
    std::size_t capacity = 0;
    double writeMultiplier = 1.0;
    double writeOffset = 0.0;
};

static_assert(sizeof(vxBCol) == 3 && sizeof(vxFCol) == 12, "pixel types must match the pixel layout");

class vxBImage : public vxImage
{
public:
    vxBImage() : vxImage(3, 1) {}

    vxBCol* BPixelRaw(int x, int y) { return reinterpret_cast<vxBCol*>(PixelRaw(x, y)); }
    vxBCol* BPixelOffset(int x, int y) { return reinterpret_cast<vxBCol*>(PixelOffset(x, y)); }
    vxBCol* BScanlineRaw(int y) { return reinterpret_cast<vxBCol*>(ScanlineRaw(y)); }
    vxBCol* BScanlineOffset(int y) { return reinterpret_cast<vxBCol*>(ScanlineOffset(y)); }

    void Fill(vxBCol const& value) { FillPixels(&value, sizeof value); }
    // Frame columns x0 <= x < x1 and rows y0 <= y < y1, clipped to the image.
    void FillRectangleOffset(int x0, int y0, int x1, int y1, vxBCol const& value)
    {
        FillRectanglePixels(x0, y0, x1, y1, &value, sizeof value);
    }

    // BMP for ".bmp", TIFF for ".tif" and ".tiff", SGI RGB otherwise.
    int WriteFile(char const* pathPattern, long* frame = nullptr);
    int WriteBMP(char const* path);
    int WriteSGIRGB(char const* path);
    int WriteTIFF(char const* path);
};

class vxFImage : public vxImage
{
public:
    vxFImage() : vxImage(3, 4) {}

    vxFCol* FPixelRaw(int x, int y) { return reinterpret_cast<vxFCol*>(PixelRaw(x, y)); }
    vxFCol* FPixelOffset(int x, int y) { return reinterpret_cast<vxFCol*>(PixelOffset(x, y)); }
    vxFCol* FScanlineRaw(int y) { return reinterpret_cast<vxFCol*>(ScanlineRaw(y)); }
    vxFCol* FScanlineOffset(int y) { return reinterpret_cast<vxFCol*>(ScanlineOffset(y)); }

    void Fill(vxFCol const& value) { FillPixels(&value, sizeof value); }
    void FillRectangleOffset(int x0, int y0, int x1, int y1, vxFCol const& value)
    {
        FillRectanglePixels(x0, y0, x1, y1, &value, sizeof value);
    }
    // Black for an image without pixels.
    vxFCol MeanCol() const;

    // Always EXR.
    int WriteFile(char const* pathPattern, long* frame = nullptr);
    int WriteEXR(char const* path);
};

class vxFloatMap : public vxImage
{
public:
    vxFloatMap() : vxImage(1, 4) {}

    float* FPixelRaw(int x, int y) { return reinterpret_cast<float*>(PixelRaw(x, y)); }
    float const* FPixelRaw(int x, int y) const { return reinterpret_cast<float const*>(PixelRaw(x, y)); }
    float* FPixelOffset(int x, int y) { return reinterpret_cast<float*>(PixelOffset(x, y)); }
    float* FScanlineRaw(int y) { return reinterpret_cast<float*>(ScanlineRaw(y)); }
    float const* FScanlineRaw(int y) const { return reinterpret_cast<float const*>(ScanlineRaw(y)); }
    float* FScanlineOffset(int y) { return reinterpret_cast<float*>(ScanlineOffset(y)); }

    void Fill(float value) { FillPixels(&value, sizeof value); }
    void FillRectangleOffset(int x0, int y0, int x1, int y1, float value)
    {
        FillRectanglePixels(x0, y0, x1, y1, &value, sizeof value);
    }

    // Always EXR.
    int WriteFile(char const* pathPattern, long* frame = nullptr);
    int WriteEXR(char const* path);
};

inline constexpr int vxMaxListImages = 16;

// Render outputs handed to the renderer; the lists do not own their images.
class vxFImageList
{
public:
    vxFImageList() = default;
    vxFImageList(vxFImage* image, double exposure);
    vxFImageList(vxFImage* image0, double exposure0, vxFImage* image1, double exposure1);

    int count = 0;
    vxFImage* images[vxMaxListImages] = {};
    // Applied by the renderer to the image's colours.
    double exposure[vxMaxListImages] = {};
};

class vxBImageList
{
public:
    vxBImageList() = default;
    explicit vxBImageList(vxBImage* image);
    vxBImageList(vxBImage* image0, double gamma0, vxBImage* image1, double gamma1);

    int count = 0;
    vxBImage* images[vxMaxListImages] = {};
    // Tone settings for turning float colours into bytes.
    double multiplier[vxMaxListImages] = {};
    double softClip[vxMaxListImages] = {};
    double contrast[vxMaxListImages] = {};
    double gamma[vxMaxListImages] = {};
};
