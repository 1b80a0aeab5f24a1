#pragma once

#include <string>
#include <vector>

namespace Brumm::details
{

// RFC 4648 Base64 with "=" padding, on one line.
std::string BRBase64Encode(void const* bytes, std::size_t length);
// False for a length that is no multiple of four or a character outside the alphabet; an empty text
// decodes to no bytes.
bool BRBase64Decode(std::string const& text, std::vector<unsigned char>& bytes);

} // namespace Brumm::details
