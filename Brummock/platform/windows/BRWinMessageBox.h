#pragma once

#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace Brumm
{
class BRPushButton;
class BRStaticText;
} // namespace Brumm

namespace Brumm::details
{

// Shows a message box as a framework dialog of its own rather than the system's, so that it has the
// framework's metrics, keys and mnemonics.
class BRWinMessageBoxImp : public BRMessageBoxImp
{
public:
    BRWinMessageBoxImp() = default;
    explicit BRWinMessageBoxImp(BRMessageBox* box) : BRMessageBoxImp(box) {}

    unsigned char Show(BRMessageBox::MessageBoxType type, std::string const& heading,
                       std::string const& message, std::string const& first, std::string const& second,
                       std::string const& third, BRMessageBox::MessageBoxButton defaultButton,
                       BRMessageBox::MessageBoxButton cancelButton) override;
};

// The dialog: an icon, the wrapped message and up to three buttons. It writes the pressed button into
// the caller's result and deletes itself once closed.
class BRWinMessageBox : public BRDialog
{
public:
    BRWinMessageBox(BRMessageBox::MessageBoxType type, std::uint32_t* result, std::string const& heading,
                    std::string const& message, std::string const& first, std::string const& second,
                    std::string const& third, BRMessageBox::MessageBoxButton defaultButton,
                    BRMessageBox::MessageBoxButton cancelButton);
    ~BRWinMessageBox() override;

    void Setup() override;
    bool HandleKeyEvent(BRKeyEvent& event) override;
    void CreateImplementation() override;
    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;

    // The button a text would show: the platform's label for the default-text marker.
    static std::string ResolveButtonText(std::string const& text, char const* standard);

private:
    long ButtonWidth(std::string const& text) const;
    BRPushButton* ButtonFor(BRMessageBox::MessageBoxButton which) const;
    BRPushButton* MakeButton(std::string const& text, long left, long top, long width);
    void Pressed(std::uint32_t button);

    BRMessageBox::MessageBoxType type;
    std::uint32_t* result;
    BRStaticText* messageControl = nullptr;
    std::string heading;
    std::string message;
    std::string firstText;
    std::string secondText;
    std::string thirdText;
    BRMessageBox::MessageBoxButton defaultButton;
    BRMessageBox::MessageBoxButton cancelButton;
    long margin;
    long buttonHeight;
    long minimumButtonWidth;
    HDC deviceContext = nullptr;
    HWND contextWindow = nullptr;
    BRPushButton* buttons[3] = {nullptr, nullptr, nullptr};
    HWND icon = nullptr;
};

// The message box's window: a plain letter that is a button's mnemonic presses it, without Alt.
class BRWinMessageBoxCoreImp : public BRWinDialogImp
{
public:
    BRWinMessageBoxCoreImp() = default;
    explicit BRWinMessageBoxCoreImp(BRWindow* window) : BRWinDialogImp(window) {}

    bool PreTranslateMessage(MSG* message) override;
};

} // namespace Brumm::details
