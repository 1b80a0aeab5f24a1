/*
 * Puts native combo boxes, progress bars, scroll bars, trackbars and static windows behind the
 * framework's controls. They are all made by one shared function, and controls with a range then
 * set minimum, maximum and value in that order, because a value is held inside the range in force.
 * The native control stores value and range: getters ask it each time. User actions arrive in
 * HandleMessage and are passed on to the framework control. A popup list is split between a class
 * for its window and one for its items, which call each other to keep the open list's height
 * right.
 */
#include "Brummock/platform/windows/BRWinValueControlImps.h"

#include "Brummock/framework/BRPopupList.h"
#include "Brummock/framework/BRSlider.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace Brumm::details
{

// A subclassRow of -1, as progress bars and scroll bars pass, skips the framework class lookup and
// its debug message. The result can be null, so callers that go on to set a range check it first.
HWND BRWinCreateNativeChild(BRWindow& owner, BRControlParams const& params, char const* standardClass,
                            int subclassRow, char const* notSubclassed, char const* title, DWORD style,
                            long grow)
{
    HWND const parent = BRWNativeWindowOf(&owner);
    if (!parent)
        return nullptr;
    char const* className = standardClass;
    if (subclassRow >= 0)
    {
        auto const row = static_cast<BRWinSubclass>(subclassRow);
        BRWinControlSubclassManager* subclasses = BRSingleton<BRWinControlSubclassManager>::GetInstance();
        if (subclasses->IsRegistered(row))
            className = subclasses->GetFrameworkClassName(row);
        else
            BRPrintDebugMessage(notSubclassed, "");
    }
    // Any visible value other than 1 creates the window hidden.
    if (params.visible == 1)
        style |= WS_VISIBLE;
    BRRect const& b = params.bounds;
    // The top left corner stays put and grow is added to the right and bottom: bounds from 10 to
    // 110 with a grow of 2 give a width of 102 starting at 10.
    return CreateWindowExA(0, className, title, style, int(b.left), int(b.top), int(b.right - b.left + grow),
                           int(b.bottom - b.top + grow), parent, nullptr, nullptr, nullptr);
}

namespace
{

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(window, message, wParam, lParam);
}

// Values kept in the native controls' 32 bits.
int Int(long value)
{
    // A long wider than 32 bits would stop at the nearest limit here instead of wrapping round to
    // a value of the other sign.
    return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

} // namespace

// Popup lists.

void BRWinPopupListImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    nativeWindow = BRWinCreateNativeChild(owner, params, "COMBOBOX", kBRWinSubclassPopupList,
                                          "Popup list control not subclassed", params.text.c_str(),
                                          WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                                              WS_TABSTOP | CBS_DROPDOWNLIST);
}

long BRWinPopupListImp::GetValue()
{
    // The native index starts at 0 and is CB_ERR, which is -1, when nothing is chosen. Index 0
    // therefore becomes 1 and -1 becomes 0.
    LRESULT const chosen = Send(nativeWindow, CB_GETCURSEL);
    return chosen < 0 ? 0 : long(chosen) + 1;
}

void BRWinPopupListImp::SetValue(long const& value)
{
    // Value 3 chooses native index 2. Zero and negative values leave the present choice as it is;
    // they do not clear it.
    if (value > 0)
        Send(nativeWindow, CB_SETCURSEL, WPARAM(value - 1));
}

