#pragma once

namespace Brumm
{

// Root of the messenger and framework classes.
class BRObject
{
public:
    BRObject() = default;
    BRObject(BRObject const&) = default;
    virtual ~BRObject();

    // Copies nothing: an object's identity and registrations are never taken over by assignment.
    virtual BRObject& operator=(BRObject const& other);
};

} // namespace Brumm
