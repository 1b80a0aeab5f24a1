/*
 * Checks a single routing on its own, without storing it in a sender: which ids it lets through to
 * the router, how ids are subtracted, what counts as equal and what it prints. Probes write to a
 * journal when they are called, so its size tells whether a dispatch reached the listener.
 */
#include "Brummock/BRMessengerLib/details/BRMessageRoutingImp.h"

#include "BRProbe.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using Brumm::BRMessage;
using Brumm::BRMessageRouter;
using Brumm::details::BRMessageRoutingImp;
using BrummTest::Journal;
using BrummTest::Probe;

TEST(BRMessageRoutingImpTest, DispatchMatchesNamedIdsAndTheWildcard)
{
    struct Case
    {
        std::set<unsigned long> ids;
        unsigned long sent;
        bool called;
    };
    // The row with {2} and a sent 1 shows that the wildcard works only in the listener's set; a
    // message with id 1 is otherwise an ordinary one. The last row needs an unsigned long wider
    // than 32 bits.
    Case const cases[] =
        {
            {{}, 7, false},
            {{7}, 7, true},
            {{7}, 8, false},
            {{5, 7}, 5, true},
            {{1}, 12345, true},
            {{1}, 0, true},
            {{1, 9}, 9, true},
            {{2}, 1, false},
            {{0x100000001ul}, 1, false}, // ids are whole numbers: no truncation to the wildcard
        };
    for (Case const& c : cases)
    {
        Journal journal;
        Probe listener("L", journal);
        Probe sender("S", journal);
        // The routing keeps its own copy of the router, so passing a temporary is enough.
        BRMessageRoutingImp routing(BRMessageRouter<Probe>(&listener, &Probe::Routed), c.ids);
        BRMessage message(c.sent, nullptr);

        EXPECT_EQ(routing.DispatchMessage(&sender, message), c.called) << c.sent;
        EXPECT_EQ(journal.size(), c.called ? 1u : 0u) << c.sent;
        // A refused message must leave the listener untouched, so its last sender is still null.
        EXPECT_EQ(listener.lastSender, c.called ? &sender : nullptr);
    }
}

TEST(BRMessageRoutingImpTest, RemoveMatchingMessagesTakesOutTheOthersIds)
{
    struct Case
    {
        std::set<unsigned long> mine;
        std::set<unsigned long> other;
        std::set<unsigned long> left;
    };
    // Taking {1} from {1, 5} leaves 5: in subtraction the wildcard is a plain number and does not
    // stand for the other ids.
    Case const cases[] = {
        {{5, 6}, {6, 7}, {5}}, {{5, 6}, {}, {5, 6}}, {{}, {5}, {}}, {{1, 5}, {1}, {5}}, {{5}, {5, 6}, {}},
    };
    Journal journal;
    Probe listener("L", journal);
    BRMessageRouter<Probe> router(&listener, &Probe::Routed);
    for (Case const& c : cases)
    {
        BRMessageRoutingImp routing(router, c.mine);
        // The subtraction does not look at routers; the caller has to make sure beforehand that
        // they match.
        routing.RemoveMatchingMessages(BRMessageRoutingImp(router, c.other));
        EXPECT_EQ(routing.GetIDs(), c.left);
    }
}

TEST(BRMessageRoutingImpTest, EqualityAndMatchingAndOwner)
{
    Journal journal;
    Probe a("A", journal);
    Probe b("B", journal);
    BRMessageRoutingImp a56(BRMessageRouter<Probe>(&a, &Probe::Routed), {5, 6});
    BRMessageRoutingImp a56again(BRMessageRouter<Probe>(&a, &Probe::Routed), {5, 6});
    BRMessageRoutingImp a7(BRMessageRouter<Probe>(&a, &Probe::Routed), {7});
    BRMessageRoutingImp aOther(BRMessageRouter<Probe>(&a, &Probe::OtherRouted), {5, 6});
    BRMessageRoutingImp b56(BRMessageRouter<Probe>(&b, &Probe::Routed), {5, 6});

    EXPECT_TRUE(a56 == a56again);
    EXPECT_TRUE(a56 != a7);
    // Matching compares the routers alone, so {5, 6} and {7} may differ; equality needs the same
    // ids too.
    EXPECT_TRUE(a56.DoRoutingsMatch(a7));
    EXPECT_FALSE(a56.DoRoutingsMatch(aOther));
    EXPECT_FALSE(a56.DoRoutingsMatch(b56));
    EXPECT_TRUE(aOther.IsThisYou(&a));
    EXPECT_FALSE(b56.IsThisYou(&a));
    EXPECT_EQ(b56.GetObject(), static_cast<Brumm::BRMessenger*>(&b));

    // A default routing has an empty router and no ids until it is assigned.
    BRMessageRoutingImp copy;
    copy = a56;
    EXPECT_TRUE(copy == a56);
}

TEST(BRMessageRoutingImpTest, DumpMessagesWritesAscendingIdsAndAnEmptyLine)
{
    struct Case
    {
        std::set<unsigned long> ids;
        char const* text;
    };
    // The set iterates in ascending order, so 300, 1, 7 comes out as 1, 7, 300. The closing
    // newline is printed even for no ids.
    Case const cases[] = {
        {{300, 1, 7}, "1\n7\n300\n\n"},
        {{}, "\n"},
        {{4294967295ul}, "4294967295\n\n"},
    };
    for (Case const& c : cases)
    {
        BRMessageRoutingImp routing(Brumm::BRMessageRouterBase(), c.ids);
        // The capture starts right before the dump, so the text holds nothing else.
        testing::internal::CaptureStdout();
        routing.DumpMessages();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

} // namespace
