#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <map>
#include <string>

namespace Brumm
{

class BRFont;

namespace details
{
class BRBitmapImp;
}

// An off-screen image of 32-bit pixels (red, green, blue, alpha; premultiplied while native; top
// row first) held by the platform. Writing operations do nothing on a read-only bitmap.
class BRBitmap : public BRObject
{
public:
    BRBitmap();
    explicit BRBitmap(unsigned char readOnly);
    BRBitmap(unsigned long width, unsigned long height, unsigned char readOnly);
    BRBitmap(BRBitmap const& other);
    ~BRBitmap() override;

    using BRObject::operator=;
    BRBitmap& operator=(BRBitmap const& other);

    void CreateImplementation();

    // Reads "<name>.tif" of the group once; later loads come from the resource manager's cache.
    unsigned char LoadFromResource(std::string const& group, std::string const& name, unsigned char readOnly);
    unsigned char LoadFromResourceForOpenGL(std::string const& group, std::string const& name,
                                            unsigned char readOnly);

    // Transparent black outside the bitmap; unchanged without an implementation.
    void GetPixel(unsigned long x, unsigned long y, BRColour& colour) const;
    void SetPixel(unsigned long x, unsigned long y, BRColour const& colour);
    void FillEntireBitmap(BRColour const& colour);
    // left <= x < right, top <= y < bottom, clipped.
    void FillRect(BRRect const& rect, BRColour const& colour);
    // Scaled, source over.
    void BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect);
    // Straight colour from the premultiplied form; channels saturate at 255.
    void UnpremultiplyAlpha();
    // Alignment 0 natural, 1 left, 2 centred, 3 right.
    void DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect, std::string& text);
    // Alpha becomes 255 - source alpha * factor (modulo 256) over the common area.
    void CopyInverseAlpha(BRBitmap& source, float factor);
    unsigned char MakeReadOnly();
    unsigned char MakeReadWrite();
    BRNativeHandle GetNativeBitmap() const;
    void ReleaseNativeBitmap();
    void Dump(std::string const& title);

    unsigned long GetWidth() const { return width; }
    unsigned long GetHeight() const { return height; }
    bool IsReadOnly() const { return readOnly != 0; }
    bool IsLoadedForOpenGL() const { return loadedForOpenGL != 0; }
    std::string const& GetResourcePath() const { return resourcePath; }
    details::BRBitmapImp* GetImplementation() const { return imp; }

private:
    friend class details::BRBitmapImp;

    bool Writable() const { return imp && !readOnly; }
    void SetUp(unsigned long width, unsigned long height);
    // A new native bitmap of this one's size holding the other's pixels.
    void CopyPixelsFrom(BRBitmap const& other);
    unsigned char Load(std::string const& group, std::string const& name, unsigned char readOnly,
                       unsigned char forOpenGL);

    details::BRBitmapImp* imp = nullptr;
    std::string resourcePath;
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned char readOnly = 0;
    unsigned char loadedForOpenGL = 0;
};

// Bitmaps kept by number, as copies.
class BRBitmapList
{
public:
    BRBitmapList() = default;
    virtual ~BRBitmapList();

    virtual unsigned char DoYouHaveThisImage(long const& id);
    virtual unsigned char LoadFromResource(std::string const& group, std::string const& name, long const& id,
                                           unsigned char readOnly);
    // 0, and the argument unchanged, for an id not in the list.
    virtual unsigned char GetImage(long const& id, BRBitmap& bitmap);
    virtual void SetImage(long const& id, BRBitmap const& bitmap);

private:
    std::map<long, BRBitmap> images;
};

} // namespace Brumm
