/*
 * Tests how messages posted by a worker reach listeners on the main thread. A proxy copies the
 * caller's bytes into a record and posts a thread message; the event loop hands that to the
 * communicator, whose listeners are then called. The fixture listens on the application's own
 * communicator and keeps what arrives. The number of live records ties the tests together: it
 * rises with a post that carries data and must be back at its starting value after delivery.
 */
#include "Brummock/platform/windows/BRWinThreadCommunicatorImp.h"

#include "Brummock/BRMessengerLib/BRMessage.h"
#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRThreadCommunicator.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/platform/windows/BRWinEventManagerImp.h"
#include "Brummock/platform/windows/tests/BRWinTestSupport.h"
#include "emulation/win32_test.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

using namespace Brumm;
using namespace Brumm::details;
using BrummWinTest::Application;

struct Received
{
    unsigned long id;
    // Copied during the callback, since the message's data is freed once it has been delivered.
    std::string text;
    bool hadData;
};

struct Collector : BRMessenger
{
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        char const* data = static_cast<char const*>(message.GetData());
        // An empty text can mean null data or an empty string; hadData tells them apart. The data
        // is read up to its terminating zero, so a sender has to include one.
        received.push_back({message.GetID(), data ? std::string(data) : std::string(), data != nullptr});
    }
    std::vector<Received> received;
};

class BRWinWorkerMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        // Done before the collector listens, so nothing left by an earlier test is recorded here.
        Drain();
        communicator = &Application().GetThreadCommunicator();
        imp = dynamic_cast<BRWinThreadCommunicatorImp*>(communicator->GetImplementation());
        ASSERT_NE(imp, nullptr);
        loop = dynamic_cast<BRWinEventManagerImp*>(
            BRSingleton<BREventManager>::GetInstance()->GetImplementation());
        ASSERT_NE(loop, nullptr);
        collector.ListenTo(communicator);
        proxy = communicator->CreateThreadProxy();
        ASSERT_NE(proxy, nullptr);
        // The count belongs to the class and not to this fixture, so tests compare with this value
        // instead of with zero.
        liveBefore = BRWinThreadCommunicatorImp::GetNumLiveRecords();
    }
    void TearDown() override
    {
        // Before the drain, so leftovers do not reach the collector.
        collector.StopListeningTo(communicator);
        Drain();
    }

    // Everything waiting goes through the main loop's step.
    void Pump()
    {
        MSG msg;
        // This only looks: ProcessEvents has to take the message itself, or the communicator would
        // not see it.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            loop->ProcessEvents();
    }
    static void Drain()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }

    void PostText(unsigned long id, std::string const& text)
    {
        std::string buffer = text;
        // The extra byte is the terminating zero the collector relies on.
        proxy->PostAMessage(id, buffer.data(), static_cast<unsigned long>(buffer.size() + 1));
        // The caller's bytes may change at once.
        std::memset(buffer.data(), '#', buffer.size());
    }

    BRThreadCommunicator* communicator = nullptr;
    BRWinThreadCommunicatorImp* imp = nullptr;
    BRWinEventManagerImp* loop = nullptr;
    std::shared_ptr<BRThreadCommunicatorProxy> proxy;
    Collector collector;
    std::int64_t liveBefore = 0;
};

TEST_F(BRWinWorkerMessages, TwoPostsFromAWorkerArriveInOrderAndTheirCopiesAreFreed)
{
    std::thread worker(
        [this]
        {
            PostText(101, "first");
            PostText(102, "second");
        });
    // Joined before anything is pumped, so both posts are queued and exactly two records are
    // alive.
    worker.join();
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore + 2);
    Pump();
    ASSERT_EQ(collector.received.size(), 2u);
    EXPECT_EQ(collector.received[0].id, 101u);
    EXPECT_EQ(collector.received[0].text, "first");
    EXPECT_EQ(collector.received[1].id, 102u);
    EXPECT_EQ(collector.received[1].text, "second");
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore);
}

