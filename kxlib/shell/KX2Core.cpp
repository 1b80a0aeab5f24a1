#include "kxlib/shell/KX2Core.h"

KX2Core::KX2Core() = default;

KX2Core::~KX2Core() = default;

void KX2Core::RelayMessage(Brumm::BRMessage& envelope)
{
    auto* inner = static_cast<Brumm::BRMessage*>(envelope.GetData());
    if (!inner)
        return;
    ReceiveAMessage(this, *inner);
    SendAMessage(*inner);
}

void KX2Core::ReceiveAMessage(Brumm::BRMessenger*, Brumm::BRMessage& message)
{
    switch (message.GetID())
    {
    case kEnvelopeMessage:
        RelayMessage(message);
        break;
    default:
        break;
    }
}