bool BRWinPopupListImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result)
{
    // Windows sends CBN_SELCHANGE for the user's choice but not for CB_SETCURSEL, so SetValue does
    // not run the action. The last test keeps a null lParam from matching a list that has no
    // window.
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE &&
        reinterpret_cast<HWND>(lParam) == nativeWindow && nativeWindow)
    {
        if (BRControl* control = GetAbstraction())
            control->Action();
        *result = 0;
        return true;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

void BRWinPopupListImp::FitList()
{
    auto* list = dynamic_cast<BRPopupList*>(GetAbstraction());
    // The items belong to the core implementation. Where the control has no such core, there is
    // nothing to fit and the call does nothing.
    if (auto* core = list ? dynamic_cast<BRWinPopupListCoreImp*>(list->GetCoreImplementation()) : nullptr)
        core->FitDropDownHeight();
}

void BRWinPopupListImp::Move(long dx, long dy)
{
    BRWinControlImp::Move(dx, dy);
    FitList();
}

void BRWinPopupListImp::MoveTo(long x, long y)
{
    BRWinControlImp::MoveTo(x, y);
    FitList();
}

void BRWinPopupListImp::SetBounds(long left, long top, long bottom, long right)
{
    BRWinControlImp::SetBounds(left, top, bottom, right);
    FitList();
}

void BRWinPopupListImp::Resize(long width, long height)
{
    BRWinControlImp::Resize(width, height);
    FitList();
}

void BRWinPopupListImp::SetBoundsAndFitList(short left, short top, short bottom, short right)
{
    // SetBounds ends with FitList, so no second fitting is needed here; ResizeAndFitList relies on
    // Resize in the same way.
    SetBounds(left, top, bottom, right);
}

void BRWinPopupListImp::ResizeAndFitList(short width, short height)
{
    Resize(width, height);
}

void BRWinPopupListImp::SetHeightAndFitList(short height)
{
    SetHeight(height);
}

void BRWinPopupListCoreImp::SetupNativeControl()
{
    BRPopupList* list = GetAbstraction();
    // combo is a copy of the control's handle, taken when this is called, so it must be called
    // after the native window exists and again if that window is replaced.
    combo = list ? static_cast<HWND>(list->GetNativeControl()) : nullptr;
}

namespace
{

std::string NativeText(BRPopupListItem const& item)
{
    std::string text;
    // A separator has no text of its own to show, so the native list gets a dash in its place.
    if (item.IsSeparator())
        text = "-";
    else
        item.GetText(text);
    return text;
}

} // namespace

void BRWinPopupListCoreImp::AppendAnItem(BRPopupListItem& item)
{
    std::string const text = NativeText(item);
    Send(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    FitDropDownHeight();
}

void BRWinPopupListCoreImp::InsertAnItem(BRPopupListItem& item, unsigned long index)
{
    std::string const text = NativeText(item);
    // CB_INSERTSTRING counts from 0, so the portable index passes through unchanged: 0 puts the
    // item in front and 2 puts it after the second one.
    Send(combo, CB_INSERTSTRING, WPARAM(index), reinterpret_cast<LPARAM>(text.c_str()));
    FitDropDownHeight();
}

void BRWinPopupListCoreImp::DeleteAnItem(unsigned long index)
{
    // Position 1 is native index 0. When the native list refuses the index, its contents have not
    // changed and the height is left alone.
    if (index < 1 || Send(combo, CB_DELETESTRING, WPARAM(index - 1)) == CB_ERR)
        return;
    // FitDropDownHeight returns early for an empty list, so removing the last item needs Collapse
    // to take away the old open height.
    if (Send(combo, CB_GETCOUNT) > 0)
        FitDropDownHeight();
    else
        Collapse();
}

void BRWinPopupListCoreImp::DeleteAllItems()
{
    Send(combo, CB_RESETCONTENT);
    Collapse();
}

void BRWinPopupListCoreImp::SetItemText(unsigned long index, std::string const& text)
{
    LRESULT const count = Send(combo, CB_GETCOUNT);
    // Checked before anything is deleted, so a position of 0 or one past the end leaves the native
    // list untouched.
    if (index < 1 || LRESULT(index) > count)
        return;
    // A combo box has no message for changing an item's text, so the string is deleted and
    // inserted again. Deleting the chosen string clears the choice, which is why it is noted here
    // and set again at the end. The item returns to the same place, so the index still fits.
    LRESULT const chosen = Send(combo, CB_GETCURSEL);
    Send(combo, CB_DELETESTRING, WPARAM(index - 1));
    BRPopupListItem item;
    BRPopupList* list = GetAbstraction();
    // The portable item decides what is shown, so a separator stays a dash whatever text was
    // passed. The text argument is used when no item can be copied from that position.
    if (!list || !list->CopyItemAtIndex(index, item))
        item.SetText(text);
    std::string const shown = NativeText(item);
    Send(combo, CB_INSERTSTRING, WPARAM(index - 1), reinterpret_cast<LPARAM>(shown.c_str()));
    if (chosen >= 0)
        Send(combo, CB_SETCURSEL, WPARAM(chosen));
}

void BRWinPopupListCoreImp::Collapse()
{
    BRPopupList* list = GetAbstraction();
    if (auto* imp = list ? dynamic_cast<BRWinPopupListImp*>(list->GetImplementation()) : nullptr)
        imp->SetHeightAndFitList(0);
}

void BRWinPopupListCoreImp::FitDropDownHeight()
{
    LRESULT const count = Send(combo, CB_GETCOUNT);
    BRPopupList* list = GetAbstraction();
    BRControlImp* imp = list ? list->GetImplementation() : nullptr;
    if (count <= 0 || !imp)
        return;
    // The open height is the closed height plus 24 pixels per item: a closed height of 22 with 5
    // items gives 22 + 120 = 142.
    auto const height = static_cast<short>(imp->GetHeight() + 24 * count);
    // Sizes the window directly. Going through the popup list's Resize would call FitList, which
    // leads back here.
    SetWindowPos(combo, nullptr, 0, 0, int(list->GetWidth()), height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Progress bars.

void BRWinProgressBarImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    nativeWindow = BRWinCreateNativeChild(owner, params, PROGRESS_CLASSA, -1, "", "",
                                          WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!nativeWindow)
        return;
    SetMinValue(params.minimum);
    SetMaxValue(params.maximum);
    SetValue(params.value);
}

long BRWinProgressBarImp::GetValue()
{
    return long(Send(nativeWindow, PBM_GETPOS));
}

void BRWinProgressBarImp::SetValue(long const& value)
{
    Send(nativeWindow, PBM_SETPOS, WPARAM(Int(value)));
}

long BRWinProgressBarImp::GetMinValue()
{
    // TRUE asks for the lower limit and FALSE, as in GetMaxValue, for the upper one. The cast to
    // int restores the sign of a negative limit.
    return long(int(Send(nativeWindow, PBM_GETRANGE, TRUE)));
}

void BRWinProgressBarImp::SetMinValue(long const& value)
{
    // PBM_SETRANGE32 replaces both limits at once, so the other one is read from the control and
    // sent back unchanged. SetMaxValue does the same with the minimum.
    Send(nativeWindow, PBM_SETRANGE32, WPARAM(Int(value)), LPARAM(Int(GetMaxValue())));
}

long BRWinProgressBarImp::GetMaxValue()
{
    return long(int(Send(nativeWindow, PBM_GETRANGE, FALSE)));
}

void BRWinProgressBarImp::SetMaxValue(long const& value)
{
    Send(nativeWindow, PBM_SETRANGE32, WPARAM(Int(GetMinValue())), LPARAM(Int(value)));
}

BRWinProgressBarCoreImp::~BRWinProgressBarCoreImp()
{
    // The timer is owned here, and it must not outlive the object that it sends its messages to.
    StopTimer();
}

void BRWinProgressBarCoreImp::StopTimer()
{
    // Deleting a null timer does nothing, so this can be called in any state. ReceiveAMessage and
    // the next start rely on the pointer being null afterwards.
    delete timer;
    timer = nullptr;
}

void BRWinProgressBarCoreImp::SetIndeterminateState(unsigned char on)
{
    // A repeated call must stop here: saving again while indeterminate would overwrite the real
    // range and value with the animation's 0 to 10.
    if (on == indeterminate)
        return;
    indeterminate = on;
    BRProgressBar* bar = GetAbstraction();
    if (!bar)
        return;
    if (on)
    {
        savedValue = bar->GetValue();
        savedMinimum = bar->GetMinValue();
        savedMaximum = bar->GetMaxValue();
        // The range first: a value outside the old range would be held at its end.
        bar->SetMinValue(0);
        bar->SetMaxValue(10);
        bar->SetValue(0, 1);
        StopTimer();
        timer = new (std::nothrow) BRTimer;
        // Without a timer the bar stays in the indeterminate state, standing still at 0.
        if (!timer)
            return;
        ListenTo(timer);
        timer->Start(250, kBRTimebaseMilliseconds, 0);
        return;
    }
    StopTimer();
    // The value goes last: 40 out of a saved 0 to 100 would be held at 10 if it were set while the
    // animation's range was still in force.
    bar->SetMaxValue(savedMaximum);
    bar->SetMinValue(savedMinimum);
    bar->SetValue(savedValue, 1);
}

void BRWinProgressBarCoreImp::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    // Messages from any other sender, and other messages of the timer, go on to the base class.
    if (timer && sender == timer && message.GetID() == BRTimer::kFiredMessage)
        Step();
    else
        BRMessenger::ReceiveAMessage(sender, message);
}

void BRWinProgressBarCoreImp::Step()
{
    BRProgressBar* bar = GetAbstraction();
    if (!bar)
        return;
    long const value = bar->GetValue();
    // After 10 the value goes back to 0, so one round has 11 positions and takes 11 x 250 = 2750
    // milliseconds.
    bar->SetValue(value < bar->GetMaxValue() ? value + 1 : bar->GetMinValue(), 1);
}

// Scroll bars.

void BRWinScrollBarImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    BRRect const& b = params.bounds;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    // The shape decides the direction: 16 wide and 200 high gives a vertical bar, while a square
    // one is horizontal.
    if (b.right - b.left < b.bottom - b.top)
        style |= SBS_VERT;
    nativeWindow = BRWinCreateNativeChild(owner, params, "SCROLLBAR", -1, "", "", style);
    if (!nativeWindow)
        return;
    SetMinValue(params.minimum);
    SetMaxValue(params.maximum);
    SetValue(params.value);
}

void BRWinScrollBarImp::Range(int& minimum, int& maximum)
{
    // Zeroed first, so the callers get (0, 0) and not stale numbers when the query fails.
    minimum = 0;
    maximum = 0;
    GetScrollRange(nativeWindow, SB_CTL, &minimum, &maximum);
}

long BRWinScrollBarImp::GetValue()
{
    return GetScrollPos(nativeWindow, SB_CTL);
}

void BRWinScrollBarImp::SetValue(long const& value)
{
    int minimum = 0;
    int maximum = 0;
    Range(minimum, maximum);
    // std::clamp requires a lower limit that is not above the upper one; std::max keeps that true
    // even for an inverted range.
    SetScrollPos(nativeWindow, SB_CTL, int(std::clamp<long>(value, minimum, std::max(minimum, maximum))),
                 TRUE);
}

long BRWinScrollBarImp::GetMinValue()
{
    int minimum = 0;
    int maximum = 0;
    Range(minimum, maximum);
    return minimum;
}

void BRWinScrollBarImp::SetMinValue(long const& value)
{
    int minimum = 0;
    int maximum = 0;
    Range(minimum, maximum);
    // A fresh bar's range of (0, 0) would swallow the minimum.
    if (minimum == 0 && maximum == 0)
        maximum = 1;
    SetScrollRange(nativeWindow, SB_CTL, Int(value), maximum, TRUE);
}

long BRWinScrollBarImp::GetMaxValue()
{
    int minimum = 0;
    int maximum = 0;
    Range(minimum, maximum);
    return maximum;
}

void BRWinScrollBarImp::SetMaxValue(long const& value)
{
    SetScrollRange(nativeWindow, SB_CTL, int(GetMinValue()), Int(value), TRUE);
}

void BRWinScrollBarImp::SetScrollThumbSize(long size)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // The mask restricts the call to the page size, so range and position stay as they are. A
    // negative size counts as 0.
    info.fMask = SIF_PAGE;
    info.nPage = UINT(std::max(0L, size));
    SetScrollInfo(nativeWindow, SB_CTL, &info, TRUE);
}

