#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace BrummTest
{

// Every call that reaches a probe, in order, as "name.kind id".
using Journal = std::vector<std::string>;

// A messenger that writes each arrival into a shared journal and may run a hook while it is called.
class Probe : public Brumm::BRMessenger
{
public:
    using Hook = std::function<void(Probe& self, Brumm::BRMessage& message)>;

    Probe(std::string name, Journal& journal) : name(std::move(name)), journal(journal) {}

    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override
    {
        lastSender = sender;
        Arrive("receive", message);
    }
    void Routed(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
    {
        lastSender = sender;
        Arrive("routed", message);
    }
    void OtherRouted(Brumm::BRMessenger* sender, Brumm::BRMessage& message)
    {
        lastSender = sender;
        Arrive("other", message);
    }
    void Plain()
    {
        Brumm::BRMessage none;
        journal.push_back(name + ".plain");
        RunHook(none);
    }

    // Routed listening through a member function taking the sender and the message.
    void Route(Brumm::BRMessenger* sender, std::set<unsigned long> ids,
               void (Probe::*function)(Brumm::BRMessenger*, Brumm::BRMessage&) = &Probe::Routed)
    {
        Brumm::BRMessageRouter<Probe> router(this, function);
        ListenTo(sender, ids, router);
    }

    std::string name;
    Journal& journal;
    Hook hook;
    Brumm::BRMessenger* lastSender = nullptr;

private:
    void Arrive(char const* kind, Brumm::BRMessage& message)
    {
        journal.push_back(name + "." + kind + " " + std::to_string(message.GetID()));
        RunHook(message);
    }
    // The hook runs from a copy, and nothing of the probe is touched after it, so a hook may destroy
    // its own probe.
    void RunHook(Brumm::BRMessage& message)
    {
        if (Hook running = hook)
            running(*this, message);
    }
};

} // namespace BrummTest
