#pragma once

#include "Brummock/platform/windows/BRWinControlImp.h"

#include <memory>

namespace Brumm::details
{

class BRWinTabsPainter;

// A tab control painted by the framework's tab painter while visual styles are off. Tab numbers
// count from 1 here, from 0 in the native control.
class BRWinTabsImp : public BRWinControlImp
{
public:
    explicit BRWinTabsImp(BRControl* control = nullptr);
    ~BRWinTabsImp() override;

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    long GetValue() override;
    void SetValue(long const& value) override;
    long GetActiveTab() override { return GetValue(); }
    void SetTabLabel(unsigned char index, std::string const& label) override;
    // The new tab goes to position index (from 1); 0 or beyond the last tab appends it.
    bool AddTab(BRTabContentEntry const& entry, unsigned char index) override;
    bool RemoveTab(unsigned char index) override;
    void GetTabContentRect(BRRect& rect) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void DragEntered(BRDragDropEvent& event) override;
    void DragWithin(BRDragDropEvent& event) override;

protected:
    // The rectangle below the tabs, in the control's coordinates, before a kind's own adjustment.
    void NativeContentRect(BRRect& rect);
    // A drag over a tab shows it; false over no tab.
    bool SelectTabAtPoint(BRDragDropEvent& event);
    bool HandleScrollArrows(HWND window, WPARAM wParam, LRESULT* result);

    std::unique_ptr<BRWinTabsPainter> painter;
};

// Tabs of a strip reach to the control's edges.
class BRWinTabStripImp : public BRWinTabsImp
{
public:
    using BRWinTabsImp::BRWinTabsImp;

    void GetTabContentRect(BRRect& rect) override;
};

} // namespace Brumm::details
