#include "Brummock/framework/BRFileManager.h"

#include "Brummock/framework/details/BRFileImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRFileManager::BRFileManager() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateFileManagerImp(this);
}

BRFileManager::~BRFileManager()
{
    delete imp;
    imp = nullptr;
}

void BRFileManager::GetPathSeparator(std::string& separator)
{
    separator.clear();
    if (imp)
        imp->GetPathSeparator(separator);
}

bool BRFileManager::CheckPathForTerminatingSeparator(std::string const& path)
{
    if (path.empty())
        return false;
    std::string separator;
    GetPathSeparator(separator);
    return !separator.empty() && path.back() == separator.front();
}

} // namespace Brumm
