/*
 * Keeps a timer's settings and state flags and hands its start and stop to a platform object made
 * by the factory. The platform calls Fired when the timer is due, and Fired turns that into a
 * message unless the timer is paused. Pausing changes just the flags here; the platform object is
 * not told.
 */
#include "Brummock/framework/BRTimer.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <algorithm>
#include <limits>

namespace Brumm
{

BRTimer::BRTimer()
    : imp(nullptr), interval(0), timebase(BRTimebase(0)), oneShot(0), fired(0), paused(0), running(0)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateTimerImp(this);
}

BRTimer::~BRTimer()
{
    delete imp;
    imp = nullptr;
}

void BRTimer::Start(unsigned long newInterval, BRTimebase newTimebase, unsigned char newOneShot)
{
    Stop();
    // A plain cast would wrap: with a 64-bit long, 4294967296 would become 0 and turn a very long
    // wait into a quick timer.
    interval = static_cast<std::uint32_t>(
        std::min<unsigned long>(newInterval, std::numeric_limits<std::uint32_t>::max()));
    timebase = newTimebase;
    oneShot = newOneShot;
    fired = 0;
    paused = 0;
    if (imp)
        imp->Start(interval, timebase, oneShot);
    running = 1;
}

void BRTimer::Stop()
{
    if (imp)
        imp->Stop();
    interval = 0;
    timebase = BRTimebase(0);
    oneShot = 0;
    fired = 0;
    paused = 0;
    running = 0;
}

void BRTimer::Pause()
{
    paused = 1;
    running = 0;
}

void BRTimer::Resume()
{
    paused = 0;
    running = 1;
}

void BRTimer::Fired()
{
    if (paused)
        return;
    // Cleared before the message goes out, so a listener that calls Start from its handler keeps
    // running at 1.
    if (oneShot == 1)
        running = 0;
    SendAMessage(kFiredMessage, nullptr);
}

void BRTimer::ChangeInterval(unsigned long newInterval, BRTimebase newTimebase, unsigned char newOneShot)
{
    Stop();
    Start(newInterval, newTimebase, newOneShot);
}

} // namespace Brumm
