/*
 * Tests a message's id against a set of ids and hands matching messages to the stored router.
 */
#include "Brummock/BRMessengerLib/details/BRMessageRoutingImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"

#include <cstdio>

namespace Brumm::details
{

BRMessageRoutingImp::BRMessageRoutingImp(BRMessageRouterBase const& router,
                                         std::set<unsigned long> const& ids)
    : router(router), ids(ids)
{
}

bool BRMessageRoutingImp::operator==(BRMessageRoutingImp const& other) const
{
    return router == other.router && ids == other.ids;
}

void BRMessageRoutingImp::RemoveMatchingMessages(BRMessageRoutingImp const& other)
{
    // Erasing an absent id does nothing: {5, 6} minus {6, 7} leaves {5}.
    for (unsigned long id : other.ids)
        ids.erase(id);
}

bool BRMessageRoutingImp::DispatchMessage(BRMessenger* sender, BRMessage& message) const
{
    if (ids.empty())
        return false;
    // The set {1} accepts 12345, while {5, 7} refuses 8.
    if (!ids.contains(kAnyMessage) && !ids.contains(message.GetID()))
        return false;
    router.Call(sender, message);
    // Reports an id match, even when the router had no function to call.
    return true;
}

void BRMessageRoutingImp::DumpMessages() const
{
    for (unsigned long id : ids)
        std::printf("%lu\n", id);
    std::printf("\n");
}

} // namespace Brumm::details
