/*
 * Checks window geometry: frame sizes, moving and sizing, child coordinates, minimising, dragging
 * and stacking order. Most tests perform one action and compare both the resulting rectangles and
 * the messages recorded on the way. Expected numbers rest on fixed frame metrics, so a change to a
 * border or caption size shifts values in several tests. Handlers installed for
 * WM_WINDOWPOSCHANGING and WM_SIZING show that a window can observe or alter a change before it
 * takes effect.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;

class WindowPosTest : public win32test::UserTest
{
};

TEST_F(WindowPosTest, FramesFollowTheFixedMetrics)
{
    struct Case
    {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        // How far each edge moves outward from the client area; left and top are therefore
        // negative.
        RECT grown;
    };
    // The top edge is the border plus the caption: 4 + 19 = 23 for an overlapped window, and a
    // menu adds another 19 for 42. A tool window's caption is lower: 3 + 15 = 18. A client or
    // static edge widens the border on all four sides.
    std::vector<Case> const cases = {
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-4, -23, 4, 4}},
        {WS_OVERLAPPEDWINDOW, 0, TRUE, {-4, -42, 4, 4}},
        {WS_CAPTION, WS_EX_DLGMODALFRAME, FALSE, {-3, -22, 3, 3}},
        {WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION,
         WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE,
         FALSE,
         {-5, -24, 5, 5}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW, FALSE, {-3, -18, 3, 3}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW, FALSE, {-4, -19, 4, 4}},
        {WS_POPUP, 0, FALSE, {0, 0, 0, 0}},
        {WS_POPUP | WS_BORDER, WS_EX_STATICEDGE, FALSE, {-2, -2, 2, 2}},
    };
    for (Case const& c : cases)
    {
        RECT r{100, 100, 300, 200};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(r.left, 100 + c.grown.left) << std::hex << c.style;
        EXPECT_EQ(r.top, 100 + c.grown.top) << std::hex << c.style;
        EXPECT_EQ(r.right, 300 + c.grown.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, 200 + c.grown.bottom) << std::hex << c.style;

        // A window made on that frame has exactly the client area asked for.
        HWND const window =
            CreateWindowExA(c.exStyle, win32test::recordingClass, "", c.style, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        // Window creation takes the outer rectangle, so the adjusted one is passed in as position
        // and size.
        ASSERT_NE(window, nullptr);
        RECT client{};
        GetClientRect(window, &client);
        // The window is created without a menu, so the rectangle grown for one would not give back
        // the requested client area.
        if (!c.menu)
        {
            // The client area asked for runs from 100,100 to 300,200, which is 200 by 100 with its
            // origin at 100,100.
            EXPECT_EQ(client.right, 200) << std::hex << c.style;
            EXPECT_EQ(client.bottom, 100) << std::hex << c.style;
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            EXPECT_EQ(origin.x, 100);
            EXPECT_EQ(origin.y, 100);
        }
        DestroyWindow(window);
    }
}

TEST_F(WindowPosTest, MovingAndSizingSendTheirMessagesInOrder)
{
    HWND const window = TopLevel();
    Pump();
    // Drops the messages from creation and activation, so that the lists below hold only what
    // SetWindowPos causes.
    Recorder::Get().Take();
    ASSERT_TRUE(SetWindowPos(window, nullptr, 50, 60, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE));
    std::vector<win32test::Seen> const seen = Recorder::Get().Take();
    EXPECT_EQ(MessagesOf(seen, window), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                                                           WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 50);
    // 60 + 300: the bottom edge is the new top plus the new height.
    EXPECT_EQ(frame.bottom, 360);
    auto const size =
        std::find_if(seen.begin(), seen.end(), [](auto const& s) { return s.message == WM_SIZE; });
    // WM_SIZE reports the client area: the frame takes 4 + 4 from the width and 23 + 4 from the
    // height, leaving 392 by 273.
    EXPECT_EQ(size->lParam, MAKELPARAM(400 - 8, 300 - 27));

    // A move alone leaves the size untold; nothing changed sends no WM_MOVE.
    SetWindowPos(window, nullptr, 70, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Without a size change there is neither WM_NCCALCSIZE nor WM_SIZE.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
    // This is the place and size the window already has, so the pair of position messages goes out
    // but neither WM_MOVE nor WM_SIZE follows.
    MoveWindow(window, 70, 60, 400, 300, TRUE);
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));

    // The window may change the place it is given.
    Recorder::Get().handlers[WM_WINDOWPOSCHANGING] = [](HWND, WPARAM, LPARAM lParam, LRESULT&)
    {
        // lParam points at the structure the call is working on, so a write here changes the
        // outcome. The handler returns true, which keeps DefWindowProcA from seeing the message.
        reinterpret_cast<WINDOWPOS*>(lParam)->cx = 123;
        return true;
    };
    SetWindowPos(window, nullptr, 0, 0, 500, 500, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(window, &frame);
    // 500 by 500 was asked for; the handler replaced only the width.
    EXPECT_EQ(frame.right - frame.left, 123);
    EXPECT_EQ(frame.bottom - frame.top, 500);
    Recorder::Get().Take();
    // The handler is still installed, but this flag suppresses the message it hangs on, so the
    // full width of 500 gets through.
    SetWindowPos(window, nullptr, 0, 0, 500, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, 500);
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window, {WM_WINDOWPOSCHANGING}).size(), 0u);
}

TEST_F(WindowPosTest, ChildCoordinatesAreTheParentsClientCoordinates)
{
    // A plain popup has no frame, so its client origin is its corner at 100,100 and child
    // positions add directly to that.
    HWND const top = TopLevel("top", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND const child = Child(top, 1, 10, 20, 50, 40, WS_VISIBLE | WS_BORDER);
    RECT frame{};
    GetWindowRect(child, &frame);
    // 100 + 10 across and 100 + 20 down.
    EXPECT_EQ(frame.left, 110);
    EXPECT_EQ(frame.top, 120);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // The child's own border of one pixel lies between its frame at 110,120 and its client origin.
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 121);
    POINT points[2] = {{0, 0}, {5, 5}};
    MapWindowPoints(child, top, points, 2);
    // From the child's client area to the parent's: 10 + 1 + 5 = 16 across, 20 + 1 + 5 = 26 down.
    EXPECT_EQ(points[1].x, 16);
    EXPECT_EQ(points[1].y, 26);
    // Screen coordinates: the child covers 110 to 160 across and 120 to 160 down, the parent
    // everything from 100,100 around it. A point outside both finds no window.
    EXPECT_EQ(WindowFromPoint(POINT{115, 125}), child);
    EXPECT_EQ(WindowFromPoint(POINT{105, 105}), top);
    EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
    // Here the point is in the parent's client coordinates, so 15,25 is the same spot as 115,125
    // on the screen.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
    ShowWindow(child, SW_HIDE);
    // With the hidden child skipped, the point still lies in the parent, which is returned itself.
    EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_SKIPINVISIBLE), top);
    EXPECT_FALSE(IsWindowVisible(child));
    SetWindowPos(child, nullptr, 1, 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_TRUE(IsWindowVisible(child));
    ShowWindow(top, SW_HIDE);
    // The child's own visible style is untouched, but a window counts as visible only while all
    // its ancestors are.
    EXPECT_FALSE(IsWindowVisible(child));
}

TEST_F(WindowPosTest, MinimisedWindowsSitFarAwayAndComeBack)
{
    // Created first so that the main window ends up active, and so that there is a window to take
    // over activation when it is minimised.
    HWND const other = TopLevel("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    HWND const window = TopLevel("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200);
    Pump();
    ASSERT_EQ(GetActiveWindow(), window);
    std::vector<POINT> changing;
    Recorder::Get().handlers[WM_WINDOWPOSCHANGING] = [&changing](HWND, WPARAM, LPARAM lParam, LRESULT&)
    {
        auto const* pos = reinterpret_cast<WINDOWPOS const*>(lParam);
        // With SWP_NOMOVE set, x and y carry no meaning, so such messages are left out.
        if (!(pos->flags & SWP_NOMOVE))
        {
            changing.push_back(POINT{pos->x, pos->y});
        }
        // Only observes: false lets DefWindowProcA process the message as usual.
        return false;
    };
    Recorder::Get().Take();
    ShowWindow(window, SW_MINIMIZE);
    std::vector<win32test::Seen> const seen = Recorder::Get().Take();
    // Fatal on purpose, because front() on an empty vector is undefined.
    ASSERT_FALSE(changing.empty());
    // The far-away position is already in the announcement, before the window has moved there.
    EXPECT_EQ(changing.front().x, -32000);
    EXPECT_EQ(changing.front().y, -32000);
    EXPECT_TRUE(IsIconic(window));
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, -32000);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_TRUE(IsRectEmpty(&client));
    // The other window records into the same log as it gains activation, so the search must match
    // the window as well as the message.
    auto const size = std::find_if(seen.begin(), seen.end(),
                                   [&](auto const& s) { return s.window == window && s.message == WM_SIZE; });
    ASSERT_NE(size, seen.end());
    EXPECT_EQ(size->wParam, WPARAM(SIZE_MINIMIZED));
    EXPECT_EQ(GetActiveWindow(), other);
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the caller to fill in the structure's size first.
    placement.length = sizeof(placement);
    GetWindowPlacement(window, &placement);
    EXPECT_EQ(placement.showCmd, UINT(SW_SHOWMINIMIZED));
    // The normal position survives minimising: left 10, bottom 20 + 200 = 220.
    EXPECT_EQ(placement.rcNormalPosition.left, 10);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 220);

    // Restores the window to its remembered rectangle and makes it active again.
    EXPECT_TRUE(OpenIcon(window));
    EXPECT_FALSE(IsIconic(window));
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.right, 310);
    EXPECT_EQ(GetActiveWindow(), window);
    std::vector<win32test::Seen> const restored = Recorder::Get().Take();
    auto const again =
        std::find_if(restored.begin(), restored.end(),
                     [&](auto const& s) { return s.window == window && s.message == WM_SIZE; });
    ASSERT_NE(again, restored.end());
    EXPECT_EQ(again->wParam, WPARAM(SIZE_RESTORED));
    // The client area of a 300 by 200 window: 300 - 8 = 292 and 200 - 27 = 173.
    EXPECT_EQ(again->lParam, MAKELPARAM(292, 173));
}

TEST_F(WindowPosTest, InteractiveSizingAsksBeforeItMoves)
{
    HWND const window = TopLevel("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    Pump();
    Recorder::Get().handlers[WM_SIZING] = [](HWND, WPARAM edge, LPARAM lParam, LRESULT& result)
    {
        EXPECT_EQ(edge, WPARAM(WMSZ_BOTTOMRIGHT));
        // Keeps the width a multiple of 50.
        RECT& r = *reinterpret_cast<RECT*>(lParam);
        // Integer division rounds down, so a proposed width of 340 becomes 340 / 50 * 50 = 300.
        // Moving the right edge suits a drag of the bottom right corner, where the left edge stays
        // put.
        r.right = r.left + (r.right - r.left) / 50 * 50;
        // TRUE tells the sizing code that the rectangle was processed.
        result = TRUE;
        return true;
    };
    Recorder::Get().Take();
    // The drag of 40 by 30 is made in two steps. Each step asks with WM_SIZING and then applies
    // the answer, while the enter and exit messages frame the drag as a whole.
    ASSERT_TRUE(emuDragWindowFrame(window, WMSZ_BOTTOMRIGHT, 40, 30, 2));
    EXPECT_EQ(
        MessagesOf(Recorder::Get().Take(), window,
                   {WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE,
                    WM_EXITSIZEMOVE}),
        (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE,
                           WM_SIZING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_EXITSIZEMOVE}));
    RECT frame{};
    GetWindowRect(window, &frame);
    // The width falls back to 300 through the handler; the height is not constrained and grows by
    // the full 30.
    EXPECT_EQ(frame.right - frame.left, 300);
    EXPECT_EQ(frame.bottom - frame.top, 230);

    // The minimum track size holds the dragged edge back.
    Recorder::Get().handlers.clear();
    // Pulling the left edge 1000 to the right would turn a 300 wide window inside out, so the
    // width stops at the system's minimum.
    emuDragWindowFrame(window, WMSZ_LEFT, 1000, 0);
    GetWindowRect(window, &frame);
    EXPECT_EQ(frame.right - frame.left, GetSystemMetrics(SM_CXMINTRACK));

    Recorder::Get().Take();
    emuDragWindowCaption(window, -30, 5);
    // Moving by the caption asks with WM_MOVING where sizing used WM_SIZING. Messages outside the
    // wanted list are filtered out and do not affect the comparison.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), window,
                         {WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE,
                          WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED,
                                 WM_MOVE, WM_EXITSIZEMOVE}));
}

TEST_F(WindowPosTest, TopmostWindowsStayAboveTheOthers)
{
    HWND const topmost = TopLevel("topmost", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, WS_EX_TOPMOST);
    HWND const plain = TopLevel("plain", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // The plain window was created later and would normally be on top, but the topmost group stays
    // above it.
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), plain);
    // HWND_TOPMOST both raises the window above the existing topmost one and sets WS_EX_TOPMOST.
    // Position and size arguments are ignored because of the flags.
    SetWindowPos(plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), plain);
    EXPECT_TRUE(GetWindowLongA(plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Leaving the group clears the style bit again and drops the window below those still in it.
    SetWindowPos(plain, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
    EXPECT_FALSE(GetWindowLongA(plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Bringing a plain window to the top keeps it below the topmost ones.
    BringWindowToTop(plain);
    EXPECT_EQ(GetTopWindow(nullptr), topmost);
}

} // namespace
