/*
 * Tests the static, combo box, scroll bar, trackbar, progress bar, tab, tooltip and MDI client
 * classes as children or popups of one top-level window. Tests drive a control with messages or
 * with injected mouse and key input, then check its answers and what the parent heard. Injected
 * input takes effect on Pump, and the recorder is drained before the part being measured. Tooltip
 * tests also advance the emulated clock, since a tip appears only after a delay.
 */
#include "emulation/win32/tests/win32TestSupport.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using win32test::Recorder;
using win32test::Seen;

class ControlsTest : public win32test::UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Registers the common control classes, which must exist before a test creates one by
        // name.
        InitCommonControls();
        top = TopLevel("controls", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
        ASSERT_NE(top, nullptr);
    }

    HWND Make(char const* cls, DWORD style, int width, int height, char const* title = "")
    {
        // Each control sits at (10, 10) in the top window with the id 7, so tests tell controls
        // apart by handle.
        return CreateWindowExA(0, cls, title, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height, top,
                               reinterpret_cast<HMENU>(intptr_t(7)), nullptr, nullptr);
    }

    // What the parent heard: WM_COMMAND codes, WM_NOTIFY codes or scroll codes with their high words.
    static std::vector<WPARAM> Heard(UINT message, HWND from)
    {
        // Drains the recorder, so messages of other kinds are lost as well. WM_NOTIFY has a
        // structure pointer in lParam rather than the control's handle, so it is not filtered by
        // sender.
        std::vector<WPARAM> out;
        for (Seen const& seen : Recorder::Get().Take())
            if (seen.message == message && (message == WM_NOTIFY || HWND(seen.lParam) == from))
                out.push_back(message == WM_COMMAND ? HIWORD(seen.wParam) : seen.wParam);
        return out;
    }

    // Positions are relative to `window`, and both halves of the click are queued before the pump.
    void Click(HWND window, int x, int y)
    {
        emuInjectMouse(window, x, y, EmuMouse::LeftDown);
        emuInjectMouse(window, x, y, EmuMouse::LeftUp);
        Pump();
    }

    void Key(UINT key)
    {
        emuInjectKey(key, true);
        emuInjectKey(key, false);
        Pump();
    }

    HWND top = nullptr;
};

TEST_F(ControlsTest, StaticReportsClicksOnlyWithTheNotifyStyle)
{
    for (DWORD style : {DWORD(SS_NOTIFY), DWORD(0)})
    {
        HWND const label = Make("STATIC", style, 80, 20, "Label");
        Pump();
        // Creation and the first paint may have reached the parent too; they are dropped so that
        // only the click is judged.
        Recorder::Get().Take();
        Click(label, 5, 5);
        std::vector<WPARAM> const codes = Heard(WM_COMMAND, label);
        if (style)
            EXPECT_EQ(codes, std::vector<WPARAM>{STN_CLICKED});
        else
            EXPECT_TRUE(codes.empty());
        DestroyWindow(label);
    }
}

TEST_F(ControlsTest, StaticDrawsInTheColoursItsParentGivesAndKeepsItsIcon)
{
    HWND const label = Make("STATIC", 0, 80, 20, "WWWW");
    Recorder::Get().handlers[WM_CTLCOLORSTATIC] = [](HWND, WPARAM wParam, LPARAM, LRESULT& result)
    {
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
        // As with a class background brush, a system colour index plus one stands for the brush of
        // that colour.
        result = COLOR_BTNFACE + 1;
        return true;
    };
    InvalidateRect(label, nullptr, TRUE);
    // Paints at once, so the grab below needs no pump.
    UpdateWindow(label);
    EmuImage const image = emuGrabWindow(label);
    ASSERT_EQ(image.width, 80);
    // One red pixel anywhere along a row through the text is enough, so the exact glyph shapes do
    // not matter. Grabbed pixels have red in bits 16 to 23.
    bool red = false;
    for (int x = 0; x < 40; ++x)
        red = red || image.At(x, 6) == 0x00FF0000u;
    EXPECT_TRUE(red) << "the text is drawn in the parent's colour";
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    // The bottom right corner lies clear of the text and shows the background alone.
    EXPECT_EQ(image.At(79, 19),
              uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face))
        << "on the brush the parent gave";

    HWND const icon = Make("STATIC", SS_ICON, 32, 32);
    HICON const information = LoadIconA(nullptr, IDI_INFORMATION);
    // The answer is the previous icon, and there was none.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(information), 0), 0);
    EXPECT_EQ(SendMessageA(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(information));
}

