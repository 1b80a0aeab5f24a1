#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

class BRDragObject;
class BRDragStartInfo;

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

    // Runs the drag to its end: 0 after a drop, -99994 cancelled by the user, -99995 without an
    // implementation (of the manager or the object), -100000 on failure.
    virtual long StartDrag(BRDragStartInfo const& start, BRDragObject& object);

    // Null without a platform layer.
    details::BRDragManagerImp* GetImplementation() const { return imp; }

private:
    details::BRDragManagerImp* imp;
};
} // namespace Brumm
