#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{
class BRCursorManagerImp;
}

// Shows the system's and custom cursors. A singleton that owns its implementation for the life of the
// program.
class BRCursorManager : public BRObject, public BRSingleton<BRCursorManager>
{
public:
    BRCursorManager();
    BRCursorManager(BRCursorManager const&) = delete;
    BRCursorManager& operator=(BRCursorManager const&) = delete;
    ~BRCursorManager() override;

    // Null without a platform layer.
    details::BRCursorManagerImp* GetImplementation() const { return imp; }

private:
    details::BRCursorManagerImp* imp;
};
} // namespace Brumm
