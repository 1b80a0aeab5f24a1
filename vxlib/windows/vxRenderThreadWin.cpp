#include "vxlib/core/vxMessages.h"
#include "vxlib/render/vxBucketRender.h"

#include <windows.h>

#include <cstdio>

namespace
{
// Below normal, so that the user interface stays responsive while every core renders.
void WindowsRenderThreadBody(vxBucketRender* bucket)
{
    if (!SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL))
    {
        char text[64];
        std::snprintf(text, sizeof text, "SetThreadPriority failed (%ld)", long(GetLastError()));
        vxOutWarning(text);
    }
    bucket->RunThread();
}

// Put in place when the library loads, before any render can start a thread.
[[maybe_unused]] bool const installed = (vxRenderThreadEntry = &WindowsRenderThreadBody, true);
} // namespace
