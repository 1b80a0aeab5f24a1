/*
 * Builds routers on a handler class, calls them with a message and reads the handler's record of
 * calls. The cases cover both function forms, routers that lack a function or an object, switching
 * from one form to the other, equality and copying. Routers are called directly here, so no
 * registration with a sender is involved.
 */
#include "Brummock/BRMessengerLib/BRMessageRouter.h"

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Brumm::BRMessage;
using Brumm::BRMessageRouter;
using Brumm::BRMessageRouterBase;
using Brumm::BRMessenger;

// Puts a virtual table pointer and three longs in front of Handler's BRMessenger part, so a call
// with an unadjusted pointer would work on the wrong memory.
struct Padding
{
    virtual ~Padding() = default;
    long filler[3] = {1, 2, 3};
};

// BRMessenger is not the first base, so converted member functions must adjust the object pointer.
class Handler : public Padding, public BRMessenger
{
public:
    void Plain() { calls.push_back("plain"); }
    void WithMessage(BRMessenger* sender, BRMessage& message)
    {
        calls.push_back("message " + std::to_string(message.GetID()));
        lastSender = sender;
    }
    void Other(BRMessenger*, BRMessage&) { calls.push_back("other"); }

    // Keeps the calls in order, so an extra or missing call shows as well as a wrong one.
    std::vector<std::string> calls;
    BRMessenger* lastSender = nullptr;
};

TEST(BRMessageRouterTest, CallsTheFormThatIsSetOnTheRightObject)
{
    Handler handler;
    BRMessenger sender;
    BRMessage message(42, nullptr);

    BRMessageRouter<Handler>(&handler, &Handler::Plain).Call(&sender, message);
    BRMessageRouter<Handler>(&handler, &Handler::WithMessage).Call(&sender, message);
    // This router has no function and the next has no object either; neither may add an entry.
    BRMessageRouter<Handler>(&handler).Call(&sender, message);
    BRMessageRouterBase().Call(&sender, message);

    EXPECT_EQ(handler.calls, (std::vector<std::string>{"plain", "message 42"}));
    EXPECT_EQ(handler.lastSender, &sender);
}

TEST(BRMessageRouterTest, SetFunctionReplacesTheOtherForm)
{
    Handler handler;
    BRMessenger sender;
    BRMessage message(3, nullptr);

    // Slicing to the base loses nothing, because the typed template adds constructors but no
    // fields.
    BRMessageRouterBase router = BRMessageRouter<Handler>(&handler, &Handler::Plain);
    // The base accepts only pointers to BRMessenger members, so the cast converts from Handler's
    // type and also selects the overload.
    router.SetFunction(static_cast<BRMessageRouterBase::MessageFunction>(&Handler::WithMessage));
    EXPECT_EQ(router.GetPlainFunction(), nullptr);
    router.Call(&sender, message);

    router.SetFunction(static_cast<BRMessageRouterBase::PlainFunction>(&Handler::Plain));
    EXPECT_EQ(router.GetMessageFunction(), nullptr);
    router.Call(&sender, message);

    EXPECT_EQ(handler.calls, (std::vector<std::string>{"message 3", "plain"}));
}

TEST(BRMessageRouterTest, EqualityComparesObjectAndBothFunctions)
{
    Handler a;
    Handler b;
    struct Case
    {
        char const* name;
        BRMessageRouterBase left;
        BRMessageRouterBase right;
        bool equal;
    };
    // Leaving out the comparison of the object, the plain function or the message function would
    // each break at least one of these rows.
    Case const cases[] = {
        {"both unset", BRMessageRouterBase(), BRMessageRouterBase(), true},
        {"object alone", BRMessageRouter<Handler>(&a), BRMessageRouter<Handler>(&a), true},
        {"other object", BRMessageRouter<Handler>(&a), BRMessageRouter<Handler>(&b), false},
        {"same function", BRMessageRouter<Handler>(&a, &Handler::WithMessage),
         BRMessageRouter<Handler>(&a, &Handler::WithMessage), true},
        {"other function", BRMessageRouter<Handler>(&a, &Handler::WithMessage),
         BRMessageRouter<Handler>(&a, &Handler::Other), false},
        {"other form", BRMessageRouter<Handler>(&a, &Handler::Plain),
         BRMessageRouter<Handler>(&a, &Handler::WithMessage), false},
        {"function against none", BRMessageRouter<Handler>(&a, &Handler::Plain), BRMessageRouter<Handler>(&a),
         false},
        {"same function on other objects", BRMessageRouter<Handler>(&a, &Handler::Plain),
         BRMessageRouter<Handler>(&b, &Handler::Plain), false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
        EXPECT_EQ(c.left != c.right, !c.equal) << c.name;
    }
}

TEST(BRMessageRouterTest, CopyKeepsAllFields)
{
    Handler handler;
    BRMessageRouter<Handler> original(&handler, &Handler::WithMessage);
    BRMessageRouterBase copy(original);
    BRMessageRouterBase assigned;
    assigned = original;
    EXPECT_TRUE(copy == original);
    EXPECT_TRUE(assigned == original);
    // The router holds the address of the BRMessenger part, which is not the address where the
    // Handler itself begins.
    EXPECT_EQ(copy.GetObject(), static_cast<BRMessenger*>(&handler));
}

} // namespace
