/*
 * Implements an OpenGL drawing control and the platform context it owns. The context forwards its
 * work to a platform object made by the factory, and its status calls return 0 when there is none.
 * A draw request enters HandleDraw, which makes the context current, initialises on the first
 * success, sets the viewport, calls Draw and sends kDrawnMessage. It does not swap: SwapBuffers is
 * a separate call that lays the focus ring over the finished frame first. The canvas listens to
 * its context and to itself, so a bounds change returns as a redraw request and the context's end
 * is passed on.
 */
#include "Brummock/framework/BROpenGLCanvas.h"

#include "Brummock/framework/BRUtilities.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRGraphicsImps.h"
#include "Brummock/framework/details/BRHookDispatch.h"
#include "Brummock/framework/details/BRPlatformFactory.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace Brumm
{

namespace details
{

// The caller owns the painter; the canvas deletes its own in its destructor.
BROpenGLCanvasFocusPainter* BRPlatformServices::CreateFocusPainter()
{
#if defined(VX_BUILD_MAC)
    return new BRRingFocusPainter;
#else
    return new BROpenGLCanvasFocusPainter;
#endif
}

} // namespace details

BROpenGLContext::BROpenGLContext()
{
    // Virtual dispatch inside a constructor stops at this class, so a subclass's override of
    // CreateImplementation is not reached from here.
    CreateImplementation();
}

BROpenGLContext::~BROpenGLContext()
{
    // Sent while imp still exists, so a listener can still reach the native context through
    // GetImplementation in its handler.
    SendAMessage(kContextDestroyedMessage, nullptr);
    delete imp;
    imp = nullptr;
}

void BROpenGLContext::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateOpenGLContextImp(this);
}

unsigned char BROpenGLContext::InitDefaultContext()
{
    std::vector<unsigned long> attributes{0};
    return imp && imp->SetupNativeContext(attributes) ? 1 : 0;
}

unsigned char BROpenGLContext::InitContext(std::vector<unsigned long>& attributes)
{
    // The caller's list is overwritten even when there is no imp: {5, 24, 0} comes back as {0}.
    attributes.assign(1, 0);
    return imp && imp->SetupNativeContext(attributes) ? 1 : 0;
}

unsigned char BROpenGLContext::Attach(BRWindow& window)
{
    return imp && imp->Attach(window) ? 1 : 0;
}

unsigned char BROpenGLContext::Attach(BRControl& control)
{
    return imp && imp->Attach(control) ? 1 : 0;
}

unsigned char BROpenGLContext::MakeCurrentContext()
{
    return imp && imp->MakeCurrentContext() ? 1 : 0;
}

void BROpenGLContext::SwapBuffers()
{
    if (imp)
        imp->SwapBuffers();
}

void BROpenGLContext::SetupViewport(BRControl& control)
{
    if (imp)
        imp->SetupViewport(control);
}

// Leaves context and focusPainter null, so MakeCurrent returns 0 and SwapBuffers does nothing on a
// canvas made this way until they are supplied.
BROpenGLCanvas::BROpenGLCanvas()
{
    typeName = "openGLCanvas";
}

BROpenGLCanvas::BROpenGLCanvas(BRRect const& bounds, std::vector<unsigned long> const&, BRWindow& window)
    : BRControl(window, 0)
{
    typeName = "openGLCanvas";
    CreateImplementation();
    initialised = 0;
    SetupNativeControl(bounds, 0);
    context = new BROpenGLContext;
    context->InitDefaultContext();
    if (!AreYouHidden())
        context->Attach(window);
    // Goes straight to the context, as the canvas's own SetupViewport would pass through
    // MakeCurrent and could run Initialise. During construction that call would miss a subclass's
    // override, and with initialised then at 1 MakeCurrent would not call it again.
    context->SetupViewport(*this);
    ListenTo(context);
    ListenTo(this);
}

BROpenGLCanvas::~BROpenGLCanvas()
{
    // The pointer keeps its value while the delete runs, so the sender test in ReceiveAMessage
    // still matches and the canvas can relay the message. Nulling it first would lose the relay.
    delete context;
    context = nullptr;
    delete focusPainter;
    focusPainter = nullptr;
}

void BROpenGLCanvas::CreateImplementation()
{
    // The two members are tested separately, so a repeated call fills in only what is still null
    // and leaks nothing.
    if (!imp)
        if (auto* factory = details::BRPlatformFactory::Instance())
            imp = factory->CreateOpenGLCanvasImp(this);
    if (!focusPainter)
        focusPainter = details::BRPlatformServices::Instance().CreateFocusPainter();
}

unsigned char BROpenGLCanvas::MakeCurrent()
{
    if (AreYouHidden() || !context)
        return 0;
    unsigned char const current = context->MakeCurrentContext();
    // State set up for a context that is not current would land in another one.
    if (current && !initialised)
        Initialise();
    return current;
}

void BROpenGLCanvas::Initialise()
{
    // Set before the message goes out, so a listener that calls MakeCurrent does not start
    // Initialise again. A subclass override runs with the flag still 0 until it calls this method,
    // so it must not call MakeCurrent before then.
    initialised = 1;
    SendAMessage(kInitialisedMessage, nullptr);
}

