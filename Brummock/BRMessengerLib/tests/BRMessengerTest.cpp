/*
 * Registers probes with each other, sends ids and compares the shared journal, where handlers
 * leave entries such as A.routed 5, with the expected calls in order. Rows of a table run on a
 * fresh group of probes, so they do not affect one another. The cases go from delivery order and
 * queries through copying and destruction to handlers that change the lists while a send is
 * running, and end with the logged text. The mid-send cases send a second time to show which
 * registrations are left.
 */
#include "Brummock/BRMessengerLib/BRMessenger.h"

#include "BRProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{

using Brumm::BRMessage;
using Brumm::BRMessageRouter;
using Brumm::BRMessageRouterBase;
using Brumm::BRMessenger;
using BrummTest::Journal;
using BrummTest::Probe;

// Takes the router by value because ListenTo wants a non-const reference, to which a temporary
// cannot bind; the routing stored in the sender has its own copy.
void ListenWith(Probe& listener, BRMessenger* sender, unsigned long id, BRMessageRouterBase router)
{
    listener.ListenTo(sender, id, router);
}

// A sender and two listeners, for registration cases.
struct Trio
{
    // Declared before the probes, which are built from it and write to it; members are destroyed
    // in reverse order, so it also outlives them.
    Journal journal;
    Probe s{"S", journal};
    Probe a{"A", journal};
    Probe b{"B", journal};
};

struct OrderCase
{
    char const* name;
    std::function<void(Trio&)> setup;
    // S sends these ids one after another, and the expected journal covers the whole series.
    std::vector<unsigned long> sends;
    Journal expected;
};

