#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BREvent.h"

namespace Brumm
{

class BRControl;

namespace details
{
class BRMouseTrackerImp;
}

// Follows the mouse outside the normal event flow while a drag runs: messages 27 and 28 when tracking
// starts and stops, 29 to 32 (with the event) for downs, ups, moves and modifier changes.
class BRMouseTracker : public BRMessenger
{
public:
    static constexpr unsigned long kStartedMessage = 27;
    static constexpr unsigned long kStoppedMessage = 28;
    static constexpr unsigned long kMouseDownMessage = 29;
    static constexpr unsigned long kMouseUpMessage = 30;
    static constexpr unsigned long kMouseMovedMessage = 31;
    static constexpr unsigned long kModifiersChangedMessage = 32;

    BRMouseTracker();
    BRMouseTracker(BRMouseTracker const&) = delete;
    BRMouseTracker& operator=(BRMouseTracker const&) = delete;
    ~BRMouseTracker() override;

    // Returns when tracking has ended; nothing while already tracking.
    virtual void StartTracking(BRControl* control);
    virtual void StopTracking();
    virtual bool AreYouTracking();
    virtual void MouseDown(BRMouseEvent& event) { SendAMessage(kMouseDownMessage, &event); }
    virtual void MouseUp(BRMouseEvent& event) { SendAMessage(kMouseUpMessage, &event); }
    virtual void MouseMoved(BRMouseEvent& event) { SendAMessage(kMouseMovedMessage, &event); }
    virtual void ModifiersChanged(BRMouseEvent& event) { SendAMessage(kModifiersChangedMessage, &event); }
    virtual void CreateImplementation();

    BRControl* GetTrackedControl() const { return tracked; }
    details::BRMouseTrackerImp* GetImplementation() const { return imp; }
    // 1: the last released button ends tracking.
    unsigned char stopWhenReleased = 1;

private:
    details::BRMouseTrackerImp* imp = nullptr;
    BRControl* tracked = nullptr;
};

} // namespace Brumm
