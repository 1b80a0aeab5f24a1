#include "Brummock/framework/BRSlider.h"

#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

namespace Brumm
{

BRSlider::BRSlider(BRRect const& bounds, long minimum, long maximum, long value, unsigned char hasTicks,
                   unsigned long tickCount, unsigned long thumb, BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "slider";
    CreateImplementation();
    details::BRSliderControlParams params;
    static_cast<details::BRControlParams&>(params) =
        details::WidgetParams(bounds, s, {}, value, minimum, maximum);
    params.tickCount = hasTicks ? static_cast<long>(tickCount) : 0;
    params.orientation = static_cast<long>(thumb);
    SetupNativeControl(params);
    SetSmallStep(1);
    SetLargeStep(10);
}

void BRSlider::Action()
{
    ValueChanged();
}

void BRSlider::CreateImplementation()
{
    if (!imp)
        if (auto* factory = details::BRPlatformFactory::Instance())
            imp = factory->CreateSliderControlImp(this);
}

void BRSlider::SetSmallStep(long step)
{
    smallStep = step;
    if (imp)
        imp->SetSliderSmallStep(step);
}

void BRSlider::SetLargeStep(long step)
{
    largeStep = step;
    if (imp)
        imp->SetSliderLargeStep(step);
}

BRScrollBar::BRScrollBar(BRRect const& bounds, long minimum, long maximum, long value, BRWindow& window,
                         unsigned char s)
    : BRControl(window, s)
{
    typeName = "scrollbar";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, {}, value, minimum, maximum);
    SetupNativeControl(params);
}

void BRScrollBar::CreateImplementation()
{
    if (!imp)
        if (auto* factory = details::BRPlatformFactory::Instance())
            imp = factory->CreateScrollBarControlImp(this);
}

void BRScrollBar::SetThumbSize(long size)
{
    if (imp)
        imp->SetScrollThumbSize(size);
}

BRProgressBar::BRProgressBar(BRRect const& bounds, long minimum, long maximum, long value, BRWindow& window,
                             unsigned char s)
    : BRControl(window, s)
{
    typeName = "progressbar";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, {}, value, minimum, maximum);
    SetupNativeControl(params);
}

void BRProgressBar::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    if (!imp)
        imp = factory->CreateProgressBarControlImp(this);
    if (!core)
        core.reset(factory->CreateProgressBarCoreImp(this));
}

void BRProgressBar::SetIndeterminateState(unsigned char on)
{
    if (core)
        core->SetIndeterminateState(on);
}

bool BRProgressBar::AreYouIndeterminate() const
{
    return core && core->AreYouIndeterminate();
}

BRDisclosureTriangle::BRDisclosureTriangle(BRRect const& bounds, unsigned char value, BRWindow& window,
                                           unsigned char s)
    : BRControl(window, s)
{
    typeName = "disclosetri";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, {}, value);
    SetupNativeControl(params);
}

void BRDisclosureTriangle::CreateImplementation()
{
    if (!imp)
        if (auto* factory = details::BRPlatformFactory::Instance())
            imp = factory->CreateDisclosureTriangleControlImp(this);
}

} // namespace Brumm