TEST(BRMessengerTest, DeliveryOrderAndRegistrationRules)
{
    OrderCase const cases[] = {
        {"null sender changes nothing",
         [](Trio& t)
         {
             t.a.ListenTo(nullptr);
             t.a.Route(nullptr, {7});
         },
         {7},
         {}},
        {"plain twice reaches once",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             // ListenTo returns early because S is already among A's plain senders.
             t.a.ListenTo(&t.s);
         },
         {7},
         {"A.receive 7"}},
        {"routings come before plain receivers whatever the order of registration",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             t.b.ListenTo(&t.s);
             // SendAMessage walks the routings first and then the receivers, each in order of
             // registration. That puts B before A among the routings and A before B among the
             // plain receivers.
             t.b.Route(&t.s, {7});
             t.a.Route(&t.s, {7});
         },
         {7},
         {"B.routed 7", "A.routed 7", "A.receive 7", "B.receive 7"}},
        {"a routing gets only its ids",
         [](Trio& t) {
             t.a.Route(&t.s, {5, 6});
         },
         {5, 6, 7},
         {"A.routed 5", "A.routed 6"}},
        {"the wildcard gets everything, named ids once",
         [](Trio& t) {
             // Id 7 matches both the wildcard and its own number, but DispatchMessage makes one
             // call for each routing.
             t.a.Route(&t.s, {1, 7});
         },
         {7, 3, 1, 0},
         {"A.routed 7", "A.routed 3", "A.routed 1", "A.routed 0"}},
        {"the same router twice for the same ids is one routing",
         [](Trio& t)
         {
             t.a.Route(&t.s, {5});
             // MakeRoutingUnique refuses a routing equal to a stored one, so S still holds one.
             t.a.Route(&t.s, {5});
         },
         {5},
         {"A.routed 5"}},
        {"{5,6} then {6,7}: the second keeps 7",
         [](Trio& t)
         {
             t.a.Route(&t.s, {5, 6});
             // The new routing loses 6 to the stored one and is kept with {7}, so 6 arrives once,
             // through the first routing.
             t.a.Route(&t.s, {6, 7});
         },
         {5, 6, 7},
         {"A.routed 5", "A.routed 6", "A.routed 7"}},
        {"{5} then {5,6}: the second keeps 6",
         [](Trio& t)
         {
             t.a.Route(&t.s, {5});
             t.a.Route(&t.s, {5, 6});
         },
         {5, 6},
         {"A.routed 5", "A.routed 6"}},
        {"{1} then {5}: two routings, 5 arrives twice",
         [](Trio& t)
         {
             t.a.Route(&t.s, {1});
             // Trimming works on numbers, so 5 stays although the wildcard covers it. Sending 5
             // then reaches both routings, and sending 3 only the first.
             t.a.Route(&t.s, {5});
         },
         {5, 3},
         {"A.routed 5", "A.routed 5", "A.routed 3"}},
        {"two routers of one listener are two routings",
         [](Trio& t)
         {
             t.a.Route(&t.s, {5});
             // Another function makes another router, and ids are not trimmed between different
             // routers.
             t.a.Route(&t.s, {5}, &Probe::OtherRouted);
         },
         {5},
         {"A.routed 5", "A.other 5"}},
        {"a router without arguments",
         [](Trio& t) { ListenWith(t.a, &t.s, 5, BRMessageRouter<Probe>(&t.a, &Probe::Plain)); },
         {5},
         {"A.plain"}},
        {"routers without function or object call nothing",
         [](Trio& t)
         {
             // S stores this routing and 5 matches it, but the router finds no function to call.
             ListenWith(t.a, &t.s, 5, BRMessageRouter<Probe>(&t.a));
             ListenWith(t.b, &t.s, 5, BRMessageRouterBase());
         },
         {5},
         {}},
        {"an empty id set calls nothing", [](Trio& t) { t.a.Route(&t.s, {}); }, {5, 1}, {}},
        {"StopListeningTo removes plain listening and every routing of the listener",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             t.a.Route(&t.s, {5});
             t.a.Route(&t.s, {5}, &Probe::OtherRouted);
             ListenWith(t.a, &t.s, 5, BRMessageRouter<Probe>(&t.a, &Probe::Plain));
             t.b.Route(&t.s, {5});
             // The sender removes each routing whose object is A, whatever function it names; B's
             // routing for the same id stays.
             t.a.StopListeningTo(&t.s);
         },
         {5},
         {"B.routed 5"}},
        {"StopListeningTo of a messenger not listened to changes nothing",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             // B is not among A's senders, so the call returns early; the null and the call from B
             // below end at the same check.
             t.a.StopListeningTo(&t.b);
             t.a.StopListeningTo(nullptr);
             t.b.StopListeningTo(&t.s);
         },
         {5},
         {"A.receive 5"}},
        {"the last receiver leaving and coming back",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             // S frees its receiver list when the last entry goes, so the next ListenTo has to
             // create it again.
             t.a.StopListeningTo(&t.s);
             t.a.ListenTo(&t.s);
         },
         {5},
         {"A.receive 5"}},
        {"a messenger may listen to itself",
         [](Trio& t)
         {
             // S now stands in its own sender and receiver lists, and destroying the trio at the
             // end of the row has to cope with that too.
             t.s.ListenTo(&t.s);
             t.s.Route(&t.s, {5});
         },
         {5},
         {"S.routed 5", "S.receive 5"}},
    };
    for (OrderCase const& c : cases)
    {
        Trio t;
        c.setup(t);
        for (unsigned long id : c.sends)
            t.s.SendAMessage(id, nullptr);
        // Comparing the whole journal catches extra and misplaced calls as well as missing ones.
        EXPECT_EQ(t.journal, c.expected) << c.name;
    }
}

TEST(BRMessengerTest, HandlersSeeTheSenderAndTheData)
{
    Trio t;
    t.a.ListenTo(&t.s);
    t.b.Route(&t.s, {4});
    int payload = 0;
    void* seen = nullptr;
    // The pointer is handed on as it is, so the handler must see the address of payload itself.
    t.a.hook = [&seen](Probe&, BRMessage& message) { seen = message.GetData(); };

    t.s.SendAMessage(4, &payload);

    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(t.a.lastSender, &t.s);
    EXPECT_EQ(t.b.lastSender, &t.s);
}

