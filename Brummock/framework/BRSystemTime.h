#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"

#include <cstdint>
#include <string>

namespace Brumm
{

namespace details
{
class BRSystemTimeImp;
}

// A millisecond time stamp of a monotonic clock, 64 bits wide: differences never wrap.
class BRSystemTime : public BRObject
{
public:
    BRSystemTime();
    // Copies the time only; every instance has its own implementation.
    BRSystemTime(BRSystemTime const& other);
    ~BRSystemTime() override;

    using BRObject::operator=;
    BRSystemTime& operator=(BRSystemTime const& other);

    virtual void CreateImplementation();

    // Without a platform layer the process's steady clock is read.
    static BRSystemTime GetTheCurrentTime();
    void StartTiming();
    // Timebase 1 milliseconds, 2 seconds, 3 minutes; any other leaves the time unchanged.
    void AddTime(long amount, BRTimebase timebase);
    // The later time minus this one, in milliseconds.
    std::int64_t DeltaTime(BRSystemTime const& later) const;
    // "<label> elapsed time = <ms> msecs" on standard output.
    void ReportElapsedTime(std::string const& label) const;

    std::int64_t GetMilliseconds() const { return milliseconds; }
    details::BRSystemTimeImp* GetImplementation() const { return imp; }
    void SetMilliseconds(std::int64_t value) { milliseconds = value; }

private:
    std::int64_t ReadClock() const;

    details::BRSystemTimeImp* imp;
    std::int64_t milliseconds;
};

} // namespace Brumm
