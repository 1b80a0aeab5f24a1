#include "Brummock/platform/windows/BRWinThreadCommunicatorImp.h"

#include "Brummock/framework/BRThreadCommunicator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Brumm::details
{

namespace
{

// Made by the posting thread, released by the main thread. The length is the caller's whole length:
// nothing is cut to 32 bits.
struct PostedRecord
{
    void* data;
    unsigned long length;
};

std::atomic<std::int64_t> liveRecords{0};

PostedRecord* RecordOf(LPARAM lParam)
{
    return reinterpret_cast<PostedRecord*>(lParam);
}

void Release(PostedRecord* record)
{
    if (!record)
        return;
    std::free(record->data);
    delete record;
    liveRecords.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace

BRWinThreadCommunicatorImp::~BRWinThreadCommunicatorImp()
{
    for (MSG const& message : kept)
        Release(RecordOf(message.lParam));
    kept.clear();
}

void BRWinThreadCommunicatorImp::Initialise()
{
    MSG message;
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

std::shared_ptr<BRThreadCommunicatorProxy> BRWinThreadCommunicatorImp::CreateThreadProxy()
{
    Initialise();
    auto proxy = std::make_shared<BRThreadCommunicatorProxy>();
    if (auto* imp = dynamic_cast<BRWinThreadCommunicatorProxyImp*>(proxy->GetImplementation()))
        imp->SetTargetThread(GetCurrentThreadId());
    return proxy;
}

bool BRWinThreadCommunicatorImp::HandleThreadMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kBRWinWorkerMessage)
        return false;
    DeliverKeptMessages();
    Deliver(wParam, lParam);
    return true;
}

bool BRWinThreadCommunicatorImp::KeepForLater(MSG const& message)
{
    if (message.message != kBRWinWorkerMessage)
        return false;
    kept.push_back(message);
    return true;
}

void BRWinThreadCommunicatorImp::DeliverKeptMessages()
{
    // A listener may run a modal loop that keeps more; those join the end and go out in this walk.
    while (!kept.empty())
    {
        MSG const message = kept.front();
        kept.pop_front();
        Deliver(message.wParam, message.lParam);
    }
}

void BRWinThreadCommunicatorImp::Deliver(WPARAM id, LPARAM lParam)
{
    PostedRecord* record = RecordOf(lParam);
    BRThreadCommunicator* communicator = GetAbstraction();
    if (communicator)
    {
        if (record)
            communicator->DeliverPostedMessage(id, record->data, record->data ? record->length : 0);
        else
            communicator->DeliverPostedMessage(id, nullptr, 0);
    }
    Release(record);
}

std::int64_t BRWinThreadCommunicatorImp::GetNumLiveRecords()
{
    return liveRecords.load(std::memory_order_relaxed);
}

void BRWinThreadCommunicatorProxyImp::PostAMessage(unsigned long const& id, void* data,
                                                   unsigned long const& length)
{
    Post(id, data, length);
}

BOOL BRWinThreadCommunicatorProxyImp::Post(unsigned long id, void const* data, unsigned long length)
{
    PostedRecord* record = nullptr;
    if (data && length != 0)
    {
        record = new (std::nothrow) PostedRecord{nullptr, length};
        if (record)
        {
            liveRecords.fetch_add(1, std::memory_order_relaxed);
            record->data = std::malloc(length);
            if (record->data)
                std::memcpy(record->data, data, length);
        }
    }
    BOOL const posted =
        PostThreadMessageA(targetThread, kBRWinWorkerMessage, WPARAM(id), reinterpret_cast<LPARAM>(record));
    if (!posted)
        Release(record);
    return posted;
}

} // namespace Brumm::details
