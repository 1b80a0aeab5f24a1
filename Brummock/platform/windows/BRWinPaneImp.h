#pragma once

#include "Brummock/platform/windows/BRWinControlImp.h"

namespace Brumm::details
{

// A control drawn by the framework in a window of the pane class: mouse, focus and other messages go
// to the portable pane and its window.
class BRWinPaneImp : public BRWinControlImp
{
public:
    BRWinPaneImp() = default;
    explicit BRWinPaneImp(BRControl* control) : BRWinControlImp(control) {}

    void CreateNativeControl(BRWindow& owner, BRControlParams& params) override;
    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void NotifyGainedFocus();

protected:
    // A child window of the class in the owner's native window, at the parameters' bounds.
    void CreatePaneWindow(BRWindow& owner, BRControlParams& params, char const* className);
    // The owning window's handling of a message; false without a window implementation.
    bool WindowHandles(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    bool DispatchPaneMouseEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

// A raised strip: a highlight line on top, a shadow line at the bottom.
class BRWinPlacardImp : public BRWinPaneImp
{
public:
    BRWinPlacardImp() = default;
    explicit BRWinPlacardImp(BRControl* control) : BRWinPaneImp(control) {}

    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Into `dc`, or into a paint of its own when null.
    void PaintPlacard(HDC dc);
};

// An etched frame around a group of controls.
class BRWinPrimaryGroupImp : public BRWinPaneImp
{
public:
    BRWinPrimaryGroupImp() = default;
    explicit BRWinPrimaryGroupImp(BRControl* control) : BRWinPaneImp(control) {}

    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void PaintGroup();
};

// The bar between two split contents. A live bar moves the contents with the mouse; otherwise a
// tracking bar shows where it would go and the contents move once, when the drag ends.
class BRWinSplitterBarImp : public BRWinPaneImp
{
public:
    BRWinSplitterBarImp() = default;
    explicit BRWinSplitterBarImp(BRControl* control) : BRWinPaneImp(control) {}

    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual bool HandleButtonDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleButtonUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual bool HandleCaptureChanged(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result);
    virtual void TrackTo(POINT& point);
    virtual void PaintSplitter();
    virtual void DrawClassicLines(HDC dc);
    virtual void DrawThemedLines(HDC dc);
    virtual void DrawTrackingBar(long x, long y, unsigned char eraseOnly);

    bool IsDragging() const { return dragging != 0; }

private:
    unsigned char dragging = 0;
    unsigned char firstErase = 1;
    POINT pressPoint{0, 0};
    POINT lastScreenPoint{0, 0};
    POINT currentPoint{0, 0};
    POINT lastBarPosition{0, 0};
    unsigned char firstDraw = 1;
};

} // namespace Brumm::details
