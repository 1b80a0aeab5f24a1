/*
 * Answers how many processor cores were found and how many to use, from one library-wide counter
 * behind the free functions. The first query that needs the machine's answer probes for it, and
 * later ones reuse the result. An override bypasses the probe without erasing what was detected.
 */
#include "vxlib/core/vxSystem.h"

#include "vxlib/core/vxString.h"

#ifndef VX_BUILD_WINDOWS
#include <thread>
#endif

vxString vxAppPath;

namespace
{
vxCoreCount& LibraryCoreCount()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static vxCoreCount count;
    return count;
}
} // namespace

// The Windows build counts physical cores with the system's processor records instead.
#ifndef VX_BUILD_WINDOWS
bool vxProbeNumCores(int& count)
{
    unsigned const found = std::thread::hardware_concurrency();
    if (found == 0)
        return false;
    count = found > 0x7fffffffu ? 0x7fffffff : static_cast<int>(found);
    return true;
}
#endif

void vxCoreCount::SetOverride(bool on, int count)
{
    std::lock_guard<std::mutex> guard(lock);
    overrideOn = on;
    overrideCount = count;
}

// The caller must hold lock, which is not recursive, so it is not taken here.
void vxCoreCount::ProbeOnce()
{
    if (probed)
        return;
    // Set before the outcome is known: a failed probe is not repeated, and detectedCount then
    // stays at 1.
    probed = true;
    int count = detectedCount;
    probeResult = probe(count);
    // A probe that answers nonsense must not leave the renderer without a thread.
    if (probeResult && count >= 1)
        detectedCount = count;
    else
        probeResult = false;
}

int vxCoreCount::Detected(bool& ok)
{
    std::lock_guard<std::mutex> guard(lock);
    ProbeOnce();
    ok = probeResult;
    return detectedCount;
}

int vxCoreCount::ToUse(bool& ok)
{
    std::lock_guard<std::mutex> guard(lock);
    if (overrideOn)
    {
        ok = true;
        return overrideCount;
    }
    ProbeOnce();
    ok = probeResult;
    return detectedCount;
}

bool vxCoreCount::Probed() const
{
    std::lock_guard<std::mutex> guard(lock);
    return probed;
}

void vxSetOverrideNumCores(bool on, int count)
{
    LibraryCoreCount().SetOverride(on, count);
}

int vxDetectedNumCores(bool& ok)
{
    return LibraryCoreCount().Detected(ok);
}

int vxDetectedNumCores()
{
    bool ok = false;
    return vxDetectedNumCores(ok);
}

int vxNumCoresToUse(bool& ok)
{
    return LibraryCoreCount().ToUse(ok);
}

int vxNumCoresToUse()
{
    bool ok = false;
    return vxNumCoresToUse(ok);
}

bool vxAnimationCapable()
{
    return false;
}
