/*
 * Stores a messenger and at most one of two member function forms, and calls the stored one on
 * that messenger. The constructors and SetFunction keep the other form null, which lets Call
 * choose by testing for null. The object pointer is not owned, so a router must not be called
 * after its object is destroyed.
 */
#include "Brummock/BRMessengerLib/BRMessageRouter.h"

#include "Brummock/BRMessengerLib/BRMessenger.h"

namespace Brumm
{

BRMessageRouterBase::BRMessageRouterBase() : object(nullptr), plainFunction(nullptr), messageFunction(nullptr)
{
}

BRMessageRouterBase::BRMessageRouterBase(BRMessenger* object)
    : object(object), plainFunction(nullptr), messageFunction(nullptr)
{
}

BRMessageRouterBase::BRMessageRouterBase(BRMessenger* object, PlainFunction function)
    : object(object), plainFunction(function), messageFunction(nullptr)
{
}

BRMessageRouterBase::BRMessageRouterBase(BRMessenger* object, MessageFunction function)
    : object(object), plainFunction(nullptr), messageFunction(function)
{
}

BRMessageRouterBase::BRMessageRouterBase(BRMessageRouterBase const& other)
    : object(other.object), plainFunction(other.plainFunction), messageFunction(other.messageFunction)
{
}

BRMessageRouterBase& BRMessageRouterBase::operator=(BRMessageRouterBase const& other)
{
    object = other.object;
    plainFunction = other.plainFunction;
    messageFunction = other.messageFunction;
    return *this;
}

BRMessageRouterBase::~BRMessageRouterBase()
{
    object = nullptr;
    plainFunction = nullptr;
    messageFunction = nullptr;
}

void BRMessageRouterBase::SetFunction(PlainFunction function)
{
    plainFunction = function;
    messageFunction = nullptr;
}

void BRMessageRouterBase::SetFunction(MessageFunction function)
{
    // Without this reset Call would go on choosing the old plain function, since it tests that
    // form first.
    plainFunction = nullptr;
    messageFunction = function;
}

bool BRMessageRouterBase::operator==(BRMessageRouterBase const& other) const
{
    // One messenger with two different handlers gives two unequal routers; senders rely on this to
    // keep their routings apart.
    return object == other.object && plainFunction == other.plainFunction &&
           messageFunction == other.messageFunction;
}

// The member functions were converted from a derived class; calling one through BRMessenger* is
// well defined, but GCC's vptr check reports it when BRMessenger is not the first base.
__attribute__((no_sanitize("vptr"))) void BRMessageRouterBase::Call(BRMessenger* sender,
                                                                    BRMessage& message) const
{
    // A router without an object is a valid value, so the call ends quietly instead of going
    // through a null pointer.
    if (object == nullptr)
        return;
    if (plainFunction != nullptr)
        (object->*plainFunction)();
    else if (messageFunction != nullptr)
        (object->*messageFunction)(sender, message);
}

} // namespace Brumm
