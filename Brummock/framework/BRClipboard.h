#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRSingleton.h"

#include <string>

namespace Brumm
{

namespace details
{
class BRClipboardImp;
}

// Text and the framework's typed data on the system clipboard. Copying is any number of AddText
// and AddCustomData calls, then one Synchronise. Every answer is false or 0 without a platform.
class BRClipboard : public BRObject, public BRSingleton<BRClipboard>
{
public:
    BRClipboard();
    BRClipboard(BRClipboard const&) = delete;
    BRClipboard& operator=(BRClipboard const&) = delete;
    ~BRClipboard() override;

    // Puts what was added on the system clipboard, then forgets it.
    virtual bool Synchronise();
    virtual bool AddText(std::string const& text);
    virtual bool DoYouHaveText();
    virtual bool GetText(std::string& text);
    virtual bool AddCustomData(unsigned long type, void const* data, unsigned long length);
    virtual bool DoYouHaveThisCustomDataType(unsigned long type);
    virtual unsigned long GetCustomDataSize(unsigned long type);
    virtual bool CopyCustomData(unsigned long type, void* destination);

    details::BRClipboardImp* GetImplementation() const { return imp; }

private:
    details::BRClipboardImp* imp;
};

} // namespace Brumm
