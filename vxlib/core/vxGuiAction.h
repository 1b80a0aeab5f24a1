#pragma once

#include "vxlib/core/vxString.h"

#include <cstdint>
#include <memory>
#include <vector>

class vxBase;

enum vxGuiActionPreset : int32_t
{
    vxGuiActionPresetRadioGroup = 1,
};

// A small GUI behaviour that runs when one of a node's trigger parameters changes. The action objects
// are shared by every node that uses the preset.
class vxGuiAction
{
public:
    virtual ~vxGuiAction();
    virtual void Action(vxBase* node, vxString const& changedParam, std::vector<vxString>& targets);
};

// Switching one bool of the group on switches the other targets off.
class vxGuiActionRadioGroup : public vxGuiAction
{
public:
    ~vxGuiActionRadioGroup() override;
    void Action(vxBase* node, vxString const& changedParam, std::vector<vxString>& targets) override;
};

// The process-wide preset table, filled on first use and kept until the program ends; none for a
// preset it does not hold.
std::shared_ptr<vxGuiAction> vxGuiActionFromPreset(vxGuiActionPreset preset);
