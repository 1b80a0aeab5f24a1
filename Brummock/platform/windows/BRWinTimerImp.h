#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <set>

namespace Brumm
{
class BRTimer;
}

namespace Brumm::details
{

// A timer with an interval runs as a thread timer of the system; interval 0 makes a quick timer,
// fired on every pass of the message loop that finds the queue empty.
class BRWinTimerImp : public BRTimerImp
{
public:
    BRWinTimerImp() = default;
    explicit BRWinTimerImp(BRTimer* timer) : BRTimerImp(timer) {}
    ~BRWinTimerImp() override;

    void Start(unsigned long interval, BRTimebase timebase, unsigned char once) override;
    void Stop() override;

    UINT_PTR GetTimerID() const { return timerID; }

    // Milliseconds of an interval in a time base; 0 for an unknown base. Held at the system's largest
    // timer period rather than wrapping to a short one.
    static UINT Milliseconds(unsigned long interval, BRTimebase timebase);

private:
    UINT_PTR timerID = 0;
};

// Maps system timer ids back to timers and keeps the quick timers. Changes to the quick timers wait for
// the next pass, so timers may start and stop one another while they fire. Main thread only.
class BRWinTimerManager : public BRObject
{
public:
    // Made on first use; null when it cannot be made.
    static BRWinTimerManager* Instance();

    void AddTimer(BRTimer* timer, UINT_PTR id);
    void RemoveTimer(UINT_PTR id);
    void TimerFired(UINT_PTR id);
    void AddQuickTimer(BRTimer* timer);
    void RemoveQuickTimer(BRTimer* timer);
    void ApplyPendingQuickTimerChanges();
    // True when quick timers exist after the pending changes (they have fired then).
    bool FireQuickTimers();
    void Dump();
    // A timer that is going away: it leaves every set at once and is not fired again, not even later
    // in a pass that is under way.
    void ForgetTimer(BRTimer* timer);

    bool HasTimerID(UINT_PTR id) const { return timerMap.count(id) != 0; }
    std::size_t GetNumQuickTimers() const { return quickTimers.size(); }

private:
    BRWinTimerManager() = default;

    std::map<UINT_PTR, BRTimer*> timerMap;
    std::set<BRTimer*> quickTimers;
    std::set<BRTimer*> pendingAdditions;
    std::set<BRTimer*> pendingRemovals;
    std::uint32_t quickTimersAdded = 0;
    std::uint32_t quickTimersRemoved = 0;
    std::uint32_t passes = 0;
};

// Milliseconds since the start of the high-resolution counter.
class BRWinSystemTimeImp : public BRSystemTimeImp
{
public:
    BRWinSystemTimeImp() = default;
    explicit BRWinSystemTimeImp(BRSystemTime* time) : BRSystemTimeImp(time) {}

    std::uint64_t GetTheCurrentTime() override;
};

} // namespace Brumm::details
