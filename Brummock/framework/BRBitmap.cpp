/*
 * Keeps an image's size, flags and resource path, and leaves the pixels to a platform object, imp,
 * that each bitmap owns alone. Pixel calls are checked here and then passed on to imp. Copying a
 * bitmap builds a new imp and copies the pixels into it. Loading asks the resource manager's cache
 * first and reads the resource through imp only on a miss. BRBitmapList stores bitmaps by id and
 * hands out copies.
 */
#include "Brummock/framework/BRBitmap.h"

#include "Brummock/framework/BRResourceManager.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <algorithm>

namespace Brumm
{

BRBitmap::BRBitmap()
{
    SetUp(0, 0);
}

BRBitmap::BRBitmap(unsigned char ro) : readOnly(ro)
{
    SetUp(0, 0);
}

BRBitmap::BRBitmap(unsigned long w, unsigned long h, unsigned char ro) : width(w), height(h), readOnly(ro)
{
    SetUp(w, h);
}

// imp is left out of the list on purpose: two bitmaps sharing one would both delete it.
BRBitmap::BRBitmap(BRBitmap const& other)
    : BRObject(other), resourcePath(other.resourcePath), width(other.width), height(other.height),
      readOnly(other.readOnly), loadedForOpenGL(other.loadedForOpenGL)
{
    CopyPixelsFrom(other);
}

BRBitmap::~BRBitmap()
{
    width = 0;
    height = 0;
    delete imp;
    imp = nullptr;
}

void BRBitmap::SetUp(unsigned long w, unsigned long h)
{
    CreateImplementation();
    // Without a platform factory imp stays null and the bitmap has a size but no pixels, which is
    // why the other methods test imp before using it.
    if (!imp)
        return;
    imp->SetupNativeBitmap(w, h);
    imp->ReleaseNativeBitmap();
}

void BRBitmap::CopyPixelsFrom(BRBitmap const& other)
{
    CreateImplementation();
    if (!imp)
        return;
    // The size comes from this bitmap's own members, so both callers set width and height from the
    // other bitmap first. If the other one has no imp, the new bitmap is still set up at that size
    // but nothing is copied into it.
    imp->SetupNativeBitmap(width, height);
    if (other.imp)
        imp->CopyData(other.imp);
    imp->ReleaseNativeBitmap();
}

BRBitmap& BRBitmap::operator=(BRBitmap const& other)
{
    // Assigning a bitmap to itself would otherwise delete the very pixels about to be copied.
    if (this == &other)
        return *this;
    resourcePath = other.resourcePath;
    width = other.width;
    height = other.height;
    readOnly = other.readOnly;
    loadedForOpenGL = other.loadedForOpenGL;
    delete imp;
    // CreateImplementation keeps any imp that is not null, so without this reset the copy would go
    // through a deleted object.
    imp = nullptr;
    CopyPixelsFrom(other);
    return *this;
}

void BRBitmap::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateBitmapImp(this);
}

unsigned char BRBitmap::Load(std::string const& group, std::string const& name, unsigned char ro,
                             unsigned char forOpenGL)
{
    // Both flags change before the path is looked up, so they hold the new values even when the
    // load returns 0.
    readOnly = ro;
    loadedForOpenGL = forOpenGL;
    BRResourceManager* resources = BRResourceManager::Instance();
    std::string path;
    if (!resources->GetResourcePath(group, name, "tif", path))
        return 0;
    bool const cached = resources->GetBitmapFromCache(path, *this, readOnly, forOpenGL);
    // A cache hit skips the decoding entirely; on a miss, forOpenGL picks which of the two readers
    // fills imp.
    if (!cached &&
        (!imp || !(forOpenGL ? imp->GetImageResourceForOpenGL(path) : imp->GetImageResource(path))))
        return 0;
    // Textures are made from the pixels alone and keep no path.
    if (!forOpenGL)
        resourcePath = path;
    // Only a miss is added, as a hit came from the cache. This follows the path assignment, so an
    // ordinary bitmap already carries its path when it is handed over.
    if (!cached)
        resources->AddBitmapToCache(path, *this);
    return 1;
}

unsigned char BRBitmap::LoadFromResource(std::string const& group, std::string const& name, unsigned char ro)
{
    return Load(group, name, ro, 0);
}

unsigned char BRBitmap::LoadFromResourceForOpenGL(std::string const& group, std::string const& name,
                                                  unsigned char ro)
{
    return Load(group, name, ro, 1);
}

void BRBitmap::GetPixel(unsigned long x, unsigned long y, BRColour& colour) const
{
    // With no imp the caller's colour is left as it was, whereas a position outside the image
    // gives all zeros.
    if (!imp)
        return;
    if (x < width && y < height)
        imp->GetPixel(x, y, colour);
    else
        colour = BRColour{0, 0, 0, 0};
}