// A native scroll bar reports what the user did but does not move its own thumb. The new position
// is worked out here and set through the framework control.
bool BRWinScrollBarImp::HandleMessage(HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT*)
{
    auto* bar = dynamic_cast<BRScrollBar*>(GetAbstraction());
    if (!bar)
        return false;
    long const minimum = GetMinValue();
    long const maximum = GetMaxValue();
    long const value = GetValue();
    long next = value;
    switch (LOWORD(wParam))
    {
    case SB_LINEUP:
    case SB_TOP:
        // With value 3, minimum 0 and a line step of 5, the step gives -2 and is held at 0. A
        // value already at the minimum is left alone.
        if (value > minimum)
            next = std::max(minimum, value - bar->GetLineStep());
        break;
    case SB_PAGEUP:
        if (value > minimum)
            next = std::max(minimum, value - bar->GetPageStep());
        break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        if (value < maximum)
            next = std::min(maximum, value + bar->GetLineStep());
        break;
    case SB_PAGEDOWN:
        if (value < maximum)
            next = std::min(maximum, value + bar->GetPageStep());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The position packed into wParam has just 16 bits, so the full 32-bit track position is
        // fetched from the bar whose handle is in lParam.
        if (lParam)
        {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(reinterpret_cast<HWND>(lParam), SB_CTL, &info))
                next = info.nTrackPos;
        }
        break;
    default:
        break;
    }
    // Codes that move nothing, or a step against the end of the range, do not set the value again.
    if (next != value)
        bar->SetValue(next, 1);
    return false;
}

