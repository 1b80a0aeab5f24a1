/*
 * Creates device contexts for memory, windows and the screen, keeps what is selected into them,
 * and works out where they may draw. A window DC draws on the one surface of its top-level window,
 * and its origin shifts coordinates to the window's place there. The bounds and the clip are both
 * kept in that surface's coordinates, so each rectangle a caller passes is shifted on its way in
 * or out, and DrawableLocked joins the two. A memory DC instead draws on its selected bitmap, so
 * its surface has to change along with that bitmap. The helpers with Locked in their names take no
 * lock themselves and rely on the caller holding the user lock.
 */
#include "emulation/win32/src/emuGdi.h"
#include "emulation/win32/src/emuHandles.h"
#include "emulation/win32/src/emuInternal.h"

#include <algorithm>

namespace
{

// Guarded by the user lock: memory DCs start with this one-pixel bitmap.
HGDIOBJ defaultBitmap = nullptr;

// Made on the first call and then shared by the memory DCs, which is why the caller must hold the
// user lock.
HGDIOBJ DefaultBitmapLocked()
{
    if (!defaultBitmap)
    {
        auto bitmap = std::make_shared<emu::GdiObject>();
        bitmap->type = OBJ_BITMAP;
        bitmap->stock = true;
        bitmap->bitCount = 1;
        bitmap->surface = emu::MakeSurface(1, 1, true, true);
        defaultBitmap = emu::AddGdi(bitmap);
    }
    return defaultBitmap;
}

// Pairs the handle with the object found for it, so that later users of the state need no second
// lookup.
emu::Selected Select(HGDIOBJ handle)
{
    return emu::Selected{handle, emu::FindGdi(handle)};
}

// Replaces the whole state, saved selections excepted, and then selects the stock objects. The
// bitmap slot is not filled here, so a memory DC has to select its bitmap after this call.
void Defaults(emu::DcState& state)
{
    state = emu::DcState{};
    state.pen = Select(emu::StockLocked(BLACK_PEN));
    state.brush = Select(emu::StockLocked(WHITE_BRUSH));
    state.font = Select(emu::StockLocked(SYSTEM_FONT));
}

// Rectangles that do not overlap give an empty one, so a chain of intersections stays empty once
// one step has nothing left.
RECT Intersect(RECT a, RECT const& b)
{
    RECT out{};
    IntersectRect(&out, &a, &b);
    return out;
}

HDC AddDc(std::shared_ptr<emu::DeviceContext> dc)
{
    return reinterpret_cast<HDC>(emu::AddHandle(emu::HandleKind::DeviceContext, std::move(dc)));
}

// A DC on a window's client area (or its whole frame), clipped to what of it
// its ancestors show.
HDC WindowDcLocked(HWND handle, bool frame)
{
    // The desktop is refused just like a stale handle: it has no top-level surface to draw on
    // here.
    emu::WindowPtr window = emu::CheckWindow(handle);
    if (!window || emu::IsDesktop(handle))
    {
        return nullptr;
    }
    emu::WindowPtr top = emu::FindWindowObject(emu::TopLevelOf(handle));
    auto dc = std::make_shared<emu::DeviceContext>();
    dc->window = handle;
    dc->surface = emu::WindowSurfaceLocked(*top);
    // Both origins are taken on the screen and subtracted. With the top-level frame at (100, 100)
    // and this client area at (108, 150), the DC's origin on the surface is (8, 50).
    POINT const topOrigin = emu::FrameOriginOnScreen(*top);
    POINT const origin = frame ? emu::FrameOriginOnScreen(*window) : emu::ClientOriginOnScreen(*window);
    dc->origin = POINT{origin.x - topOrigin.x, origin.y - topOrigin.y};
    RECT const& own = frame ? window->frame : window->client;
    RECT bounds{dc->origin.x, dc->origin.y, dc->origin.x + own.right - own.left,
                dc->origin.y + own.bottom - own.top};
    bounds = Intersect(bounds, RECT{0, 0, dc->surface->width, dc->surface->height});
    // Each ancestor's client area is moved into surface coordinates the same way and cuts the
    // bounds further. A child from x 8 to 208 inside a client area from 8 to 108 can draw only up
    // to 108.
    for (emu::WindowPtr up = emu::FindWindowObject(window->parent); up;
         up = emu::FindWindowObject(up->parent))
    {
        POINT const at = emu::ClientOriginOnScreen(*up);
        RECT const client{at.x - topOrigin.x, at.y - topOrigin.y,
                          at.x - topOrigin.x + up->client.right - up->client.left,
                          at.y - topOrigin.y + up->client.bottom - up->client.top};
        bounds = Intersect(bounds, client);
    }
    dc->bounds = bounds;
    Defaults(dc->state);
    return AddDc(dc);
}

// Sets the last error for a bad handle, so the callers only have to return their own failure
// value.
emu::DcPtr CheckDc(HDC hdc)
{
    emu::DcPtr dc = emu::FindDc(hdc);
    if (!dc)
    {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return dc;
}

} // namespace

emu::DcPtr emu::FindDc(HDC handle)
{
    return FindHandleOf<DeviceContext>(HandleKind::DeviceContext, handle);
}

// Gives the top-level window's surface, made on first use and replaced when the frame size
// changes. A DC obtained before such a change still holds the old surface.
emu::SurfacePtr emu::WindowSurfaceLocked(Window& top)
{
    // An inverted frame counts as size zero, not as a negative size.
    int const width = std::max<int>(top.frame.right - top.frame.left, 0);
    int const height = std::max<int>(top.frame.bottom - top.frame.top, 0);
    auto surface = std::static_pointer_cast<Surface>(top.surface);
    if (surface && surface->width == width && surface->height == height)
    {
        return surface;
    }
    // A new size keeps what the old surface held where both overlap.
    SurfacePtr resized = MakeSurface(width, height, true, false);
    if (surface)
    {
        // Going from 300 by 200 to 400 by 100 copies 100 rows of 300 pixels; the added columns
        // stay as MakeSurface left them.
        for (int y = 0; y < std::min(height, surface->height); ++y)
        {
            std::copy_n(surface->Row(y), std::min(width, surface->width), resized->Row(y));
        }
    }
    top.surface = resized;
    return resized;
}

// The area drawing may touch, in surface coordinates. A memory DC has no bounds set, so its whole
// current surface counts; the clip applies only while `clipped` is set.
RECT emu::DrawableLocked(DeviceContext const& dc)
{
    RECT area = dc.bounds;
    if (dc.memory && dc.surface)
    {
        area = RECT{0, 0, dc.surface->width, dc.surface->height};
    }
    return dc.state.clipped ? Intersect(area, dc.state.clip) : area;
}

HDC WINAPI CreateCompatibleDC(HDC)
{
    emu::Guard guard(emu::UserLock());
    auto dc = std::make_shared<emu::DeviceContext>();
    dc->memory = true;
    Defaults(dc->state);
    // Has to follow Defaults, which would wipe the selection, and the surface is then taken from
    // the selected bitmap.
    dc->state.bitmap = Select(DefaultBitmapLocked());
    dc->surface = dc->state.bitmap.object->surface;
    return AddDc(dc);
}

BOOL WINAPI DeleteDC(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    if (!CheckDc(hdc))
    {
        return FALSE;
    }
    emu::RemoveHandle(reinterpret_cast<uintptr_t>(hdc));
    return TRUE;
}

HDC WINAPI GetDC(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    if (!hWnd)
    {
        // The screen shows nothing here: its DC measures and draws nowhere.
        auto dc = std::make_shared<emu::DeviceContext>();
        // DrawableLocked goes by the bounds, which are not set here, and not by the size of this
        // one pixel.
        dc->surface = emu::MakeSurface(1, 1, true, false);
        Defaults(dc->state);
        return AddDc(dc);
    }
    return WindowDcLocked(hWnd, false);
}

// Of the flags, only DCX_WINDOW and DCX_INTERSECTRGN have an effect here. The region is used only
// with the latter.
HDC WINAPI GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags)
{
    HDC const hdc = (flags & DCX_WINDOW) ? GetWindowDC(hWnd) : GetDC(hWnd);
    if (hdc && hrgnClip && (flags & DCX_INTERSECTRGN))
    {
        RECT box{};
        emu::Guard guard(emu::UserLock());
        if (emu::GdiPtr region = emu::FindGdi(hrgnClip); region && region->type == OBJ_REGION)
        {
            emu::DcPtr dc = emu::FindDc(hdc);
            box = region->rect;
            // The region is relative to the DC's origin while the clip is kept on the surface. The
            // DC is new and has no clip yet, so the box can be stored without intersecting.
            OffsetRect(&box, dc->origin.x, dc->origin.y);
            dc->state.clipped = true;
            dc->state.clip = box;
        }
    }
    return hdc;
}

