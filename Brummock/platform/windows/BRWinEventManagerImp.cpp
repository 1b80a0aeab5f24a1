#include "Brummock/platform/windows/BRWinEventManagerImp.h"

#include "Brummock/platform/windows/BRWinMenuImps.h"

#include "Brummock/framework/BRApplication.h"
#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/BRWindowManager.h"
#include "Brummock/platform/windows/BRWinHelpers.h"
#include "Brummock/platform/windows/BRWinThreadCommunicatorImp.h"
#include "Brummock/platform/windows/BRWinTimerImp.h"
#include "Brummock/platform/windows/BRWinWindowImp.h"
#include "Brummock/platform/windows/BRWinWindowManagerImp.h"

namespace Brumm::details
{

namespace
{

BRWinThreadCommunicatorImp* CommunicatorImp()
{
    BRApplication* application = BRSingleton<BRApplication>::GetInstance();
    if (!application)
        return nullptr;
    return dynamic_cast<BRWinThreadCommunicatorImp*>(
        application->GetThreadCommunicator().GetImplementation());
}

} // namespace

void BRWinEventManagerImp::Run()
{
    // The workspace (one frame window) is never switched on in this system, so its loop is not built.
    while (!quitSeen)
        PumpOneMessage(false);
}

void BRWinEventManagerImp::Quit()
{
    PostQuitMessage(0);
}

void BRWinEventManagerImp::ProcessEvents()
{
    PumpOneMessage(true);
}

void BRWinEventManagerImp::PumpOneMessage(bool const& doNotWait)
{
    BRWinTimerManager* timers = BRWinTimerManager::Instance();
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (timers)
            timers->ApplyPendingQuickTimerChanges();
        if (msg.message == WM_QUIT)
        {
            quitSeen = true;
            return;
        }
        if (BRWinThreadCommunicatorImp* communicator = CommunicatorImp())
            if (communicator->HandleThreadMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam))
                return;
        BRApplication* application = BRSingleton<BRApplication>::GetInstance();
        BRMainWindow* mainWindow = application ? application->GetMainWindow() : nullptr;
        if (!BRWNativeWindowOf(mainWindow))
            return;
        HWND const active = GetActiveWindow();
        BRWinWindowManagerImp* windows = BRWinWindowManagerImp::Get();
        if (BRWindow* window = windows ? windows->FindWindowForNativeWindow(active) : nullptr)
            if (auto* imp = dynamic_cast<BRWinWindowImp*>(window->GetImplementation()))
                if (imp->PreTranslateMessage(&msg))
                    return;
        if (HACCEL const shortcuts = BRWinAcceleratorTable::Instance()->GetHandle())
            if (active && TranslateAcceleratorA(active, shortcuts, &msg))
                return;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return;
    }
    if (timers && timers->FireQuickTimers())
        return;
    // An idle loop sleeps, with or without windows: posts, timers and input wake it.
    if (!doNotWait)
        WaitMessage();
}

void BRWinEventManagerImp::RunModalLoopForDialog(BRDialog const& dialog)
{
    modalStack.push_back({&dialog, true});
    std::size_t const depth = modalStack.size();
    if (BRWinWindowManagerImp* windows = BRWinWindowManagerImp::Get())
        windows->EnableAllWindowsExcept(const_cast<BRDialog*>(&dialog), false);
    // Each loop runs until its own dialog has ended, so a dialog shown from inside another one returns
    // as soon as it ends; the dialogs it was shown from keep their loops.
    MSG msg{};
    while (modalStack.size() >= depth && modalStack[depth - 1].running)
    {
        BRDialog const* top = modalStack.back().dialog;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // Sleeps with or without windows: posts, timers and input wake it.
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            // The loops outside see it again; this dialog's entry goes, as its loop does.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // Workers go on reporting while a dialog is up (a progress dialog lives on it).
        if (BRWinThreadCommunicatorImp* communicator = CommunicatorImp())
            if (communicator->HandleThreadMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam))
                continue;
        auto* imp = dynamic_cast<BRWinWindowImp*>(top->GetImplementation());
        if (imp && imp->PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (modalStack.size() >= depth)
        modalStack.erase(modalStack.begin() + std::ptrdiff_t(depth - 1), modalStack.end());
}

void BRWinEventManagerImp::EndModalLoopForDialog(BRDialog const& dialog)
{
    if (modalStack.empty())
    {
        BRPrintDebugMessage("Empty Modal Dialog Stack",
                            "EndModalLoopForDialog called when modal stack is empty");
        return;
    }
    if (modalStack.back().dialog != &dialog)
    {
        BRPrintDebugMessage(
            "Dialog Not Topmost",
            "EndModalLoopForDialog called with a dialog which is not the top of the modal stack");
        return;
    }
    modalStack.back().running = false;
    if (modalStack.size() == 1)
    {
        if (BRWinWindowManagerImp* windows = BRWinWindowManagerImp::Get())
            windows->EnableAllWindowsExcept(const_cast<BRDialog*>(&dialog), true);
    }
    else if (HWND const parent = BRWNativeWindowOf(dialog.GetOwnerWindow()))
        EnableWindow(parent, TRUE);
}

unsigned long BRWinEventManagerImp::GetCurrentModifierKeys()
{
    return BRWGetCurrentModifierKeys();
}

BRPoint BRWinEventManagerImp::GetGlobalMousePosition()
{
    POINT point{};
    if (!GetCursorPos(&point))
        return BRPoint{0, 0};
    return BRPoint{point.x, point.y};
}

BRWindow* BRWinEventManagerImp::FindCommandChainTop()
{
    HWND const foreground = GetForegroundWindow();
    if (!foreground)
        return nullptr;
    BRWindowManager* manager = BRSingleton<BRWindowManager>::GetInstance();
    for (unsigned long i = 0; i < manager->GetNumWindows(); ++i)
    {
        BRWindow* window = manager->GetWindow(i);
        if (window && BRWNativeWindowOf(window) == foreground)
            return window;
    }
    return nullptr;
}

} // namespace Brumm::details
