#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

#include <cstdint>

namespace Brumm::details
{

// The thread message that carries a worker's message to the main thread: wParam the message id,
// lParam a record with a copy of the bytes (0 when there are none).
constexpr UINT kBRWinWorkerMessage = 30003;

// Receives worker messages on the main thread and hands them to the application's communicator.
class BRWinThreadCommunicatorImp : public BRThreadCommunicatorImp
{
public:
    BRWinThreadCommunicatorImp() = default;
    explicit BRWinThreadCommunicatorImp(BRThreadCommunicator* communicator)
        : BRThreadCommunicatorImp(communicator)
    {
    }

    // Gives the calling thread its message queue, so that posts made before the loop starts wait there.
    void Initialise() override;
    // The proxy posts to the calling thread.
    std::shared_ptr<BRThreadCommunicatorProxy> CreateThreadProxy() override;

    // Delivers a worker message and releases its record; false, with nothing changed, for any other
    // message.
    virtual bool HandleThreadMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Records of posted messages not yet released, over every communicator: a check for tests.
    static std::int64_t GetNumLiveRecords();
};

// A worker's sender: copies the bytes and posts them to the main thread.
class BRWinThreadCommunicatorProxyImp : public BRThreadCommunicatorProxyImp
{
public:
    BRWinThreadCommunicatorProxyImp() = default;
    explicit BRWinThreadCommunicatorProxyImp(BRThreadCommunicatorProxy* proxy)
        : BRThreadCommunicatorProxyImp(proxy)
    {
    }

    // Any thread. Nothing is left behind when the post fails.
    void PostAMessage(unsigned long const& id, void* data, unsigned long const& length) override;
    // The same, with the system's answer: non-zero when posted.
    BOOL Post(unsigned long id, void const* data, unsigned long length);

    void SetTargetThread(DWORD thread) { targetThread = thread; }
    DWORD GetTargetThread() const { return targetThread; }

private:
    DWORD targetThread = 0;
};

} // namespace Brumm::details
