/*
 * Makes a static text behave as a link by routing its mouse tracker's messages to handlers. Moves
 * switch the colour by whether the pointer is over the text, and a release or a stop restores the
 * normal one. A release over the text opens the address directly, without the action message that
 * Action sends.
 */
#include "Brummock/framework/BRURLStaticText.h"

#include "Brummock/BRMessengerLib/BRMessageRouter.h"
#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRUtilities.h"

namespace Brumm
{

BRURLStaticText::BRURLStaticText(BRRect const& bounds, std::string const& text, std::string const& a,
                                 BRWindow& window, unsigned char s)
    : BRStaticText(bounds, text, window, s), address(a)
{
    typeName = "urlstatictxt";
    ShowColour(normalColour);
    BRMessageRouter<BRURLStaticText> up(this, &BRURLStaticText::HandleMouseTrackerMouseUp);
    ListenTo(&tracker, BRMouseTracker::kMouseUpMessage, up);
    BRMessageRouter<BRURLStaticText> moved(this, &BRURLStaticText::HandleMouseTrackerMouseMoved);
    ListenTo(&tracker, BRMouseTracker::kMouseMovedMessage, moved);
    BRMessageRouter<BRURLStaticText> stopped(this, &BRURLStaticText::HandleMouseTrackerStopped);
    ListenTo(&tracker, BRMouseTracker::kStoppedMessage, stopped);
    BRCursor hand(kBRPointingHandCursor);
    SetAutoCursor(hand);
}

void BRURLStaticText::ShowColour(BRColour const& colour)
{
    // Kept beside the control's own text colour so that GetShownColour can report it.
    shownColour = colour;
    SetTextColour(colour);
}

void BRURLStaticText::Action()
{
    BROpenURLInBrowser(address);
    SendAMessage(kActionMessage, nullptr);
}

bool BRURLStaticText::IsOver(BRMessage& message) const
{
    auto const* event = static_cast<BRMouseEvent const*>(message.GetData());
    if (!event)
        return false;
    // The fields run top, left, bottom, right, in the control's own coordinates. A link 100 wide
    // and 20 high gives {0, 0, 20, 100}, and a point on the far edge, such as x 100, still counts
    // as over it.
    BRRect const area{0, 0, std::int32_t(GetHeight()), std::int32_t(GetWidth())};
    return BRIsPointInRect(event->localPoint, area);
}

void BRURLStaticText::HandleMouseTrackerMouseMoved(BRMessenger*, BRMessage& message)
{
    // A message without an event says nothing about the position, so the colour stays; IsOver
    // alone would answer false and reset it.
    if (!message.GetData())
        return;
    ShowColour(IsOver(message) ? hoverColour : normalColour);
}

void BRURLStaticText::HandleMouseTrackerMouseUp(BRMessenger*, BRMessage& message)
{
    // The normal colour returns wherever the button is released, even when no address is opened.
    ShowColour(normalColour);
    if (IsOver(message) && !address.empty())
        BROpenURLInBrowser(address);
}

void BRURLStaticText::HandleMouseTrackerStopped()
{
    ShowColour(normalColour);
}

} // namespace Brumm
