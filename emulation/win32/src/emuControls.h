#pragma once

// What the standard and common control classes share: their state on the
// window, font handling, notifications to the parent and classic painting.

#include "emulation/win32/src/emuUser.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

namespace emu
{

// The state a control class keeps on its window, made on first use; null
// for a stale handle.
template <class State> std::shared_ptr<State> ControlState(HWND handle)
{
    Guard guard(UserLock());
    WindowPtr window = FindWindowObject(handle);
    if (!window)
    {
        return nullptr;
    }
    if (!window->controlData)
    {
        window->controlData = std::make_shared<State>();
    }
    return std::static_pointer_cast<State>(window->controlData);
}

// The font a control draws with: its own, or the system's.
HFONT ControlFont(HWND handle);
DWORD StyleOf(HWND handle);
// WM_COMMAND with the control's id and the code to its parent.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY with a bare header to the parent; the parent's answer.
LRESULT NotifyParent(HWND control, UINT code);
// The brush the parent gives for WM_CTLCOLOR...; the system colour
// `fallback` when it gives none. Small numbers are system colour indexes
// plus one.
HBRUSH ParentBrush(HWND control, UINT message, HDC dc, int fallback = COLOR_BTNFACE);
// A character cell of the control's font.
SIZE TextCellOf(HWND handle);
// Text width in the control's font.
int TextWidthOf(HWND handle, std::string const& text);

// Font, paint and erase messages, alike for every control class: `paint`
// draws the whole control, so erasing does nothing. True when `msg` was one.
template <class State, class Paint>
bool CommonMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, State& state, Paint const& paint,
                   LRESULT& result)
{
    if (HandleControlFont(hWnd, msg, wParam, lParam, result))
    {
        return true;
    }
    if (msg == WM_PAINT)
    {
        PAINTSTRUCT ps{};
        if (HDC dc = BeginPaint(hWnd, &ps))
        {
            paint(hWnd, dc, state);
            EndPaint(hWnd, &ps);
        }
        result = 0;
        return true;
    }
    if (msg == WM_ERASEBKGND)
    {
        result = 1;
        return true;
    }
    return false;
}

// The procedure of a control class: its state, the common messages, then
// `handle` for the rest.
template <class State, class Paint, class Handle>
LRESULT RunControl(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, Paint const& paint,
                   Handle const& handle)
{
    std::shared_ptr<State> state = ControlState<State>(hWnd);
    if (!state)
    {
        return 0;
    }
    LRESULT common = 0;
    if (CommonMessage(hWnd, msg, wParam, lParam, *state, paint, common))
    {
        return common;
    }
    return handle(hWnd, msg, wParam, lParam, state);
}

LRESULT CALLBACK StaticProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TabControlProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TooltipProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MdiClientProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Mouse messages on their way to a window, for the tooltips that watch it.
void RelayToTooltips(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace emu
