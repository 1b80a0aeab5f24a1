/*
 * Implements a command as a value around one signature, which alone decides equality, validity and
 * the printed text.
 */
#include "Brummock/framework/BRCommand.h"

#include "Brummock/framework/BRUtilities.h"

namespace Brumm
{

BRCommand::BRCommand() : signature{kInvalidCode, 0} {}
BRCommand::BRCommand(BRSignature const& s) : signature(s) {}
// A negative id wraps in the cast: -1 becomes the largest unsigned long before BRCreateSignature
// gets it.
BRCommand::BRCommand(unsigned long code, long id)
    : signature(BRCreateSignature(code, static_cast<unsigned long>(id)))
{
}
BRCommand::BRCommand(BRCommand const& other) : BRObject(other), signature(other.signature) {}

BRCommand::~BRCommand()
{
    signature = BRSignature{0, 0};
}

BRCommand& BRCommand::operator=(BRCommand const& other)
{
    signature = other.signature;
    return *this;
}

bool BRCommand::operator==(BRCommand const& other) const
{
    return signature == other.signature;
}

bool BRCommand::IsThisYou(BRSignature s) const
{
    return s == signature;
}

bool BRCommand::AreYouValid() const
{
    // Both halves must be good: kStandardCommandCode with id 0 is invalid, and so is kInvalidCode
    // with id 5.
    return signature.code != kInvalidCode && signature.id != 0;
}

bool BRCommand::CanUndo()
{
    return false;
}

std::string BRCommand::ToString() const
{
    return "BRCommand " + signature.ToString();
}

std::ostream& operator<<(std::ostream& out, BRCommand const& command)
{
    return out << command.ToString();
}

} // namespace Brumm
