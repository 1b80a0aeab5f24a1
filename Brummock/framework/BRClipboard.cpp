/*
 * Forwards clipboard calls to an implementation made by the platform factory, and answers false or
 * 0 when there is none.
 */
#include "Brummock/framework/BRClipboard.h"

#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRClipboard::BRClipboard() : imp(nullptr)
{
    // Without a factory imp stays null, which the methods below test before they forward.
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateClipboardImp(this);
}

BRClipboard::~BRClipboard()
{
    delete imp;
    imp = nullptr;
}

bool BRClipboard::Synchronise()
{
    if (!imp)
        return false;
    bool const done = imp->Synchronise();
    // The added data is dropped even when Synchronise failed, so a second attempt has to add
    // everything again. The result is kept first because the reset comes before the return.
    imp->ResetAddedData();
    return done;
}

bool BRClipboard::AddText(std::string const& text)
{
    return imp && imp->AddText(text);
}
bool BRClipboard::DoYouHaveText()
{
    return imp && imp->DoYouHaveText();
}
bool BRClipboard::GetText(std::string& text)
{
    return imp && imp->GetText(text);
}

bool BRClipboard::AddCustomData(unsigned long type, void const* data, unsigned long length)
{
    return imp && imp->AddCustomData(type, data, length);
}

bool BRClipboard::DoYouHaveThisCustomDataType(unsigned long type)
{
    return imp && imp->DoYouHaveThisCustomDataType(type);
}

unsigned long BRClipboard::GetCustomDataSize(unsigned long type)
{
    return imp ? imp->GetCustomDataSize(type) : 0;
}

bool BRClipboard::CopyCustomData(unsigned long type, void* destination)
{
    return imp && imp->CopyCustomData(type, destination);
}

} // namespace Brumm
