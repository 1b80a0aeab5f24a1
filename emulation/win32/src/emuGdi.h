#pragma once

// Drawing state: surfaces of 32-bit pixels, GDI objects and device contexts.
// All of it is guarded by the user lock; nothing here calls back.

#include "emulation/win32/src/emuUser.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace emu
{

// Pixels 0xAARRGGBB, rows bottom-up or top-down as the owner made them.
struct Surface
{
    int width = 0;
    int height = 0;
    bool topDown = true;
    // One bit a pixel: values 0 and 1, shown in the text and background colours.
    bool mono = false;
    std::vector<uint32_t> storage;

    uint32_t* Row(int y) { return storage.data() + size_t(topDown ? y : height - 1 - y) * size_t(width); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

using SurfacePtr = std::shared_ptr<Surface>;
SurfacePtr MakeSurface(int width, int height, bool topDown, bool mono);

struct GdiObject
{
    DWORD type = 0;
    bool stock = false;
    // Pens and solid brushes.
    UINT style = 0;
    int width = 1;
    COLORREF colour = 0;
    // Pattern brushes and bitmaps.
    SurfacePtr surface;
    int bitCount = 32;
    void* bits = nullptr;
    // Fonts.
    LOGFONTA font{};
    // Rectangular regions.
    RECT rect{};
};

using GdiPtr = std::shared_ptr<GdiObject>;
GdiPtr FindGdi(HGDIOBJ handle);
HGDIOBJ AddGdi(GdiPtr object);
// A brush handle, or a system colour index + 1 as the platform takes for one.
GdiPtr BrushOf(HBRUSH brush);
HGDIOBJ StockLocked(int index);

// A selected object: its handle for SelectObject's answers, and the object
// itself, which stays alive while selected even if its handle is deleted.
struct Selected
{
    HGDIOBJ handle = nullptr;
    GdiPtr object;
};

struct DcState
{
    Selected pen;
    Selected brush;
    Selected font;
    Selected bitmap;
    COLORREF text = 0;
    COLORREF background = 0xFFFFFF;
    int backgroundMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT position{};
    POINT viewport{};
    bool clipped = false;
    RECT clip{};
};

struct DeviceContext
{
    HWND window = nullptr;
    bool memory = false;
    SurfacePtr surface;
    // Where the DC's point (0, 0) lies on the surface, and what of the surface
    // it may touch.
    POINT origin{};
    RECT bounds{};
    DcState state;
    std::vector<DcState> saved;
};

using DcPtr = std::shared_ptr<DeviceContext>;
DcPtr FindDc(HDC handle);

// The pixel of a colour (alpha 0, as GDI writes it) and back.
inline uint32_t PixelOf(COLORREF colour)
{
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
inline COLORREF ColourOf(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) | (pixel & 0xFF00) | ((pixel & 0xFF) << 16);
}

// The DC's drawable area in surface coordinates, with its own clip.
RECT DrawableLocked(DeviceContext const& dc);
// Fills surface rectangle `r` (already clipped) with a brush under a raster
// operation of pattern and destination.
void FillLocked(DeviceContext& dc, RECT r, GdiObject const& brush, DWORD rop);
// The built-in font's character cell for a height (0 for the default) and
// weight: every character is `width` wide; visible ones are drawn as an ink
// box from `inkTop` to `ascent`, one pixel in from each side of the cell.
struct TextCell
{
    int height;
    int ascent;
    int width;
    int inkTop;
};
TextCell CellOf(int height, bool bold);

// Brings a top-level window's surface to its frame size and answers it.
SurfacePtr WindowSurfaceLocked(Window& top);

} // namespace emu
