#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRender.h"

#include <array>
#include <cstdlib>

namespace
{
// The C library grows a thread's own heap a page or two at a time, each step a call that takes the
// lock of the address space, which the page faults of every other render thread then wait for: at
// 640x480 the threads grew their heaps by 2 MB each, 8 threads in 2,200 such calls and 15 in 3,900.
// Taking that much in blocks the library keeps in the heap (smaller than those it maps on their own)
// and giving it straight back leaves the heap's reach grown without keeping its pages: what grows
// within it later makes no call.
void GrowThreadHeap()
{
    constexpr std::size_t kBlock = std::size_t(120) << 10;
    constexpr std::size_t kBlocks = (std::size_t(2) << 20) / kBlock + 1;
    // Volatile, so that no allocation is left out as unused.
    std::array<void* volatile, kBlocks> held{};
    for (void* volatile& block : held)
        block = std::malloc(kBlock);
    for (void* block : held)
        std::free(block);
}
} // namespace

vxRenderThreadBody vxRenderThreadEntry = &vxPortableRenderThreadBody;

void vxRenderShared::ServeThread(int index)
{
    // Before the first pass is handed out, while the owner is still starting the other threads: made
    // in the first bucket, the heaps of the last threads to start waited for the page faults of those
    // already rendering.
    GrowThreadHeap();
    uint64_t taken = 0;
    for (;;)
    {
        vxBucketRender* bucket = nullptr;
        {
            std::unique_lock<std::mutex> lock(poolMutex);
            poolWake.wait(lock, [&] { return poolStop || (passNumber != taken && index < passThreads); });
            if (poolStop)
                return;
            taken = passNumber;
            bucket = &buckets[std::size_t(index)];
        }
        vxRenderThreadEntry(bucket);
    }
}

void vxPortableRenderThreadBody(vxBucketRender* bucket)
{
    bucket->RunThread();
}

void vxBucketRender::RunThread()
{
    try
    {
        FinishFork();
        for (;;)
        {
            if (IsStopRequested())
                break;
            WaitWhilePaused();
            if (!TakeWork())
                break;
            bool ended = false;
            try
            {
                while (!IsStopRequested() && RenderSteps())
                {
                }
                ended = true;
                EndBand(false);
            }
            catch (...)
            {
                vxError("An unknown error occurred while a render thread was rendering a bucket");
                // Handed back unfinished, so that the pass can end without it.
                if (!ended)
                    EndBand(true);
                render->ReleaseBucket(this);
                break;
            }
        }
    }
    catch (...)
    {
        vxError("An unknown error occurred in a render thread");
        try
        {
            render->ReleaseBucket(this);
        }
        catch (...)
        {
        }
    }
    // No bucket comes to this thread any more this pass, and a pass that follows forks states anew. Its
    // state goes to the renderer's reaper: freed here, the states of the threads that ended last kept
    // the pass's end waiting, and freed one after another at clean-up, those of 15 threads took 13 to
    // 24 ms.
    DropStateLater();
    // The owner counts the threads that are left, so that a pass whose threads all ended can end too.
    // Past this the thread touches nothing of the pass: it only waits for the next.
    std::lock_guard<std::recursive_mutex> lock(render->shared->renderMutex);
    --render->shared->liveThreads;
    ++render->shared->bucketEvents;
    render->shared->bucketEvent.notify_all();
}