void BROpenGLCanvas::SetupViewport()
{
    if (context && MakeCurrent())
        context->SetupViewport(*this);
}

void BROpenGLCanvas::HandleDraw()
{
    if (AreYouHidden() || !MakeCurrent())
        return;
    // MakeCurrent above has already run Initialise if it was due, so the subclass's OpenGL state
    // exists before the first viewport setup and Draw.
    SetupViewport();
    Draw();
    SendAMessage(kDrawnMessage, nullptr);
}

void BROpenGLCanvas::SwapBuffers()
{
    if (AreYouHidden() || !context)
        return;
    if (focusPainter && AreYouFocussed())
    {
        GLint const w = static_cast<GLint>(GetWidth());
        GLint const h = static_cast<GLint>(GetHeight());
        // The attribute stack covers the viewport, blending, enables, colour and matrix mode but
        // not the matrices themselves, hence the separate pushes. These calls act on whichever
        // context is current, and nothing here selects one, so the canvas's context must already
        // be current.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glViewport(0, 0, w, h);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit equals one pixel with the origin at the lower left: on a 200 by 100 canvas,
        // (200, 100) is the upper right corner.
        glOrtho(0, w, 0, h, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        focusPainter->Paint(BRRect{0, 0, h, w});
        // glPopMatrix works on the stack of the current mode, so the mode is chosen again before
        // each pop, whatever Paint left selected.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glPopAttrib();
    }
    context->SwapBuffers();
}

void BROpenGLCanvas::SetAcceptsFocus(unsigned char const& accepts)
{
    acceptsFocus = accepts;
    if (imp)
        imp->SetAcceptsFocus(accepts);
}

bool BROpenGLCanvas::HandleMouseEvent(BRMouseEvent& event)
{
    return details::DispatchMouseToHooks(*this, kMouseEventMessage, event);
}

bool BROpenGLCanvas::HandleKeyEvent(BRKeyEvent& event)
{
    return details::DispatchKeyToHooks<BROpenGLCanvas, BRControl>(*this, event);
}

void BROpenGLCanvas::ReceiveAMessage(BRMessenger* sender, BRMessage& message)
{
    // There is no return here: the bounds message still goes on to BRControl below, unlike the
    // context's end, which stops at the relay.
    if (sender == this && message.GetID() == kBoundsChangedMessage)
        RequestRedraw();
    // Holders of the canvas's resources hear of the context's end from the canvas too.
    if (context && sender == context && message.GetID() == BROpenGLContext::kContextDestroyedMessage)
    {
        SendAMessage(BROpenGLContext::kContextDestroyedMessage, nullptr);
        return;
    }
    BRControl::ReceiveAMessage(sender, message);
}

void BROpenGLCanvas::SetContainer(BRControl* newContainer)
{
    // The viewport depends on the control's rectangle in its window, which a new container can
    // move, so it is set up after the base call.
    BRControl::SetContainer(newContainer);
    SetupViewport();
}

// Only the size of bounds counts: the ring is drawn from (0, 0), so the caller's projection must
// put the origin in a corner. The state changed here is not restored; SwapBuffers does that with
// its attribute stack.
void BRRingFocusPainter::Paint(BRRect const& bounds)
{
    float const w = float(long(bounds.right) - bounds.left);
    float const h = float(long(bounds.bottom) - bounds.top);
    float const alphas[4] = {1.0f, 0.75f, 0.5f, 0.25f};
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LINE_SMOOTH);
    // Each outline as four one-pixel bands, so that every pixel of it is covered exactly once.
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i)
    {
        float const x0 = float(i);
        float const y0 = float(i);
        float const x1 = w - float(i);
        float const y1 = h - float(i);
        // Below two pixels the opposite bands would overlap. A 6 by 6 canvas gets three outlines,
        // of sizes 6, 4 and 2, and stops at size 0.
        if (x1 - x0 < 2.0f || y1 - y0 < 2.0f)
            break;
        glColor4f(0.576f, 0.729f, 0.862f, alphas[i]);
        // For w = 10, h = 8 and i = 0 the bands cover 10 + 10 + 6 + 6 = 32 pixels, the exact
        // outline. The side bands leave out the corners, which would otherwise be blended twice
        // and stand out where alpha is below 1.
        float const bands[4][4] = {{x0, y0, x1, y0 + 1},
                                   {x0, y1 - 1, x1, y1},
                                   {x0, y0 + 1, x0 + 1, y1 - 1},
                                   {x1 - 1, y0 + 1, x1, y1 - 1}};
        for (auto const& b : bands)
        {
            glVertex2f(b[0], b[1]);
            glVertex2f(b[2], b[1]);
            glVertex2f(b[2], b[3]);
            glVertex2f(b[0], b[3]);
        }
    }
    glEnd();
}

void BRCheckOpenGLError()
{
    GLenum const error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    auto const* text = reinterpret_cast<char const*>(gluErrorString(error));
    // gluErrorString gives null for a code it does not know; the number is printed then.
    BRPrintMessage(std::string("OpenGL error : ") + (text ? text : std::to_string(error)));
}

} // namespace Brumm
