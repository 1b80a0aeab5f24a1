#include "Brummock/framework/BRResourceManager.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/details/BRServiceImps.h"

namespace Brumm
{

std::string const BRResourceManager::ms_bitmapIDStringReadOnlySuffix = "_RDONLY#*!";
std::string const BRResourceManager::ms_bitmapIDStringLoadedForOGLSuffix = "_OGLLODE#*!";

BRResourceManager* BRResourceManager::instance = nullptr;
BRResourceManager::ImpMaker BRResourceManager::maker = nullptr;

BRResourceManager* BRResourceManager::Instance()
{
    if (!instance)
        instance = new BRResourceManager;
    return instance;
}

void BRResourceManager::RegisterImplementationMaker(ImpMaker m)
{
    if (!instance)
        maker = m;
}

BRResourceManager::BRResourceManager() : imp(maker ? maker() : nullptr)
{
    if (imp)
        imp->Initialise();
}

BRResourceManager::~BRResourceManager()
{
    delete imp;
    imp = nullptr;
}

std::string BRResourceManager::GroupOrApplication(std::string const& group)
{
    return group.empty() ? BRSingleton<BRApplication>::GetInstance()->GetApplicationName() : group;
}

bool BRResourceManager::GetResourcePath(std::string const& group, std::string const& name,
                                        std::string const& extension, std::string& path)
{
    path.clear();
    return imp && imp->GetResourcePath(GroupOrApplication(group), name, extension, path);
}

bool BRResourceManager::CopyLocalisedString(std::string const& group, std::string const& table,
                                            std::string const& key, std::string& text)
{
    if (strings.CopyString(GroupOrApplication(group), table, key, text))
        return true;
    text = key;
    return false;
}

void BRResourceManager::DisposeOfLocalisedStrings(std::string const& group, std::string const& table)
{
    strings.DisposeOfStrings(GroupOrApplication(group), table);
}

void BRResourceManager::Dump()
{
    strings.Dump();
}

} // namespace Brumm
