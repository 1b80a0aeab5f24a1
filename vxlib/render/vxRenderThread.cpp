#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxBucketRender.h"
#include "vxlib/render/vxRender.h"

vxRenderThreadBody vxRenderThreadEntry = &vxPortableRenderThreadBody;

void vxBucketRenderFunction::operator()() const
{
    vxRenderThreadEntry(bucket);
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
    // No bucket comes to this thread any more, and a pass that follows forks states anew. Its state goes
    // to the renderer's reaper: freed here, the states of the threads that ended last kept the pass's
    // end waiting, and freed one after another at clean-up, those of 15 threads took 13 to 24 ms.
    DropStateLater();
    // The owner counts the threads that are left, so that a pass whose threads all ended can end too.
    std::lock_guard<std::recursive_mutex> lock(render->shared->renderMutex);
    --render->shared->liveThreads;
    ++render->shared->bucketEvents;
    render->shared->bucketEvent.notify_all();
}
