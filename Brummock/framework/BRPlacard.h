#pragma once

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRStaticText.h"

#include <memory>
#include <string>

namespace Brumm
{

class BRTimer;

// A plain framed control.
class BRPlacard : public BRControl
{
public:
    BRPlacard() = default;
    BRPlacard(BRRect const& bounds, BRWindow& window, unsigned char small);
    void CreateImplementation() override;
};

// A placard with a one-line message in its left half that can clear itself after a delay.
class BRStatusBar : public BRPlacard
{
public:
    BRStatusBar() = default;
    // The small flag is not used.
    BRStatusBar(BRRect const& bounds, BRWindow& window, unsigned char small);
    ~BRStatusBar() override;

    virtual void SetMessage(std::string const& message);
    // Cleared after the delay in milliseconds, unless a later message replaced it by then.
    virtual void SetMessage(std::string const& message, unsigned long delay);
    virtual void ClearMessage();
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    void SetupTimer(unsigned long delay);
    std::string const& GetMessage() const { return message; }
    BRStaticText* GetMessageText() const { return messageText; }

private:
    std::string message;
    // A child of the bar.
    BRStaticText* messageText = nullptr;
    std::unique_ptr<BRTimer> clearTimer;
};

} // namespace Brumm
