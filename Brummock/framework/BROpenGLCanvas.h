#pragma once

#include "Brummock/BRMessengerLib/BRMessenger.h"
#include "Brummock/framework/BRColourPicker.h"
#include "Brummock/framework/BRControl.h"

#include <string>
#include <vector>

namespace Brumm
{

namespace details
{
class BROpenGLContextImp;
}

// A platform OpenGL context that draws into a window or a control. Sends message 48 before it goes.
class BROpenGLContext : public BRMessenger
{
public:
    static constexpr unsigned long kContextDestroyedMessage = 48;

    BROpenGLContext();
    BROpenGLContext(BROpenGLContext const&) = delete;
    BROpenGLContext& operator=(BROpenGLContext const&) = delete;
    ~BROpenGLContext() override;

    // Only the default pixel format exists: the list is emptied to its terminating 0.
    virtual unsigned char InitContext(std::vector<unsigned long>& attributes);
    // RGBA, double-buffered, 32-bit depth.
    virtual unsigned char InitDefaultContext();
    virtual unsigned char Attach(BRWindow& window);
    virtual unsigned char Attach(BRControl& control);
    virtual unsigned char MakeCurrentContext();
    virtual void SwapBuffers();
    // Draws into the control's rectangle of its window.
    virtual void SetupViewport(BRControl& control);
    virtual void CreateImplementation();

    details::BROpenGLContextImp* GetImplementation() const { return imp; }

private:
    details::BROpenGLContextImp* imp = nullptr;
};

// The control every OpenGL view draws on: it owns its context, runs the draw cycle (message 22 the
// first time the context is current, 21 after each draw), routes mouse and key events to its hooks
// and paints the focus ring.
class BROpenGLCanvas : public BRControl
{
public:
    static constexpr unsigned long kDrawnMessage = 21;
    static constexpr unsigned long kInitialisedMessage = 22;
    static constexpr unsigned long kMouseEventMessage = 35;

    BROpenGLCanvas();
    // The attributes are accepted and not used.
    BROpenGLCanvas(BRRect const& bounds, std::vector<unsigned long> const& attributes, BRWindow& window);
    // The context goes first, telling its listeners (message 48).
    ~BROpenGLCanvas() override;

    // 0 when hidden, without a context or when the context cannot be made current.
    virtual unsigned char MakeCurrent();
    // Paints the focus ring while the canvas has the keyboard focus, then swaps.
    virtual void SwapBuffers();
    // Subclasses set up their OpenGL state, then call this.
    virtual void Initialise();
    virtual bool GetAcceptsFocus() const { return acceptsFocus != 0; }
    virtual void SetAcceptsFocus(unsigned char const& accepts);
    virtual void Draw() {}
    // The platform's draw request.
    virtual void HandleDraw();
    virtual bool KeyDown(BRKeyEvent&) { return false; }
    virtual bool KeyUp(BRKeyEvent&) { return false; }
    // Message 35 first; a listener that sets handled stops it.
    virtual bool HandleMouseEvent(BRMouseEvent& event);
    virtual void MouseDown(BRMouseEvent&) {}
    virtual void MouseDoubleClicked(BRMouseEvent&) {}
    virtual void MouseUp(BRMouseEvent&) {}
    virtual void MouseMoved(BRMouseEvent&) {}
    virtual void MouseWheelMoved(BRMouseEvent&) {}
    virtual void GainedFocus() { SendAMessage(kFocusMessage, nullptr); }
    virtual void SetupViewport();

    void ReceiveAMessage(BRMessenger* sender, BRMessage& message) override;
    bool HandleKeyEvent(BRKeyEvent& event) override;
    void SetContainer(BRControl* newContainer) override;
    using BRControl::SetContainer;
    void CreateImplementation() override;

    BROpenGLContext* GetContext() const { return context; }
    BROpenGLCanvasFocusPainter* GetFocusPainter() const { return focusPainter; }
    std::string const& GetViewName() const { return viewName; }
    void SetViewName(std::string const& name) { viewName = name; }

protected:
    std::string viewName = "unnamed";
    BROpenGLContext* context = nullptr;
    BROpenGLCanvasFocusPainter* focusPainter = nullptr;
    unsigned char initialised = 0;
    unsigned char acceptsFocus = 0;
};

// Four one-pixel outlines inset by 0 to 3 pixels in (0.576, 0.729, 0.862), alpha 1, 0.75, 0.5 and 0.25
// from the outside in.
class BRRingFocusPainter : public BROpenGLCanvasFocusPainter
{
public:
    void Paint(BRRect const& bounds) override;
};

// Prints "OpenGL error : " and GLU's text for one pending error; later ones wait for the next call.
void BRCheckOpenGLError();

} // namespace Brumm