// Sliders.

void BRWinSliderImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    // The tick count exists in slider parameters alone; any other parameter type gives a slider
    // without ticks.
    auto const* slider = dynamic_cast<BRSliderControlParams const*>(&params);
    long const ticks = slider ? slider->tickCount : 0;
    // Registers the trackbar's window class, which must exist before the window is created.
    InitCommonControls();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP;
    style |= ticks != 0 ? TBS_AUTOTICKS : TBS_NOTICKS | TBS_BOTH;
    nativeWindow = BRWinCreateNativeChild(owner, params, TRACKBAR_CLASSA, kBRWinSubclassSlider,
                                          "Trackbar button control not subclassed", "", style);
    if (!nativeWindow)
        return;
    SetMinValue(params.minimum);
    SetMaxValue(params.maximum);
    SetValue(params.value);
    // The span counts both ends. A range of 0 to 100 has 101 positions, and with 10 ticks the
    // frequency is 101 / 10 = 10, a tick at every tenth position.
    auto const span = static_cast<unsigned long>(params.maximum - params.minimum + 1);
    if (ticks != 0 && span != 0)
        Send(nativeWindow, TBM_SETTICFREQ, WPARAM(span / static_cast<unsigned long>(ticks)));
}

long BRWinSliderImp::GetValue()
{
    return long(Send(nativeWindow, TBM_GETPOS));
}

