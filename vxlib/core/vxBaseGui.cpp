/*
 * Layout hints, tabs and push buttons go into the same table as the parameters, so they take up
 * indexes there too. GUI actions sit in a separate record, made on first use, and are matched by
 * the name of the changed parameter. The node and its report point at each other, and attaching or
 * detaching updates both ends.
 */
#include "vxlib/core/vxBase.h"

#include "vxlib/core/vxBasePrivate.h"
#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxParamReport.h"

#include <algorithm>
#include <utility>

long vxBase::Gui(vxGuiHint hint)
{
    DeclareParam(
        static_cast<vxParamType>(static_cast<int32_t>(vxParamTypeGuiHint) + static_cast<int32_t>(hint)),
        nullptr, "", nullptr);
    return 1;
}

long vxBase::GuiTab(char const* label, char const* name)
{
    // The entry owns the label; one the table refused is released at once.
    vxString* text = new vxString(label);
    // Once accepted, the label is deleted by the node's destructor, which finds it by the tab
    // type.
    if (!DeclareParam(vxParamTypeTab, text, name, nullptr))
        delete text;
    return 1;
}

long vxBase::PushButton(vxGuiPushButton& button, char const* name)
{
    // The table keeps only the button's address, so the button must outlive its entry.
    DeclareParam(vxParamTypePushButton, &button, name, nullptr);
    button.owner = this;
    return 1;
}

long vxBase::GetWidget(long index, void** out, vxBase*)
{
    vxParamEntry const* entry = EntryAt(index);
    if (!entry)
    {
        ReportBadIndex("GetWidget", index, NumParams(), "parameters");
        return 0;
    }
    // Relies on the order of the type enumeration: the push button type and those above it count
    // as widgets.
    if (entry->type < vxParamTypePushButton)
    {
        vxWarning(vxString("GetParam: Not a widget, parameter: \"") + entry->name +
                  "\" in class: " + RegisteredClassName());
        return 0;
    }
    if (out)
        *out = entry->value;
    return 1;
}

unsigned char vxBase::AddGuiAction(std::vector<vxString>& triggers, std::vector<vxString>& targets,
                                   vxGuiActionPreset const& preset)
{
    std::unique_ptr<vxGuiActionRecord>& record = m_private->guiActions;
    if (!record)
    {
        record = std::make_unique<vxGuiActionRecord>();
        record->owner = this;
    }
    std::shared_ptr<vxGuiAction> action = vxGuiActionFromPreset(preset);
    if (!action)
        return 0;
    // Without triggers no change could ever match, so nothing is stored, yet the call succeeds.
    if (!triggers.empty())
        record->entries.push_back({triggers, targets, std::move(action)});
    return 1;
}

void vxDispatchGuiActions(vxGuiActionRecord const& record, vxString const& changedParam)
{
    // By index and on a copy: an action may add entries to this record, which moves them.
    for (std::size_t i = 0; i < record.entries.size(); ++i)
    {
        std::vector<vxString> const& triggers = record.entries[i].triggers;
        if (std::find(triggers.begin(), triggers.end(), changedParam) == triggers.end())
            continue;
        // The size is read again on each pass, so entries appended by an action are also tested
        // against this change.
        vxGuiActionEntry entry = record.entries[i];
        entry.action->Action(record.owner, changedParam, entry.targets);
    }
}

long vxBase::AttachParamReport(vxParamReport* report)
{
    vxBasePrivate& p = *m_private;
    if (report == p.report)
        return 1;
    // A report attached to a node that is going would outlive it.
    if (p.dying && report)
        return 0;
    DetachParamReport();
    if (report)
    {
        // Must precede setting m_node, because the former node's detach resets it to null.
        if (report->m_node)
            report->m_node->DetachParamReport();
        report->m_node = this;
    }
    p.report = report;
    return 1;
}

// Unlinks without deleting the report or calling its OnObjectDestroy.
void vxBase::DetachParamReport()
{
    vxBasePrivate& p = *m_private;
    if (p.report)
        p.report->m_node = nullptr;
    p.report = nullptr;
}

vxParamReport* vxBase::ParamReport() const
{
    return m_private->report;
}
