#include "Brummock/platform/windows/BRWinCursorImps.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCursor.h"

namespace Brumm::details
{

BRWinCursorManagerImp::BRWinCursorManagerImp()
{
    SetupCursorTypeMap();
}

BRWinCursorManagerImp::BRWinCursorManagerImp(BRCursorManager* manager) : BRCursorManagerImp(manager)
{
    SetupCursorTypeMap();
}

void BRWinCursorManagerImp::SetupCursorTypeMap()
{
    systemCursors = {
        {kBRArrowCursor, IDC_ARROW},
        {kBRTextCursor, IDC_IBEAM},
        {kBRCrosshairCursor, IDC_CROSS},
        {kBRResizeUpDownCursor, IDC_SIZENS},
        {kBRResizeLeftRightCursor, IDC_SIZEWE},
        {kBRResizeDiagonalLeftToRightCursor, IDC_SIZENWSE},
        {kBRResizeDiagonalRightToLeftCursor, IDC_SIZENESW},
        {kBRBusyCursor, IDC_WAIT},
        {kBRPointingHandCursor, IDC_HAND},
    };
}

bool BRWinCursorManagerImp::SystemCursorFor(BRCursorType type, LPCSTR& identifier) const
{
    auto const found = systemCursors.find(type);
    if (found == systemCursors.end())
        return false;
    identifier = found->second;
    return true;
}

bool BRWinCursorManagerImp::SetSystemCursor(BRCursorType const& type)
{
    LPCSTR identifier = nullptr;
    if (!SystemCursorFor(type, identifier))
        return false;
    HANDLE const cursor = LoadImageA(nullptr, identifier, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    if (!cursor)
        return false;
    SetCursor(static_cast<HCURSOR>(cursor));
    return true;
}

bool BRWinCursorManagerImp::SetCustomCursor(BRCursor const& cursor)
{
    auto const* holder = static_cast<HCURSOR const*>(cursor.GetNativeCursor());
    if (!holder || !*holder)
        return false;
    SetCursor(*holder);
    return true;
}

BRWinCursorImp& BRWinCursorImp::operator=(BRCursorImp const& other)
{
    if (auto const* win = dynamic_cast<BRWinCursorImp const*>(&other); win && win != this)
        handle = win->handle;
    return *this;
}

bool BRWinCursorImp::CreateFromImage(BRBitmap& image, BRPoint const& hotSpot)
{
    unsigned long const w = image.GetWidth();
    unsigned long const h = image.GetHeight();
    if (w == 0 || h == 0)
        return false;
    // The AND mask: black keeps the image's colour, white lets the screen through.
    BRBitmap mask(w, h, 0);
    BRColour const black{0, 0, 0, 255};
    BRColour const white{255, 255, 255, 255};
    for (unsigned long x = 0; x < w; ++x)
        for (unsigned long y = 0; y < h; ++y)
        {
            BRColour pixel{};
            image.GetPixel(x, y, pixel);
            mask.SetPixel(x, y, pixel.alpha != 0 ? black : white);
        }
    HBITMAP const maskBitmap = static_cast<HBITMAP>(mask.GetNativeBitmap());
    HBITMAP const colourBitmap = static_cast<HBITMAP>(image.GetNativeBitmap());
    bool made = false;
    if (maskBitmap && colourBitmap)
    {
        ICONINFO info{FALSE, DWORD(hotSpot.x), DWORD(hotSpot.y), maskBitmap, colourBitmap};
        if (HCURSOR const cursor = CreateIconIndirect(&info))
        {
            handle = std::shared_ptr<HCURSOR>(new HCURSOR(cursor),
                                              [](HCURSOR* held)
                                              {
                                                  DestroyCursor(*held);
                                                  delete held;
                                              });
            made = true;
        }
    }
    if (maskBitmap)
        mask.ReleaseNativeBitmap();
    if (colourBitmap)
        image.ReleaseNativeBitmap();
    return made;
}

} // namespace Brumm::details