TEST_F(ControlsTest, ComboBoxKeepsItsClosedHeightAndRemembersTheListHeight)
{
    // The height of 200 given here is that of the box with its list dropped, not of the closed
    // box.
    HWND const combo = Make("COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 120, 200);
    RECT client{};
    GetClientRect(combo, &client);
    LONG const closed = client.bottom;
    EXPECT_LT(closed, 40);
    // The closed height is one item plus 6 pixels.
    EXPECT_EQ(closed, SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0) + 6);
    RECT dropped{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);

    // Resizing sets the dropped height again: the closed box stays as it was and the list gets the
    // remaining 72 pixels.
    SetWindowPos(combo, nullptr, 0, 0, 120, closed + 72, SWP_NOMOVE | SWP_NOZORDER);
    GetClientRect(combo, &client);
    EXPECT_EQ(client.bottom, closed) << "the window stays closed";
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, closed + 72);
    // A dropped height below the closed one is raised to it, leaving no room for a list.
    SetWindowPos(combo, nullptr, 0, 0, 120, 0, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, closed) << "no list below a closed box";
}

TEST_F(ControlsTest, ComboBoxItemsKeepTheSelectionOnTheChosenItem)
{
    HWND const combo = Make("COMBOBOX", CBS_DROPDOWNLIST, 120, 100);
    // A new list has no choice until one is made.
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    for (char const* text : {"one", "two", "three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero")), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2) << "inserting before it moves the selection along";
    char text[16] = {};
    GetWindowTextA(combo, text, sizeof(text));
    EXPECT_STREQ(text, "two");
    // The search ignores case, and a start of -1 covers the list from its top. With "zero" in
    // front, "three" is at index 3.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("THREE")), 3);
    // Returns the number of items left. Removing "zero" moves the chosen "two" from 2 back to 1.
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "deleting the chosen item chooses none";
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    // The list is now "one", "three"; the answer is the text's length without its terminator.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "three");
    EXPECT_EQ(SendMessageA(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlsTest, ComboBoxArrowKeysChooseAndTellTheParentOfEachChange)
{
    HWND const combo = Make("COMBOBOX", CBS_DROPDOWNLIST, 120, 100);
    for (char const* text : {"one", "two"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SetFocus(combo);
    Pump();
    Recorder::Get().Take();
    // Nothing is chosen at first, so the three presses go to 0, to 1, and then nowhere.
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Heard(WM_COMMAND, combo), (std::vector<WPARAM>{CBN_SELCHANGE, CBN_SELCHANGE}))
        << "no report once the last item is chosen";
    // The click opens the list, Up moves the choice from 1 to 0 inside it, and Return accepts and
    // closes. The parent hears of these steps in that order.
    Click(combo, 5, 5);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(VK_UP);
    Key(VK_RETURN);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Heard(WM_COMMAND, combo),
              (std::vector<WPARAM>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ControlsTest, ScrollBarKeepsItsPositionWithinRangeAndPage)
{
    HWND const bar = Make("SCROLLBAR", SBS_HORZ, 200, 16);
    // Starting from -1 shows that the zeros are written by the call and not left over.
    int low = -1;
    int high = -1;
    ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &low, &high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    struct Case
    {
        int min, max;
        UINT page;
        int asked, kept;
    };
    // With a page, the highest position is max - page + 1: for 0 to 100 and a page of 10, the
    // asked 150 becomes 91. Without one it is max itself, so 150 becomes 100. A request of -3
    // rises to the minimum of 5, and a page of 30 over the range 0 to 10 leaves only position 0.
    for (Case const c :
         {Case{0, 100, 0, 150, 100}, Case{0, 100, 10, 150, 91}, Case{5, 50, 0, -3, 5}, Case{0, 10, 30, 4, 0}})
    {
        SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.asked, 0};
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), c.kept) << c.min << ".." << c.max << " " << c.page;
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept);
    }
    EXPECT_EQ(SetScrollPos(top, SB_VERT, 3, TRUE), 0) << "windows have no bars of their own here";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SCROLLBARS));
}