HDC WINAPI GetWindowDC(HWND hWnd)
{
    emu::Guard guard(emu::UserLock());
    return WindowDcLocked(hWnd, true);
}

// Ends window and screen DCs; a memory DC is left alone and gives 0, since DeleteDC is its
// counterpart. The window argument is not looked at.
int WINAPI ReleaseDC(HWND, HDC hDC)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = emu::FindDc(hDC);
    if (!dc || dc->memory)
    {
        return 0;
    }
    emu::RemoveHandle(reinterpret_cast<uintptr_t>(hDC));
    return 1;
}

HWND WINAPI WindowFromDC(HDC hDC)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = emu::FindDc(hDC);
    return dc ? dc->window : nullptr;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *lpPaint = PAINTSTRUCT{};
    bool erase = false;
    RECT update{};
    {
        // The pending update is taken and cleared before any message goes out, so an area
        // invalidated while the window paints counts as a new update and is not lost. The block
        // also ends this guard before the window procedure is called.
        emu::Guard guard(emu::UserLock());
        emu::WindowPtr window = emu::CheckWindow(hWnd);
        if (!window)
        {
            return nullptr;
        }
        erase = window->erase;
        // Without a pending update the rectangle is empty, and the clip set from it below lets
        // nothing be drawn.
        update = window->hasUpdate ? window->update : RECT{};
        window->hasUpdate = false;
        window->erase = false;
        window->update = RECT{};
    }
    HDC const hdc = GetDC(hWnd);
    if (!hdc)
    {
        return nullptr;
    }
    // Painting reaches only what needed it.
    IntersectClipRect(hdc, update.left, update.top, update.right, update.bottom);
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = update;
    // The window is asked to erase only if that was pending. A zero answer means it did not, and
    // fErase then tells the painter to do it.
    lpPaint->fErase = erase ? !emu::Send(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) : FALSE;
    return hdc;
}

