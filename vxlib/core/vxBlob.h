#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The largest blob, in uncompressed bytes, that the node core writes or reads. The record's length
// field has room for 4 GiB; a node's data that large does not belong in a project text.
constexpr unsigned long long vxMaxBlobBytes = 1ull << 30;

// Base64 of RFC 4648: the standard alphabet, "=" padding, no line breaks.
std::string vxBase64Encode(unsigned char const* data, std::size_t size);
// False for anything but that exact form: a length that is not a multiple of 4, a byte outside the
// alphabet (blanks and line breaks included), or "=" anywhere but in the last one or two places.
bool vxBase64Decode(char const* text, std::size_t length, std::vector<unsigned char>& out);
