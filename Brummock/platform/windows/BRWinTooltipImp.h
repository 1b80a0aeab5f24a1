#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"
#include "Brummock/framework/details/BRInteractionImps.h"

#include <windows.h>

#include <cstdint>
#include <map>

namespace Brumm::details
{

// One native tooltip control per displayed tooltip, with one tool over the hot rectangle of its owner
// that asks for its text each time it pops up.
class BRWinTooltipImp : public BRTooltipImp
{
public:
    using BRTooltipImp::BRTooltipImp;
    ~BRWinTooltipImp() override;

    void Display(BRWindow& window) override;
    void Display(BRControl& control) override;
    void Hide() override;

    // Replaces the native control of an earlier display.
    void AttachToOwner(HWND owner);
    HWND GetNativeControl() const { return tooltipWindow; }

private:
    void DestroyNativeControl();

    HWND tooltipWindow = nullptr;
};

// Which native tooltip control belongs to which framework tooltip, so that a control's text request
// is answered with the tooltip's current text. Does not own the tooltips.
class BRWinTooltipManager : public BRObject, public BRSingleton<BRWinTooltipManager>
{
public:
    void AddTooltip(BRTooltip* tooltip);
    void RemoveTooltip(BRTooltip* tooltip);
    bool IsTooltipControl(HWND native) const;
    BRTooltip* FindTooltip(HWND native) const;
    // A text request (TTN_GETDISPINFOA) of a known control; true when answered.
    bool HandleNotify(HWND window, UINT message, WPARAM wParam, NMHDR* header, LRESULT& result);

private:
    std::map<std::uintptr_t, BRTooltip*> tooltips;
};

} // namespace Brumm::details
