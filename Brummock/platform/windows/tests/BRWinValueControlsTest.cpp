#include "Brummock/platform/windows/BRWinValueControlImps.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BRPopupList.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/tests/BRWinControlWindowFixture.h"
#include "emulation/win32_test.h"

#include <commctrl.h>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Brumm;
using namespace Brumm::details;

// The values a control reports (message 3) and the other messages it sends.
struct Reports : BRMessenger
{
    explicit Reports(BRMessenger& sender) { ListenTo(&sender); }
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        if (message.GetID() == BRControl::kValueChangedMessage)
            values.push_back(*static_cast<long*>(message.GetData()));
        else
            others.push_back(message.GetID());
    }
    std::vector<long> values;
    std::vector<unsigned long> others;
};

class BRWinValueControls : public BrummWinTest::ControlWindowFixture
{
protected:
    static void Key(UINT key)
    {
        emuInjectKey(key, true);
        emuInjectKey(key, false);
        Pump();
    }
    static std::string NativeItem(HWND combo, WPARAM index)
    {
        char text[64] = {};
        if (SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text)) == CB_ERR)
            return "<none>";
        return text;
    }
    static long DroppedHeight(HWND combo)
    {
        RECT dropped{};
        SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        return dropped.bottom - dropped.top;
    }
};

