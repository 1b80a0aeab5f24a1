#include "vxlib/core/vxGuiAction.h"

#include "vxlib/core/vxBase.h"

#include <map>

vxGuiAction::~vxGuiAction() = default;

void vxGuiAction::Action(vxBase*, vxString const&, std::vector<vxString>&) {}

vxGuiActionRadioGroup::~vxGuiActionRadioGroup() = default;

void vxGuiActionRadioGroup::Action(vxBase* node, vxString const& changedParam, std::vector<vxString>& targets)
{
    if (!node || changedParam.Length() == 0 || targets.empty())
        return;
    unsigned char on = 0;
    // Switching a member off leaves the others as they are; so does the set of each member switched
    // off here, which comes back through the dispatch and stops at its 0.
    if (!node->GetParam(changedParam.chars, on, vxWhoSystem) || !on)
        return;
    for (vxString const& target : targets)
        if (!(target == changedParam))
            node->SetParam(target.chars, static_cast<unsigned char>(0), vxWhoSystem);
}

std::shared_ptr<vxGuiAction> vxGuiActionFromPreset(vxGuiActionPreset preset)
{
    static std::map<vxGuiActionPreset, std::shared_ptr<vxGuiAction>> const presets{
        {vxGuiActionPresetRadioGroup, std::make_shared<vxGuiActionRadioGroup>()},
    };
    auto const found = presets.find(preset);
    return found == presets.end() ? nullptr : found->second;
}
