/*
 * Drives focus, activation, mouse capture and mouse tracking through the window calls and checks
 * which messages reach which window, and in what order. Tests build windows with TopLevel and
 * Child, call Pump before looking at the outcome of creation or injected input, and read the
 * messages from the shared Recorder. Take empties that record, so a call to it just before a step
 * keeps earlier traffic out of the next result. Handlers placed in the Recorder stay in force for
 * the rest of the test, which later steps have to allow for.
 */
#include "emulation/win32/tests/win32TestSupport.h"

namespace
{

using win32test::MessagesOf;
using win32test::Recorder;
using win32test::Seen;

class FocusTest : public win32test::UserTest
{
};

// Reduces a recording to window and message pairs, keeping the recorded order, so a sequence that
// alternates between windows can be compared in one go. The order of `wanted` has no influence,
// and unlisted messages are dropped; listing a message that the expected result lacks therefore
// proves that it was not sent.
std::vector<std::pair<HWND, UINT>> Trace(std::vector<Seen> const& seen, std::vector<UINT> const& wanted)
{
    std::vector<std::pair<HWND, UINT>> out;
    for (Seen const& s : seen)
    {
        if (std::find(wanted.begin(), wanted.end(), s.message) != wanted.end())
        {
            out.emplace_back(s.window, s.message);
        }
    }
    return out;
}

TEST_F(FocusTest, FocusMovesWithKillBeforeSet)
{
    HWND const top = TopLevel();
    HWND const a = Child(top, 1, 0, 0, 10, 10);
    HWND const b = Child(top, 2, 20, 0, 10, 10);
    Pump();
    // The new top-level window must hold the focus, not its children, or the return values and the
    // trace below would start from another window.
    ASSERT_EQ(GetFocus(), top);
    HWND seenInKill = nullptr;
    Recorder::Get().handlers[WM_KILLFOCUS] = [&seenInKill](HWND, WPARAM, LPARAM, LRESULT&)
    {
        // Overwritten on every WM_KILLFOCUS: it becomes a when top loses the focus, then b when a
        // loses it, and the check below sees that last value.
        seenInKill = GetFocus();
        return false;
    };
    Recorder::Get().Take();
    // SetFocus returns the window that had the focus before, so the two calls chain from top to a
    // to b.
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    std::vector<Seen> const seen = Recorder::Get().Take();
    EXPECT_EQ(Trace(seen, {WM_KILLFOCUS, WM_SETFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{
                  {top, WM_KILLFOCUS}, {a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    // The focus has already moved when the old window hears of it.
    EXPECT_EQ(seenInKill, b);
    auto const set = std::find_if(seen.begin(), seen.end(),
                                  [&](Seen const& s) { return s.window == b && s.message == WM_SETFOCUS; });
    // WM_SETFOCUS names the window that lost the focus in wParam.
    EXPECT_EQ(set->wParam, reinterpret_cast<WPARAM>(a));
    // Focusing the focus again sends nothing.
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(Recorder::Get().Take().empty());

    // Disabling the focus takes it away; the window hears WM_ENABLE.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    // The focus goes to no window at all; it does not fall back to the parent.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(b));
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), b),
              (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_TRUE(EnableWindow(b, FALSE));
    // The window was already disabled, so the repeated call changes no state and sends no message.
    EXPECT_TRUE(Recorder::Get().Take().empty());
    EXPECT_TRUE(EnableWindow(b, TRUE));
    EXPECT_TRUE(IsWindowEnabled(b));
}

TEST_F(FocusTest, ActivationTellsBothWindowsAndTheApplication)
{
    HWND const first = TopLevel("first");
    HWND const second = TopLevel("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 100);
    Pump();
    // The window created last is active, which makes activating `first` a real switch.
    ASSERT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetForegroundWindow(), second);
    Recorder::Get().Take();
    EXPECT_EQ(SetActiveWindow(first), second);
    std::vector<Seen> const seen = Recorder::Get().Take();
    // The old window hears of its deactivation before the new one is activated, and the focus
    // moves last. WM_ACTIVATEAPP is asked for but not expected, because a switch between two
    // windows of one application must not send it.
    EXPECT_EQ(Trace(seen, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATEAPP}),
              (std::vector<std::pair<HWND, UINT>>{{second, WM_NCACTIVATE},
                                                  {second, WM_ACTIVATE},
                                                  {first, WM_NCACTIVATE},
                                                  {first, WM_ACTIVATE},
                                                  {second, WM_KILLFOCUS},
                                                  {first, WM_SETFOCUS}}));
    auto const activate =
        std::find_if(seen.begin(), seen.end(),
                     [&](Seen const& s) { return s.window == first && s.message == WM_ACTIVATE; });
    // The low word tells how the window was activated: WA_ACTIVE for a call, where a mouse press
    // gives WA_CLICKACTIVE. lParam names the window on the other side of the switch.
    EXPECT_EQ(LOWORD(activate->wParam), WA_ACTIVE);
    EXPECT_EQ(activate->lParam, reinterpret_cast<LPARAM>(second));
    // Activation also raises the window to the top of the stacking order.
    EXPECT_EQ(GetTopWindow(nullptr), first);

    // Another program in front: the application is told, and nothing of it
    // is active or in the foreground.
    emuActivateOtherProgram();
    std::vector<Seen> const away = Recorder::Get().Take();
    // Both top-level windows get WM_ACTIVATEAPP, not just the active one, and the focus is lost
    // after that.
    EXPECT_EQ(
        Trace(away, {WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}),
        (std::vector<std::pair<HWND, UINT>>{
            {first, WM_ACTIVATE}, {first, WM_ACTIVATEAPP}, {second, WM_ACTIVATEAPP}, {first, WM_KILLFOCUS}}));
    // Trace drops the parameters, so the FALSE that marks leaving the application is checked
    // separately.
    for (Seen const& s : away)
    {
        if (s.message == WM_ACTIVATEAPP)
        {
            EXPECT_EQ(s.wParam, WPARAM(FALSE));
        }
    }
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);

    // Coming back tells the application again.
    SetForegroundWindow(second);
    // On return WM_ACTIVATEAPP comes before the window's own WM_ACTIVATE, the reverse of the order
    // on leaving.
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), second, {WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
}

TEST_F(FocusTest, APressActivatesThroughMouseActivate)
{
    // Frameless popups whose areas do not overlap, x 0 to 99 and 200 to 299, so a point belongs to
    // one of them at most.
    HWND const first = TopLevel("first", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND const second = TopLevel("second", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    HWND const inner = Child(first, 1, 10, 10, 20, 20);
    Pump();
    ASSERT_EQ(GetActiveWindow(), second);
    Recorder::Get().Take();
    emuInjectMouse(inner, 2, 2, EmuMouse::LeftDown);
    Pump();
    std::vector<Seen> const seen = Recorder::Get().Take();
    EXPECT_EQ(GetActiveWindow(), first);
    std::vector<std::pair<HWND, UINT>> const order =
        Trace(seen, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN});
    // Guards the indexing below. The total is left open, and only the first two entries and the
    // last are pinned.
    ASSERT_GE(order.size(), 5u);
    // The child asks its parent; then activation, the cursor and the press.
    EXPECT_EQ(order[0], std::make_pair(inner, UINT(WM_MOUSEACTIVATE)));
    EXPECT_EQ(order[1], std::make_pair(first, UINT(WM_MOUSEACTIVATE)));
    EXPECT_EQ(order.back(), std::make_pair(inner, UINT(WM_LBUTTONDOWN)));
    auto const activate =
        std::find_if(seen.begin(), seen.end(),
                     [&](Seen const& s) { return s.window == first && s.message == WM_ACTIVATE; });
    EXPECT_EQ(LOWORD(activate->wParam), WA_CLICKACTIVE);

    // A window that eats the activating press never sees it.
    Recorder::Get().handlers[WM_MOUSEACTIVATE] = [](HWND, WPARAM, LPARAM, LRESULT& result)
    {
        // The result both refuses activation and discards the press, so the active window and the
        // missing WM_LBUTTONDOWN are checked separately.
        result = MA_NOACTIVATEANDEAT;
        return true;
    };
    emuInjectMouse(second, 5, 5, EmuMouse::LeftDown);
    Pump();
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_TRUE(MessagesOf(Recorder::Get().Take(), second, {WM_LBUTTONDOWN}).empty());

    // Disabled windows take no mouse input at all.
    EnableWindow(first, FALSE);
    // The press is aimed at the child, which was never disabled itself: its disabled parent is
    // enough to block it.
    EXPECT_FALSE(emuInjectMouse(inner, 2, 2, EmuMouse::LeftDown));
}

TEST_F(FocusTest, HidingTheActiveWindowHandsActivationToItsOwner)
{
    HWND const owner = TopLevel("owner");
    HWND const plain = TopLevel("plain");
    // For a window without WS_CHILD the parent argument names the owner, so `owned` remains a
    // top-level window and can be active.
    HWND const owned =
        CreateWindowExA(0, win32test::recordingClass, "owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 50,
                        50, owner, nullptr, nullptr, nullptr);
    Pump();
    ASSERT_EQ(GetActiveWindow(), owned);
    ShowWindow(owned, SW_HIDE);
    // `plain` was created after `owner`, so picking the most recent remaining window would give
    // the wrong answer here; ownership decides.
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
    // Destroying an owner destroys its owned windows too, which leaves `plain` as the last
    // candidate.
    EXPECT_EQ(GetActiveWindow(), plain);
    DestroyWindow(plain);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(FocusTest, CaptureTakesTheMouseEverywhereUntilReleased)
{
    HWND const left = TopLevel("left", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND const right = TopLevel("right", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    Pump();
    // SetCapture returns the previous holder, and there was none.
    EXPECT_EQ(SetCapture(left), nullptr);
    EXPECT_EQ(GetCapture(), left);
    Recorder::Get().Take();
    emuInjectMouse(right, 10, 10, EmuMouse::Move);
    // Without a window the point is taken in screen coordinates; it lies between the two windows
    // and one row above them.
    emuInjectMouse(nullptr, 150, -1, EmuMouse::LeftUp);
    Pump();
    std::vector<Seen> const seen = Recorder::Get().Take();
    std::vector<Seen> mouse;
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(mouse),
                 [](Seen const& s) { return s.message == WM_MOUSEMOVE || s.message == WM_LBUTTONUP; });
    ASSERT_EQ(mouse.size(), 2u);
    EXPECT_EQ(mouse[0].window, left);
    // Coordinates are relative to the capturing window, not the one under the mouse: `left` starts
    // at 0 and `right` at 200, so x = 10 in `right` becomes 210.
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(210, 10));
    // Outside the window's client area the point goes negative.
    EXPECT_EQ(short(HIWORD(mouse[1].lParam)), -1);

    // Taking the capture tells the window that loses it.
    SetCapture(right);
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), left), std::vector<UINT>{WM_CAPTURECHANGED});
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<Seen> const released = Recorder::Get().Take();
    ASSERT_EQ(MessagesOf(released, right), std::vector<UINT>{WM_CAPTURECHANGED});
    // lParam names the window that gains the capture, and a plain release has none.
    EXPECT_EQ(released.back().lParam, 0);

    // A window switch ends a capture too.
    SetCapture(left);
    Recorder::Get().Take();
    emuActivateOtherProgram();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), left, {WM_CAPTURECHANGED}),
              std::vector<UINT>{WM_CAPTURECHANGED});
}

