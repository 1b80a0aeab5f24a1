#include "Brummock/framework/details/BRKeyMapper.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm::details
{

BRKeyMapper::BRKeyMapper() : imp(nullptr)
{
    if (auto* factory = BRPlatformFactory::Instance())
        imp = factory->CreateKeyMapperImp();
    if (!imp)
        return;
    imp->Populate(forward);
    for (auto const& [platformKey, code] : forward)
        reverse.emplace(code, platformKey);
}

BRKeyMapper::~BRKeyMapper()
{
    delete imp;
    imp = nullptr;
}

BRKeyCode BRKeyMapper::Map(unsigned long const& platformKey) const
{
    auto const found = forward.find(platformKey);
    return found == forward.end() ? static_cast<BRKeyCode>(platformKey) : found->second;
}

unsigned long BRKeyMapper::Map(BRKeyCode const& code) const
{
    auto const found = reverse.find(code);
    return found == reverse.end() ? static_cast<unsigned long>(code) : found->second;
}

std::string BRKeyMapper::GetStringForKey(BRKeyCode const& code) const
{
    return imp ? imp->GetStringForKey(Map(code)) : std::string();
}

} // namespace Brumm::details
