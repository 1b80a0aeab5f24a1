#include "Brummock/framework/BRFont.h"

namespace Brumm
{

BRFont::BRFont(std::string const& n, unsigned long s, BRFontStyle st) : name(n), size(s), style(st) {}
BRFont::~BRFont() = default;

} // namespace Brumm