TEST_F(ControlsTest, ScrollBarReportsArrowsPagesAndEveryThumbPosition)
{
    HWND const bar = Make("SCROLLBAR", SBS_HORZ, 200, 16);
    SetScrollRange(bar, SB_CTL, 0, 100, TRUE);
    SetScrollPos(bar, SB_CTL, 50, TRUE);
    Pump();
    Recorder::Get().Take();
    // At x 4 is the left arrow, at 196 the right one, and 30 lies on the track before the thumb,
    // which pages. Each click ends with SB_ENDSCROLL.
    Click(bar, 4, 8);
    Click(bar, 196, 8);
    Click(bar, 30, 8);
    EXPECT_EQ(Heard(WM_HSCROLL, bar), (std::vector<WPARAM>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL,
                                                           SB_PAGEUP, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50) << "the program moves the bar, not the bar itself";

    // The press lands on the thumb, which is mid-track at position 50, and sends nothing itself.
    // The two moves then give one SB_THUMBTRACK each.
    for (auto [x, action] :
         {std::pair{100, EmuMouse::LeftDown}, {110, EmuMouse::Move}, {130, EmuMouse::Move}})
    {
        emuInjectMouse(bar, x, 8, action);
        Pump();
    }
    // Read before the release, while the drag is still going on, because the track position
    // belongs to the drag.
    SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    emuInjectMouse(bar, 130, 8, EmuMouse::LeftUp);
    Pump();
    std::vector<WPARAM> const drag = Heard(WM_HSCROLL, bar);
    ASSERT_EQ(drag.size(), 4u);
    EXPECT_EQ(LOWORD(drag[0]), SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(drag[1]), SB_THUMBTRACK);
    EXPECT_LT(HIWORD(drag[0]), HIWORD(drag[1]));
    EXPECT_GT(HIWORD(drag[0]), 50);
    EXPECT_EQ(info.nTrackPos, int(HIWORD(drag[1])));
    // The final position repeats the last tracked one, so a parent that ignores tracking still
    // learns where the thumb was dropped.
    EXPECT_EQ(drag[2], MAKEWPARAM(SB_THUMBPOSITION, HIWORD(drag[1])));
    EXPECT_EQ(drag[3], WPARAM(SB_ENDSCROLL));
}

TEST_F(ControlsTest, TrackbarTicksFollowTheFrequencyOrAreNone)
{
    struct Case
    {
        DWORD style;
        WPARAM frequency;
        std::vector<LRESULT> interior;
    };
    // Interior ticks fall at multiples of the frequency: 40 over 0 to 100 gives 40 and 80. A
    // frequency of 0 gives none, and TBS_NOTICKS overrides the frequency.
    for (Case const& c : {Case{TBS_AUTOTICKS, 25, {25, 50, 75}}, Case{TBS_AUTOTICKS, 40, {40, 80}},
                          Case{TBS_AUTOTICKS, 0, {}}, Case{TBS_NOTICKS | TBS_BOTH, 25, {}}})
    {
        HWND const slider = Make(TRACKBAR_CLASSA, c.style, 200, 30);
        SendMessageA(slider, TBM_SETRANGEMAX, TRUE, 100);
        SendMessageA(slider, TBM_SETTICFREQ, c.frequency, 0);
        std::vector<LRESULT> interior;
        // TBM_GETTIC lists interior ticks only and answers -1 past the last one, which ends the
        // loop.
        for (WPARAM i = 0; SendMessageA(slider, TBM_GETTIC, i, 0) != -1; ++i)
            interior.push_back(SendMessageA(slider, TBM_GETTIC, i, 0));
        EXPECT_EQ(interior, c.interior) << c.frequency;
        LRESULT const ends = (c.style & TBS_NOTICKS) ? 0 : 2;
        // The count includes the two end ticks that TBM_GETTIC leaves out: a frequency of 25 gives
        // 3 + 2 = 5, and a frequency of 0 still gives 2.
        EXPECT_EQ(SendMessageA(slider, TBM_GETNUMTICS, 0, 0),
                  (c.style & TBS_NOTICKS) ? 0 : LRESULT(c.interior.size()) + ends);
        DestroyWindow(slider);
    }
}

TEST_F(ControlsTest, TrackbarMovesItsThumbThenTellsTheParent)
{
    HWND const slider = Make(TRACKBAR_CLASSA, TBS_AUTOTICKS, 200, 30);
    SendMessageA(slider, TBM_SETRANGEMIN, TRUE, 10);
    SendMessageA(slider, TBM_SETRANGEMAX, TRUE, 20);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 10) << "the thumb stays within the range";
    SendMessageA(slider, TBM_SETPOS, TRUE, 99);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 20);
    // Returns the previous line size, which starts at 1.
    EXPECT_EQ(SendMessageA(slider, TBM_SETLINESIZE, 0, 3), 1);
    SendMessageA(slider, TBM_SETPOS, TRUE, 15);
    SetFocus(slider);
    Pump();
    Recorder::Get().Take();
    Key(VK_RIGHT);
    // One line is now 3, so the thumb goes from 15 to 18.
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 18);
    Key(VK_HOME);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 10);
    // Each key sends its action on the press and TB_ENDTRACK on the release.
    EXPECT_EQ(Heard(WM_HSCROLL, slider),
              (std::vector<WPARAM>{TB_LINEDOWN, TB_ENDTRACK, TB_TOP, TB_ENDTRACK}));
}

