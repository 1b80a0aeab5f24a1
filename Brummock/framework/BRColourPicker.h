#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRValueTypes.h"

namespace Brumm
{

class BRWindow;

namespace details
{
class BRColourPickerImp;
}

// A modal chooser for one colour, made on the stack where needed.
class BRColourPicker : public BRObject
{
public:
    BRColourPicker();
    BRColourPicker(BRColourPicker const&) = delete;
    BRColourPicker& operator=(BRColourPicker const&) = delete;
    ~BRColourPicker() override;

    // True when the user accepted a colour; the argument itself is not changed.
    virtual bool Show(BRWindow const& parent, BRColour& colour);
    // The accepted colour after a true Show, else the colour Show was given.
    BRColour GetNewColour() const { return newColour; }
    void CreateImplementation();

private:
    details::BRColourPickerImp* imp = nullptr;
    BRColour initialColour{0, 0, 0, 255};
    BRColour newColour{0, 0, 0, 255};
};

// Draws an OpenGL canvas's keyboard-focus frame; each platform may derive its own.
class BROpenGLCanvasFocusPainter
{
public:
    virtual ~BROpenGLCanvasFocusPainter();
    // A yellow two-pixel loop two pixels inside the bounds, drawn in a one-unit-per-pixel projection.
    virtual void Paint(BRRect const& bounds);

    // The loop's corners for those bounds, in drawing order.
    static void FrameCorners(BRRect const& bounds, float corners[4][2]);
};

} // namespace Brumm
