#include "Brummock/platform/windows/BRWinMouseTrackerImp.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinHelpers.h"

namespace Brumm::details
{

BRWinMouseTrackerImp::~BRWinMouseTrackerImp()
{
    // A tracker that goes while tracking leaves no control pointing at it.
    Unregister();
    if (capturing)
    {
        capturing = 0;
        ReleaseOwnCapture();
    }
}

void BRWinMouseTrackerImp::ReleaseOwnCapture()
{
    // A capture another window has taken since is not ours to end.
    if (captured && GetCapture() == captured)
        ReleaseCapture();
    captured = nullptr;
}

void BRWinMouseTrackerImp::Unregister()
{
    if (registered && registered->GetMouseTracker() == GetAbstraction())
        registered->SetMouseTracker(nullptr);
    registered = nullptr;
}

void BRWinMouseTrackerImp::StartTracking(BRControl* control)
{
    tracked = control;
    if (!control)
        return;
    if (HWND const window = static_cast<HWND>(control->GetNativeControl()))
    {
        SetCapture(window);
        captured = window;
        capturing = 1;
    }
    // Only a capturing tracker is registered: nothing else would ever unregister it.
    if (capturing)
        if (auto* imp = dynamic_cast<BRWinControlImp*>(control->GetImplementation()))
        {
            imp->SetMouseTracker(GetAbstraction());
            registered = imp;
        }
}

void BRWinMouseTrackerImp::StopTracking()
{
    if (!capturing)
        return;
    capturing = 0;
    ReleaseOwnCapture();
    Unregister();
}

bool BRWinMouseTrackerImp::HandleTrackedMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT* result)
{
    BRMouseTracker* tracker = GetAbstraction();
    if (!tracker)
        return false;
    if (message == WM_CAPTURECHANGED)
    {
        tracker->StopTracking();
        *result = 0;
        return true;
    }
    switch (message)
    {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        break;
    default:
        return false;
    }
    BRMouseEvent event;
    BRWCreateMouseEvent(window, message, wParam, lParam, event);
    if (message == WM_MOUSEMOVE)
        tracker->MouseMoved(event);
    else if (event.kind == kBRMouseDown)
        tracker->MouseDown(event);
    else
        tracker->MouseUp(event);
    if (tracker->stopWhenReleased == 1 && event.allButtons == 0)
        tracker->StopTracking();
    *result = 0;
    return true;
}

} // namespace Brumm::details
