#pragma once

#include "Brummock/platform/windows/BRWinPushButtonImp.h"

namespace Brumm
{
class BRCommand;
}

namespace Brumm::details
{

// A plain native check box: the framework, not Windows, changes its state on a click.
class BRWinCheckBoxImp : public BRWinControlImp
{
public:
    BRWinCheckBoxImp() = default;
    explicit BRWinCheckBoxImp(BRControl* control) : BRWinControlImp(control) {}

    long GetValue() override;
    // Values other than 0 and 1 uncheck it.
    void SetValue(long const& value) override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool GetClassicBestSize(BRPoint& size) override;
    bool GetThemedBestSize(BRPoint& size) override;
};

// An owner-drawn button showing a triangle that points right (closed, 0) or down (open, 1).
class BRWinDisclosureTriangleImp : public BRWinControlImp
{
public:
    BRWinDisclosureTriangleImp() = default;
    explicit BRWinDisclosureTriangleImp(BRControl* control) : BRWinControlImp(control) {}

    long GetValue() override { return value; }
    void SetValue(long const& value) override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    BRWinButtonPainterBase* CreatePainter() { return painter.CreatePainter(); }
    void DrawWithPainter(DRAWITEMSTRUCT* item) { painter.DrawItem(GetAbstraction(), item); }

private:
    BRWinButtonPainterSlot painter{BRWinPainterKind::DisclosureTriangle};
    long value = 0;
};

// A native single-line edit field: key filtering, change reports, a text colour and the edit
// commands.
class BRWinEditTextImp : public BRWinControlImp
{
public:
    BRWinEditTextImp() = default;
    explicit BRWinEditTextImp(BRControl* control) : BRWinControlImp(control) {}
    ~BRWinEditTextImp() override;

    // The outer rectangle, border included, so that it goes back through SetBounds unchanged.
    BRRect GetBounds() override;
    void GetBounds(BRRect& bounds) override;
    // Records the size asked for and makes the native field at least 6 by 6.
    void SetBounds(BRRect const& bounds) override;
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;
    void SetWidth(long width) override;
    void SetHeight(long height) override;
    // The size last asked for, not the native one.
    long GetWidth() override { return width; }
    long GetHeight() override { return height; }
    // Reports no change.
    void SetText(std::string const& text) override;
    void SetTextColour(BRColour const& colour) override;
    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Cut, copy, paste and clear on the field; false for every other command.
    bool HandleEditCommand(BRCommand const& command);
    // True lets the typed character in.
    bool FilterCharacter(char character, LPARAM lParam);
    bool ColourEdit(HDC dc, LPARAM lParam, HBRUSH& brush);

private:
    void ApplySize();

    unsigned char settingText = 0;
    long width = 0;
    long height = 0;
};

} // namespace Brumm::details
