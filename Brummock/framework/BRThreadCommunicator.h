#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"

#include <memory>

namespace Brumm
{

class BRThreadCommunicatorProxy;

namespace details
{
class BRThreadCommunicatorImp;
class BRThreadCommunicatorProxyImp;
} // namespace details

// Re-sends, on the main thread, the messages that workers post through its proxies. Listeners get
// a main-thread copy of the bytes, valid during their call. Main thread only.
class BRThreadCommunicator : public BRMessenger
{
public:
    BRThreadCommunicator();
    BRThreadCommunicator(BRThreadCommunicator const&) = delete;
    BRThreadCommunicator& operator=(BRThreadCommunicator const&) = delete;
    ~BRThreadCommunicator() override;

    // Called on any other thread it prepares nothing and messages are never delivered.
    void Initialise();
    // A proxy posting to the calling thread; empty without a platform layer.
    std::shared_ptr<BRThreadCommunicatorProxy> CreateThreadProxy();

    // The platform layer's receiving step, on the main thread: copies the bytes, drops id 0, sends
    // the message (null data when there are no bytes) and frees the copy when the send returns.
    void DeliverPostedMessage(unsigned long id, void const* bytes, unsigned long length);

    details::BRThreadCommunicatorImp* GetImplementation() const { return imp; }

private:
    details::BRThreadCommunicatorImp* imp;
};

// A worker's handle for posting to the main thread. Made on the main thread.
class BRThreadCommunicatorProxy
{
public:
    BRThreadCommunicatorProxy();
    BRThreadCommunicatorProxy(BRThreadCommunicatorProxy const&) = delete;
    BRThreadCommunicatorProxy& operator=(BRThreadCommunicatorProxy const&) = delete;
    virtual ~BRThreadCommunicatorProxy();

    virtual void CreateImplementation();

    // Any thread. The caller's buffer may be reused or freed as soon as this returns.
    void PostAMessage(unsigned long const& id, void* data, unsigned long const& length);

    details::BRThreadCommunicatorProxyImp* GetImplementation() const { return imp; }

private:
    details::BRThreadCommunicatorProxyImp* imp;
};

} // namespace Brumm
