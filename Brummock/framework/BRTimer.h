#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRFrameworkTypes.h"

#include <cstdint>

namespace Brumm
{

namespace details
{
class BRTimerImp;
}

// Sends message 4 to its listeners each time its interval has passed. Main thread only.
class BRTimer : public BRMessenger
{
public:
    static constexpr unsigned long kFiredMessage = 4;

    BRTimer();
    BRTimer(BRTimer const&) = delete;
    BRTimer& operator=(BRTimer const&) = delete;
    // Removes the platform timer.
    ~BRTimer() override;

    // Interval 0 makes a quick timer, fired on every pass of the event loop. Intervals beyond
    // 32 bits are held at the largest 32-bit value.
    virtual void Start(unsigned long interval, BRTimebase timebase, unsigned char oneShot);
    virtual void Stop();
    // The platform timer keeps going; firings are silent until Resume.
    virtual void Pause();
    virtual void Resume();
    // Called by the platform on the main thread each time the timer is due.
    virtual void Fired();
    virtual void ChangeInterval(unsigned long interval, BRTimebase timebase, unsigned char oneShot);

    std::uint32_t GetInterval() const { return interval; }
    BRTimebase GetTimebase() const { return timebase; }
    bool IsOneShot() const { return oneShot != 0; }
    bool IsPaused() const { return paused != 0; }
    bool IsRunning() const { return running != 0; }
    bool HasFired() const { return fired != 0; }
    // The platform sets the fired flag before each Fired.
    void SetFiredFlag(bool flag) { fired = flag ? 1 : 0; }

    details::BRTimerImp* GetImplementation() const { return imp; }

private:
    details::BRTimerImp* imp;
    std::uint32_t interval;
    BRTimebase timebase;
    std::uint8_t oneShot;
    std::uint8_t fired;
    std::uint8_t paused;
    std::uint8_t running;
};

} // namespace Brumm
