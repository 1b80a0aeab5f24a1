#pragma once

#include "vxlib/core/vxString.h"

#include <cstdint>

class vxBase;

// A push button declared among a node's parameters. Subclasses set their caption and act on their
// owner node in OnClick.
class vxGuiPushButton
{
public:
    vxGuiPushButton();
    // Virtual so that a subclass deleted through this base cleans up as itself.
    virtual ~vxGuiPushButton();

    virtual void OnClick();

    // Set when the owner declares the button.
    vxBase* owner = nullptr;
    vxString label;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 100;
    int32_t height = 20;
};
