#include "Brummock/framework/BRClipboard.h"

#include "Brummock/framework/details/BRClipboardImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRClipboard::BRClipboard() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateClipboardImp(this);
}

BRClipboard::~BRClipboard()
{
    delete imp;
    imp = nullptr;
}

} // namespace Brumm
