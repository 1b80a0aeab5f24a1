/*
 * Drives OpenGL canvases, their textures and focus ring, mouse tracking and error printing,
 * largely by comparing the ids of sent messages with an expected list. A Recorder attached to a
 * canvas or tracker collects those ids in order, while TestCanvas counts draws and gives access to
 * the recording native objects behind it. The canvas fixture installs services that supply the
 * ring painter before a test makes its canvas. Tests that read pixels or OpenGL errors need a real
 * off-screen context and are skipped without VX_TEST_OSMESA.
 */
#include "BRRecordingImps.h"
#include "BRRecordingPlatform.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRBitmapOpenGLTexture.h"
#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BROpenGLCanvas.h"
#include "Brummock/framework/BRWindow.h"
#include "Brummock/framework/details/BRPlatformServices.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

// Mesa keeps state of its own for the whole process; only our objects are checked for leaks.
extern "C" char const* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its name, so it needs C linkage. Each line of the
    // string names one pattern whose leaks are ignored.
    return "leak:libOSMesa.so\n";
}

namespace
{

using namespace Brumm;
using BrummTest::RecordingCanvasControlImp;
using BrummTest::RecordingContextImp;
using Ids = std::vector<unsigned long>;

// Every message id a messenger sends, in order; a listener may mark mouse events handled.
class Recorder : public BRMessenger
{
public:
    explicit Recorder(BRMessenger* sender) { ListenTo(sender); }
    void ReceiveAMessage(BRMessenger*, BRMessage& message) override
    {
        ids.push_back(message.GetID());
        // The id is tested before the cast, because only a mouse event message is known to carry a
        // BRMouseEvent as its data.
        if (message.GetID() == BROpenGLCanvas::kMouseEventMessage && handleMouse)
            static_cast<BRMouseEvent*>(message.GetData())->handled = 1;
    }
    Ids ids;
    bool handleMouse = false;
};

// Clears to black and swaps, as a view does at the end of its drawing.
class TestCanvas : public BROpenGLCanvas
{
public:
    TestCanvas(BRWindow& window, BRRect bounds) : BROpenGLCanvas(bounds, {}, window) {}
    void Draw() override
    {
        ++draws;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers();
    }
    void MouseDown(BRMouseEvent&) override { ++mouseHooks; }
    void MouseWheelMoved(BRMouseEvent&) override { ++mouseHooks; }
    // Key down reports itself as handled; key up keeps the base behaviour, so a test can tell the
    // two apart.
    bool KeyDown(BRKeyEvent&) override { return true; }

    RecordingCanvasControlImp* Native() const { return dynamic_cast<RecordingCanvasControlImp*>(imp); }
    RecordingContextImp* Context() const
    {
        return dynamic_cast<RecordingContextImp*>(context->GetImplementation());
    }

    int draws = 0;
    int mouseHooks = 0;
};

// What the Mac build installs: the ring painter.
class RingServices : public details::BRPlatformServices
{
public:
    BROpenGLCanvasFocusPainter* CreateFocusPainter() override { return new BRRingFocusPainter; }
};

class BROpenGLTest : public ::testing::Test
{
protected:
    // Installs a pointer to a member of the fixture, so TearDown must take it out before that
    // member is destroyed.
    void SetUp() override { details::BRPlatformServices::Install(&services); }
    void TearDown() override { details::BRPlatformServices::Install(nullptr); }

    RingServices services;
    BRWindow window{nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 200, 200}, "", nullptr};
};

#if defined(VX_TEST_OSMESA)
std::array<float, 3> ReadPixel(long x, long y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    // OpenGL counts rows from the bottom, so y = 0 is the canvas's lowest row.
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f};
}

void ExpectColour(std::array<float, 3> const& got, float scale, char const* where)
{
    // The canvas is black underneath, so a blended outline shows the ring colour times its
    // opacity. The tolerance of 1.5 steps out of 255 allows for rounding to bytes.
    float const ring[3] = {0.576f, 0.729f, 0.862f};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], ring[c] * scale, 1.5f / 255.0f) << where << " channel " << c;
}
#endif

