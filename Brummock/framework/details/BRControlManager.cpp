/*
 * Holds the controls in an owning list of raw pointers and passes searches, radio button changes
 * and dumps on to them and their children. DestroyControls deletes the controls; RemoveControl
 * only forgets a pointer. Lookups and dumps walk the live list, while deletion and radio toggling
 * walk a copy because they run control code that may reach this list again.
 */
#include "Brummock/framework/details/BRControlManager.h"

#include "Brummock/framework/BRControl.h"
#include "Brummock/framework/BRUtilities.h"

#include <algorithm>

namespace Brumm
{
namespace details
{

BRControlManager::~BRControlManager()
{
    DestroyControls();
}

void BRControlManager::AddControl(BRControl* control)
{
    if (!control)
    {
        BRPrintMessage("Bad control");
        return;
    }
    // Takes over ownership. Duplicates are not filtered, so a control must be added once only:
    // DestroyControls deletes every entry.
    controls.push_back(control);
}

void BRControlManager::RemoveControl(BRControl const* control)
{
    if (destroying)
        return;
    std::erase(controls, control);
}

BRControl* BRControlManager::FindControl(BRSignature const& signature) const
{
    for (BRControl* control : controls)
    {
        if (control->IsThisYou(signature))
            return control;
        if (BRControl* found = control->FindDescendant(signature))
            return found;
    }
    return nullptr;
}

bool BRControlManager::IsThisYours(BRControl const* control) const
{
    for (BRControl* c : controls)
        if (c == control || c->Children().IsThisYours(control))
            return true;
    return false;
}

void BRControlManager::DestroyControls()
{
    // Raised before the first delete, so that a dying control which calls RemoveControl returns at
    // once, and lowered only when the list is empty.
    destroying = 1;
    // A control deleted here may delete others of this list only through its own children, so the
    // list itself never changes while it is walked.
    std::vector<BRControl*> const doomed = controls;
    for (BRControl* control : doomed)
        delete control;
    controls.clear();
    destroying = 0;
}

void BRControlManager::ToggleOffRadioButtons(unsigned long group)
{
    // The copy keeps the iteration valid if a toggle adds or removes entries.
    std::vector<BRControl*> const list = controls;
    for (BRControl* control : list)
    {
        control->Children().ToggleOffRadioButtons(group);
        control->ToggleOffForRadioGroup(group);
    }
}

void BRControlManager::Dump(std::ofstream* out, unsigned long depth) const
{
    for (BRControl* control : controls)
        control->Dump(out, depth + 1, 1);
}

void BRControlManager::DumpBindingsFor(BRControl const* control, std::ofstream* out,
                                       unsigned long depth) const
{
    for (BRControl* c : controls)
        c->DumpIfBinding(control, out, depth + 1);
}

} // namespace details
} // namespace Brumm
