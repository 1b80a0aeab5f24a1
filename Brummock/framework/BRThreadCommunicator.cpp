/*
 * Carries messages through platform implementations: a proxy hands an id and a block of bytes to
 * its own implementation, and DeliverPostedMessage turns such a block into an ordinary message for
 * the communicator's listeners.
 */
#include "Brummock/framework/BRThreadCommunicator.h"

#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRServiceImps.h"

#include <cstring>
#include <vector>

namespace Brumm
{

BRThreadCommunicator::BRThreadCommunicator() : imp(nullptr)
{
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateThreadCommunicatorImp(this);
}

BRThreadCommunicator::~BRThreadCommunicator()
{
    delete imp;
    imp = nullptr;
}

void BRThreadCommunicator::Initialise()
{
    if (imp)
        imp->Initialise();
}

std::shared_ptr<BRThreadCommunicatorProxy> BRThreadCommunicator::CreateThreadProxy()
{
    // The result is an empty pointer when there is no implementation, so callers must test it.
    return imp ? imp->CreateThreadProxy() : std::shared_ptr<BRThreadCommunicatorProxy>();
}

void BRThreadCommunicator::DeliverPostedMessage(unsigned long id, void const* bytes, unsigned long length)
{
    // An id of 0 is never passed on to listeners.
    if (id == 0)
        return;
    // Listeners get a private, writable copy that lives only until SendAMessage returns, so they
    // must not keep the pointer.
    std::vector<unsigned char> copy;
    if (bytes && length > 0)
    {
        copy.resize(length);
        std::memcpy(copy.data(), bytes, length);
    }
    // Null or zero-length input arrives as null. The length is not passed on, so a listener has to
    // know the size from the id.
    SendAMessage(id, copy.empty() ? nullptr : copy.data());
}

BRThreadCommunicatorProxy::BRThreadCommunicatorProxy() : imp(nullptr)
{
    CreateImplementation();
}

BRThreadCommunicatorProxy::~BRThreadCommunicatorProxy()
{
    delete imp;
    imp = nullptr;
}

void BRThreadCommunicatorProxy::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateThreadCommunicatorProxyImp(this);
}

void BRThreadCommunicatorProxy::PostAMessage(unsigned long const& id, void* data, unsigned long const& length)
{
    // Without an implementation the message is dropped, and the caller is not told.
    if (imp)
        imp->PostAMessage(id, data, length);
}

} // namespace Brumm
