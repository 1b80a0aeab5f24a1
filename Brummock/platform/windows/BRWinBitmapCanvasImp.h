#pragma once

#include "Brummock/platform/windows/BRWinPaneImp.h"

namespace Brumm::details
{

// Shows the canvas's bitmap, or a part of it stretched into a part of the pane, blended over the
// button face (or straight onto the window when the canvas draws over).
class BRWinBitmapCanvasImp : public BRWinPaneImp
{
public:
    explicit BRWinBitmapCanvasImp(BRControl* control) : BRWinPaneImp(control) {}

    bool HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    virtual void DrawCanvas(bool forPaint);
};

} // namespace Brumm::details