TEST(BRMessengerTest, QueriesFollowRegistrations)
{
    struct Case
    {
        char const* name;
        std::function<void(Trio&)> setup;
        // The flags give, in order, A's answers about S to IsASender and IsASenderIgnoringRouters,
        // then A's and S's answers about each other to IsTalkingWith.
        bool sender;
        bool plainSender;
        // A purely routed listener gives false here and true for the sender: IsTalkingWith looks
        // at the plain lists and the messenger's own routings, and the routing is stored in S.
        bool listenerTalks;
        bool senderTalks;
    };
    Case const cases[] = {
        {"nothing", [](Trio&) {}, false, false, false, false},
        {"plain", [](Trio& t) { t.a.ListenTo(&t.s); }, true, true, true, true},
        {"routed", [](Trio& t) { t.a.Route(&t.s, {5}); }, true, false, false, true},
        // The routed sender is kept even when the sender stored nothing.
        {"routing refused",
         [](Trio& t)
         {
             // B's routing comes first because an empty id set is refused only when the sender
             // already holds a routing; the first one is stored unchecked.
             t.b.Route(&t.s, {5});
             t.a.Route(&t.s, {});
         },
         true, false, false, false},
        {"stopped",
         [](Trio& t)
         {
             t.a.ListenTo(&t.s);
             t.a.Route(&t.s, {5});
             t.a.StopListeningTo(&t.s);
         },
         false, false, false, false},
    };
    for (Case const& c : cases)
    {
        Trio t;
        c.setup(t);
        EXPECT_EQ(t.a.IsASender(&t.s), c.sender) << c.name;
        EXPECT_EQ(t.a.IsASenderIgnoringRouters(&t.s), c.plainSender) << c.name;
        EXPECT_EQ(t.a.IsTalkingWith(&t.s) != 0, c.listenerTalks) << c.name;
        EXPECT_EQ(t.s.IsTalkingWith(&t.a) != 0, c.senderTalks) << c.name;
        EXPECT_FALSE(t.a.IsTalkingWith(nullptr)) << c.name;
        // Listening goes one way, so S does not gain A as a sender in these cases.
        EXPECT_FALSE(t.s.IsASender(&t.a)) << c.name;
    }
}

TEST(BRMessengerTest, MakeRoutingUniqueTrimsAgainstTheSameRouterOnly)
{
    Journal journal;
    Probe a("A", journal);
    Probe b("B", journal);
    // The first two routers share the object and differ in function; the first and third share the
    // function and differ in object.
    BRMessageRouter<Probe> ar(&a, &Probe::Routed);
    BRMessageRouter<Probe> ao(&a, &Probe::OtherRouted);
    BRMessageRouter<Probe> br(&b, &Probe::Routed);
    using Routing = Brumm::details::BRMessageRoutingImp;
    struct Case
    {
        char const* name;
        std::vector<Routing> existing;
        Routing candidate;
        bool accepted;
        std::set<unsigned long> left;
    };
    // An equal routing is refused before trimming and keeps {5, 6}. With {5} and {6} stored
    // separately, {5, 6} loses one id to each and is refused with nothing left.
    Case const cases[] = {
        {"first routing, even empty", {}, Routing(ar, {}), true, {}},
        {"equal routing", {Routing(ar, {5, 6})}, Routing(ar, {5, 6}), false, {5, 6}},
        {"overlap", {Routing(ar, {5, 6})}, Routing(ar, {6, 7}), true, {7}},
        {"all ids held", {Routing(ar, {5}), Routing(ar, {6})}, Routing(ar, {5, 6}), false, {}},
        {"other router", {Routing(ao, {5})}, Routing(ar, {5}), true, {5}},
        {"other object", {Routing(br, {5})}, Routing(ar, {5}), true, {5}},
        {"wildcard is a plain number", {Routing(ar, {1})}, Routing(ar, {5}), true, {5}},
        {"empty after others", {Routing(br, {5})}, Routing(ar, {}), false, {}},
    };
    for (Case const& c : cases)
    {
        BRMessenger sender;
        // Copied for each turn because AddRouting takes a non-const reference and may trim the
        // ids.
        for (Routing routing : c.existing)
            sender.AddRouting(routing);
        // MakeRoutingUnique edits its argument, so it works on a copy of the constant row.
        Routing candidate = c.candidate;
        EXPECT_EQ(sender.MakeRoutingUnique(candidate), c.accepted) << c.name;
        EXPECT_EQ(candidate.GetIDs(), c.left) << c.name;
    }
}

// The record form is the one every send passes through, and the set form every routed registration.
class Overriding : public Probe
{
public:
    using BRMessenger::ListenTo;
    using BRMessenger::SendAMessage;
    using Probe::Probe;

