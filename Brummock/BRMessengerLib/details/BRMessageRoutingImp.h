#pragma once

#include "Brummock/BRMessengerLib/BRMessageRouter.h"

#include <set>

namespace Brumm
{

class BRMessage;
class BRMessenger;

namespace details
{

// One routing stored in a sender: where messages with matching ids go.
class BRMessageRoutingImp
{
public:
    // The id that matches every message.
    static constexpr unsigned long kAnyMessage = 1;

    BRMessageRoutingImp() = default;
    BRMessageRoutingImp(BRMessageRouterBase const& router, std::set<unsigned long> const& ids);

    bool operator==(BRMessageRoutingImp const& other) const;
    bool operator!=(BRMessageRoutingImp const& other) const { return !(*this == other); }

    bool DoRoutingsMatch(BRMessageRoutingImp const& other) const { return router == other.router; }
    bool IsThisYou(BRMessenger* messenger) const { return router.GetObject() == messenger; }
    BRMessenger* GetObject() const { return router.GetObject(); }
    BRMessageRouterBase const& GetRouter() const { return router; }
    std::set<unsigned long> const& GetIDs() const { return ids; }

    void RemoveMatchingMessages(BRMessageRoutingImp const& other);

    // Returns whether the message matched and the router was called.
    bool DispatchMessage(BRMessenger* sender, BRMessage& message) const;

    void DumpMessages() const;

private:
    BRMessageRouterBase router;
    std::set<unsigned long> ids;
};

} // namespace details
} // namespace Brumm
