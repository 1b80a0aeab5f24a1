/*
 * Stores a time as a millisecond count, read from the platform implementation or, when there is
 * none, from the steady clock. StartTiming records a reading, DeltaTime subtracts two stored ones,
 * and ReportElapsedTime compares the stored one with a fresh reading.
 */
#include "Brummock/framework/BRSystemTime.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <chrono>

namespace Brumm
{

BRSystemTime::BRSystemTime() : imp(nullptr), milliseconds(0)
{
    CreateImplementation();
}

BRSystemTime::BRSystemTime(BRSystemTime const& other)
    : BRObject(other), imp(nullptr), milliseconds(other.milliseconds)
{
    // The destructor deletes imp, so a pointer shared with the other object would be deleted
    // twice.
    CreateImplementation();
}

BRSystemTime::~BRSystemTime()
{
    delete imp;
    imp = nullptr;
}

BRSystemTime& BRSystemTime::operator=(BRSystemTime const& other)
{
    // Only the time is taken over; this object keeps the implementation it owns.
    milliseconds = other.milliseconds;
    return *this;
}

void BRSystemTime::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateSystemTimeImp(this);
}

std::int64_t BRSystemTime::ReadClock() const
{
    if (imp)
        return static_cast<std::int64_t>(imp->GetTheCurrentTime());
    using namespace std::chrono;
    return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

BRSystemTime BRSystemTime::GetTheCurrentTime()
{
    BRSystemTime now;
    now.StartTiming();
    return now;
}

void BRSystemTime::StartTiming()
{
    milliseconds = ReadClock();
}

void BRSystemTime::AddTime(long amount, BRTimebase timebase)
{
    // Widened before multiplying, because long may have 32 bits: 40000 minutes are 2,400,000,000
    // ms, beyond a 32-bit signed range.
    std::int64_t const a = amount;
    switch (timebase)
    {
    case kBRTimebaseMilliseconds:
        milliseconds += a;
        break;
    case kBRTimebaseSeconds:
        milliseconds += a * 1000;
        break;
    case kBRTimebaseMinutes:
        milliseconds += a * 60000;
        break;
    default:
        break;
    }
}

std::int64_t BRSystemTime::DeltaTime(BRSystemTime const& later) const
{
    // A stamp of 1000 and a later one of 1750 give 750; swapped, they give -750.
    return later.milliseconds - milliseconds;
}

void BRSystemTime::ReportElapsedTime(std::string const& label) const
{
    // The stored start is not changed, so repeated reports all count from the same moment.
    BRPrintMessage(label + " elapsed time = " + std::to_string(ReadClock() - milliseconds) + " msecs");
}

} // namespace Brumm