TEST_F(BRWinValueControls, PopupListOpensTwentyFourPixelsAnItemAndCollapsesWhenEmptied)
{
    std::vector<BRPopupListItem> none;
    BRPopupList list(BRRect{10, 10, 30, 150}, none, *window, 0);
    HWND const combo = Native(list);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(list.GetValue(), 0) << "nothing chosen";
    list.SetValue(0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    long const closed = list.GetHeight();
    for (char const* text : {"Low", "Medium", "High"})
    {
        BRPopupListItem item(text);
        list.AppendAnItem(item);
    }
    EXPECT_EQ(list.GetHeight(), closed) << "the closed box keeps its height";
    EXPECT_EQ(DroppedHeight(combo) - closed, 72);
    EXPECT_EQ(list.GetValue(), 1) << "the first item comes chosen";
    list.SetValue(0, 0);
    EXPECT_EQ(list.GetValue(), 1) << "0 leaves the choice alone";

    list.Move(5, 5);
    list.SetBounds(BRRect{40, 20, 60, 200});
    list.Resize(150, 20);
    EXPECT_EQ(DroppedHeight(combo) - closed, 72) << "moving or sizing the box keeps its list";
    EXPECT_EQ(list.GetWidth(), 150);

    list.DeleteAllItems();
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(DroppedHeight(combo), closed) << "no list below an empty box";
    EXPECT_EQ(list.GetValue(), 0);
}

TEST_F(BRWinValueControls, PopupListNativeItemsFollowEveryChangeOfThePortableList)
{
    BRPopupListItem separator("ignored");
    separator.MakeSeparator();
    std::vector<BRPopupListItem> items{BRPopupListItem("One"), separator, BRPopupListItem("Three")};
    BRPopupList list(BRRect{10, 10, 30, 150}, items, *window, 0);
    HWND const combo = Native(list);
    ASSERT_NE(combo, nullptr);
    long const closed = list.GetHeight();
    EXPECT_EQ(NativeItem(combo, 1), "-") << "a separator shows as a dash";
    list.SetValue(3, 0);

    BRPopupListItem zero("Zero");
    list.InsertAnItem(zero, 0);
    list.SetItemText(3, "Two");
    list.DeleteAnItem(2);
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    std::vector<std::string> native;
    for (WPARAM i = 0; i < 3; ++i)
        native.push_back(NativeItem(combo, i));
    EXPECT_EQ(native, (std::vector<std::string>{"Zero", "-", "Three"}));
    EXPECT_EQ(list.GetValue(), 3) << "the chosen item stays chosen";
    EXPECT_EQ(DroppedHeight(combo) - closed, 72);

    BRPopupListItem renamed("ignored");
    list.SetItemText(3, "Four");
    EXPECT_EQ(NativeItem(combo, 2), "Four");
    EXPECT_EQ(list.GetValue(), 3);
}

TEST_F(BRWinValueControls, PopupListReportsTheUsersChoice)
{
    std::vector<BRPopupListItem> items{BRPopupListItem("One"), BRPopupListItem("Two")};
    BRPopupList list(BRRect{10, 10, 30, 150}, items, *window, 0);
    Reports reports(list);
    list.SetKeyboardFocus();
    Pump();
    Key(VK_DOWN);
    EXPECT_EQ(reports.values, std::vector<long>{2});
}

TEST_F(BRWinValueControls, SliderTicksFollowTheTickCountOrThereAreNone)
{
    BRSlider ticked(BRRect{10, 10, 40, 210}, 0, 100, 30, 1, 4, kBRSliderThumbDown, *window, 0);
    HWND const native = Native(ticked);
    ASSERT_NE(native, nullptr);
    std::vector<LRESULT> tics;
    for (WPARAM i = 0; SendMessageA(native, TBM_GETTIC, i, 0) != -1; ++i)
        tics.push_back(SendMessageA(native, TBM_GETTIC, i, 0));
    EXPECT_EQ(tics, (std::vector<LRESULT>{25, 50, 75})) << "a tick every 25";
    EXPECT_EQ(SendMessageA(native, TBM_GETNUMTICS, 0, 0), 5);
    EXPECT_EQ(ticked.GetValue(), 30);
    ticked.SetValue(150, 0);
    EXPECT_EQ(ticked.GetValue(), 100);

    BRSlider plain(BRRect{50, 10, 80, 210}, 0, 100, 30, 0, 4, kBRSliderThumbNoPoint, *window, 0);
    DWORD const style = DWORD(GetWindowLongA(Native(plain), GWL_STYLE));
    EXPECT_EQ(style & (TBS_NOTICKS | TBS_BOTH | TBS_AUTOTICKS), DWORD(TBS_NOTICKS | TBS_BOTH))
        << "a rectangular thumb without tick marks";
    EXPECT_EQ(SendMessageA(Native(plain), TBM_GETNUMTICS, 0, 0), 0);
}

TEST_F(BRWinValueControls, SliderReportsEachMoveOfItsThumb)
{
    BRSlider slider(BRRect{10, 10, 40, 210}, 0, 100, 30, 1, 4, kBRSliderThumbDown, *window, 0);
    slider.SetSmallStep(5);
    Reports reports(slider);
    slider.SetKeyboardFocus();
    Pump();
    Key(VK_RIGHT);
    Key(VK_PRIOR);
    ASSERT_FALSE(reports.values.empty());
    EXPECT_EQ(reports.values.front(), 35);
    EXPECT_EQ(reports.values.back(), 25) << "a page is the large step of 10";
    EXPECT_EQ(slider.GetValue(), 25);
}

TEST_F(BRWinValueControls, ScrollBarStepsStopAtItsEndsAndFollowTheThumb)
{
    BRScrollBar bar(BRRect{10, 10, 26, 210}, 0, 100, 0, *window, 0);
    HWND const native = Native(bar);
    ASSERT_NE(native, nullptr);
    Reports reports(bar);
    auto scroll = [&](WORD code, WORD position = 0) {
        SendMessageA(Native(*window), WM_HSCROLL, MAKEWPARAM(code, position),
                     reinterpret_cast<LPARAM>(native));
    };
    struct Step
    {
        WORD code;
        long from;
        long to;
    };
    for (Step const s :
         {Step{SB_LINEUP, 0, 0}, Step{SB_LINEDOWN, 0, 1}, Step{SB_PAGEUP, 4, 0}, Step{SB_PAGEDOWN, 95, 100},
          Step{SB_BOTTOM, 100, 100}, Step{SB_TOP, 50, 49}, Step{SB_ENDSCROLL, 50, 50}})
    {
        bar.SetValue(s.from, 0);
        scroll(s.code);
        EXPECT_EQ(bar.GetValue(), s.to) << "code " << s.code << " from " << s.from;
    }
    EXPECT_EQ(reports.values, (std::vector<long>{1, 0, 100, 49})) << "only changes are reported";

    reports.values.clear();
    bar.SetValue(0, 0);
    for (int x : {40, 60, 80})
    {
        emuInjectMouse(native, x == 40 ? 20 : x, 8, x == 40 ? EmuMouse::LeftDown : EmuMouse::Move);
        Pump();
    }
    emuInjectMouse(native, 80, 8, EmuMouse::LeftUp);
    Pump();
    ASSERT_EQ(reports.values.size(), 2u) << "every position of the drag";
    EXPECT_LT(reports.values[0], reports.values[1]);
    EXPECT_EQ(bar.GetValue(), reports.values[1]);
}

TEST_F(BRWinValueControls, ScrollBarMinimumOfAFreshRangeKeepsAMaximumAboveIt)
{
    BRScrollBar bar(BRRect{10, 10, 26, 210}, 0, 0, 0, *window, 0);
    HWND const native = Native(bar);
    SetScrollRange(native, SB_CTL, 0, 0, TRUE);
    bar.SetMinValue(5);
    int low = 0;
    int high = 0;
    GetScrollRange(native, SB_CTL, &low, &high);
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 5) << "the range (5, 1) holds no position above 5";
    bar.SetMaxValue(40);
    EXPECT_EQ(bar.GetMinValue(), 5);
    EXPECT_EQ(bar.GetMaxValue(), 40);
}

