#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <vector>

namespace BrummTest
{

// Listens to messengers and keeps the ids they sent, with the sender, in order.
struct MessageLog : Brumm::BRMessenger
{
    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override
    {
        ids.push_back(message.GetID());
        senders.push_back(sender);
        if (onMessage)
            onMessage(sender, message);
    }
    int Count(unsigned long id) const
    {
        int n = 0;
        for (unsigned long i : ids)
            n += i == id;
        return n;
    }
    void Clear()
    {
        ids.clear();
        senders.clear();
    }

    std::vector<unsigned long> ids;
    std::vector<Brumm::BRMessenger*> senders;
    void (*onMessage)(Brumm::BRMessenger*, Brumm::BRMessage&) = nullptr;
};

} // namespace BrummTest