TEST_F(BROpenGLTest, TheFirstCurrentContextSends22OnceAndEveryDraw21)
{
    TestCanvas canvas(window, BRRect{0, 0, 48, 64});
    EXPECT_EQ(canvas.GetTypeName(), "openGLCanvas");
    EXPECT_EQ(canvas.GetViewName(), "unnamed");
    Recorder recorder(&canvas);
    canvas.HandleDraw();
    canvas.HandleDraw();
    canvas.HandleDraw();
    // Message 22 comes when the context first becomes current, before the first draw's 21, and is
    // not repeated by later draws.
    EXPECT_EQ(recorder.ids, (Ids{22, 21, 21, 21}));
    EXPECT_EQ(canvas.draws, 3);
    EXPECT_EQ(canvas.Context()->swaps, 3);

    recorder.ids.clear();
    // A hidden canvas neither becomes current nor draws, and even a direct SwapBuffers stops
    // before reaching its context.
    canvas.Hide();
    canvas.HandleDraw();
    EXPECT_EQ(canvas.MakeCurrent(), 0);
    EXPECT_EQ(canvas.draws, 3);
    canvas.SwapBuffers();
    EXPECT_EQ(canvas.Context()->swaps, 3);
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), 21ul), 0);
}

TEST_F(BROpenGLTest, AContextThatCannotBeMadeCurrentDrawsNothing)
{
    TestCanvas canvas(window, BRRect{0, 0, 48, 64});
    Recorder recorder(&canvas);
    RecordingContextImp::refuse = true;
    canvas.HandleDraw();
    // The flag is static and would affect every later context, so it is reset right after the one
    // draw that needs it.
    RecordingContextImp::refuse = false;
    EXPECT_EQ(canvas.draws, 0);
    EXPECT_TRUE(recorder.ids.empty());
    canvas.HandleDraw();
    // The failed attempt did not use up message 22; it comes with the first context that really
    // becomes current.
    EXPECT_EQ(recorder.ids, (Ids{22, 21}));
}

TEST_F(BROpenGLTest, TheFocusRingIsPaintedFromAnOffScreenContext)
{
#if !defined(VX_TEST_OSMESA)
    GTEST_SKIP() << "built without Mesa's off-screen OpenGL";
#else
    TestCanvas canvas(window, BRRect{0, 0, 48, 64});
    canvas.HandleDraw();
    EXPECT_EQ(ReadPixel(32, 0)[0], 0.0f) << "no ring without the focus";

    canvas.Native()->focussed = true;
    canvas.HandleDraw();
    // The canvas is 64 wide and 48 high, so its last column is 63 and its last row 47. Opacity
    // falls by a quarter per pixel inwards: row 1 has 0.75, row 3 has 1 - 3 / 4 = 0.25, and row 4
    // has none.
    ExpectColour(ReadPixel(32, 0), 1.0f, "bottom edge");
    ExpectColour(ReadPixel(32, 47), 1.0f, "top edge");
    ExpectColour(ReadPixel(0, 24), 1.0f, "left edge");
    ExpectColour(ReadPixel(63, 24), 1.0f, "right edge");
    ExpectColour(ReadPixel(0, 0), 1.0f, "corner");
    ExpectColour(ReadPixel(32, 1), 0.75f, "second outline");
    ExpectColour(ReadPixel(32, 3), 0.25f, "fourth outline");
    ExpectColour(ReadPixel(32, 4), 0.0f, "inside");
    // The ring left the canvas's own state as it was.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
#endif
}

TEST_F(BROpenGLTest, MouseAndKeyEventsReachTheirHooksUnlessAListenerTookThem)
{
    TestCanvas canvas(window, BRRect{0, 0, 48, 64});
    Recorder recorder(&canvas);
    BRMouseEvent event;
    event.kind = kBRMouseDown;
    // The hook ran, but the result is false, since nothing marked the event as handled.
    EXPECT_FALSE(canvas.HandleMouseEvent(event));
    event.kind = kBRMouseWheel;
    canvas.HandleMouseEvent(event);
    EXPECT_EQ(canvas.mouseHooks, 2);
    recorder.handleMouse = true;
    event.kind = kBRMouseDown;
    // The message goes out before the hook, so a listener that marks the event handled keeps the
    // hook from running. The count stays at 2 although a third 35 was sent.
    EXPECT_TRUE(canvas.HandleMouseEvent(event));
    EXPECT_EQ(canvas.mouseHooks, 2);
    EXPECT_EQ(recorder.ids, (Ids{35, 35, 35}));

    BRKeyEvent key;
    key.kind = kBRKeyDown;
    EXPECT_TRUE(canvas.HandleKeyEvent(key));
    key.kind = kBRKeyUp;
    EXPECT_FALSE(canvas.HandleKeyEvent(key));

    recorder.ids.clear();
    canvas.GainedFocus();
    canvas.SetBounds(BRRect{0, 0, 30, 30});
    EXPECT_EQ(recorder.ids.front(), 26u);
    EXPECT_GE(canvas.Native()->redraws, 1) << "a change of bounds asks for a redraw";
}

