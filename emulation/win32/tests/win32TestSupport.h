/*
 * Records window messages so tests can assert on what the emulation sent and in which order.
 * Windows of the two registered classes route their messages through one procedure, which appends
 * to a process-wide log and then either lets a test's handler answer or falls back to
 * DefWindowProcA. A test usually creates windows, pumps, drains the log to drop the setup noise,
 * performs one action and filters what was logged since. The log and handlers outlive a single
 * test, so the fixture clears them before and after each one.
 */
#pragma once

// Shared by the user tests: a window class whose procedure records every
// message, a fixture that starts each test on an empty emulation, and helpers.

#include "emulation/win32_test.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace win32test
{

struct Seen
{
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages the recording class saw, with optional per-message answers.
// Guarded by `lock`: workers' windows record too.
struct Recorder
{
    std::mutex lock;
    std::vector<Seen> seen;
    // Keyed by message only, so a handler answers for windows of both classes. Returning true ends
    // processing with the LRESULT it filled in; returning false passes the message on to
    // DefWindowProcA.
    std::map<UINT, std::function<bool(HWND, WPARAM, LPARAM, LRESULT&)>> handlers;

    static Recorder& Get()
    {
        static Recorder recorder;
        return recorder;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.clear();
        handlers.clear();
    }

    // Swapping under the lock hands over the log and leaves it empty in one step, so successive
    // calls never report the same message twice.
    std::vector<Seen> Take()
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<Seen> out;
        out.swap(seen);
        return out;
    }
};

inline LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Recorder& recorder = Recorder::Get();
    // The handler is copied out and called after the lock is released. A handler may send messages
    // that re-enter this procedure, and std::mutex cannot be locked twice by one thread.
    std::function<bool(HWND, WPARAM, LPARAM, LRESULT&)> handler;
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        recorder.seen.push_back(Seen{hWnd, msg, wParam, lParam});
        auto const found = recorder.handlers.find(msg);
        if (found != recorder.handlers.end())
        {
            handler = found->second;
        }
    }
    LRESULT result = 0;
    if (handler && handler(hWnd, wParam, lParam, result))
    {
        return result;
    }
    return DefWindowProcA(hWnd, msg, wParam, lParam);
}

inline char const* const recordingClass = "EmuRecording";
inline char const* const recordingDoubleClickClass = "EmuRecordingDbl";

// Messages of one window, optionally only those in `wanted`, in order.
inline std::vector<UINT> MessagesOf(std::vector<Seen> const& seen, HWND window,
                                    std::vector<UINT> const& wanted = {})
{
    std::vector<UINT> out;
    for (Seen const& s : seen)
    {
        // A null window matches every window, and an empty list matches every message.
        if ((!window || s.window == window) &&
            (wanted.empty() || std::find(wanted.begin(), wanted.end(), s.message) != wanted.end()))
        {
            out.push_back(s.message);
        }
    }
    return out;
}

class UserTest : public testing::Test
{
protected:
    void SetUp() override
    {
        emuResetHooks();
        Recorder::Get().Clear();
        // The classes are registered for each test, after the reset. They differ only in
        // CS_DBLCLKS, which a class needs for its windows to get double-click messages.
        for (auto [name, style] :
             {std::pair{recordingClass, UINT(0)}, std::pair{recordingDoubleClickClass, UINT(CS_DBLCLKS)}})
        {
            WNDCLASSA wc{};
            wc.style = style;
            wc.lpfnWndProc = RecordingProc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
    }

    void TearDown() override
    {
        emuResetHooks();
        Recorder::Get().Clear();
    }

    static HWND TopLevel(char const* title = "top", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                         int x = 100, int y = 100, int width = 300, int height = 200, DWORD exStyle = 0)
    {
        return CreateWindowExA(exStyle, recordingClass, title, style, x, y, width, height, nullptr, nullptr,
                               nullptr, nullptr);
    }

    static HWND Child(HWND parent, int id, int x, int y, int width, int height, DWORD style = WS_VISIBLE,
                      char const* cls = recordingClass)
    {
        // For a child window the menu argument carries the control id, hence the cast from int.
        return CreateWindowExA(0, cls, "child", WS_CHILD | style, x, y, width, height, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }

    // Dispatches everything waiting, without blocking.
    static int Pump()
    {
        MSG msg;
        int count = 0;
        // Messages posted while dispatching are picked up and counted in the same call.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            ++count;
        }
        return count;
    }
};

} // namespace win32test
