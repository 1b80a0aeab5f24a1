#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{

class BRKeyMapperImp;

// Translates between native and framework key codes. A singleton that owns its implementation for the life of
// the program.
class BRKeyMapper : public BRObject, public BRSingleton<BRKeyMapper>
{
public:
    BRKeyMapper();
    BRKeyMapper(BRKeyMapper const&) = delete;
    BRKeyMapper& operator=(BRKeyMapper const&) = delete;
    ~BRKeyMapper() override;

    // Null without a platform layer.
    BRKeyMapperImp* GetImplementation() const { return imp; }

private:
    BRKeyMapperImp* imp;
};

} // namespace details
} // namespace Brumm
