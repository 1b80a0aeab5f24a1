#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

class BRCursor;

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

    // Type 0 answers 0; a custom cursor goes to the platform with its bitmap, the others by type.
    unsigned char SetCursor(BRCursor& cursor);
    // Types 0 and 2 answer 0: a custom cursor needs its bitmap.
    unsigned char SetCursor(BRCursorType const& type);
    // The shown cursor cannot be read back: answers 0, the argument unchanged.
    unsigned char GetCursor(BRCursor& cursor);

    // Null without a platform layer.
    details::BRCursorManagerImp* GetImplementation() const { return imp; }

private:
    details::BRCursorManagerImp* imp;
};
} // namespace Brumm
