#include "Brummock/framework/BRMessageBox.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

std::string const BRMessageBox::kDefaultTextForButton = "BRDEFAULTTEXT";

BRMessageBox::BRMessageBox()
    : imp(nullptr), type(kInformation), defaultButton(kFirstButton), cancelButton(kFirstButton)
{
}

BRMessageBox::BRMessageBox(MessageBoxType t, std::string const& ti, std::string const& m,
                           std::string const& first, std::string const& second, std::string const& third,
                           MessageBoxButton defaultB, MessageBoxButton cancelB)
    : imp(nullptr), type(t), title(ti), message(m), firstButton(first), secondButton(second),
      thirdButton(third), defaultButton(defaultB), cancelButton(cancelB)
{
    CreateImplementation();
}

BRMessageBox::~BRMessageBox()
{
    delete imp;
    imp = nullptr;
}

BRMessageBox::MessageBoxButton BRMessageBox::Show()
{
    if (!imp)
        return cancelButton;
    unsigned char const pressed =
        imp->Show(type, title, message, firstButton, secondButton, thirdButton, defaultButton, cancelButton);
    return pressed <= kThirdButton ? MessageBoxButton(pressed) : cancelButton;
}

void BRMessageBox::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateMessageBoxImp(this);
}

} // namespace Brumm