TEST_F(FocusTest, TrackedWindowsHearTheMouseLeaveAndHover)
{
    HWND const top = TopLevel("top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
    HWND const pane = Child(top, 1, 10, 10, 50, 50);
    Pump();
    // The mouse has to be inside the pane before tracking starts, or the leave would be reported
    // at once, as the end of this test shows.
    emuInjectMouse(pane, 5, 5, EmuMouse::Move);
    Pump();
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER, pane, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, pane);
    EXPECT_EQ(query.dwFlags, DWORD(TME_LEAVE | TME_HOVER));
    // The query returns the resolved delay of 400 ms, not the HOVER_DEFAULT constant passed in.
    EXPECT_EQ(query.dwHoverTime, 400u);
    Recorder::Get().Take();
    // One millisecond short of the delay must stay silent; the next one completes 399 + 1 = 400
    // and brings the hover.
    emuAdvanceTime(399);
    Pump();
    EXPECT_TRUE(MessagesOf(Recorder::Get().Take(), pane, {WM_MOUSEHOVER}).empty());
    emuAdvanceTime(1);
    Pump();
    std::vector<Seen> const hover = Recorder::Get().Take();
    ASSERT_EQ(MessagesOf(hover, pane, {WM_MOUSEHOVER}).size(), 1u);
    // The position is in the pane's client coordinates, the point of the last move.
    EXPECT_EQ(hover.front().lParam, MAKELPARAM(5, 5));

    // Moving within the window says nothing; moving out posts one leave.
    emuInjectMouse(pane, 30, 30, EmuMouse::Move);
    emuInjectMouse(top, 150, 50, EmuMouse::Move);
    // A second move outside the pane must not post another leave, because the first one ended the
    // tracking; the query below then reports no window.
    emuInjectMouse(top, 160, 50, EmuMouse::Move);
    Pump();
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), pane, {WM_MOUSELEAVE}), std::vector<UINT>{WM_MOUSELEAVE});
    // Filled in anew because the earlier query wrote its answer into the same structure.
    query = TRACKMOUSEEVENT{sizeof(query), TME_QUERY, nullptr, 0};
    TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, nullptr);

    // Asking while the mouse is already elsewhere hears of it at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(MessagesOf(Recorder::Get().Take(), pane, {WM_MOUSELEAVE}), std::vector<UINT>{WM_MOUSELEAVE});
    // A structure size that is off by one byte is rejected before anything is tracked.
    TRACKMOUSEEVENT bad{sizeof(bad) - 1, TME_LEAVE, pane, 0};
    SetLastError(0);
    EXPECT_FALSE(TrackMouseEvent(&bad));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

} // namespace