// Only the DC is given back: BeginPaint has already cleared the update area.
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint)
    {
        return FALSE;
    }
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

// Copies the whole state, selected objects included. The result is the new depth, so the first
// save gives 1.
int WINAPI SaveDC(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return 0;
    }
    dc->saved.push_back(dc->state);
    return int(dc->saved.size());
}

// Goes back to a saved level, counted from 1. With three saves, 3 and -1 both name the last one
// and -3 the first; 0 and 4 are refused.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return FALSE;
    }
    int const depth = int(dc->saved.size());
    // Negative numbers count back from the last save.
    int const level = nSavedDC < 0 ? depth + nSavedDC + 1 : nSavedDC;
    if (level < 1 || level > depth)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->state = dc->saved[size_t(level - 1)];
    // The restored level goes too, along with those saved after it: restoring level 2 of 3 leaves
    // one.
    dc->saved.resize(size_t(level - 1));
    if (dc->memory)
    {
        // The surface is not part of the saved state, so it is taken again from the bitmap that
        // has just come back.
        dc->surface = dc->state.bitmap.object->surface;
    }
    return TRUE;
}

// The object's type picks the slot, and the handle that was there is returned so that the caller
// can select it back. A region has no slot: its rectangle is copied into the clip, and the answer
// is the kind of region.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    emu::GdiPtr object = emu::FindGdi(h);
    if (!dc || !object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    emu::Selected* slot = nullptr;
    switch (object->type)
    {
    case OBJ_PEN:
        slot = &dc->state.pen;
        break;
    case OBJ_BRUSH:
        slot = &dc->state.brush;
        break;
    case OBJ_FONT:
        slot = &dc->state.font;
        break;
    case OBJ_BITMAP:
        // The surface of a window DC belongs to the window, so a bitmap can be selected only into
        // a memory DC.
        if (!dc->memory)
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        slot = &dc->state.bitmap;
        break;
    case OBJ_REGION:
        dc->state.clipped = true;
        dc->state.clip = object->rect;
        OffsetRect(&dc->state.clip, dc->origin.x, dc->origin.y);
        return reinterpret_cast<HGDIOBJ>(uintptr_t(SIMPLEREGION));
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HGDIOBJ const old = slot->handle;
    *slot = emu::Selected{h, object};
    if (object->type == OBJ_BITMAP)
    {
        // From here on, drawing goes to the new bitmap.
        dc->surface = object->surface;
    }
    return old;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return nullptr;
    }
    switch (type)
    {
    case OBJ_PEN:
        return dc->state.pen.handle;
    case OBJ_BRUSH:
        return dc->state.brush.handle;
    case OBJ_FONT:
        return dc->state.font.handle;
    case OBJ_BITMAP:
        return dc->state.bitmap.handle;
    default:
        return nullptr;
    }
}

