#pragma once

#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/platform/windows/BRWinButtonPainters.h"
#include "Brummock/platform/windows/BRWinControlImp.h"

namespace Brumm::details
{

// A push button: a native window of the framework button class. Its look comes with the button
// painters; clicks already reach the portable button.
class BRWinPushButtonImp : public BRWinControlImp
{
public:
    BRWinPushButtonImp() = default;
    explicit BRWinPushButtonImp(BRControl* control) : BRWinControlImp(control) {}

    void FakeClick() override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BRWinButtonPainterBase* CreatePainter() { return painter.CreatePainter(); }
    BRWinButtonPainterBase* GetPainter() const { return painter.GetPainter(); }

private:
    BRWinButtonPainterSlot painter{BRWinPainterKind::PushButton};
};

// Windows draws the default look through the painter, which reads the button's state itself.
class BRWinPushButtonCoreImp : public BRPushButtonCoreImp
{
public:
    BRWinPushButtonCoreImp() = default;
    explicit BRWinPushButtonCoreImp(BRPushButton* button) : BRPushButtonCoreImp(button) {}

    void SetDefaultState(unsigned char) override {}
};

} // namespace Brumm::details
