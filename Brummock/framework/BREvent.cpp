/*
 * Turns key and mouse event records into readable text for diagnostics, and defines the event
 * destructors.
 */
#include "Brummock/framework/BREvent.h"

#include "Brummock/framework/BRUtilities.h"

#include <bitset>
#include <sstream>

namespace Brumm
{

BREvent::~BREvent() = default;
BRKeyEvent::~BRKeyEvent() = default;
BRMouseEvent::~BRMouseEvent() = default;

std::string BRKeyEvent::ToString() const
{
    std::ostringstream out;
    // The cast makes handled print as a number; a std::uint8_t would normally be streamed as a
    // character.
    out << "BRKeyEvent{modifiers " << modifiers << ", kind " << kind << ", key " << keyCode << ", handled "
        << int(handled) << "}";
    return out.str();
}

void BRMouseEvent::Dump()
{
    // Only the low 16 bits are shown: 5 prints as 0000000000000101.
    auto const bits = [](std::uint32_t value) { return std::bitset<16>(value & 0xFFFFu).to_string(); };
    BRPrintMessage("Dumping Mouse Event...");
    BRPrintMessage("Button = " + bits(button) + ", All buttons = " + bits(allButtons) +
                   ", Modifiers = " + bits(modifiers));
}

} // namespace Brumm
