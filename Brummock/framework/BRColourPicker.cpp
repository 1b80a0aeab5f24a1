/*
 * Shows a platform colour chooser through an implementation object, and draws the focus frame of
 * an OpenGL canvas.
 */
#include "Brummock/framework/BRColourPicker.h"

#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

#include <GL/gl.h>

namespace Brumm
{

BRColourPicker::BRColourPicker()
{
    CreateImplementation();
}

BRColourPicker::~BRColourPicker()
{
    delete imp;
    imp = nullptr;
}

void BRColourPicker::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateColourPickerImp();
}

bool BRColourPicker::Show(BRWindow const& parent, BRColour& colour)
{
    // Both colours start as the given one, so GetNewColour has a defined answer even when no
    // implementation exists.
    initialColour = colour;
    newColour = colour;
    return imp && imp->Show(parent, initialColour, newColour);
}

BROpenGLCanvasFocusPainter::~BROpenGLCanvasFocusPainter() = default;

void BROpenGLCanvasFocusPainter::FrameCorners(BRRect const& bounds, float corners[4][2])
{
    // Bounds 100 wide and 50 high give (2, 2), (98, 2), (98, 48), (2, 48), wherever the rectangle
    // lies.
    float const w = float(long(bounds.right) - bounds.left);
    float const h = float(long(bounds.bottom) - bounds.top);
    float const loop[4][2] = {{2, 2}, {w - 2, 2}, {w - 2, h - 2}, {2, h - 2}};
    for (int i = 0; i < 4; ++i)
    {
        corners[i][0] = loop[i][0];
        corners[i][1] = loop[i][1];
    }
}

void BROpenGLCanvasFocusPainter::Paint(BRRect const& bounds)
{
    float corners[4][2];
    FrameCorners(bounds, corners);
    // The width must be set before glBegin, as OpenGL rejects glLineWidth between glBegin and
    // glEnd.
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glColor3f(1.0f, 1.0f, 0.0f);
    for (auto const& c : corners)
        glVertex3f(c[0], c[1], 0.0f);
    glEnd();
}

} // namespace Brumm
