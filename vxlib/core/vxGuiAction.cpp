#include "vxlib/core/vxGuiAction.h"

vxGuiAction::~vxGuiAction() = default;

void vxGuiAction::Action(vxBase*, vxString const&, std::vector<vxString>&) {}

vxGuiActionRadioGroup::~vxGuiActionRadioGroup() = default;

void vxGuiActionRadioGroup::Action(vxBase*, vxString const&, std::vector<vxString>&)
{
    // Not attached to any node yet (see vxBase::AddGuiAction).
}
