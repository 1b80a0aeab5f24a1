#pragma once

#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BRStaticText.h"

#include <string>

namespace Brumm
{

// A static text that shows a link: blue, red while its tracker follows the mouse over it, and it
// opens its address in the browser when operated or released over.
class BRURLStaticText : public BRStaticText
{
public:
    BRURLStaticText(BRRect const& bounds, std::string const& text, std::string const& address,
                    BRWindow& window, unsigned char small);

    // Opens the address, then message 2.
    void Action() override;
    virtual void HandleMouseTrackerMouseMoved(BRMessenger* sender, BRMessage& message);
    virtual void HandleMouseTrackerMouseUp(BRMessenger* sender, BRMessage& message);
    virtual void HandleMouseTrackerStopped();

    std::string const& GetAddress() const { return address; }
    BRColour GetShownColour() const { return shownColour; }
    BRMouseTracker& GetTracker() { return tracker; }

    static constexpr BRColour kNormalColour{0, 0, 255, 255};
    static constexpr BRColour kHoverColour{255, 0, 0, 255};

private:
    // Whether the event of a tracker message lies on the link; false without an event.
    bool IsOver(BRMessage& message) const;
    void ShowColour(BRColour const& colour);

    std::string address;
    BRColour normalColour = kNormalColour;
    BRColour hoverColour = kHoverColour;
    BRColour shownColour = kNormalColour;
    BRMouseTracker tracker;
};

} // namespace Brumm
