#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

#include <string>

namespace Brumm
{

namespace details
{
class BRMessageBoxImp;
}

// A modal alert with up to three buttons.
class BRMessageBox : public BRObject
{
public:
    enum MessageBoxType : unsigned char
    {
        kInformation = 0,
        kWarning = 1,
        kError = 2
    };
    enum MessageBoxButton : unsigned char
    {
        kFirstButton = 0,
        kSecondButton = 1,
        kThirdButton = 2
    };

    // A button given exactly this text shows the platform's standard label; an empty text leaves the
    // button out.
    static std::string const kDefaultTextForButton;

    BRMessageBox();
    BRMessageBox(MessageBoxType type, std::string const& title, std::string const& message,
                 std::string const& firstButton, std::string const& secondButton,
                 std::string const& thirdButton, MessageBoxButton defaultButton,
                 MessageBoxButton cancelButton);
    BRMessageBox(BRMessageBox const&) = delete;
    BRMessageBox& operator=(BRMessageBox const&) = delete;
    ~BRMessageBox() override;

    // Without a platform the box cannot be shown and answers its cancel button.
    virtual MessageBoxButton Show();
    virtual void CreateImplementation();

private:
    details::BRMessageBoxImp* imp;
    MessageBoxType type;
    std::string title;
    std::string message;
    std::string firstButton;
    std::string secondButton;
    std::string thirdButton;
    MessageBoxButton defaultButton;
    MessageBoxButton cancelButton;
};

} // namespace Brumm