    void SendAMessage(BRMessage& message) override
    {
        sent.push_back(message.GetID());
        // The qualified name calls the base version directly; a plain call would come back here
        // without end.
        BRMessenger::SendAMessage(message);
    }
    void ListenTo(BRMessenger* sender, std::set<unsigned long>& ids, BRMessageRouterBase& router) override
    {
        // Recorded on entry, so the entry shows the ids as they were asked for, before the sender
        // trims its copy.
        registered.push_back(ids);
        BRMessenger::ListenTo(sender, ids, router);
    }

    std::vector<unsigned long> sent;
    std::vector<std::set<unsigned long>> registered;
};

TEST(BRMessengerTest, ShortFormsGoThroughTheVirtualLongForms)
{
    Journal journal;
    Overriding s("S", journal);
    Overriding a("A", journal);
    BRMessageRouter<Probe> router(&a, &Probe::Routed);
    // The single-id form wraps 9 in a set and calls the virtual set form, which is where the
    // override sees it.
    a.ListenTo(&s, 9, router);
    s.SendAMessage(9, nullptr);

    EXPECT_EQ(a.registered, (std::vector<std::set<unsigned long>>{{9}}));
    EXPECT_EQ(s.sent, (std::vector<unsigned long>{9}));
    EXPECT_EQ(journal, (Journal{"A.routed 9"}));
}

TEST(BRMessengerTest, CopiesAndAssignmentLeaveRegistrationsAlone)
{
    BRMessenger s;
    BRMessenger a;
    BRMessenger b;
    a.ListenTo(&s);
    s.ListenTo(&a);
    // The router has no function, which is enough here because no message is sent; only the
    // registration counts.
    BRMessageRouterBase router(&a);
    a.ListenTo(&s, 5, router);

    // The copy constructor delegates to the default one, so nothing of a's lists is read.
    BRMessenger copy(a);
    b = a;
    // Goes through the root's virtual assignment, which is a different function from the one used
    // on the previous line and copies nothing either.
    static_cast<Brumm::BRObject&>(b) = a;

    for (BRMessenger* other : {&copy, &b})
    {
        EXPECT_FALSE(other->IsASender(&s));
        EXPECT_FALSE(other->IsTalkingWith(&s));
        // The sender's side is asked too, since a link recorded only there would call a messenger
        // that had not registered.
        EXPECT_FALSE(s.IsTalkingWith(other));
    }
    // The original keeps its links in both directions after being copied and assigned from.
    EXPECT_TRUE(a.IsASenderIgnoringRouters(&s));
    EXPECT_TRUE(s.IsASenderIgnoringRouters(&a));
}

// Everyone who may have known the victim, for destruction cases.
struct Neighbours
{
    Journal journal;
    Probe s{"S", journal};
    Probe a{"A", journal};
    Probe b{"B", journal};
    // Held by pointer so that a row can destroy V while its neighbours live on.
    std::unique_ptr<Probe> v = std::make_unique<Probe>("V", journal);
};