TEST_F(BRWinValueControls, SeparatorLinesAreAtLeastTwoPixelsThick)
{
    BRSeparatorLine line(BRRect{10, 10, 11, 110}, *window, 0);
    EXPECT_EQ(line.GetHeight(), 3) << "the line is made two pixels larger";
    line.SetBounds(BRRect{10, 10, 11, 110});
    EXPECT_EQ(line.GetHeight(), 2);
    EXPECT_EQ(line.GetBounds().bottom, 12);
    DWORD const style = DWORD(GetWindowLongA(Native(line), GWL_STYLE));
    EXPECT_EQ(style & SS_TYPEMASK, DWORD(SS_ETCHEDHORZ));
    BRSeparatorLine upright(BRRect{10, 10, 110, 11}, *window, 0);
    EXPECT_EQ(DWORD(GetWindowLongA(Native(upright), GWL_STYLE)) & SS_TYPEMASK, DWORD(SS_ETCHEDVERT));
}

TEST_F(BRWinValueControls, StaticTextDrawsInItsColourAndReportsClicks)
{
    BRStaticText text(BRRect{10, 10, 30, 110}, "WWWW", *window, 0);
    HWND const native = Native(text);
    ASSERT_NE(native, nullptr);
    text.Show();
    text.SetTextColour(BRColour{0, 0, 255, 255});
    UpdateWindow(native);
    EmuImage const image = emuGrabWindow(native);
    bool blue = false;
    for (int x = 0; x < 40 && image.width >= 40; ++x)
        blue = blue || (image.At(x, 6) & 0xFFFFFF) == 0x0000FFu;
    EXPECT_TRUE(blue);
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(image.At(99, 19) & 0xFFFFFF,
              uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face));

    Reports reports(text);
    emuInjectMouse(native, 5, 5, EmuMouse::LeftDown);
    emuInjectMouse(native, 5, 5, EmuMouse::LeftUp);
    Pump();
    EXPECT_EQ(reports.others, std::vector<unsigned long>{BRStaticText::kActionMessage});
}

TEST_F(BRWinValueControls, IndeterminateProgressCountsToTenAndRestores)
{
    BRProgressBar bar(BRRect{10, 10, 26, 210}, 10, 50, 30, *window, 0);
    EXPECT_EQ(bar.GetValue(), 30);
    EXPECT_EQ(bar.GetMinValue(), 10);
    EXPECT_EQ(bar.GetMaxValue(), 50);
    bar.SetIndeterminateState(1);
    EXPECT_TRUE(bar.AreYouIndeterminate());
    std::vector<long> seen{bar.GetValue()};
    for (int i = 0; i < 12; ++i)
    {
        emuAdvanceTime(250);
        Pump();
        seen.push_back(bar.GetValue());
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
    bar.SetIndeterminateState(0);
    EXPECT_EQ(bar.GetValue(), 30);
    EXPECT_EQ(bar.GetMinValue(), 10);
    EXPECT_EQ(bar.GetMaxValue(), 50);
}

} // namespace
