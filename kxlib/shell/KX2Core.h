#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRSingleton.h"

// The application's central messenger: relays application messages between the project, the main
// window and the views. Main thread only; every call runs in the caller's call chain.
class KX2Core : public Brumm::BRMessenger, public Brumm::BRSingleton<KX2Core>
{
public:
    static constexpr unsigned long kEnvelopeMessage = 10001;

    KX2Core();
    ~KX2Core() override;

    // The envelope's data is the real message: the core handles it first, then every listener gets it.
    void RelayMessage(Brumm::BRMessage& envelope);
    void ReceiveAMessage(Brumm::BRMessenger* sender, Brumm::BRMessage& message) override;
};
