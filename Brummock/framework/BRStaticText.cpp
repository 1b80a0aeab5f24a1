/*
 * Builds three kinds of control by the same steps: the constructor sets the type name, gets an
 * implementation from the platform factory, then passes bounds, size flag and any text to
 * SetupNativeControl. The implementation has to be requested before that last step, so the order
 * in the constructors matters.
 */
#include "Brummock/framework/BRStaticText.h"

#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRWidgetParams.h"

namespace Brumm
{

BRStaticText::BRStaticText(BRRect const& bounds, std::string const& text, BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "statictxt";
    // During construction this virtual call runs this class's own version; an override in a
    // subclass is not reached from here.
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, text);
    SetupNativeControl(params);
}

void BRStaticText::Action()
{
    // The message carries no data, so listeners receive a null pointer with it.
    SendAMessage(kActionMessage, nullptr);
}

void BRStaticText::CreateImplementation()
{
    // An implementation already in place is kept, so a repeated call neither leaks nor replaces
    // it.
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateStaticTextControlImp(this);
}

void BRStaticText::SetTextColour(BRColour const& colour)
{
    // Without an implementation the colour is dropped, not stored for later.
    if (imp)
        imp->SetTextColour(colour);
}

BRSeparatorLine::BRSeparatorLine(BRRect const& bounds, BRWindow& window, unsigned char s)
    : BRControl(window, s)
{
    typeName = "separator";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s);
    SetupNativeControl(params);
}

void BRSeparatorLine::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateSeparatorLineControlImp(this);
}

BRPrimaryGroup::BRPrimaryGroup(BRRect const& bounds, std::string const& title, BRWindow& window,
                               unsigned char s)
    : BRControl(window, s)
{
    typeName = "primgrp";
    CreateImplementation();
    details::BRControlParams params = details::WidgetParams(bounds, s, title);
    SetupNativeControl(params);
}

void BRPrimaryGroup::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreatePrimaryGroupControlImp(this);
}

} // namespace Brumm
