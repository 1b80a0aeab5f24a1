/*
 * Gives the root class its destructor and a do-nothing assignment.
 */
#include "Brummock/BRMessengerLib/BRObject.h"

namespace Brumm
{

BRObject::~BRObject() = default;

BRObject& BRObject::operator=(BRObject const&)
{
    return *this;
}

} // namespace Brumm
