#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{
class BRDisplayManagerImp;
}

// The displays attached to the machine. A singleton that owns its implementation for the life of the program.
class BRDisplayManager : public BRObject, public BRSingleton<BRDisplayManager>
{
public:
    BRDisplayManager();
    BRDisplayManager(BRDisplayManager const&) = delete;
    BRDisplayManager& operator=(BRDisplayManager const&) = delete;
    ~BRDisplayManager() override;

    // Null without a platform layer.
    details::BRDisplayManagerImp* GetImplementation() const { return imp; }

private:
    details::BRDisplayManagerImp* imp;
};
} // namespace Brumm