void BRWinSliderImp::SetValue(long const& value)
{
    // Raising the upper limit to at least the minimum keeps std::clamp's precondition when the
    // range is inverted.
    long const minimum = GetMinValue();
    Send(nativeWindow, TBM_SETPOS, TRUE,
         LPARAM(Int(std::clamp(value, minimum, std::max(minimum, GetMaxValue())))));
}

long BRWinSliderImp::GetMinValue()
{
    return long(Send(nativeWindow, TBM_GETRANGEMIN));
}

void BRWinSliderImp::SetMinValue(long const& value)
{
    Send(nativeWindow, TBM_SETRANGEMIN, TRUE, LPARAM(Int(value)));
}

long BRWinSliderImp::GetMaxValue()
{
    return long(Send(nativeWindow, TBM_GETRANGEMAX));
}

void BRWinSliderImp::SetMaxValue(long const& value)
{
    Send(nativeWindow, TBM_SETRANGEMAX, TRUE, LPARAM(Int(value)));
}

void BRWinSliderImp::SetSliderSmallStep(long step)
{
    Send(nativeWindow, TBM_SETLINESIZE, 0, LPARAM(Int(step)));
}

void BRWinSliderImp::SetSliderLargeStep(long step)
{
    Send(nativeWindow, TBM_SETPAGESIZE, 0, LPARAM(Int(step)));
}

