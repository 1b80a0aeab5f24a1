/*
 * Checks that messages posted from worker threads reach listeners on the main thread, in order per
 * worker and with their bytes intact. Workers post through proxies, the communicator queues
 * copies, and the run loop delivers them to its listeners. Initialise() has to be called on the
 * main thread, and nothing arrives until the loop runs. The smaller tests cover empty data, id
 * zero, a receiver prepared on another thread, and the copy made for delivery.
 */
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BREventManager.h"
#include "Brummock/framework/BRThreadCommunicator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>

namespace
{

using namespace Brumm;
using BrummTest::RecordingPlatform;

constexpr unsigned kWorkers = 4;
constexpr std::uint32_t kPerWorker = 10000;

// Plain data without pointers, so it can be sent as raw bytes and copied back with memcpy.
struct Payload
{
    std::uint32_t worker;
    std::uint32_t sequence;
    std::array<std::uint8_t, 24> pattern;
};

// The byte depends on worker, sequence and position, so mixed-up messages or shifted bytes show.
// The cast keeps the lowest 8 bits: worker 3, sequence 2 and position 1 give 393 + 14 + 29 = 436,
// stored as 180.
std::uint8_t PatternByte(std::uint32_t worker, std::uint32_t sequence, std::size_t i)
{
    return static_cast<std::uint8_t>(worker * 131u + sequence * 7u + i * 29u);
}

// Checks each message as the main thread receives it and ends the loop after the last one.
struct Collector : BRMessenger
{
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        // The counters below have no lock. They rely on each delivery happening on this one
        // thread.
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        if (message.GetID() == 0)
            ++zeroIds;
        else if (message.GetID() >= 1000 && message.GetID() < 1000 + kWorkers)
        {
            Payload p;
            // The bytes are copied out, because the message's data need not be aligned for a
            // Payload.
            std::memcpy(&p, message.GetData(), sizeof p);
            std::uint32_t const w = static_cast<std::uint32_t>(message.GetID() - 1000);
            // Order is promised per worker only, as messages of different workers may interleave
            // freely.
            if (p.worker != w || p.sequence != next[w])
                ++outOfOrder;
            for (std::size_t i = 0; i < p.pattern.size(); ++i)
                if (p.pattern[i] != PatternByte(p.worker, p.sequence, i))
                    ++damaged;
            // Counting goes on from the number just seen, so one lost message is reported once.
            // After 5 and then 7 there is one error, and 8 is expected next.
            next[w] = p.sequence + 1;
            // The 40000th payload ends the loop. If one were lost, this would not be reached, and
            // the loop would have to end some other way.
            if (++received == kWorkers * kPerWorker)
                BRSingleton<BREventManager>::GetInstance()->Quit();
        }
        else
            others.push_back(message.GetID());
    }

    // Taken when the collector is built, so it has to be built on the thread that runs the loop.
    std::thread::id mainThread = std::this_thread::get_id();
    std::array<std::uint32_t, kWorkers> next{};
    std::uint32_t received = 0;
    int zeroIds = 0;
    int outOfOrder = 0;
    int damaged = 0;
    std::vector<unsigned long> others;
};

TEST(BRThreadCommunicatorTest, FourWorkersReachTheMainThreadInOrderWithIntactBytes)
{
    RecordingPlatform::Get().ClearCalls();
    BRThreadCommunicator communicator;
    communicator.Initialise();
    Collector collector;
    collector.ListenTo(&communicator);

    std::vector<std::shared_ptr<BRThreadCommunicatorProxy>> proxies;
    // All proxies are made on the main thread before any worker starts. Each worker then holds a
    // shared pointer to its own.
    for (unsigned w = 0; w < kWorkers; ++w)
        proxies.push_back(communicator.CreateThreadProxy());

    std::vector<std::thread> workers;
    for (unsigned w = 0; w < kWorkers; ++w)
        workers.emplace_back(
            [w, proxy = proxies[w]]
            {
                // One buffer, reused at once: the proxy must have copied the bytes.
                Payload buffer;
                unsigned long const id = 1000 + w;
                unsigned long const zero = 0;
                unsigned long const length = sizeof buffer;
                for (std::uint32_t s = 0; s < kPerWorker; ++s)
                {
                    buffer.worker = w;
                    buffer.sequence = s;
                    for (std::size_t i = 0; i < buffer.pattern.size(); ++i)
                        buffer.pattern[i] = PatternByte(w, s, i);
                    proxy->PostAMessage(id, &buffer, length);
                    // Overwrites what was just posted. If the proxy had kept the address instead
                    // of the bytes, the collector would find 0xEE and count damage.
                    std::memset(&buffer, 0xEE, sizeof buffer);
                    // Ten times per worker a message with id zero is mixed in. These must be
                    // dropped without disturbing the order of the others.
                    if (s % 1000 == 0)
                        proxy->PostAMessage(zero, &buffer, length);
                }
            });

    // The loop runs while the workers are still posting, and the threads are joined only after it
    // has ended. Joining first would mean that nothing is delivered during the posting.
    BRSingleton<BREventManager>::GetInstance()->Run();
    for (std::thread& t : workers)
        t.join();

    EXPECT_EQ(collector.received, kWorkers * kPerWorker);
    EXPECT_EQ(collector.outOfOrder, 0);
    EXPECT_EQ(collector.damaged, 0);
    EXPECT_EQ(collector.zeroIds, 0);
    EXPECT_TRUE(collector.others.empty());
    // Confirms that the loop ended through the collector's Quit() and not because the recording
    // platform stopped it.
    EXPECT_FALSE(RecordingPlatform::Get().WasCalled("RunLoop gave up"));
}

