/*
 * Builds two panes of fixed size; the first fills itself with a tab strip, a text field and two
 * buttons, and the second stays empty.
 */
#include "Brummock/platform/windows/nuTestPanes.h"

#include "Brummock/framework/BRButton.h"
#include "Brummock/framework/BREditText.h"
#include "Brummock/framework/BRTabs.h"

#include <vector>

using namespace Brumm;

namespace
{

BRRect AtOrigin(std::int32_t width, std::int32_t height)
{
    // A BRRect lists top, left, bottom, right, so the height goes before the width: AtOrigin(10,
    // 20) gives {0, 0, 20, 10}, 10 wide and 20 high.
    return BRRect{0, 0, height, width};
}

BRPushButton* MakeButton(BRPane& pane, BRWindow& window, char const* title)
{
    auto* button = new BRPushButton(AtOrigin(10, 20), title, window, 0);
    button->SetMaximumSize(BRPoint(32000, 20));
    button->SetContainer(&pane);
    return button;
}

} // namespace

nuNodeBrowserQt::nuNodeBrowserQt(BRRect const& bounds, void*, BRWindow& window) : BRPane(bounds, window, 0)
{
    Resize(294, 413);
    std::vector<BRTabContentEntry> entries{BRTabContentEntry("Tab 1"), BRTabContentEntry("Tab 2")};
    tabs = new BRTabs(AtOrigin(10, 10), entries, window, 0);
    tabs->SetContainer(this);
    edit = new BREditText(AtOrigin(10, 21), "", window, 0);
    // Equal minimum and maximum heights pin the field at 21, while its width may range from 0 to
    // 32000.
    edit->SetMinimumSize(BRPoint(0, 21));
    edit->SetMaximumSize(BRPoint(32000, 21));
    edit->SetContainer(this);
    select = MakeButton(*this, window, "&Select");
    cancel = MakeButton(*this, window, "&Cancel");
}

nuParamViewQt::nuParamViewQt(BRRect const& bounds, void*, BRWindow& window) : BRPane(bounds, window, 0)
{
    Resize(278, 362);
}