namespace
{

// Swaps one setting under the lock and returns the old value, or `failure` for a bad handle.
// `field` has to return a reference into the state it is given, because the new value is written
// through it.
template <typename T, typename Field> T Exchange(HDC hdc, T value, T failure, Field field)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return failure;
    }
    T& slot = field(dc->state);
    T const old = slot;
    slot = value;
    return old;
}

} // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color)
{
    return Exchange<COLORREF>(hdc, color, CLR_INVALID, [](emu::DcState& s) -> COLORREF& { return s.text; });
}

COLORREF WINAPI GetTextColor(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    return dc ? dc->state.text : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color)
{
    return Exchange<COLORREF>(hdc, color, CLR_INVALID,
                              [](emu::DcState& s) -> COLORREF& { return s.background; });
}

COLORREF WINAPI GetBkColor(HDC hdc)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    return dc ? dc->state.background : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode)
{
    // Checked before the exchange, as 0 reports failure and is neither of the two modes.
    if (mode != TRANSPARENT && mode != OPAQUE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange<int>(hdc, mode, 0, [](emu::DcState& s) -> int& { return s.backgroundMode; });
}

int WINAPI SetROP2(HDC hdc, int rop2)
{
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Exchange<int>(hdc, rop2, 0, [](emu::DcState& s) -> int& { return s.rop2; });
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return ERROR;
    }
    // Logical coordinates become surface coordinates through the DC's origin plus the viewport.
    // With origin x 8 and viewport x 10, a left edge of 5 becomes 23.
    int const dx = dc->origin.x + dc->state.viewport.x;
    int const dy = dc->origin.y + dc->state.viewport.y;
    RECT r{left + dx, top + dy, right + dx, bottom + dy};
    // Without a clip so far the rectangle becomes the clip; otherwise the clip can only shrink.
    dc->state.clip = dc->state.clipped ? Intersect(dc->state.clip, r) : r;
    dc->state.clipped = true;
    // The answer describes what can really be drawn on, so a clip that lies outside the bounds
    // gives NULLREGION.
    RECT const area = emu::DrawableLocked(*dc);
    return IsRectEmpty(&area) ? NULLREGION : SIMPLEREGION;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return ERROR;
    }
    // A null region removes the clip, which leaves the bounds as the only limit.
    if (!hrgn)
    {
        dc->state.clipped = false;
        return SIMPLEREGION;
    }
    emu::GdiPtr region = emu::FindGdi(hrgn);
    if (!region || region->type != OBJ_REGION)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    // The region is copied: deleting it later leaves the clip.
    dc->state.clipped = true;
    dc->state.clip = region->rect;
    // A region is in device coordinates, so only the origin is added and not the viewport, unlike
    // in IntersectClipRect.
    OffsetRect(&dc->state.clip, dc->origin.x, dc->origin.y);
    RECT const area = emu::DrawableLocked(*dc);
    return IsRectEmpty(&area) ? NULLREGION : SIMPLEREGION;
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc || !lprect)
    {
        return ERROR;
    }
    RECT area = emu::DrawableLocked(*dc);
    // The reverse of the shift in IntersectClipRect: with origin x 8 and viewport x 10, surface x
    // 23 is reported as 5.
    OffsetRect(&area, -dc->origin.x - dc->state.viewport.x, -dc->origin.y - dc->state.viewport.y);
    *lprect = area;
    return IsRectEmpty(&area) ? NULLREGION : SIMPLEREGION;
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc)
    {
        return FALSE;
    }
    if (lppt)
    {
        *lppt = dc->state.viewport;
    }
    // Affects only coordinates converted from now on. A clip already set stays in place, since it
    // is kept in surface coordinates.
    dc->state.viewport = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
{
    emu::Guard guard(emu::UserLock());
    emu::DcPtr dc = CheckDc(hdc);
    if (!dc || !lppoint)
    {
        return FALSE;
    }
    *lppoint = dc->state.viewport;
    return TRUE;
}
