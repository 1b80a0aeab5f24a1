#pragma once

#include "Brummock/framework/details/BRServiceImps.h"

#include <windows.h>

#include <deque>

namespace Brumm::details
{

// The main thread's message loop: worker messages go to the thread communicator, framework windows
// get the first look at each message, quick timers fire whenever the queue is empty. Modal loops run
// nested, on a stack of the dialogs that are modal.
class BRWinEventManagerImp : public BREventManagerImp
{
public:
    void Run() override;
    void Quit() override;
    // At most one message, never blocking.
    void ProcessEvents() override;
    // Returns when the whole stack of modal dialogs is empty.
    void RunModalLoopForDialog(BRDialog const& dialog) override;
    void EndModalLoopForDialog(BRDialog const& dialog) override;
    unsigned long GetCurrentModifierKeys() override;
    BRPoint GetGlobalMousePosition() override;
    BRWindow* FindCommandChainTop() override;

    void PumpOneMessage(bool const& doNotWait);

    bool HasSeenQuit() const { return quitSeen; }
    std::size_t GetModalDepth() const { return modalStack.size(); }

private:
    struct ModalEntry
    {
        BRDialog const* dialog;
        bool running;
    };

    bool quitSeen = false;
    std::deque<ModalEntry> modalStack;
};

} // namespace Brumm::details