bool BRWinSliderImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Reports the background as already erased, so the default erase does not blank the slider
    // before it paints.
    if (message == WM_ERASEBKGND)
    {
        *result = 1;
        return true;
    }
    // Unlike a scroll bar, a trackbar has already moved its own thumb by the time this arrives, so
    // the framework control is just told to look at the new value.
    if (message == WM_HSCROLL || message == WM_VSCROLL)
        if (BRControl* control = GetAbstraction())
            control->ValueChanged();
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

// Separator lines and static text.

void BRWinSeparatorLineImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    BRRect const& b = params.bounds;
    DWORD const style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SS_NOTIFY |
                        (b.right - b.left < b.bottom - b.top ? SS_ETCHEDVERT : SS_ETCHEDHORZ);
    // The grow of 2 gives a line with no height in its bounds a native window 2 pixels high, so
    // that the etched edge has room.
    nativeWindow = BRWinCreateNativeChild(owner, params, "STATIC", kBRWinSubclassStatic,
                                          "Static control not subclassed", params.text.c_str(), style, 2);
}

void BRWinSeparatorLineImp::GetBounds(BRRect& bounds)
{
    BRWinControlImp::GetBounds(bounds);
    // Reports the same least thickness as GetHeight: a line from 50 to 50 comes back as 50 to 52.
    if (bounds.bottom - bounds.top < 2)
        bounds.bottom = bounds.top + 2;
}

BRRect BRWinSeparatorLineImp::GetBounds()
{
    BRRect bounds{0, 0, -1, -1};
    GetBounds(bounds);
    return bounds;
}

long BRWinSeparatorLineImp::GetHeight()
{
    return std::max(2L, BRWinControlImp::GetHeight());
}

void BRWinSeparatorLineImp::SetWidth(long width)
{
    // Adds the 2 pixels that creation also adds, so asking for a width of 100 gives a native width
    // of 102 either way.
    BRWinControlImp::SetWidth(width + 2);
}

void BRWinStaticTextImp::CreateNativeControl(BRWindow& owner, BRControlParams& params)
{
    nativeWindow =
        BRWinCreateNativeChild(owner, params, "STATIC", kBRWinSubclassStatic, "Static control not subclassed",
                               params.text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | SS_NOTIFY);
}

void BRWinStaticTextImp::SetTextColour(BRColour const& newColour)
{
    hasColour = 1;
    colour = newColour;
    // The colour is applied when the control asks for it with WM_CTLCOLORSTATIC while painting, so
    // a repaint has to be requested.
    InvalidateRect(nativeWindow, nullptr, FALSE);
}

bool BRWinStaticTextImp::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result)
{
    // Static windows send these click notifications because they are created with SS_NOTIFY.
    // Single and double clicks run the same action.
    if (message == WM_COMMAND && (HIWORD(wParam) == STN_CLICKED || HIWORD(wParam) == STN_DBLCLK))
    {
        if (BRControl* control = GetAbstraction())
            control->Action();
        return true;
    }
    // Until a colour has been set, the base class answers this request.
    if (message == WM_CTLCOLORSTATIC && hasColour)
    {
        auto const dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, BRWColourToNative(colour));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        *result = COLOR_BTNFACE + 1;
        return true;
    }
    return BRWinControlImp::HandleMessage(window, message, wParam, lParam, result);
}

} // namespace Brumm::details
