/*
 * Copies a window's client area out of the surface of its top-level window, holding the user lock
 * throughout. An unknown window gives the image as constructed.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32_test.h"

EmuImage emuGrabWindow(HWND window)
{
    EmuImage image;
    emu::Guard guard(emu::UserLock());
    emu::WindowPtr object = emu::FindWindowObject(window);
    emu::WindowPtr top = object ? emu::FindWindowObject(emu::TopLevelOf(window)) : nullptr;
    if (!top)
    {
        return image;
    }
    emu::SurfacePtr surface = emu::WindowSurfaceLocked(*top);
    POINT const topOrigin = emu::FrameOriginOnScreen(*top);
    POINT const origin = emu::ClientOriginOnScreen(*object);
    // The surface is indexed from the top-level frame's corner: a client origin at (110, 150) in a
    // frame at (100, 120) starts reading at (10, 30).
    int const left = origin.x - topOrigin.x;
    int const upper = origin.y - topOrigin.y;
    image.width = std::max<int>(object->client.right - object->client.left, 0);
    image.height = std::max<int>(object->client.bottom - object->client.top, 0);
    image.pixels.assign(size_t(image.width) * size_t(image.height), 0);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
        {
            // Pixels that fall outside the surface keep the 0 they were filled with.
            if (surface->Contains(left + x, upper + y))
            {
                image.pixels[size_t(y) * size_t(image.width) + size_t(x)] = surface->Row(upper + y)[left + x];
            }
        }
    }
    return image;
}