TEST(BRMessengerTest, DestructionUnhooksBothWays)
{
    struct Case
    {
        char const* name;
        std::function<void(Neighbours&)> setup;
        Journal expected; // after S, A and B each send 5
    };
    Case const cases[] = {
        {"plain listener",
         [](Neighbours& n)
         {
             n.v->ListenTo(&n.s);
             n.a.ListenTo(&n.s);
         },
         {"A.receive 5"}},
        {"routed listener",
         [](Neighbours& n)
         {
             n.v->Route(&n.s, {5});
             // A second function gives S a second routing to V, and both have to go with it.
             n.v->Route(&n.s, {1}, &Probe::OtherRouted);
             n.a.Route(&n.s, {1});
         },
         {"A.routed 5"}},
        {"plain and routed sender",
         [](Neighbours& n)
         {
             n.s.ListenTo(n.v.get());
             n.a.Route(n.v.get(), {5});
             // This link does not involve V and must survive its destruction.
             n.a.ListenTo(&n.s);
         },
         {"A.receive 5"}},
        {"listens to itself and others",
         [](Neighbours& n)
         {
             // V's own lists name V here, so the removal calls made by its destructor land on the
             // object being destroyed.
             n.v->ListenTo(n.v.get());
             n.v->Route(n.v.get(), {5});
             n.v->ListenTo(&n.s);
             n.v->Route(&n.a, {5});
             n.b.ListenTo(n.v.get());
         },
         {}},
        {"a routing it made for another object stays with that object",
         [](Neighbours& n) { ListenWith(*n.v, &n.s, 5, BRMessageRouter<Probe>(&n.a, &Probe::Routed)); },
         {"A.routed 5"}},
        {"a routing another made for it goes",
         [](Neighbours& n) { ListenWith(n.a, &n.s, 5, BRMessageRouter<Probe>(n.v.get(), &Probe::Routed)); },
         {}},
        {"a routed sender that stored nothing forgets it",
         [](Neighbours& n)
         {
             // B's routing makes V's list non-empty, so A's empty one is refused below. A still
             // notes V as a routed sender, and V can reach A only through its list of routed
             // listeners.
             n.b.Route(n.v.get(), {5});
             n.a.Route(n.v.get(), {});
         },
         {}},
    };
    for (Case const& c : cases)
    {
        Neighbours n;
        c.setup(n);
        // Serves afterwards only as an address to look for; the queries compare pointers and do
        // not read through this one.
        BRMessenger* gone = n.v.get();
        n.v.reset();

        // Each neighbour sends, so a leftover entry for V shows up whichever list it is in.
        for (Probe* sender : {&n.s, &n.a, &n.b})
            sender->SendAMessage(5, nullptr);
        EXPECT_EQ(n.journal, c.expected) << c.name;
        for (Probe* other : {&n.s, &n.a, &n.b})
        {
            EXPECT_FALSE(other->IsTalkingWith(gone)) << c.name << " at " << other->name;
            EXPECT_FALSE(other->IsASender(gone)) << c.name << " at " << other->name;
        }
    }
}

// A sender with routed listeners A and B (id 5) and plain receivers C and D; E is free.
struct Send
{
    Send()
    {
        // The order must match the string in at and Destroy: S has index 0 and E has index 5.
        for (char const* name : {"S", "A", "B", "C", "D", "E"})
            probes.push_back(std::make_unique<Probe>(name, journal));
        at('A')->Route(at('S'), {5});
        at('B')->Route(at('S'), {5});
        at('C')->ListenTo(at('S'));
        at('D')->ListenTo(at('S'));
    }
    // Accepts only the six letters of the string; C, for example, is found at index 3.
    Probe* at(char name) { return probes[std::string("SABCDE").find(name)].get(); }
    // Leaves a null pointer in the slot instead of removing it, so the other letters keep their
    // indices and at returns null for a destroyed probe.
    void Destroy(char name) { probes[std::string("SABCDE").find(name)].reset(); }

    // Declared before the probes so that it is still there when they are destroyed.
    Journal journal;
    std::vector<std::unique_ptr<Probe>> probes;
};

struct Hook
{
    char probe;
    // The hook acts only on this id. Id 6 stands for the nested send: it matches neither routing,
    // so only C and D receive it.
    unsigned long id;
    std::function<void(Send&)> action;
};

