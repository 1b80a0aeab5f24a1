#include "Brummock/framework/details/BRServiceImps.h"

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

BRPrefsManagerImp::~BRPrefsManagerImp() = default;
unsigned long BRPrefsManagerImp::runningPrefsID = 0;

} // namespace Brumm::details
