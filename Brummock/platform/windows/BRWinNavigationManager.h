#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace Brumm
{
class BRControl;
class BRWindow;
} // namespace Brumm

namespace Brumm::details
{

// Gives a framework window's native controls the keyboard behaviour of a dialog: Tab and Shift+Tab
// through the controls in creation order, push buttons becoming the default as the focus reaches them,
// mnemonics clicking their control. Main thread only.
class BRWinNavigationManager : public BRObject
{
public:
    explicit BRWinNavigationManager(BRWindow* window) : window(window) {}

    void AddControl(BRControl* control);
    // A text recorded already keeps its first control.
    void AddMnemonic(BRControl* control);
    // Every tab-order entry of the control, and its first mnemonic.
    void RemoveControl(BRControl* control);
    void FocusNext();
    void FocusPrevious();
    // True when the key was a mnemonic of this window (a hidden or disabled control beeps).
    bool HandleMnemonic(std::string const& key);
    bool IsNavigable(HWND native) const;
    void Dump() const;

    std::vector<BRControl*> const& GetTabOrder() const { return tabOrder; }

private:
    void MoveFocus(bool forward);

    BRWindow* window;
    std::vector<BRControl*> tabOrder;
    std::map<std::string, BRControl*> mnemonics;
};

} // namespace Brumm::details
