#pragma once

#include "Brummock/framework/details/BRInteractionImps.h"

#include <windows.h>

namespace Brumm::details
{

class BRWinControlImp;

// Captures the mouse for a control and feeds the tracker with its presses, releases and moves until
// the buttons are up (when the tracker stops on release) or the capture is lost.
class BRWinMouseTrackerImp : public BRMouseTrackerImp
{
public:
    BRWinMouseTrackerImp() = default;
    explicit BRWinMouseTrackerImp(BRMouseTracker* tracker) : BRMouseTrackerImp(tracker) {}
    ~BRWinMouseTrackerImp() override;
    BRWinMouseTrackerImp(BRWinMouseTrackerImp const&) = delete;
    BRWinMouseTrackerImp& operator=(BRWinMouseTrackerImp const&) = delete;

    void StartTracking(BRControl* control) override;
    void StopTracking() override;
    bool AreYouTracking() override { return capturing != 0; }
    // Offered every message of the tracked control's pane while tracking; true when taken.
    virtual bool HandleTrackedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result);

private:
    void Unregister();
    void ReleaseOwnCapture();

    unsigned char capturing = 0;
    BRControl* tracked = nullptr;
    HWND captured = nullptr;
    // The control implementation that offers this tracker its messages; it stops the tracking
    // before it goes.
    BRWinControlImp* registered = nullptr;
};

} // namespace Brumm::details
