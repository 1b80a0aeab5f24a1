#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace Brumm
{

namespace
{

std::uint64_t NextSerial()
{
    // Messengers may be built on any thread even though they are used on the main thread.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

bool Contains(std::vector<BRMessenger*> const& list, BRMessenger* messenger)
{
    return std::find(list.begin(), list.end(), messenger) != list.end();
}

void AppendOnce(std::vector<BRMessenger*>& list, BRMessenger* messenger)
{
    if (!Contains(list, messenger))
        list.push_back(messenger);
}

bool Erase(std::vector<BRMessenger*>& list, BRMessenger* messenger)
{
    auto found = std::find(list.begin(), list.end(), messenger);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

} // namespace

// Marks a send running on the stack; the sender's destructor flags every one of them so that a send
// whose sender died in a handler returns without touching it again.
struct BRMessenger::SendInProgress
{
    explicit SendInProgress(BRMessenger* sender) : sender(sender), outer(sender->sends)
    {
        sender->sends = this;
    }
    ~SendInProgress()
    {
        if (!senderGone)
            sender->sends = outer;
    }
    SendInProgress(SendInProgress const&) = delete;
    SendInProgress& operator=(SendInProgress const&) = delete;

    BRMessenger* sender;
    SendInProgress* outer;
    bool senderGone = false;
};

BRMessenger::BRMessenger() : messageLogging(0), serial(NextSerial()), listChanges(0), sends(nullptr) {}

BRMessenger::BRMessenger(BRMessenger const&) : BRMessenger() {}

BRMessenger::~BRMessenger()
{
    for (SendInProgress* send = sends; send != nullptr; send = send->outer)
        send->senderGone = true;
    sends = nullptr;

    // Each list is taken out before it is walked: the calls below may edit this messenger's lists,
    // for instance when it listens to itself.
    if (std::unique_ptr<MessengerList> list = std::move(senders))
        for (BRMessenger* sender : *list)
            sender->RemoveReceiver(this);
    if (std::unique_ptr<MessengerList> list = std::move(receivers))
        for (BRMessenger* receiver : *list)
            receiver->RemoveSender(this);
    for (BRMessenger* sender : std::exchange(routedSenders, {}))
    {
        sender->RemoveReceiver(this);
        Erase(sender->routedListeners, this);
    }
    for (details::BRMessageRoutingImp const& routing : std::exchange(routings, {}))
        if (BRMessenger* object = routing.GetObject())
            object->RemoveSender(this);
    // Also reaches listeners whose routing here was refused or named another object.
    for (BRMessenger* listener : std::exchange(routedListeners, {}))
        listener->RemoveSender(this);
}

BRMessenger& BRMessenger::operator=(BRMessenger const&)
{
    return *this;
}

void BRMessenger::SendAMessage(unsigned long id, void* data)
{
    BRMessage message(id, data);
    SendAMessage(message);
}

// Handlers may add, remove or destroy listeners, or destroy this sender, while a send runs. The send
// works on a snapshot of the routings and receivers taken when it began, so a listener added meanwhile
// is not called and none that stays registered is skipped or called twice. Once the lists have changed,
// each entry is checked before its call: a listener that has left, or was destroyed, is not called
// (the serial tells a destroyed messenger from a new one at the same address). When the sender itself
// is destroyed the send stops at once.
void BRMessenger::SendAMessage(BRMessage& message)
{
    if (messageLogging == 1)
        LogMessage(1, message);
    if (routings.empty() && !receivers)
        return;

    struct RoutingCall
    {
        details::BRMessageRoutingImp routing;
        std::uint64_t objectSerial;
    };
    struct ReceiverCall
    {
        BRMessenger* receiver;
        std::uint64_t serial;
    };
    std::vector<RoutingCall> routingCalls;
    routingCalls.reserve(routings.size());
    for (details::BRMessageRoutingImp const& routing : routings)
    {
        BRMessenger* object = routing.GetObject();
        routingCalls.push_back({routing, object != nullptr ? object->serial : 0});
    }
    std::vector<ReceiverCall> receiverCalls;
    if (receivers)
    {
        receiverCalls.reserve(receivers->size());
        for (BRMessenger* receiver : *receivers)
            receiverCalls.push_back({receiver, receiver->serial});
    }

    std::uint64_t const changesAtStart = listChanges;
    SendInProgress send(this);
    for (RoutingCall const& call : routingCalls)
    {
        if (listChanges != changesAtStart && !HoldsRouting(call.routing, call.objectSerial))
            continue;
        call.routing.DispatchMessage(this, message);
        if (send.senderGone)
            return;
    }
    for (ReceiverCall const& call : receiverCalls)
    {
        if (listChanges != changesAtStart && !IsReceiver(call.receiver, call.serial))
            continue;
        call.receiver->ReceiveAMessage(this, message);
        if (send.senderGone)
            return;
    }
}

void BRMessenger::ReceiveAMessage(BRMessenger*, BRMessage&) {}

void BRMessenger::ListenTo(BRMessenger* sender)
{
    if (sender == nullptr || IsASenderIgnoringRouters(sender))
        return;
    sender->AddReceiver(this);
    AddSender(sender);
}

void BRMessenger::ListenTo(BRMessenger* sender, unsigned long id, BRMessageRouterBase& router)
{
    std::set<unsigned long> ids{id};
    ListenTo(sender, ids, router);
}

void BRMessenger::ListenTo(BRMessenger* sender, std::set<unsigned long>& ids, BRMessageRouterBase& router)
{
    if (sender == nullptr)
        return;
    details::BRMessageRoutingImp routing(router, ids);
    sender->AddRouting(routing);
    AddRouter(sender);
    // A router may name another messenger than the listener; that one must also find the sender when
    // it is destroyed, or the sender would keep a routing to a dead object.
    BRMessenger* object = router.GetObject();
    if (object != nullptr && object != this)
        object->AddRouter(sender);
}

void BRMessenger::StopListeningTo(BRMessenger* sender)
{
    if (sender == nullptr || !IsASender(sender))
        return;
    RemoveSender(sender);
    sender->RemoveReceiver(this);
}

unsigned char BRMessenger::IsTalkingWith(BRMessenger* other)
{
    if (other == nullptr)
        return 0;
    if ((senders && Contains(*senders, other)) || (receivers && Contains(*receivers, other)))
        return 1;
    return std::any_of(routings.begin(), routings.end(),
                       [other](details::BRMessageRoutingImp const& routing)
                       { return routing.IsThisYou(other); })
               ? 1
               : 0;
}

bool BRMessenger::IsASender(BRMessenger* other) const
{
    return IsASenderIgnoringRouters(other) || Contains(routedSenders, other);
}

bool BRMessenger::IsASenderIgnoringRouters(BRMessenger* other) const
{
    return senders && Contains(*senders, other);
}

void BRMessenger::AddSender(BRMessenger* sender)
{
    if (sender == nullptr)
        return;
    if (!senders)
        senders = std::make_unique<MessengerList>();
    AppendOnce(*senders, sender);
}

void BRMessenger::AddReceiver(BRMessenger* receiver)
{
    if (receiver == nullptr)
        return;
    if (!receivers)
        receivers = std::make_unique<MessengerList>();
    if (!Contains(*receivers, receiver))
    {
        receivers->push_back(receiver);
        ListsChanged();
    }
}

void BRMessenger::AddRouter(BRMessenger* sender)
{
    if (sender == nullptr)
        return;
    AppendOnce(routedSenders, sender);
    AppendOnce(sender->routedListeners, this);
}

void BRMessenger::RemoveSender(BRMessenger* sender)
{
    if (senders && Erase(*senders, sender) && senders->empty())
        senders.reset();
    if (Erase(routedSenders, sender))
        Erase(sender->routedListeners, this);
}

void BRMessenger::RemoveReceiver(BRMessenger* receiver)
{
    if (receivers && Erase(*receivers, receiver))
    {
        ListsChanged();
        if (receivers->empty())
            receivers.reset();
    }
    RemoveRouting(receiver);
}

void BRMessenger::AddRouting(details::BRMessageRoutingImp& routing)
{
    if (!MakeRoutingUnique(routing))
        return;
    routings.push_back(routing);
    ListsChanged();
}

bool BRMessenger::MakeRoutingUnique(details::BRMessageRoutingImp& routing)
{
    if (routings.empty())
        return true;
    for (details::BRMessageRoutingImp const& existing : routings)
        if (existing == routing)
            return false;
    // Plain numbers: a router already holding the wildcard may still add named ids in another routing.
    for (details::BRMessageRoutingImp const& existing : routings)
        if (existing.DoRoutingsMatch(routing))
            routing.RemoveMatchingMessages(existing);
    return !routing.GetIDs().empty();
}

void BRMessenger::RemoveRouting(BRMessenger* object)
{
    if (std::erase_if(routings, [object](details::BRMessageRoutingImp const& routing)
                      { return routing.IsThisYou(object); }) > 0)
        ListsChanged();
}

void BRMessenger::LogMessage(unsigned char sent, BRMessage&)
{
    std::fputs(sent == 1 ? "Message Sent \n" : "Message Received \n", stdout);
}

bool BRMessenger::IsReceiver(BRMessenger* receiver, std::uint64_t receiverSerial) const
{
    // Only a listed receiver is known to be alive, so its serial is read only after the look-up.
    return receivers && Contains(*receivers, receiver) && receiver->serial == receiverSerial;
}

bool BRMessenger::HoldsRouting(details::BRMessageRoutingImp const& routing, std::uint64_t objectSerial) const
{
    auto found = std::find(routings.begin(), routings.end(), routing);
    if (found == routings.end())
        return false;
    BRMessenger* object = found->GetObject();
    return object == nullptr || object->serial == objectSerial;
}

} // namespace Brumm