void BRBitmap::SetPixel(unsigned long x, unsigned long y, BRColour const& colour)
{
    // Positions outside the image are ignored. The coordinates are unsigned, so a negative value
    // passed in turns into a huge one and fails the same test.
    if (Writable() && x < width && y < height)
        imp->SetPixel(x, y, colour);
}

void BRBitmap::FillEntireBitmap(BRColour const& colour)
{
    if (Writable())
        imp->FillEntireBitmap(colour);
}

void BRBitmap::FillRect(BRRect const& rect, BRColour const& colour)
{
    if (Writable())
        imp->FillRect(rect, colour);
}

void BRBitmap::BlitIn(BRBitmap& source, BRRect& sourceRect, BRRect& destinationRect)
{
    if (Writable())
        imp->BlitIn(source, sourceRect, destinationRect);
}

void BRBitmap::UnpremultiplyAlpha()
{
    if (Writable())
        imp->UnpremultiplyAlpha();
}

void BRBitmap::DrawStringInRect(BRFont& font, BRColour& colour, long alignment, BRRect& rect,
                                std::string& text)
{
    if (imp)
        imp->DrawStringInRect(font, colour, alignment, rect, text);
}

void BRBitmap::CopyInverseAlpha(BRBitmap& source, float factor)
{
    if (!imp || readOnly)
        return;
    // Only the overlap of the two images is changed; pixels of this bitmap beyond it keep their
    // alpha.
    unsigned long const w = std::min(width, source.width);
    unsigned long const h = std::min(height, source.height);
    for (unsigned long y = 0; y < h; ++y)
        for (unsigned long x = 0; x < w; ++x)
        {
            // GetPixel does not touch its argument when the source has no imp, so the zero start
            // matters: alpha then becomes 255 over the whole overlap.
            BRColour from{0, 0, 0, 0};
            BRColour to{0, 0, 0, 0};
            source.GetPixel(x, y, from);
            imp->GetPixel(x, y, to);
            // The product is cut down to a whole number before the subtraction: a source alpha of
            // 128 with factor 0.5 gives 64, and so 191 here. Only alpha is replaced; the other
            // channels stay as read from this bitmap.
            long const alpha = 255 - static_cast<long>(from.alpha * factor);
            to.alpha = static_cast<std::uint8_t>(static_cast<unsigned long>(alpha) & 0xFF);
            imp->SetPixel(x, y, to);
        }
}

unsigned char BRBitmap::MakeReadOnly()
{
    if (readOnly)
        return 1;
    if (!imp)
        return 0;
    bool const done = imp->MakeReadOnly();
    // The flag follows only a change that imp reports as done, so after a failure it still
    // describes the old state.
    if (done)
        readOnly = 1;
    return done ? 1 : 0;
}

unsigned char BRBitmap::MakeReadWrite()
{
    if (!readOnly)
        return 1;
    if (!imp)
        return 0;
    bool const done = imp->MakeReadWrite();
    if (done)
        readOnly = 0;
    return done ? 1 : 0;
}

BRNativeHandle BRBitmap::GetNativeBitmap() const
{
    return imp ? imp->GetNativeBitmap() : nullptr;
}

void BRBitmap::ReleaseNativeBitmap()
{
    if (imp)
        imp->ReleaseNativeBitmap();
}

void BRBitmap::Dump(std::string const& title)
{
    if (imp)
        imp->Dump(title);
}

BRBitmapList::~BRBitmapList()
{
    images.clear();
}

unsigned char BRBitmapList::DoYouHaveThisImage(long const& id)
{
    return images.count(id) ? 1 : 0;
}

unsigned char BRBitmapList::LoadFromResource(std::string const& group, std::string const& name,
                                             long const& id, unsigned char readOnly)
{
    // Loading into a local bitmap means a failed load leaves an image already held under this id
    // as it was.
    BRBitmap bitmap;
    unsigned char const loaded = bitmap.LoadFromResource(group, name, readOnly);
    if (loaded == 1)
        SetImage(id, bitmap);
    return loaded;
}

unsigned char BRBitmapList::GetImage(long const& id, BRBitmap& bitmap)
{
    auto const found = images.find(id);
    if (found == images.end())
        return 0;
    // Assignment copies the pixels, so the caller may change its bitmap without altering the
    // stored one. For an unknown id the caller's bitmap is not touched.
    bitmap = found->second;
    return 1;
}

void BRBitmapList::SetImage(long const& id, BRBitmap const& bitmap)
{
    auto const found = images.find(id);
    // An existing entry is assigned to, because emplace on a map would keep the old image for a
    // key already present.
    if (found != images.end())
        found->second = bitmap;
    else
        images.emplace(id, bitmap);
}

} // namespace Brumm
