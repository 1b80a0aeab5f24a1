#pragma once

#include "vxlib/core/vxString.h"

// The deepest element nesting the reader keeps state for; a deeper document is refused.
constexpr int vxXMLMaxDepth = 255;

// Bytes that XML cannot carry travel as the private-use characters from this one on, one character
// per byte, so that they come back exactly.
constexpr unsigned vxXMLByteEscapeBase = 0xF700;

// An attribute value as the writers put it between its quotes: the escapes of MakeXMLLegal; tab, line
// feed and carriage return as character references, since a reader turns them into spaces; and each
// byte that is neither part of valid UTF-8 for an XML character nor one of those three as the escape
// character for that byte, written as a character reference. Characters of the value that fall in
// the escape range are written byte by byte the same way, so that reading back is exact.
vxString vxXMLAttributeText(vxString const& value);
// The value back from what the parser delivered for an attribute written that way.
vxString vxXMLAttributeValue(char const* parsed);
