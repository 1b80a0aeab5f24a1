#pragma once

#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/platform/windows/BRWinPushButtonImp.h"

#include <memory>

namespace Brumm
{
class BRMenu;
}

namespace Brumm::details
{

// A panel button: owner-drawn, with its own on/off value that its behaviour (push, toggle, sticky)
// changes on a click.
class BRWinPanelButtonImp : public BRWinOwnerDrawnButtonImp
{
public:
    BRWinPanelButtonImp() : BRWinPanelButtonImp(nullptr) {}
    explicit BRWinPanelButtonImp(BRControl* control)
        : BRWinOwnerDrawnButtonImp(control, BRWinPainterKind::PanelButton)
    {
    }

    long GetValue() override { return value; }
    // A push-behaviour button has no state and keeps 0.
    void SetValue(long const& value) override;
    void SetImage(BRBitmap const& image) override;
    void SetImageAlignment(BRPanelButtonImageAlignment const& alignment, short const& dx,
                           short const& dy) override;
    void SetTextPlacement(unsigned long) override {}
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Null when no image was given.
    BRBitmap* GetImage() const { return image.get(); }

private:
    std::unique_ptr<BRBitmap> image;
    long value = 0;
};

// A panel button that pops up its menu when clicked; its value is 1 while the menu is open.
class BRWinMenuPanelButtonImp : public BRWinOwnerDrawnButtonImp
{
public:
    BRWinMenuPanelButtonImp() : BRWinMenuPanelButtonImp(nullptr) {}
    explicit BRWinMenuPanelButtonImp(BRControl* control)
        : BRWinOwnerDrawnButtonImp(control, BRWinPainterKind::MenuPanelButton)
    {
    }

    long GetValue() override { return value; }
    void SetValue(long const& value) override;
    void SetImage(BRBitmap const& image) override;
    void SetTextPlacement(unsigned long) override {}
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BRBitmap* GetImage() const { return image.get(); }
    void SetSelectedID(unsigned long const& id) { selectedID = id; }
    unsigned long GetSelectedID() const { return selectedID; }
    // Pops the menu up at the button's corner and fires the chosen item's command.
    void ShowMenu();
    bool HandleDrawItem(HWND window, UINT message, WPARAM wParam, DRAWITEMSTRUCT* item, LRESULT* result);
    bool HandleMeasureItem(HWND window, UINT message, WPARAM wParam, MEASUREITEMSTRUCT* item,
                           LRESULT* result);

private:
    std::unique_ptr<BRBitmap> image;
    long value = 0;
    unsigned long selectedID = 0;
};

class BRWinMenuPanelButtonCoreImp : public BRMenuPanelButtonCoreImp
{
public:
    BRWinMenuPanelButtonCoreImp() = default;
    explicit BRWinMenuPanelButtonCoreImp(BRMenuPanelButton* button) : BRMenuPanelButtonCoreImp(button) {}

    void SetMenu(BRMenu& menu) override;
    unsigned long GetMenuValueID() override;
    BRCommand GetMenuValueCommand() override;
    void SetSelectedItemID(unsigned long const& id) override;
    // The chosen item's position in the menu, from 1; 0 when there is none.
    unsigned long GetMenuValue();

private:
    BRWinMenuPanelButtonImp* ControlImp() const;
    // The menu given last, else the one the button was made with.
    BRMenu* Menu() const;

    BRMenu* menu = nullptr;
};

// A native radio button; the group's other buttons are switched off by the portable control.
class BRWinRadioButtonImp : public BRWinControlImp
{
public:
    BRWinRadioButtonImp() = default;
    explicit BRWinRadioButtonImp(BRControl* control) : BRWinControlImp(control) {}

    long GetValue() override;
    void SetValue(long const& value) override;
    void FakeClick() override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool GetClassicBestSize(BRPoint& size) override;
    bool GetThemedBestSize(BRPoint& size) override;
};

// The best size of a check box or radio button: the mark and the label beside it.
bool BRWinMarkedButtonClassicSize(BRControl* control, HWND window, metric::BRMetricKey smallKey,
                                  metric::BRMetricKey normalKey, BRPoint& size);
bool BRWinMarkedButtonThemedSize(BRControl* control, HWND window, int part, int state, BRPoint& size);

} // namespace Brumm::details
