/*
 * Neutral base for platform queries: unless a subclass overrides it, the version stays unknown.
 */
#include "Brummock/framework/details/BRSystemInfo.h"

namespace Brumm::details
{

BRSystemInfo::BRSystemInfo() = default;
BRSystemInfo::~BRSystemInfo() = default;

long BRSystemInfo::PlatformGetOSVersion() const
{
    return 0;
}

} // namespace Brumm::details
