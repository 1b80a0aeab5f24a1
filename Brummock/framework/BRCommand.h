#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

// A signature that menus and windows send into the command chain.
class BRCommand : public BRObject
{
public:
    // Four asterisks and 0: the invalid command.
    BRCommand();
    BRCommand(BRSignature const& signature);
    BRCommand(unsigned long code, long id);
    BRCommand(BRCommand const& other);
    ~BRCommand() override;

    using BRObject::operator=;
    BRCommand& operator=(BRCommand const& other);

    // By value, whatever the classes: standard commands exist once per unit that includes this header.
    virtual bool operator==(BRCommand const& other) const;
    virtual bool IsThisYou(BRSignature signature) const;
    virtual bool AreYouValid() const;
    virtual bool CanUndo();

    BRSignature GetSignature() const { return signature; }
    std::string ToString() const;

    static constexpr std::uint32_t kInvalidCode = 0x2A2A2A2A;

private:
    BRSignature signature;
};

std::ostream& operator<<(std::ostream& out, BRCommand const& command);

inline constexpr std::uint32_t kStandardCommandCode = BRFourCharCode("brmm");

// Namespace-scope constants: each unit holds its own twelve, equal by value.
BRCommand const kQuitCommand(kStandardCommandCode, 1);
BRCommand const kAboutCommand(kStandardCommandCode, 2);
BRCommand const kPreferencesCommand(kStandardCommandCode, 3);
BRCommand const kCutCommand(kStandardCommandCode, 4);
BRCommand const kCopyCommand(kStandardCommandCode, 5);
BRCommand const kPasteCommand(kStandardCommandCode, 6);
BRCommand const kDeleteCommand(kStandardCommandCode, 7);
BRCommand const kDuplicateCommand(kStandardCommandCode, 8);
BRCommand const kCloseWindowCommand(kStandardCommandCode, 9);
BRCommand const kUndoCommand(kStandardCommandCode, 10);
BRCommand const kRedoCommand(kStandardCommandCode, 11);
BRCommand const kToggleFloatingWindowsCommand(kStandardCommandCode, 12);

} // namespace Brumm