TEST_F(BROpenGLTest, TexturesLiveNoLongerThanTheirContext)
{
    // Held through a pointer so that the canvas and its context can end before the textures that
    // use them.
    auto canvas = std::make_unique<TestCanvas>(window, BRRect{0, 0, 16, 16});
    Recorder recorder(canvas.get());
    BRBitmap bitmap(4, 2, 0);
    bitmap.FillEntireBitmap(BRColour{10, 20, 30, 255});
    BRBitmapOpenGLTexture texture(canvas->GetContext(), &bitmap, 1);
#if defined(VX_TEST_OSMESA)
    EXPECT_NE(texture.GetTextureName(), 0u);
    EXPECT_NE(texture.GetBitmap(), &bitmap) << "a private copy";
#endif
    BRBitmapOpenGLTexture empty;
    // A missing resource leaves the texture without name or bitmap, yet it still has to let go of
    // the context when that is destroyed.
    empty.SetupFromResource(canvas->GetContext(), "textures", "missing");
    EXPECT_EQ(empty.GetTextureName(), 0u);
    EXPECT_EQ(empty.GetBitmap(), nullptr);

    canvas.reset();
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), BROpenGLContext::kContextDestroyedMessage),
              1)
        << "the canvas repeats 48";
    // The destroyed context's texture names mean nothing any more, so the texture must forget both
    // name and context rather than use them in its own destructor.
    EXPECT_EQ(texture.GetTextureName(), 0u);
    EXPECT_EQ(texture.GetContext(), nullptr);
    EXPECT_EQ(empty.GetContext(), nullptr);
}

TEST(BRMouseTrackerTest, TrackingReportsEachStepAndEndsWhenTheButtonIsReleased)
{
    using Imp = BrummTest::RecordingMouseTrackerImp;
    BRMouseEvent down, moved, up, after;
    down.kind = kBRMouseDown;
    down.allButtons = kBRLeftButton;
    moved.kind = kBRMouseMoved;
    moved.allButtons = kBRLeftButton;
    up.kind = kBRMouseUp;
    after.kind = kBRMouseMoved;
    // The queue is static and is played back by the tracker. The last move follows the release, so
    // it must not be reported: the ids end with 30 for the release and 28 for the stop.
    Imp::queued = {down, moved, up, after};

    BRMouseTracker tracker;
    Recorder recorder(&tracker);
    tracker.StopTracking();
    EXPECT_TRUE(recorder.ids.empty()) << "no 28 while not tracking";
    tracker.StartTracking(nullptr);
    EXPECT_EQ(recorder.ids, (Ids{27, 29, 31, 30, 28}));
    EXPECT_FALSE(tracker.AreYouTracking());

    // A tracker that keeps going past the release.
    recorder.ids.clear();
    Imp::queued = {down, up};
    BRMouseTracker sticky;
    sticky.stopWhenReleased = 0;
    Recorder stickyRecorder(&sticky);
    sticky.StartTracking(nullptr);
    EXPECT_TRUE(sticky.AreYouTracking());
    // Tracking is still on after the release, so starting again sends no second 27; only the
    // explicit stop below brings 28.
    sticky.StartTracking(nullptr);
    EXPECT_EQ(stickyRecorder.ids, (Ids{27, 29, 30})) << "no second 27";
    sticky.StopTracking();
    EXPECT_EQ(stickyRecorder.ids.back(), 28u);
    // Leaves no events behind for a later tracker, as the queue is shared.
    Imp::queued.clear();
}

TEST(BROpenGLErrorTest, OnePendingErrorIsPrintedPerCall)
{
#if !defined(VX_TEST_OSMESA)
    GTEST_SKIP() << "built without Mesa's off-screen OpenGL";
#else
    BRWindow window(nullptr, kBRDocumentWindow, 0, BRRect{0, 0, 20, 20}, "", nullptr);
    TestCanvas canvas(window, BRRect{0, 0, 8, 8});
    // OpenGL calls and their error flags need a current context, so the test cannot go on without
    // one.
    ASSERT_EQ(canvas.MakeCurrent(), 1);
    glMatrixMode(0x1234);
    // Both calls pass an unknown enum. OpenGL keeps a flag for each kind of error, so the two
    // leave a single pending error.
    glEnable(0x4321);
    ::testing::internal::CaptureStdout();
    BRCheckOpenGLError();
    std::string const first = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(first.rfind("OpenGL error : ", 0), 0u) << first;
    // Nothing is pending any more; a new error is reported on its own.
    ::testing::internal::CaptureStdout();
    BRCheckOpenGLError();
    glEnable(0x4321);
    BRCheckOpenGLError();
    std::string const rest = ::testing::internal::GetCapturedStdout();
    // The first call has nothing to print and the second prints one line, so exactly one line
    // break is expected.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << rest;
#endif
}

} // namespace