// Notes what each delivered message carried.
struct DataProbe : BRMessenger
{
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        ids.push_back(message.GetID());
        // Only whether there was data is noted, because the pointer itself is of no use after the
        // call.
        nullData.push_back(message.GetData() == nullptr);
    }
    std::vector<unsigned long> ids;
    std::vector<bool> nullData;
};

TEST(BRThreadCommunicatorTest, EmptyPostsCarryNullDataAndIdZeroIsDropped)
{
    BRThreadCommunicator communicator;
    communicator.Initialise();
    DataProbe probe;
    probe.ListenTo(&communicator);
    auto proxy = communicator.CreateThreadProxy();

    char bytes[4] = {1, 2, 3, 4};
    unsigned long const none = 0;
    unsigned long const four = 4;
    unsigned long const ids[] = {7, 8, 0, 9};
    // A length of zero gives null data whether or not a pointer was passed, as ids 7 and 8 show.
    // Id 0 is dropped even with valid bytes.
    proxy->PostAMessage(ids[0], nullptr, none);
    proxy->PostAMessage(ids[1], bytes, none);
    proxy->PostAMessage(ids[2], bytes, four);
    proxy->PostAMessage(ids[3], bytes, four);
    // Posting only queues the messages; this one pass delivers all that are waiting, in the order
    // posted.
    RecordingPlatform::Get().RunLoopPass();

    EXPECT_EQ(probe.ids, (std::vector<unsigned long>{7, 8, 9}));
    EXPECT_EQ(probe.nullData, (std::vector<bool>{true, true, false}));
}

TEST(BRThreadCommunicatorTest, AReceiverPreparedOffTheMainThreadGetsNothing)
{
    BRThreadCommunicator communicator;
    // The thread is joined at once, so Initialise() has finished before the proxy is made, and
    // only the thread it ran on differs from the other tests.
    std::thread([&] { communicator.Initialise(); }).join();
    DataProbe probe;
    probe.ListenTo(&communicator);
    auto proxy = communicator.CreateThreadProxy();
    unsigned long const id = 5;
    unsigned long const none = 0;
    proxy->PostAMessage(id, nullptr, none);
    RecordingPlatform::Get().RunLoopPass();
    // The post itself is harmless, but the message is not delivered even though the main loop has
    // run.
    EXPECT_TRUE(probe.ids.empty());
}

TEST(BRThreadCommunicatorTest, DeliveryCopiesTheBytesForTheListenersCall)
{
    BRThreadCommunicator communicator;
    struct Keeper : BRMessenger
    {
        void ReceiveAMessage(BRMessenger*, BRMessage& message) override
        {
            seen = static_cast<char const*>(message.GetData());
            // The five bytes have no terminating zero among them, so the length must be given.
            text = std::string(seen, 5);
        }
        char const* seen = nullptr;
        std::string text;
    } keeper;
    keeper.ListenTo(&communicator);
    char source[] = "hello";
    // Called directly, without a proxy or a run loop, so the copy seen here is the one made for
    // delivery and not the one made when posting.
    communicator.DeliverPostedMessage(3, source, 5);
    EXPECT_EQ(keeper.text, "hello");
    // The pointer is compared but not read, since the delivered bytes are meant for the listener's
    // call only.
    EXPECT_NE(keeper.seen, source);
}

} // namespace
