/*
 * Turns rectangles, points, colours and signatures into readable text, each stream operator
 * forwarding to ToString so that both give the same result. Every ToString builds its text in a
 * stream of its own, so the caller's formatting flags do not affect the numbers.
 */
#include "Brummock/framework/BRValueTypes.h"

#include <sstream>

namespace Brumm
{

BRPoint::~BRPoint() = default;

BRPoint& BRPoint::operator=(BRPoint const& other)
{
    if (this != &other)
    {
        x = other.x;
        y = other.y;
    }
    return *this;
}

std::string BRRect::ToString() const
{
    std::ostringstream out;
    out << "{top " << top << ", left " << left << ", bottom " << bottom << ", right " << right << "}";
    return out.str();
}

std::string BRPoint::ToString() const
{
    std::ostringstream out;
    out << "(" << x << ", " << y << ")";
    return out.str();
}

std::string BRColour::ToString() const
{
    std::ostringstream out;
    // Without the int casts the stream would write the bytes as characters.
    out << "rgba(" << int(red) << ", " << int(green) << ", " << int(blue) << ", " << int(alpha) << ")";
    return out.str();
}

std::string BRSignature::ToString() const
{
    std::ostringstream out;
    out << "'";
    // Most significant byte first: code 0x62726D6D with id 7 gives 'brmm' 7.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        char const c = static_cast<char>((code >> shift) & 0xFF);
        // Other bytes appear as unpadded hex, so zero becomes \x0; std::dec then keeps id decimal.
        if (c >= 0x20 && c < 0x7F)
            out << c;
        else
            out << "\\x" << std::hex << int(static_cast<unsigned char>(c)) << std::dec;
    }
    out << "' " << id;
    return out.str();
}

std::ostream& operator<<(std::ostream& out, BRRect const& rect)
{
    return out << rect.ToString();
}
std::ostream& operator<<(std::ostream& out, BRPoint const& point)
{
    return out << point.ToString();
}
std::ostream& operator<<(std::ostream& out, BRColour const& colour)
{
    return out << colour.ToString();
}
std::ostream& operator<<(std::ostream& out, BRSignature const& signature)
{
    return out << signature.ToString();
}

} // namespace Brumm
