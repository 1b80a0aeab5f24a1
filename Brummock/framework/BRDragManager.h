#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{
class BRDragManagerImp;
}

// Runs drags to their end. A singleton that owns its implementation for the life of the program.
class BRDragManager : public BRObject, public BRSingleton<BRDragManager>
{
public:
    BRDragManager();
    BRDragManager(BRDragManager const&) = delete;
    BRDragManager& operator=(BRDragManager const&) = delete;
    ~BRDragManager() override;

    // Null without a platform layer.
    details::BRDragManagerImp* GetImplementation() const { return imp; }

private:
    details::BRDragManagerImp* imp;
};
} // namespace Brumm
