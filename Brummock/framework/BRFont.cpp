/*
 * Compares fonts: equality takes in name, size and style, ordering the name alone.
 */
#include "Brummock/framework/BRFont.h"

namespace Brumm
{

BRFont::BRFont(std::string const& n, unsigned long s, BRFontStyle st) : name(n), size(s), style(st) {}
BRFont::~BRFont() = default;

bool BRFont::operator==(BRFont const& other) const
{
    return name == other.name && size == other.size && style == other.style;
}

// Helvetica 12 and Helvetica 14 are unequal, yet neither sorts before the other.
bool operator<(BRFont const& a, BRFont const& b)
{
    return a.GetName() < b.GetName();
}

} // namespace Brumm