TEST_F(ControlsTest, ProgressBarKeepsItsPositionInItsRange)
{
    HWND const bar = Make(PROGRESS_CLASSA, 0, 200, 16);
    // FALSE asks for the upper limit and TRUE for the lower one; the default range ends at 100.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
    SendMessageA(bar, PBM_SETRANGE32, 5, 50);
    PBRANGE range{};
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 5);
    EXPECT_EQ(range.iHigh, 50);
    // Setting the range pulled the position up from 0 to the new minimum.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 5);
    // Returns the position before the call; the 70 itself is cut to 50.
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 70, 0), 5);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50);
    SendMessageA(bar, PBM_SETPOS, 45, 0);
    // The default step of 10 takes 45 to 55, beyond the top of 50, so the position wraps round to
    // 10 instead of stopping at the end.
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 10) << "stepping past the end starts over";
}

TEST_F(ControlsTest, TabControlSelectsByClickAfterAskingTheParent)
{
    HWND const tabs = Make(WC_TABCONTROLA, 0, 300, 200);
    for (char const* label : {"Tab 1", "Tab 2"})
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(label);
        // Inserting at the current count appends.
        SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0),
                     reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the first tab comes selected";
    // Four bytes hold three characters and the terminator, so "Tab 2" is cut to "Tab".
    char text[4] = {};
    TCITEMA read{};
    read.mask = TCIF_TEXT;
    read.pszText = text;
    read.cchTextMax = sizeof(text);
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&read)));
    EXPECT_STREQ(text, "Tab");
    EXPECT_FALSE(SendMessageA(tabs, TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&read)));

    RECT second{};
    ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
    // Two pixels inside the second tab's corner hits its label; y 100, tried next, is below the
    // row of tabs.
    TCHITTESTINFO hit{{second.left + 2, second.top + 2}, 0};
    EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, UINT(TCHT_ONITEMLABEL));
    hit.pt = POINT{second.left + 2, 100};
    EXPECT_EQ(SendMessageA(tabs, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, UINT(TCHT_NOWHERE));

    Pump();
    // Read by the handler through its reference capture, so flipping it later changes the parent's
    // answer without a new handler.
    bool refuse = true;
    std::vector<UINT> codes;
    Recorder::Get().handlers[WM_NOTIFY] = [&](HWND, WPARAM, LPARAM lParam, LRESULT& result)
    {
        auto const* header = reinterpret_cast<NMHDR const*>(lParam);
        codes.push_back(header->code);
        // A nonzero answer to TCN_SELCHANGING refuses the change; the other codes get 0.
        result = header->code == TCN_SELCHANGING && refuse;
        return true;
    };
    Click(tabs, second.left + 2, second.top + 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "the parent refused";
    refuse = false;
    Click(tabs, second.left + 2, second.top + 2);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    // Two clicks give three codes, because the refused one never gets as far as TCN_SELCHANGE.
    EXPECT_EQ(codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE}));

    RECT area{0, 0, 300, 200};
    // FALSE turns the control's rectangle into the area left for a page, below the tabs. TRUE goes
    // the other way, and the round trip must give back the same top and right edges.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, second.bottom);
    SendMessageA(tabs, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
}

