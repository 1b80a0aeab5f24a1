/*
 * Implements the recording platform's file manager, cursors, tooltips, text measurement, dragging,
 * OpenGL contexts and mouse tracking. Most of them replace the system with a log line or a fixed
 * rule, so results are the same on each machine. File work is handed on to the POSIX base class,
 * and contexts are real only when built with OSMesa. Dragging and mouse tracking run to the end
 * inside a single call, without an event loop.
 */
#include "BRRecordingImps.h"

#include "BRRecordingPlatform.h"

#include <sys/stat.h>

namespace BrummTest
{

RecordingFileManagerImp::RecordingFileManagerImp(BRFileManager* manager) : BRPosixFileManagerImp(manager)
{
    // The name is joined on directly, so the base path must bring its own trailing separator. The
    // result of mkdir is not looked at, which lets a folder that already exists be used again.
    temporaryFolder = RecordingPlatform::ResourceBase() + "temporary";
    ::mkdir(temporaryFolder.c_str(), 0700);
}

void RecordingFileManagerImp::GetPathSeparator(std::string& separator)
{
    // Asked from the platform on each call, so a test can switch the separator while the manager
    // exists.
    separator = RecordingPlatform::Get().pathSeparator;
}

long RecordingFileManagerImp::ExchangeFiles(BRFile& first, BRFile& second)
{
    // Counted before the exchange is tried, so failed attempts count too.
    ++exchanges;
    return BRPosixFileManagerImp::ExchangeFiles(first, second);
}

} // namespace BrummTest

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCursor.h"
#include "Brummock/framework/BRTooltip.h"

namespace BrummTest
{

bool RecordingCursorManagerImp::SetSystemCursor(BRCursorType const& type)
{
    RecordingPlatform::Get().Record("cursor " + std::to_string(type));
    return true;
}

bool RecordingCursorManagerImp::SetCustomCursor(BRCursor const& cursor)
{
    // The result is null when the cursor has no implementation or one of another type. The log
    // then shows -1 and the call fails.
    auto const* imp = dynamic_cast<RecordingCursorImp const*>(cursor.GetImplementation());
    RecordingPlatform::Get().Record("cursor custom " + std::to_string(imp ? imp->hotSpot.x : -1));
    return imp && imp->made;
}

BRCursorImp& RecordingCursorImp::operator=(BRCursorImp const& other)
{
    // An implementation of another type, or this very object, changes nothing. Otherwise only the
    // image state and hot spot are taken over.
    if (auto const* recording = dynamic_cast<RecordingCursorImp const*>(&other);
        recording && recording != this)
    {
        made = recording->made;
        hotSpot = recording->hotSpot;
    }
    return *this;
}

bool RecordingCursorImp::CreateFromImage(BRBitmap& image, BRPoint const& spot)
{
    // An image without width or height makes no cursor, though the hot spot is stored either way.
    made = image.GetWidth() > 0 && image.GetHeight() > 0;
    hotSpot = spot;
    return made;
}

void RecordingTooltipImp::Display(BRWindow&)
{
    RecordingPlatform::Get().Record("tooltip window " + GetAbstraction()->GetText());
}

void RecordingTooltipImp::Display(BRControl&)
{
    RecordingPlatform::Get().Record("tooltip control " + GetAbstraction()->GetText() + " " +
                                    GetAbstraction()->GetHotRect().ToString());
}

void RecordingTooltipImp::Hide()
{
    RecordingPlatform::Get().Record("tooltip hide");
}

bool RecordingTextMeasurementImp::MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                                              BRTextMeasurementFlags&, BRPoint& size)
{
    if (!control)
        return false;
    // Each byte counts as 7 wide and each line as 12 high. Eleven bytes give 77; with a wrap width
    // of 50 that is (77 + 49) / 50 = 2 lines and a size of 50 by 24. Without wrapping it is 77 by
    // 12. A wrap width of 0 or less means no wrapping, and empty text still takes one line.
    long const width = static_cast<long>(text.size()) * 7;
    long const lines = wrapWidth > 0 && width > wrapWidth ? (width + wrapWidth - 1) / wrapWidth : 1;
    size = BRPoint(wrapWidth > 0 && width > wrapWidth ? wrapWidth : width, lines * 12);
    return true;
}

} // namespace BrummTest

#include "Brummock/framework/BRDragObject.h"

namespace BrummTest
{

bool RecordingDragObjectImp::SetDragImage(BRBitmap const& image, BRPoint const& offset)
{
    RecordingPlatform::Get().Record("drag image " + std::to_string(image.GetWidth()) + " at " +
                                    offset.ToString());
    return image.GetWidth() > 0;
}

bool RecordingDragObjectImp::SetupCoreData()
{
    // The bytes are copied into the member before this local copy goes away. If serialising gives
    // null, the bytes of an earlier drag stay in place.
    details::BRDragData copy = GetAbstraction()->GetDragData();
    unsigned long size = 0;
    unsigned char const* bytes = copy.Serialise(size);
    if (!bytes)
        return false;
    dragged.assign(bytes, bytes + size);
    return true;
}

// Plays a whole drag at once. The data is prepared before the cancel flag is looked at, so a
// cancelled drag still leaves its bytes to inspect but reports no performed action.
long RecordingDragManagerImp::StartDrag(BRDragStartInfo const&, BRDragObject& object)
{
    auto* imp = dynamic_cast<RecordingDragObjectImp*>(object.GetImplementation());
    if (!imp)
        return kBRStatusNoImplementation;
    if (!imp->SetupCoreData())
        return kBRStatusSystemCallFailed;
    if (cancel)
        return kBRStatusUserCancelled;
    unsigned long const allowed = object.allowedActions;
    // Keeps only the lowest allowed action, as a real drop performs one. With 6 allowed, binary
    // 110, the complement plus one ends in 010, and the result is 2. With nothing allowed it stays
    // 0.
    object.SetDragActionsPerformed(allowed & (~allowed + 1));
    return kBRStatusSuccess;
}

} // namespace BrummTest

