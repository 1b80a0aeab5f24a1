/*
 * Gives buttons a click that does nothing until a subclass overrides OnClick.
 */
#include "vxlib/core/vxGuiPushButton.h"

vxGuiPushButton::vxGuiPushButton() = default;

vxGuiPushButton::~vxGuiPushButton() = default;

void vxGuiPushButton::OnClick() {}
