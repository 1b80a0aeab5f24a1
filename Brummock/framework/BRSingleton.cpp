#include "Brummock/framework/BRSingleton.h"

#include "Brummock/framework/BRUtilities.h"

namespace Brumm
{

BRSingletonInstanceFuncBase::BRSingletonInstanceFuncBase() = default;
BRSingletonInstanceFuncBase::~BRSingletonInstanceFuncBase() = default;

BRObject* BRSingletonInstanceFuncBase::Instance()
{
    return &placeholder;
}

void details::ReportMissingInstanceFunc(std::string const& typeName)
{
    BRLogMessage("BRSingleton: no instance function installed for " + typeName + "; using the default");
}

} // namespace Brumm