TEST_F(ControlsTest, TabControlSelectionFollowsInsertsAndDeletes)
{
    HWND const tabs = Make(WC_TABCONTROLA, 0, 300, 200);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("x");
    for (int i = 0; i < 3; ++i)
        SendMessageA(tabs, TCM_INSERTITEMA, 99, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3) << "an index past the end appends";
    // Returns the previous choice, the first tab.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 1, 0), 0);
    SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // Inserting before the chosen tab shifts it from 1 to 2, and deleting in front of it shifts it
    // back.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(SendMessageA(tabs, TCM_DELETEITEM, 1, 0));
    // Deleting the chosen tab leaves none chosen; no neighbour takes over.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(SendMessageA(tabs, TCM_DELETEITEM, 5, 0));
}

// Adds tooltips to the controls fixture. Tip makes a popup with one rectangular tool in its owner,
// and Text reads what a window now shows.
class TooltipTest : public ControlsTest
{
protected:
    HWND Tip(HWND owner, RECT rect, char const* text)
    {
        HWND const tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                                         nullptr, nullptr, nullptr);
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        // With TTF_SUBCLASS the tooltip watches the owner's mouse messages itself, so tests using
        // this helper need not relay them.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = owner;
        tool.uId = reinterpret_cast<UINT_PTR>(owner);
        tool.rect = rect;
        tool.lpszText = const_cast<char*>(text);
        EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
        return tip;
    }

    static std::string Text(HWND window)
    {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof(text));
        return text;
    }
};

