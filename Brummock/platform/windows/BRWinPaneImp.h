#pragma once

#include "Brummock/platform/windows/BRWinControlImp.h"

namespace Brumm::details
{

// The base of every control drawn by the framework in a window of the pane classes; the pane window
// procedure hands its messages to HandleMessage.
class BRWinPaneImp : public BRWinControlImp
{
public:
    BRWinPaneImp() = default;
    explicit BRWinPaneImp(BRControl* control) : BRWinControlImp(control) {}
};

} // namespace Brumm::details
