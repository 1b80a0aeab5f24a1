#pragma once

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/details/BRControlCoreImps.h"
#include "Brummock/platform/windows/BRWinButtonPainters.h"
#include "Brummock/platform/windows/BRWinControlImp.h"
#include "Brummock/platform/windows/BRWinControlSubclassManager.h"

namespace Brumm::details
{

// The native child window of a control kind: of the framework class of `row` when it is registered,
// else of the standard class with `debugMessage`. WS_CHILD | WS_CLIPSIBLINGS, WS_VISIBLE when the
// parameters say so, and `style`. Null when the owner has no native window.
HWND BRWinCreateControlWindow(BRWindow& owner, BRControlParams const& params, BRWinSubclass row,
                              char const* standardClass, char const* debugMessage, DWORD style,
                              DWORD exStyle = 0);

// What the owner-drawn buttons share: a painter, the hover flag the themed painters read, and the
// erase that only the first time reaches the standard procedure.
class BRWinOwnerDrawnButtonImp : public BRWinControlImp, public BRWinHoverSource
{
public:
    BRWinOwnerDrawnButtonImp(BRControl* control, BRWinPainterKind kind)
        : BRWinControlImp(control), painter(kind)
    {
    }

    void FakeClick() override;
    bool IsMouseOver() const override { return mouseOver != 0; }

    BRWinButtonPainterBase* CreatePainter() { return painter.CreatePainter(); }
    BRWinButtonPainterBase* GetPainter() const { return painter.GetPainter(); }
    void DrawItem(DRAWITEMSTRUCT const* item) { painter.DrawItem(GetAbstraction(), item); }

protected:
    // Drawing, erasing, the theme and the hover flag; false for the messages a kind answers itself.
    bool HandleFaceMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Makes the native owner-drawn button and its painter.
    void CreateOwnerDrawnButton(BRWindow& owner, BRControlParams& params, DWORD style,
                                char const* debugMessage);

    BRWinButtonPainterSlot painter;
    unsigned char firstErase = 1;
    unsigned char mouseOver = 0;
};

// A push button: owner-drawn, painted by the push-button painter.
class BRWinPushButtonImp : public BRWinOwnerDrawnButtonImp
{
public:
    BRWinPushButtonImp() : BRWinPushButtonImp(nullptr) {}
    explicit BRWinPushButtonImp(BRControl* control)
        : BRWinOwnerDrawnButtonImp(control, BRWinPainterKind::PushButton)
    {
    }

    void SetImage(BRBitmap const& image) override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BRBitmap const& GetImage() const { return image; }

private:
    BRBitmap image;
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
