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
                while (!IsStopRequested() && RenderMore())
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
    // The owner counts the threads that are left, so that a pass whose threads all ended can end too.
    bool othersLeft = false;
    {
        std::lock_guard<std::recursive_mutex> lock(render->shared->renderMutex);
        othersLeft = --render->shared->liveThreads > 0;
        ++render->shared->bucketEvents;
        render->shared->bucketEvent.notify_all();
    }
    // Every pass forks its states afresh, so this one is done with, and so are the pass's stores.
    // Freed here, on the thread that made them, they go back while the other threads still render,
    // rather than one after another on the owner's thread once the render ends (some 25 ms for 8
    // threads, most of it the system taking pages back). The last thread leaves its own to the
    // owner, so that freeing them does not hold up the end of the render.
    if (othersLeft)
    {
        try
        {
            ReleaseThreadResources();
        }
        catch (...)
        {
        }
    }
}
