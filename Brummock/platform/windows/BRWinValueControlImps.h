#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"

#include <windows.h>

namespace Brumm
{
class BRTimer;
}

namespace Brumm::details
{

// Makes a kind's native child window in the owner's native window: the framework class of the row
// when it is registered, else the standard class with the debug message; nothing without a parent.
// `grow` widens and heightens the window beyond the parameters' bounds.
HWND BRWinCreateNativeChild(BRWindow& owner, BRControlParams const& params, char const* standardClass,
                            int subclassRow, char const* notSubclassed, char const* title, DWORD style,
                            long grow = 0);

// A drop-down list; its window keeps the closed height and the height it is given is that of the open
// list, which shows 24 pixels per item.
class BRWinPopupListImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    // 1-based; 0 when nothing is chosen.
    long GetValue() override;
    void SetValue(long const& value) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Moving or sizing the window would leave the list the closed height; each fits it again.
    void Move(long dx, long dy) override;
    void MoveTo(long x, long y) override;
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;

    virtual void SetBoundsAndFitList(short left, short top, short bottom, short right);
    virtual void ResizeAndFitList(short width, short height);
    virtual void SetHeightAndFitList(short height);

private:
    void FitList();
};

// Keeps the native list in step with the portable one.
class BRWinPopupListCoreImp : public BRPopupListCoreImp
{
public:
    using BRPopupListCoreImp::BRPopupListCoreImp;

    void SetupNativeControl() override;
    void AppendAnItem(BRPopupListItem& item) override;
    // After position index (0 first), as the portable list inserts.
    void InsertAnItem(BRPopupListItem& item, unsigned long index) override;
    // 1-based.
    void DeleteAnItem(unsigned long index) override;
    void DeleteAllItems() override;
    void SetItemText(unsigned long index, std::string const& text) override;

    virtual void FitDropDownHeight();

private:
    void Collapse();

    HWND combo = nullptr;
};

class BRWinProgressBarImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    long GetValue() override;
    void SetValue(long const& value) override;
    long GetMinValue() override;
    void SetMinValue(long const& value) override;
    long GetMaxValue() override;
    void SetMaxValue(long const& value) override;
};

// While indeterminate the bar counts 0 to 10 and over again, a step every 250 milliseconds.
class BRWinProgressBarCoreImp : public BRProgressBarCoreImp, public BRMessenger
{
public:
    using BRProgressBarCoreImp::BRProgressBarCoreImp;
    ~BRWinProgressBarCoreImp() override;

    void SetIndeterminateState(unsigned char on) override;
    bool AreYouIndeterminate() override { return indeterminate != 0; }
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

private:
    void Step();
    void StopTimer();

    unsigned char indeterminate = 0;
    long savedValue = 0;
    long savedMinimum = 0;
    long savedMaximum = 0;
    BRTimer* timer = nullptr;
};

class BRWinScrollBarImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    long GetValue() override;
    void SetValue(long const& value) override;
    long GetMinValue() override;
    void SetMinValue(long const& value) override;
    long GetMaxValue() override;
    void SetMaxValue(long const& value) override;
    void SetScrollThumbSize(long size) override;
    // The user's scrolling, forwarded by the owning window; the default processing still runs.
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void Range(int& minimum, int& maximum);
};

// Always horizontal; with ticks the thumb points down, without them it is a plain rectangle.
class BRWinSliderImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    long GetValue() override;
    void SetValue(long const& value) override;
    long GetMinValue() override;
    void SetMinValue(long const& value) override;
    long GetMaxValue() override;
    void SetMaxValue(long const& value) override;
    void SetSliderSmallStep(long step) override;
    void SetSliderLargeStep(long step) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// An etched line at least 2 pixels thick.
class BRWinSeparatorLineImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    void GetBounds(BRRect& bounds) override;
    BRRect GetBounds() override;
    long GetHeight() override;
    void SetWidth(long width) override;
};

class BRWinStaticTextImp : public BRWinControlImp
{
public:
    using BRWinControlImp::BRWinControlImp;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    void SetTextColour(BRColour const& colour) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    unsigned char hasColour = 0;
    BRColour colour{0, 0, 0, 255};
};

} // namespace Brumm::details
