#pragma once

#include <mutex>

class vxString;

// The application folder; set by the application at start-up, never read by the library itself.
extern vxString vxAppPath;

// Asks the machine for its processor count once per call; false (count untouched) when it cannot tell.
bool vxProbeNumCores(int& count);

// Processor count with a user override. The library keeps one of these behind the free functions
// below; tests make their own with a probe of their choosing.
class vxCoreCount
{
public:
    using Probe = bool (*)(int& count);

    explicit vxCoreCount(Probe probe = vxProbeNumCores) : probe(probe) {}

    void SetOverride(bool on, int count);
    int Detected(bool& ok);
    int ToUse(bool& ok);
    bool Probed() const;

private:
    void ProbeOnce();

    Probe probe;
    // Callers are on the main thread; the lock only keeps a stray caller from another thread safe.
    mutable std::mutex lock;
    bool overrideOn = false;
    int overrideCount = 1;
    int detectedCount = 1;
    bool probed = false;
    bool probeResult = false;
};

void vxSetOverrideNumCores(bool on, int count);
int vxDetectedNumCores();
int vxDetectedNumCores(bool& ok);
int vxNumCoresToUse();
int vxNumCoresToUse(bool& ok);

// Key frames are never created by the node core.
bool vxAnimationCapable();