TEST(BRMessengerTest, ChangesDuringASend)
{
    struct Case
    {
        char const* name;
        std::vector<Hook> hooks;
        // The journal of the send during which the hooks act; the other one belongs to a later
        // send without any interference.
        Journal first;
        Journal second;
    };
    // The undisturbed result: routings in order of registration, then plain receivers.
    Journal const all = {"A.routed 5", "B.routed 5", "C.receive 5", "D.receive 5"};
    // A listener that leaves in its own call has already been recorded, so the first journal keeps
    // its entry. When S is destroyed, the first journal ends with the handler that caused it, even
    // if that handler ran in a nested send.
    Case const cases[] = {
        {"a plain receiver leaves before its turn",
         {{'A', 5, [](Send& w) { w.at('C')->StopListeningTo(w.at('S')); }}},
         {"A.routed 5", "B.routed 5", "D.receive 5"},
         {"A.routed 5", "B.routed 5", "D.receive 5"}},
        {"a receiver leaves during its own call",
         {{'C', 5, [](Send& w) { w.at('C')->StopListeningTo(w.at('S')); }}},
         all,
         {"A.routed 5", "B.routed 5", "D.receive 5"}},
        {"a routed listener leaves before its turn",
         {{'A', 5, [](Send& w) { w.at('B')->StopListeningTo(w.at('S')); }}},
         {"A.routed 5", "C.receive 5", "D.receive 5"},
         {"A.routed 5", "C.receive 5", "D.receive 5"}},
        {"a receiver is destroyed before its turn",
         {{'B', 5, [](Send& w) { w.Destroy('C'); }}},
         {"A.routed 5", "B.routed 5", "D.receive 5"},
         {"A.routed 5", "B.routed 5", "D.receive 5"}},
        {"a routed listener is destroyed before its turn",
         {{'A', 5, [](Send& w) { w.Destroy('B'); }}},
         {"A.routed 5", "C.receive 5", "D.receive 5"},
         {"A.routed 5", "C.receive 5", "D.receive 5"}},
        {"a listener already called is destroyed",
         {{'B', 5, [](Send& w) { w.Destroy('A'); }}},
         all,
         {"B.routed 5", "C.receive 5", "D.receive 5"}},
        {"a receiver destroys itself",
         {{'C', 5, [](Send& w) { w.Destroy('C'); }}},
         all,
         {"A.routed 5", "B.routed 5", "D.receive 5"}},
        {"every other listener is destroyed",
         {{'A', 5,
           [](Send& w)
           {
               // All three are still in the running send's snapshot; their destructors take them
               // off the lists of S, so the check before each call skips them.
               w.Destroy('B');
               w.Destroy('C');
               w.Destroy('D');
           }}},
         {"A.routed 5"},
         {"A.routed 5"}},
        {"listeners added during a send wait for the next",
         {{'A', 5,
           [](Send& w)
           {
               w.at('E')->ListenTo(w.at('S'));
               // Both registrations come after the snapshot. In the next send E's routing follows
               // B's and still precedes the plain receivers.
               w.at('E')->Route(w.at('S'), {5});
           }}},
         all,
         {"A.routed 5", "B.routed 5", "E.routed 5", "C.receive 5", "D.receive 5", "E.receive 5"}},
        {"a receiver that leaves and comes back is called once",
         {{'A', 5,
           [](Send& w)
           {
               w.at('C')->StopListeningTo(w.at('S'));
               // C is listed again under the same serial, so its snapshot entry stays valid and is
               // used once. It now stands at the end of the list, which puts D before C in the
               // second send.
               w.at('C')->ListenTo(w.at('S'));
           }}},
         all,
         {"A.routed 5", "B.routed 5", "D.receive 5", "C.receive 5"}},
        {"a new messenger in a destroyed receiver's place is not called",
         {{'A', 5,
           [](Send& w)
           {
               Probe* place = w.at('C');
               // Ends C's life but keeps its storage, so the next line can build another messenger
               // at the same address. The owning pointer still refers to that address and later
               // destroys the newcomer.
               place->~Probe();
               Probe* fresh = new (place) Probe("N", w.journal);
               // The address from the snapshot is now listed again, so only the different serial
               // keeps the running send from calling N.
               fresh->ListenTo(w.at('S'));
               fresh->Route(w.at('S'), {5});
           }}},
         {"A.routed 5", "B.routed 5", "D.receive 5"},
         {"A.routed 5", "B.routed 5", "N.routed 5", "D.receive 5", "N.receive 5"}},
        {"a new messenger in a destroyed routed listener's place is not called",
         {{'A', 5,
           [](Send& w)
           {
               Probe* place = w.at('B');
               place->~Probe();
               Probe* fresh = new (place) Probe("B", w.journal);
               // This routing equals the snapshot's in address, function and ids, so HoldsRouting
               // finds it and turns it down by the serial. It is appended after A's, which gives
               // the second send the usual order.
               fresh->Route(w.at('S'), {5});
           }}},
         {"A.routed 5", "C.receive 5", "D.receive 5"},
         all},
        {"the sender is destroyed by a routed listener",
         {{'A', 5, [](Send& w) { w.Destroy('S'); }}},
         {"A.routed 5"},
         {}},
        {"the sender is destroyed by a receiver",
         {{'C', 5, [](Send& w) { w.Destroy('S'); }}},
         {"A.routed 5", "B.routed 5", "C.receive 5"},
         {}},
        {"a nested send runs whole inside the outer one",
         {{'A', 5, [](Send& w) { w.at('S')->SendAMessage(6, nullptr); }}},
         {"A.routed 5", "C.receive 6", "D.receive 6", "B.routed 5", "C.receive 5", "D.receive 5"},
         all},
        {"a removal in a nested send holds for the outer send",
         {{'A', 5, [](Send& w) { w.at('S')->SendAMessage(6, nullptr); }},
          {'C', 6, [](Send& w) { w.at('D')->StopListeningTo(w.at('S')); }}},
         {"A.routed 5", "C.receive 6", "B.routed 5", "C.receive 5"},
         {"A.routed 5", "B.routed 5", "C.receive 5"}},
        {"the sender destroyed in a nested send stops the outer send",
         {{'A', 5, [](Send& w) { w.at('S')->SendAMessage(6, nullptr); }},
          {'C', 6, [](Send& w) { w.Destroy('S'); }}},
         {"A.routed 5", "C.receive 6"},
         {}},
    };
    for (Case const& c : cases)
    {
        Send w;
        for (Hook const& hook : c.hooks)
        {
            // Lets each hook act once, so the second send runs undisturbed. The flag is shared
            // because the lambda's own captures are constant inside its call.
            auto done = std::make_shared<bool>(false);
            w.at(hook.probe)->hook = [&w, hook, done](Probe&, BRMessage& message)
            {
                // C also receives 5, so a hook meant for the nested send has to check the id.
                if (*done || message.GetID() != hook.id)
                    return;
                *done = true;
                // Comes last, after the flag is set, because the action may send again or destroy
                // the probe that holds this hook.
                hook.action(w);
            };
        }
        w.at('S')->SendAMessage(5, nullptr);
        EXPECT_EQ(w.journal, c.first) << c.name;

        w.journal.clear();
        // The slot is null when a hook destroyed S; nothing is sent then and the second journal
        // stays empty.
        if (Probe* sender = w.at('S'))
            sender->SendAMessage(5, nullptr);
        EXPECT_EQ(w.journal, c.second) << c.name;
    }
}

