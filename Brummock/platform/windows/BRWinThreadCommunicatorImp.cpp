/*
 * Carries messages from worker threads to the thread that created the proxy. Post copies the bytes
 * into a heap record and sends its address as a thread message; HandleThreadMessage delivers the
 * bytes and frees the record. Ownership passes with a successful post.
 */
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

void BRWinThreadCommunicatorImp::Initialise()
{
    MSG message;
    // Peeking makes the system create the queue; posting to a thread without one fails.
    PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
}

std::shared_ptr<BRThreadCommunicatorProxy> BRWinThreadCommunicatorImp::CreateThreadProxy()
{
    Initialise();
    auto proxy = std::make_shared<BRThreadCommunicatorProxy>();
    // The creating thread becomes the target, so call this on the thread that is to receive.
    if (auto* imp = dynamic_cast<BRWinThreadCommunicatorProxyImp*>(proxy->GetImplementation()))
        imp->SetTargetThread(GetCurrentThreadId());
    return proxy;
}

bool BRWinThreadCommunicatorImp::HandleThreadMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kBRWinWorkerMessage)
        return false;
    PostedRecord* record = RecordOf(lParam);
    if (BRThreadCommunicator* communicator = GetAbstraction())
    {
        if (record)
            communicator->DeliverPostedMessage(wParam, record->data, record->data ? record->length : 0);
        else
            communicator->DeliverPostedMessage(wParam, nullptr, 0);
    }
    // Released even without a communicator. The bytes end here, so a receiver that needs them
    // longer must copy them.
    Release(record);
    return true;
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
            // Counted before the bytes are allocated, so the decrement in Release matches even
            // when malloc fails.
            liveRecords.fetch_add(1, std::memory_order_relaxed);
            record->data = std::malloc(length);
            if (record->data)
                std::memcpy(record->data, data, length);
        }
    }
    // When memory runs out the message still goes, with its id but no data.
    BOOL const posted =
        PostThreadMessageA(targetThread, kBRWinWorkerMessage, WPARAM(id), reinterpret_cast<LPARAM>(record));
    // A failed post leaves the record with this thread.
    if (!posted)
        Release(record);
    return posted;
}

} // namespace Brumm::details
