#include "Brummock/platform/windows/BRWinBitmapCanvasImp.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRBitmapCanvas.h"

namespace Brumm::details
{

bool BRWinBitmapCanvasImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result)
{
    if (window == nativeWindow && message == WM_PAINT && GetUpdateRect(window, nullptr, FALSE))
    {
        DrawCanvas(true);
        *result = 0;
    }
    else if (window == nativeWindow && message == WM_ERASEBKGND)
    {
        DrawCanvas(false);
        *result = 1;
        return true;
    }
    return BRWinPaneImp::HandleMessage(window, message, wParam, lParam, result);
}

void BRWinBitmapCanvasImp::DrawCanvas(bool forPaint)
{
    auto* canvas = dynamic_cast<BRBitmapCanvas*>(GetAbstraction());
    BRBitmap* bitmap = canvas ? canvas->GetBitmap() : nullptr;
    if (!bitmap || !nativeWindow)
        return;
    HBITMAP const native = static_cast<HBITMAP>(bitmap->GetNativeBitmap());
    if (!native)
        return;
    int const w = int(canvas->GetWidth());
    int const h = int(canvas->GetHeight());
    BRRect const whole = BRBitmapCanvas::kDefaultTransformRect;
    BRRect const source = *canvas->GetSourceRect() == whole
                              ? BRRect{0, 0, int(bitmap->GetHeight()), int(bitmap->GetWidth())}
                              : *canvas->GetSourceRect();
    BRRect const destination =
        *canvas->GetDestinationRect() == whole ? BRRect{0, 0, h, w} : *canvas->GetDestinationRect();
    PAINTSTRUCT paint{};
    HDC const dc = forPaint ? BeginPaint(nativeWindow, &paint) : GetDC(nativeWindow);
    HDC const picture = CreateCompatibleDC(dc);
    HGDIOBJ const oldPicture = SelectObject(picture, native);
    bool const direct = canvas->GetDrawOver() == 1;
    BRBitmap* back = nullptr;
    HDC buffer = nullptr;
    HGDIOBJ oldBuffer = nullptr;
    if (!direct && w > 0 && h > 0)
    {
        back = new BRBitmap(static_cast<unsigned long>(w), static_cast<unsigned long>(h), 0);
        buffer = CreateCompatibleDC(dc);
        oldBuffer = SelectObject(buffer, static_cast<HBITMAP>(back->GetNativeBitmap()));
        RECT const all{0, 0, w, h};
        FillRect(buffer, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
    HDC const target = direct ? dc : buffer;
    if (target)
    {
        BLENDFUNCTION const blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, destination.left, destination.top, destination.right - destination.left,
                   destination.bottom - destination.top, picture, source.left, source.top,
                   source.right - source.left, source.bottom - source.top, blend);
    }
    if (buffer)
    {
        BitBlt(dc, 0, 0, w, h, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, oldBuffer);
        DeleteDC(buffer);
    }
    delete back;
    SelectObject(picture, oldPicture);
    DeleteDC(picture);
    if (forPaint)
        EndPaint(nativeWindow, &paint);
    else
        ReleaseDC(nativeWindow, dc);
    bitmap->ReleaseNativeBitmap();
}

} // namespace Brumm::details
