#include "Brummock/framework/BRMouseTracker.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRMouseTracker::BRMouseTracker()
{
    CreateImplementation();
}

BRMouseTracker::~BRMouseTracker()
{
    delete imp;
    imp = nullptr;
}

void BRMouseTracker::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMouseTrackerImp(this);
}

void BRMouseTracker::StartTracking(BRControl* control)
{
    if (!imp || AreYouTracking())
        return;
    tracked = control;
    SendAMessage(kStartedMessage, nullptr);
    imp->StartTracking(control);
}

void BRMouseTracker::StopTracking()
{
    if (!AreYouTracking())
        return;
    imp->StopTracking();
    SendAMessage(kStoppedMessage, nullptr);
}

bool BRMouseTracker::AreYouTracking()
{
    return imp && imp->AreYouTracking();
}

} // namespace Brumm
