/*
 * Runs timers in two ways. A non-zero interval becomes a system timer, whose callback reaches
 * TimerFired and looks the timer up by id; interval 0 joins the quick timers, which
 * FireQuickTimers fires in passes. Both kinds meet in the single BRWinTimerManager, which holds
 * plain pointers, so a timer has to be forgotten before it is destroyed.
 */
#include "Brummock/platform/windows/BRWinTimerImp.h"

#include "Brummock/framework/BRTimer.h"
#include "Brummock/framework/BRUtilities.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace Brumm::details
{

namespace
{

void CALLBACK BRWinTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (BRWinTimerManager* manager = BRWinTimerManager::Instance())
        manager->TimerFired(id);
}

// The system's largest timer period.
std::uint64_t const longestPeriod = 0x7FFFFFFF;

} // namespace

UINT BRWinTimerImp::Milliseconds(unsigned long interval, BRTimebase timebase)
{
    std::uint64_t factor = 0;
    switch (timebase)
    {
    case kBRTimebaseMilliseconds:
        factor = 1;
        break;
    case kBRTimebaseSeconds:
        factor = 1000;
        break;
    case kBRTimebaseMinutes:
        factor = 60000;
        break;
    default:
        return 0;
    }
    // The product is formed in 64 bits, where even the largest interval in minutes fits. 50000
    // minutes make 3000000000 ms, which is then held at 2147483647.
    std::uint64_t const wanted =
        std::uint64_t(std::uint32_t(std::min<unsigned long>(interval, 0xFFFFFFFFul))) * factor;
    return static_cast<UINT>(std::min(wanted, longestPeriod));
}

BRWinTimerImp::~BRWinTimerImp()
{
    // Stop merely queues the removal of a quick timer, so ForgetTimer must follow to drop the
    // pointer at once.
    Stop();
    if (BRWinTimerManager* manager = BRWinTimerManager::Instance())
        manager->ForgetTimer(GetAbstraction());
}

void BRWinTimerImp::Start(unsigned long interval, BRTimebase timebase, unsigned char)
{
    BRWinTimerManager* manager = BRWinTimerManager::Instance();
    if (!manager)
        return;
    UINT const ms = Milliseconds(interval, timebase);
    if (interval == 0)
    {
        manager->AddQuickTimer(GetAbstraction());
        return;
    }
    // Without a window the system picks the id; the returned value, not the 1 passed in,
    // identifies the timer from here on.
    timerID = SetTimer(nullptr, 1, ms, BRWinTimerProc);
    manager->AddTimer(GetAbstraction(), timerID);
}

void BRWinTimerImp::Stop()
{
    BRWinTimerManager* manager = BRWinTimerManager::Instance();
    if (timerID != 0)
    {
        KillTimer(nullptr, timerID);
        if (manager)
            manager->RemoveTimer(timerID);
        timerID = 0;
    }
    if (manager)
        manager->RemoveQuickTimer(GetAbstraction());
}

BRWinTimerManager* BRWinTimerManager::Instance()
{
    static BRWinTimerManager* manager = nullptr;
    if (!manager)
        manager = new (std::nothrow) BRWinTimerManager;
    // If the allocation failed, the next call tries again.
    return manager;
}

void BRWinTimerManager::AddTimer(BRTimer* timer, UINT_PTR id)
{
    if (timer && timer->GetInterval() > 0)
        timerMap.emplace(id, timer);
}

void BRWinTimerManager::RemoveTimer(UINT_PTR id)
{
    timerMap.erase(id);
}

void BRWinTimerManager::TimerFired(UINT_PTR id)
{
    // A timer message may still arrive after its timer was stopped; its id is then no longer
    // mapped and nothing fires.
    auto const found = timerMap.find(id);
    if (found == timerMap.end() || !found->second)
        return;
    BRTimer* timer = found->second;
    // Set before Fired, so the handler already sees the flag.
    timer->SetFiredFlag(true);
    timer->Fired();
    // Fired may have stopped or destroyed the timer; only a timer still mapped is stopped here.
    auto const still = timerMap.find(id);
    if (still != timerMap.end() && still->second == timer && timer->IsOneShot())
        timer->Stop();
}

void BRWinTimerManager::AddQuickTimer(BRTimer* timer)
{
    ++quickTimersAdded;
    pendingAdditions.insert(timer);
}

void BRWinTimerManager::RemoveQuickTimer(BRTimer* timer)
{
    if (quickTimers.count(timer) == 0)
        return;
    ++quickTimersRemoved;
    pendingRemovals.insert(timer);
}

void BRWinTimerManager::ApplyPendingQuickTimerChanges()
{
    ++passes;
    // Removals go first, so a quick timer stopped and then started again between two passes stays
    // in the set.
    for (BRTimer* timer : pendingRemovals)
        quickTimers.erase(timer);
    pendingRemovals.clear();
    for (BRTimer* timer : pendingAdditions)
        quickTimers.insert(timer);
    pendingAdditions.clear();
}

bool BRWinTimerManager::FireQuickTimers()
{
    ApplyPendingQuickTimerChanges();
    if (quickTimers.empty())
        return false;
    // A copy: a timer destroyed by an earlier handler of this pass leaves the set and is skipped.
    std::vector<BRTimer*> const firing(quickTimers.begin(), quickTimers.end());
    for (BRTimer* timer : firing)
    {
        // Only ForgetTimer takes a timer out at once. One merely stopped by an earlier handler
        // waits in pendingRemovals, is still in the set and fires once more in this pass.
        if (quickTimers.count(timer) == 0)
            continue;
        timer->SetFiredFlag(true);
        timer->Fired();
    }
    return true;
}

void BRWinTimerManager::Dump()
{
    BRPrintMessage("Dumping Win Timer Manager...");
    // Counts the active set only; additions and removals still pending are not reflected.
    BRPrintMessage("Num QTs = " + std::to_string(quickTimers.size()));
    BRPrintMessage("QTs added = " + std::to_string(quickTimersAdded) +
                   ", QTs removed = " + std::to_string(quickTimersRemoved));
}

void BRWinTimerManager::ForgetTimer(BRTimer* timer)
{
    pendingAdditions.erase(timer);
    pendingRemovals.erase(timer);
    quickTimers.erase(timer);
    // Searches by timer rather than by id and removes every entry that points to it; erase hands
    // back the next valid iterator.
    for (auto it = timerMap.begin(); it != timerMap.end();)
        it = it->second == timer ? timerMap.erase(it) : std::next(it);
}

std::uint64_t BRWinSystemTimeImp::GetTheCurrentTime()
{
    LARGE_INTEGER counter{};
    LARGE_INTEGER frequency{};
    if (!QueryPerformanceCounter(&counter) || !QueryPerformanceFrequency(&frequency) ||
        frequency.QuadPart <= 0)
        return 0;
    // Dividing as doubles avoids the overflow that multiplying the 64-bit counter by 1000 could
    // cause. A counter of 25000000 at 10000000 ticks a second gives 2500.
    double const ms = double(counter.QuadPart) / double(frequency.QuadPart) * 1000.0;
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

} // namespace Brumm::details
