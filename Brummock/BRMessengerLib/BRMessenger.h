#pragma once

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/BRMessengerLib/BRMessageRouter.h"
#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/BRMessengerLib/details/BRMessageRoutingImp.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Brumm
{

// Sends numbered messages to the messengers that listen to it, and listens to others.
// Main thread only. All list entries are non-owning; destruction unhooks a messenger from
// every list that names it, so no list ever holds a destroyed messenger.
class BRMessenger : public BRObject
{
public:
    BRMessenger();
    // A copy starts unhooked: registrations belong to the object that made them.
    BRMessenger(BRMessenger const& other);
    ~BRMessenger() override;

    using BRObject::operator=;
    // Leaves both messengers' registrations untouched.
    BRMessenger& operator=(BRMessenger const& other);

    virtual void SendAMessage(unsigned long id, void* data);
    virtual void SendAMessage(BRMessage& message);
    virtual void ReceiveAMessage(BRMessenger* sender, BRMessage& message);
    virtual void ListenTo(BRMessenger* sender);
    virtual void ListenTo(BRMessenger* sender, unsigned long id, BRMessageRouterBase& router);
    virtual void ListenTo(BRMessenger* sender, std::set<unsigned long>& ids, BRMessageRouterBase& router);
    virtual void StopListeningTo(BRMessenger* sender);
    virtual unsigned char IsTalkingWith(BRMessenger* other);

    void EnableMessageLogging(unsigned char flag) { messageLogging = flag; }
    bool IsASender(BRMessenger* other) const;
    bool IsASenderIgnoringRouters(BRMessenger* other) const;

    void AddSender(BRMessenger* sender);
    void AddReceiver(BRMessenger* receiver);
    void AddRouter(BRMessenger* sender);
    void RemoveSender(BRMessenger* sender);
    void RemoveReceiver(BRMessenger* receiver);
    void AddRouting(details::BRMessageRoutingImp& routing);
    // Trims the routing's ids against the routings of the same router; false when nothing new is left.
    bool MakeRoutingUnique(details::BRMessageRoutingImp& routing);
    void RemoveRouting(BRMessenger* object);
    void LogMessage(unsigned char sent, BRMessage& message);

private:
    using MessengerList = std::vector<BRMessenger*>;
    struct SendInProgress;

    bool IsReceiver(BRMessenger* receiver, std::uint64_t serial) const;
    bool HoldsRouting(details::BRMessageRoutingImp const& routing, std::uint64_t serial) const;
    void ListsChanged() { ++listChanges; }

    // Absent while empty.
    std::unique_ptr<MessengerList> senders;
    std::unique_ptr<MessengerList> receivers;
    MessengerList routedSenders;
    // Messengers that hold this one among their routed senders, so that destruction can reach them
    // even when no routing of theirs was stored here.
    MessengerList routedListeners;
    std::vector<details::BRMessageRoutingImp> routings;
    unsigned char messageLogging;

    // Tells a messenger from a later one allocated at the same address.
    std::uint64_t serial;
    // Counts changes to receivers and routings, so that a send checks membership only after one.
    std::uint64_t listChanges;
    // Innermost send of this messenger still running; destruction tells each of them to stop.
    SendInProgress* sends;
};

} // namespace Brumm
