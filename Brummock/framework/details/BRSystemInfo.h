#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm::details
{

// The platform layer installs its subclass through the platform factory's instance function.
class BRSystemInfo : public BRObject, public BRSingleton<BRSystemInfo>
{
public:
    BRSystemInfo();
    ~BRSystemInfo() override;

    // The platform layer's own code; 0 unknown.
    virtual long PlatformGetOSVersion() const;
};

} // namespace Brumm::details