TEST(BRMessengerTest, LoggingWritesOneLinePerSend)
{
    struct Case
    {
        unsigned char flag;
        bool withListener;
        char const* text;
    };
    // Logging is on for the value 1 alone, so 2 and 255 print nothing. The line is written before
    // the check for listeners, so a send that reaches nobody is logged too.
    Case const cases[] = {
        {0, true, ""},
        {1, false, "Message Sent \n"},
        {1, true, "Message Sent \nMessage Sent \n"}, // the listener's hook sends once more
        {2, true, ""},
        {255, false, ""},
    };
    for (Case const& c : cases)
    {
        Journal journal;
        Probe s("S", journal);
        Probe a("A", journal);
        if (c.withListener)
        {
            a.ListenTo(&s);
            a.hook = [&s](Probe&, BRMessage& message)
            {
                // Stops the recursion: the send of 5 causes one send of 6, and 6 causes no more.
                if (message.GetID() == 5)
                    s.SendAMessage(6, nullptr);
            };
        }
        s.EnableMessageLogging(c.flag);
        testing::internal::CaptureStdout();
        s.SendAMessage(5, nullptr);
        // The cast prints the flag as a number; an unsigned char would be written as a character.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << int(c.flag);
    }
}

TEST(BRMessengerTest, LogMessageNamesTheDirection)
{
    struct Case
    {
        unsigned char sent;
        char const* text;
    };
    // Only 1 selects the first text; 0 and 2 alike give the second.
    Case const cases[] = {{1, "Message Sent \n"}, {0, "Message Received \n"}, {2, "Message Received \n"}};
    BRMessenger m;
    BRMessage message(77, nullptr);
    for (Case const& c : cases)
    {
        testing::internal::CaptureStdout();
        // The message's content does not appear in the output, so the id 77 is expected nowhere.
        m.LogMessage(c.sent, message);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text) << int(c.sent);
    }
}

} // namespace
