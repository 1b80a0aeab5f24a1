#pragma once

#include <type_traits>

namespace Brumm
{

class BRMessage;
class BRMessenger;

// Names a member function of a messenger to call when a routed message arrives.
class BRMessageRouterBase
{
public:
    using PlainFunction = void (BRMessenger::*)();
    using MessageFunction = void (BRMessenger::*)(BRMessenger* sender, BRMessage& message);

    BRMessageRouterBase();
    explicit BRMessageRouterBase(BRMessenger* object);
    BRMessageRouterBase(BRMessenger* object, PlainFunction function);
    BRMessageRouterBase(BRMessenger* object, MessageFunction function);
    BRMessageRouterBase(BRMessageRouterBase const& other);
    BRMessageRouterBase& operator=(BRMessageRouterBase const& other);
    virtual ~BRMessageRouterBase();

    // Each form replaces the other: a router calls at most one function.
    void SetFunction(PlainFunction function);
    void SetFunction(MessageFunction function);

    BRMessenger* GetObject() const { return object; }
    PlainFunction GetPlainFunction() const { return plainFunction; }
    MessageFunction GetMessageFunction() const { return messageFunction; }

    bool operator==(BRMessageRouterBase const& other) const;
    bool operator!=(BRMessageRouterBase const& other) const { return !(*this == other); }

    // Calls the set function on the object; does nothing without an object or a function.
    void Call(BRMessenger* sender, BRMessage& message) const;

private:
    BRMessenger* object;
    PlainFunction plainFunction;
    MessageFunction messageFunction;
};

// Typed front: takes the member functions of a messenger class T as they are written.
template <class T> class BRMessageRouter : public BRMessageRouterBase
{
public:
    explicit BRMessageRouter(T* object) : BRMessageRouterBase(Base(object)) {}

    BRMessageRouter(T* object, void (T::*function)())
        : BRMessageRouterBase(Base(object), static_cast<PlainFunction>(function))
    {
    }

    BRMessageRouter(T* object, void (T::*function)(BRMessenger* sender, BRMessage& message))
        : BRMessageRouterBase(Base(object), static_cast<MessageFunction>(function))
    {
    }

    ~BRMessageRouter() override = default;

private:
    static BRMessenger* Base(T* object)
    {
        static_assert(std::is_base_of_v<BRMessenger, T>, "a router's object must be a BRMessenger");
        return object;
    }
};

} // namespace Brumm