#include "Brummock/framework/BRMouseTracker.h"
#include "Brummock/framework/BROpenGLCanvas.h"

#include <GL/gl.h>
#if defined(VX_TEST_OSMESA)
#include <GL/osmesa.h>
#endif

namespace BrummTest
{

void RecordingCanvasControlImp::MoveTo(long x, long y)
{
    Resize(GetWidth(), GetHeight());
    // The whole new rectangle is worked out before it is stored, so width and height still come
    // from the old one.
    bounds = BRRect{static_cast<std::int32_t>(y), static_cast<std::int32_t>(x),
                    static_cast<std::int32_t>(y + GetHeight()), static_cast<std::int32_t>(x + GetWidth())};
}

void RecordingCanvasControlImp::SetBounds(long left, long top, long bottom, long right)
{
    bounds = BRRect{static_cast<std::int32_t>(top), static_cast<std::int32_t>(left),
                    static_cast<std::int32_t>(bottom), static_cast<std::int32_t>(right)};
}

void RecordingCanvasControlImp::Resize(long width, long height)
{
    bounds.right = static_cast<std::int32_t>(bounds.left + width);
    bounds.bottom = static_cast<std::int32_t>(bounds.top + height);
}

RecordingContextImp::~RecordingContextImp()
{
#if defined(VX_TEST_OSMESA)
    if (!native)
        return;
    // Mesa frees a context's buffers only once it is no longer current.
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(native))
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    OSMesaDestroyContext(static_cast<OSMesaContext>(native));
#endif
}

bool RecordingContextImp::SetupNativeContext(std::vector<unsigned long>& attributes)
{
    return CreateNativeContext(attributes);
}

bool RecordingContextImp::CreateNativeContext(std::vector<unsigned long>& attributes)
{
    // The attribute list must have at least one entry and begin with 0; anything else is refused
    // before a context is made.
    if (attributes.empty() || attributes.front() != 0)
        return false;
#if defined(VX_TEST_OSMESA)
    // A second call keeps the existing context, so it is neither leaked nor replaced.
    if (!native)
        native = OSMesaCreateContextExt(OSMESA_RGBA, 32, 0, 0, nullptr);
    return native != nullptr;
#else
    return true;
#endif
}

// Accepts the window but takes no size from it; only attaching to a control or setting up the
// viewport does that.
bool RecordingContextImp::Attach(BRWindow&)
{
    return true;
}

bool RecordingContextImp::Attach(BRControl& control)
{
    width = control.GetWidth();
    height = control.GetHeight();
    return true;
}

bool RecordingContextImp::MakeCurrentContext()
{
    if (refuse)
        return false;
#if defined(VX_TEST_OSMESA)
    if (!native || width <= 0 || height <= 0)
        return false;
    // OSMesa draws straight into this memory, one element for each pixel. Resizing may move the
    // storage, so the context is made current again with the new address right after it.
    pixels.resize(static_cast<std::size_t>(width * height));
    return OSMesaMakeCurrent(static_cast<OSMesaContext>(native), pixels.data(), GL_UNSIGNED_BYTE,
                             static_cast<GLsizei>(width), static_cast<GLsizei>(height)) == GL_TRUE;
#else
    return true;
#endif
}

void RecordingContextImp::SetupViewport(BRControl const& control)
{
    // The size is remembered even when the context is not current, and the next MakeCurrentContext
    // sizes the pixels by it. The viewport call itself acts on whichever context is current, hence
    // the check.
    width = control.GetWidth();
    height = control.GetHeight();
#if defined(VX_TEST_OSMESA)
    if (native && OSMesaGetCurrentContext() == static_cast<OSMesaContext>(native))
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
#endif
}

// Delivers the queued events one after another in place of a system loop, and returns when the
// queue is empty or tracking has ended.
void RecordingMouseTrackerImp::StartTracking(BRControl*)
{
    tracking = true;
    BRMouseTracker* tracker = GetAbstraction();
    for (BRMouseEvent event : queued)
    {
        // Checked before each event, so once a handler ends tracking, the rest of the queue is not
        // delivered.
        if (!tracking)
            break;
        if (event.kind == kBRMouseDown)
            tracker->MouseDown(event);
        else if (event.kind == kBRMouseUp)
            tracker->MouseUp(event);
        else if (event.kind == kBRMouseMoved)
            tracker->MouseMoved(event);
        else
            tracker->ModifiersChanged(event);
        // Comes after the delivery, so the tracker still receives the event that released the last
        // button.
        if (tracker->stopWhenReleased == 1 && event.allButtons == 0)
            tracker->StopTracking();
    }
    // The log tells a queue that emptied while tracking was still on from tracking that was really
    // stopped.
    RecordingPlatform::Get().Record(tracking ? "tracking loop ran out" : "tracking loop ended");
}

} // namespace BrummTest
