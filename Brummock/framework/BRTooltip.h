#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRControl;
class BRWindow;

namespace details
{
class BRTooltipImp;
}

// A tip shown for a window or control while the mouse rests in its hot rectangle.
class BRTooltip : public BRMessenger
{
public:
    BRTooltip();
    BRTooltip(BRTooltip const&) = delete;
    BRTooltip& operator=(BRTooltip const&) = delete;
    // Hides the tip first.
    ~BRTooltip() override;

    void SetText(std::string const& newText) { text = newText; }
    std::string const& GetText() const { return text; }
    void SetHotRect(BRRect const& rect) { hotRect = rect; }
    BRRect const& GetHotRect() const { return hotRect; }
    void Display(BRWindow& window);
    void Display(BRControl& control);
    void Hide();
    details::BRTooltipImp* GetImplementation() const { return imp; }

private:
    BRRect hotRect{0, 0, 0, 0};
    std::string text;
    details::BRTooltipImp* imp = nullptr;
};

} // namespace Brumm
