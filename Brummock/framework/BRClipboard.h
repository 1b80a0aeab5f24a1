#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

namespace Brumm
{

namespace details
{
class BRClipboardImp;
}

// The system clipboard. A singleton that owns its implementation for the life of the program.
class BRClipboard : public BRObject, public BRSingleton<BRClipboard>
{
public:
    BRClipboard();
    BRClipboard(BRClipboard const&) = delete;
    BRClipboard& operator=(BRClipboard const&) = delete;
    ~BRClipboard() override;

    // Null without a platform layer.
    details::BRClipboardImp* GetImplementation() const { return imp; }

private:
    details::BRClipboardImp* imp;
};
} // namespace Brumm
