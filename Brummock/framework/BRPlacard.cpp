/*
 * Provides a framed control and, built on it, a status bar whose text can blank itself after a
 * delay. The text is shown by a static text child. A timed SetMessage shows the text and then
 * starts a timer, whose fired message comes back through ReceiveAMessage to ClearMessage.
 */
#include "Brummock/framework/BRPlacard.h"

#include "Brummock/framework/BRMetrics.h"
#include "Brummock/framework/BRStaticText.h"
#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRPlacard::BRPlacard(BRRect const& bounds, BRWindow& window, unsigned char s) : BRControl(window, s)
{
    typeName = "placard";
    CreateImplementation();
    SetupNativeControl(bounds, s);
}

void BRPlacard::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreatePlacardControlImp(this);
}

BRStatusBar::BRStatusBar(BRRect const& bounds, BRWindow& window, unsigned char) : BRPlacard(bounds, window, 0)
{
    typeName = "statusbar";
    long const margin = BRSingleton<BRMetrics>::GetInstance()->GetMetric(-9962, 6);
    long const textHeight = BRSingleton<BRMetrics>::GetInstance()->GetMetric(-9989, 13);
    BRRect textBounds;
    // Measured from the bar's own corner: with a margin of 6, a bar 400 wide gets a text (400 -
    // 12) / 2 = 194 wide, from 6 to 200.
    BRRectSetWidthHeight(textBounds, margin, margin, (long(bounds.right) - bounds.left - 2 * margin) / 2,
                         textHeight);
    messageText = new BRStaticText(textBounds, std::string(), window, 0);
    messageText->SetContainer(this);
    messageText->Bind(kBRBindRight, *this, kBRBindRight);
    ListenTo(this);
}

BRStatusBar::~BRStatusBar() = default;

void BRStatusBar::SetMessage(std::string const& text)
{
    message = text;
    if (messageText)
        messageText->SetText(message);
    // A clear still owed belongs to the message it was set with, not to this one.
    if (clearTimer)
        clearTimer->Stop();
}

void BRStatusBar::SetMessage(std::string const& text, unsigned long delay)
{
    // This must come first, because it stops the running timer; after SetupTimer it would stop the
    // new one.
    SetMessage(text);
    SetupTimer(delay);
}

void BRStatusBar::ClearMessage()
{
    SetMessage(std::string());
}

void BRStatusBar::SetupTimer(unsigned long delay)
{
    // Replacing the timer destroys the former one, so the new one has to be listened to afresh.
    clearTimer = std::make_unique<BRTimer>();
    ListenTo(clearTimer.get());
    clearTimer->Start(delay, kBRTimebaseMilliseconds, 1);
}

void BRStatusBar::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    if (message.GetID() == BRTimer::kFiredMessage)
    {
        // ClearMessage stops the timer but does not destroy it, which matters because the timer is
        // still sending this message.
        if (clearTimer && sender == clearTimer.get())
            ClearMessage();
        return;
    }
    BRControl::ReceiveAMessage(sender, message);
}

} // namespace Brumm