TEST_F(BRWinWorkerMessages, NoDataOrNoLengthArrivesAsNullWithoutARecord)
{
    char bytes[] = "abc";
    // The two halves of the rule: a length without data, then data without a length.
    proxy->PostAMessage(201, nullptr, 4);
    proxy->PostAMessage(202, bytes, 0);
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore);
    MSG msg;
    // The range admits just the worker message, and a zero lParam shows that no record travels
    // with it.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, kBRWinWorkerMessage, kBRWinWorkerMessage, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, 0);
    Pump();
    ASSERT_EQ(collector.received.size(), 2u);
    EXPECT_FALSE(collector.received[0].hadData);
    EXPECT_FALSE(collector.received[1].hadData);
}

TEST_F(BRWinWorkerMessages, OtherMessagesAreNotTaken)
{
    // False tells the caller that the message was not taken and is still its to handle.
    EXPECT_FALSE(imp->HandleThreadMessage(nullptr, WM_USER, 1, 0));
    EXPECT_TRUE(collector.received.empty());
}

TEST_F(BRWinWorkerMessages, APostThatCannotBeMadeLeavesNothingBehind)
{
    auto* proxyImp = dynamic_cast<BRWinThreadCommunicatorProxyImp*>(proxy->GetImplementation());
    ASSERT_NE(proxyImp, nullptr);
    DWORD const mainThread = proxyImp->GetTargetThread();
    EXPECT_EQ(mainThread, GetCurrentThreadId());
    // An id no thread is expected to have, so the post fails and its copy must be freed on the
    // spot.
    proxyImp->SetTargetThread(0x7FFFFFF0);
    char bytes[] = "lost";
    EXPECT_FALSE(proxyImp->Post(301, bytes, sizeof bytes));
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore);
    proxyImp->SetTargetThread(mainThread);
}

TEST_F(BRWinWorkerMessages, PostsDuringAModalLoopAreDeliveredThereInOrderAndFreedOnce)
{
    BRDialog dialog(nullptr, nullptr, 0, BRRect{0, 0, 100, 100}, "modal");
    BRDialog const* key = &dialog;
    // Nothing pumps between here and the modal loop, so this message waits in the queue until that
    // loop runs.
    PostText(401, "before");
    // A window message, handled inside the modal loop, posts one more and then ends the loop.
    static BRWinEventManagerImp* modalLoop = nullptr;
    static BRDialog const* modalKey = nullptr;
    static BRThreadCommunicatorProxy* modalProxy = nullptr;
    // A lambda has to be without captures to serve as a window procedure, so it reaches the test's
    // objects through statics. They are assigned here because a static's initialiser runs once,
    // and pointers from an earlier run would be stale.
    modalLoop = loop;
    modalKey = key;
    modalProxy = proxy.get();
    WNDCLASSA wc{};
    wc.lpszClassName = "BRWinModalTest";
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT
    {
        if (m == WM_USER + 1)
        {
            char text[] = "during";
            modalProxy->PostAMessage(402, text, sizeof text);
            // Ending the loop by a second message queues the end behind the worker message, so
            // "during" is delivered before the loop is told to stop.
            PostMessageA(w, WM_USER + 2, 0, 0);
            return 0;
        }
        if (m == WM_USER + 2)
        {
            modalLoop->EndModalLoopForDialog(*modalKey);
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    RegisterClassA(&wc);
    HWND const window =
        CreateWindowExA(0, "BRWinModalTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // The queue now holds 401 and WM_USER + 1; handling the latter adds 402 and then WM_USER + 2,
    // which gives the order checked below.
    PostMessageA(window, WM_USER + 1, 0, 0);

    loop->RunModalLoopForDialog(dialog);
    EXPECT_EQ(loop->GetModalDepth(), 0u);
    ASSERT_EQ(collector.received.size(), 2u);
    EXPECT_EQ(collector.received[0].text, "before");
    EXPECT_EQ(collector.received[1].text, "during");
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore);

    // The ordinary loop must still deliver once the modal one has ended.
    PostText(403, "after");
    Pump();
    ASSERT_EQ(collector.received.size(), 3u);
    EXPECT_EQ(collector.received[2].text, "after");
    EXPECT_EQ(BRWinThreadCommunicatorImp::GetNumLiveRecords(), liveBefore);
    // A class can be unregistered only after its windows are gone.
    DestroyWindow(window);
    UnregisterClassA("BRWinModalTest", nullptr);
}

} // namespace