TEST_F(TooltipTest, TipPopsUpAfterTheMouseRestsOnTheToolAndAsksForItsText)
{
    // The handler captures this by reference, and the tip points into it, so it must outlive the
    // messages. Changing it later changes the next answer.
    std::string answer = "Render the scene";
    Recorder::Get().handlers[WM_NOTIFY] = [&](HWND, WPARAM, LPARAM lParam, LRESULT&)
    {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        if (info->hdr.code == TTN_GETDISPINFOA)
            info->lpszText = const_cast<char*>(answer.c_str());
        return true;
    };
    HWND const tip = Tip(top, RECT{0, 0, 100, 50}, LPSTR_TEXTCALLBACKA);
    // The move must be pumped before time advances, since it starts the wait. The second pump then
    // lets the elapsed timer show the tip.
    emuInjectMouse(top, 20, 20, EmuMouse::Move);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    emuAdvanceTime(600);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(Text(tip), answer);
    RECT oneLine{};
    GetWindowRect(tip, &oneLine);

    // Outside the tool's 100 by 50 rectangle but still in its owner.
    emuInjectMouse(top, 200, 120, EmuMouse::Move);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "leaving the tool hides the tip";

    answer = "A much longer text that needs several lines at this width";
    // A maximum width makes the tip break its text into lines, which the first, short text did not
    // need.
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 100);
    emuInjectMouse(top, 30, 30, EmuMouse::Move);
    Pump();
    emuAdvanceTime(600);
    Pump();
    ASSERT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(Text(tip), answer) << "the text is asked for each time";
    RECT wrapped{};
    GetWindowRect(tip, &wrapped);
    // The 100 limits the text; the window may add up to 8 pixels around it.
    EXPECT_LE(wrapped.right - wrapped.left, 108);
    // Requires at least two lines. Doubling the one-line window also doubles its margins, so 6
    // pixels are taken off.
    EXPECT_GE(wrapped.bottom - wrapped.top, 2 * (oneLine.bottom - oneLine.top) - 6);

    SendMessageA(tip, TTM_ACTIVATE, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(tip));
    emuInjectMouse(top, 31, 30, EmuMouse::Move);
    Pump();
    emuAdvanceTime(600);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "an inactive tooltip shows nothing";
}

TEST_F(TooltipTest, RelayedMessagesShowAToolOfTheWindowItself)
{
    HWND const button = Make("STATIC", 0, 80, 20, "x");
    HWND const tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, button, nullptr, nullptr, nullptr);
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    // With TTF_IDISHWND the tool is the whole window named in uId, so no rectangle is set.
    // TTF_SUBCLASS is absent, so the tooltip learns of the mouse only through TTM_RELAYEVENT.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = button;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = const_cast<char*>("first");
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    tool.lpszText = const_cast<char*>("second");
    // The tool is found again by its hwnd and uId, which are unchanged; only the text is replaced.
    SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    MSG relayed{button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    emuAdvanceTime(600);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(Text(tip), "second");
    // The size field tells the control which form of the record it is given, and 8 is too small
    // for any of them.
    tool.cbSize = 8;
    EXPECT_FALSE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) << "too short a record";
}

TEST_F(ControlsTest, WorkspaceClientClassCanBeSuperclassed)
{
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "MDICLIENT", &wc));
    // Only the name changes, so the new class keeps the procedure and extra bytes of MDICLIENT.
    wc.lpszClassName = "EmuWorkspace";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // The MDI client procedure expects this structure as the creation parameter; 100 is the id of
    // the first child window.
    CLIENTCREATESTRUCT create{nullptr, 100};
    HWND const client = CreateWindowExA(0, "EmuWorkspace", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                        top, nullptr, nullptr, &create);
    EXPECT_NE(client, nullptr);
}

} // namespace

namespace
{

TEST_F(ControlsTest, ControlsTellDialogsWhichKeysTheyWant)
{
    struct Case
    {
        char const* cls;
        DWORD style;
        LRESULT code;
    };
    // WM_GETDLGCODE tells a dialog which keys to leave to the control. The combo box also asks for
    // characters, while the static only names its kind.
    for (Case const& c : {Case{"STATIC", 0, DLGC_STATIC},
                          Case{"COMBOBOX", CBS_DROPDOWNLIST, DLGC_WANTARROWS | DLGC_WANTCHARS},
                          Case{"SCROLLBAR", 0, DLGC_WANTARROWS}, Case{TRACKBAR_CLASSA, 0, DLGC_WANTARROWS},
                          Case{WC_TABCONTROLA, 0, DLGC_WANTARROWS}})
    {
        HWND const control = Make(c.cls, c.style, 100, 30);
        EXPECT_EQ(SendMessageA(control, WM_GETDLGCODE, 0, 0), c.code) << c.cls;
    }
}

} // namespace
