#include "Brummock/framework/details/BRServiceImps.h"

#include "Brummock/framework/BRFrameworkConstants.h"
#include "Brummock/framework/BRUtilities.h"

namespace Brumm::details
{

BRApplicationImp::~BRApplicationImp() = default;
void BRApplicationImp::InitImplementation() {}
void BRApplicationImp::CreateWorkspace() {}

BREventManagerImp::~BREventManagerImp() = default;

BRWindowManagerImp::~BRWindowManagerImp() = default;
void BRWindowManagerImp::WindowAdded(BRWindow const*) {}
void BRWindowManagerImp::WindowRemoved(BRWindow const*) {}
void BRWindowManagerImp::SetDefaultWindowTitlebarIcon(std::string) {}

BRSystemTimeImp::~BRSystemTimeImp() = default;
BRTimerImp::~BRTimerImp() = default;
BRThreadCommunicatorImp::~BRThreadCommunicatorImp() = default;
BRThreadCommunicatorProxyImp::~BRThreadCommunicatorProxyImp() = default;
BRKeyMapperImp::~BRKeyMapperImp() = default;
BRMetricsImp::~BRMetricsImp() = default;

BRResManagerImp::~BRResManagerImp() = default;
void BRResManagerImp::Initialise()
{
    SetupBaseResourcePath();
}

std::vector<std::string> const& BRResManagerImp::PlatformSubfolders()
{
#if defined(VX_BUILD_MAC)
    static std::vector<std::string> const folders{"MacOS/MacOSX/", "MacOS/MacOS9/", "MacOS/", "Generic/"};
#else
    static std::vector<std::string> const folders{"Windows/", "Generic/"};
#endif
    return folders;
}

bool BRResManagerImp::FindInSubfolders(std::string const& group, std::string const& fileName,
                                       std::string const& extension, std::string& path) const
{
    path.clear();
    std::string const folder = baseResourcePath + group + kResourceFolderExtension + "/";
    for (std::string const& sub : PlatformSubfolders())
    {
        std::string const candidate = folder + sub + fileName + "." + extension;
        if (BRCheckFileExists(candidate))
        {
            path = candidate;
            return true;
        }
    }
    return false;
}

BRPrefsManagerImp::~BRPrefsManagerImp() = default;
unsigned long BRPrefsManagerImp::runningPrefsID = 0;

unsigned long BRPrefsManagerImp::SelectSet(std::string const& setKey, BRPreferencesDomain domain)
{
    auto const found = setIDs.find(setKey);
    if (found != setIDs.end())
        return found->second;
    unsigned long const id = ++runningPrefsID;
    setIDs.emplace(setKey, id);
    sets.emplace(id, BRPrefsSetObject(setKey, id, domain));
    return id;
}

BRPrefsSetObject* BRPrefsManagerImp::FindSet(unsigned long id)
{
    auto const found = sets.find(id);
    return found == sets.end() ? nullptr : &found->second;
}

} // namespace Brumm::details
