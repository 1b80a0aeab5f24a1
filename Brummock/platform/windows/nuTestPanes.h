#pragma once

#include "Brummock/framework/BRControl.h"

namespace Brumm
{
class BREditText;
class BRPushButton;
class BRTabs;
} // namespace Brumm

// Two panes that only the Windows build has and nothing constructs: small fixtures that exercise the
// pane and control implementations without the application. The argument between the bounds and
// the window is not used.
class nuNodeBrowserQt : public Brumm::BRPane
{
public:
    nuNodeBrowserQt(Brumm::BRRect const& bounds, void* unused, Brumm::BRWindow& window);

private:
    // Children of the pane, which deletes them; all four start at its origin.
    Brumm::BRTabs* tabs = nullptr;
    Brumm::BREditText* edit = nullptr;
    Brumm::BRPushButton* select = nullptr;
    Brumm::BRPushButton* cancel = nullptr;
};

class nuParamViewQt : public Brumm::BRPane
{
public:
    nuParamViewQt(Brumm::BRRect const& bounds, void* unused, Brumm::BRWindow& window);
};
