/*
 * Checks that an MDI frame window resizes its client window along with itself. The client is
 * created with no size, and the test does not size it, so the size measured after the move comes
 * from the frame's default handling.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::UserTest;

class Win32Mdi : public UserTest
{
};

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame has no child while it is being created, so the default procedure gets a null
    // client then.
    HWND const client = GetWindow(window, GW_CHILD);
    return DefFrameProcA(window, client, message, wParam, lParam);
}

TEST_F(Win32Mdi, TheFrameKeepsItsClientFillingItsClientArea)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "EmuFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND const frame = CreateWindowExA(0, "EmuFrame", "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 400,
                                       300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT create{nullptr, 50000};
    HWND const client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                        0, 0, 0, frame, nullptr, nullptr, &create);
    ASSERT_NE(client, nullptr);
    ShowWindow(frame, SW_SHOWNORMAL);
    MoveWindow(frame, 10, 10, 500, 350, TRUE);

    RECT frameClient{}, clientRect{};
    GetClientRect(frame, &frameClient);
    GetWindowRect(client, &clientRect);
    // Both corners of the rectangle go from screen to frame client coordinates, as two points.
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&clientRect), 2);
    EXPECT_EQ(clientRect.left, 0);
    EXPECT_EQ(clientRect.top, 0);
    EXPECT_EQ(clientRect.right, frameClient.right);
    EXPECT_EQ(clientRect.bottom, frameClient.bottom);

    MSG msg{};
    // An empty message is no MDI shortcut.
    EXPECT_FALSE(TranslateMDISysAccel(client, &msg));
    EXPECT_EQ(DefMDIChildProcA(client, WM_GETTEXTLENGTH, 0, 0), 0);
}

} // namespace
