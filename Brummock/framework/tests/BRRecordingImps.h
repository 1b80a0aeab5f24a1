#pragma once

#include "Brummock/framework/details/BRPixelBitmapImp.h"
#include "Brummock/framework/details/BRPosixFileImps.h"

#include <string>

namespace BrummTest
{

using namespace Brumm;
using namespace Brumm::details;

// Real pixels; counts the image files read, so that tests see what the cache saved.
class CountingBitmapImp : public BRPixelBitmapImp
{
public:
    explicit CountingBitmapImp(BRBitmap* bitmap) : BRPixelBitmapImp(bitmap) {}

    bool GetImageResource(std::string const& path) override
    {
        ++reads;
        return BRPixelBitmapImp::GetImageResource(path);
    }
    bool GetImageResourceForOpenGL(std::string const& path) override
    {
        ++openGLReads;
        return BRPixelBitmapImp::GetImageResourceForOpenGL(path);
    }

    static inline int reads = 0;
    static inline int openGLReads = 0;
};

// The real file system, with the separator the test sets and temporary files in the test's folder.
class RecordingFileManagerImp : public BRPosixFileManagerImp
{
public:
    explicit RecordingFileManagerImp(BRFileManager* manager);

    void GetPathSeparator(std::string& separator) override;
    long ExchangeFiles(BRFile& first, BRFile& second) override;

    static inline int exchanges = 0;
};

} // namespace BrummTest

#include "Brummock/framework/details/BRInteractionImps.h"

namespace BrummTest
{

// Notes what it is asked to show, as "cursor <type>" or "cursor custom <hot spot x>".
class RecordingCursorManagerImp : public BRCursorManagerImp
{
public:
    explicit RecordingCursorManagerImp(BRCursorManager* manager) : BRCursorManagerImp(manager) {}
    bool SetSystemCursor(BRCursorType const& type) override;
    bool SetCustomCursor(BRCursor const& cursor) override;
};

// Keeps the hot spot of the image it was made from; a cursor from an empty image fails.
class RecordingCursorImp : public BRCursorImp
{
public:
    explicit RecordingCursorImp(BRCursor* cursor) : BRCursorImp(cursor) {}
    BRCursorImp& operator=(BRCursorImp const& other) override;
    bool CreateFromImage(BRBitmap& image, BRPoint const& hotSpot) override;
    BRNativeHandle GetNativeCursor() override { return made ? this : nullptr; }

    bool made = false;
    BRPoint hotSpot;
};

class RecordingTooltipImp : public BRTooltipImp
{
public:
    explicit RecordingTooltipImp(BRTooltip* tooltip) : BRTooltipImp(tooltip) {}
    void Display(BRWindow& window) override;
    void Display(BRControl& control) override;
    void Hide() override;
};

// Seven pixels a character, 12 a line, lines broken at the wrap width.
class RecordingTextMeasurementImp : public BRTextMeasurementEngineImp
{
public:
    explicit RecordingTextMeasurementImp(BRTextMeasurementEngine* engine) : BRTextMeasurementEngineImp(engine)
    {
    }
    bool MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                     BRTextMeasurementFlags& flags, BRPoint& size) override;
};

} // namespace BrummTest

#include "Brummock/framework/details/BRClipboardImps.h"

#include <vector>

namespace BrummTest
{

// Offers the object's serialised data to the "system": the bytes land in `dragged`.
class RecordingDragObjectImp : public BRDragObjectImp
{
public:
    explicit RecordingDragObjectImp(BRDragObject* object) : BRDragObjectImp(object) {}
    void GetDragActionsPerformed(unsigned long& actions) override { actions = performed; }
    void SetDragActionsPerformed(unsigned long const& actions) override { performed = actions; }
    // Refuses an empty text, as a system refuses what it cannot offer.
    bool AddStandardText(std::string const& text) override { return !text.empty(); }
    bool SetDragImage(BRBitmap const& image, BRPoint const& offset) override;
    bool SetupCoreData() override;

    unsigned long performed = 0;
    std::vector<unsigned char> dragged;
};

// Drops at once with the first allowed action, or cancels when told to.
class RecordingDragManagerImp : public BRDragManagerImp
{
public:
    explicit RecordingDragManagerImp(BRDragManager* manager) : BRDragManagerImp(manager) {}
    long StartDrag(BRDragStartInfo const& start, BRDragObject& object) override;

    static inline bool cancel = false;
};

} // namespace BrummTest

#include "Brummock/framework/BREvent.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRControlParams.h"
#include "Brummock/framework/details/BRGLTextureImp.h"

namespace BrummTest
{

// A native control that keeps its rectangle, visibility and focus; notes redraw requests.
class RecordingCanvasControlImp : public BRControlImp
{
public:
    explicit RecordingCanvasControlImp(BRControl* control) : BRControlImp(control) {}

    void SetupNativeControl(BRWindow&, BRControlParams& params) override
    {
        bounds = params.bounds;
        hidden = params.visible == 0;
    }
    bool AreYouFocussed() override { return focussed; }
    bool AreYouEnabled() override { return true; }
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }
    bool AreYouHidden() override { return hidden; }
    bool AreYouLatentlyVisible() override { return !hidden; }
    void Enable() override {}
    void Disable() override {}
    void RequestRedraw() override { ++redraws; }
    void RedrawImmediately() override { ++redraws; }
    void Move(long dx, long dy) override { MoveTo(bounds.left + dx, bounds.top + dy); }
    void MoveTo(long x, long y) override;
    BRRect GetBounds() override { return bounds; }
    void GetBounds(BRRect& out) override { out = bounds; }
    void SetBounds(BRRect const& b) override { bounds = b; }
    void SetBounds(long left, long top, long bottom, long right) override;
    void Resize(long width, long height) override;
    long GetWidth() override { return long(bounds.right) - bounds.left; }
    void SetWidth(long width) override { Resize(width, GetHeight()); }
    long GetHeight() override { return long(bounds.bottom) - bounds.top; }
    void SetHeight(long height) override { Resize(GetWidth(), height); }
    long GetValue() override { return 0; }
    void SetValue(long const&) override {}
    long GetMinValue() override { return 0; }
    void SetMinValue(long const&) override {}
    long GetMaxValue() override { return 0; }
    void SetMaxValue(long const&) override {}
    void GetText(std::string& text) override { text.clear(); }
    void SetText(std::string const&) override {}
    BRNativeHandle GetNativeControl() const override { return nullptr; }
    void SetFontType(BRControlFontType) override {}
    void SetFontAlignment(unsigned long) override {}
    void SetTooltip(std::string const&) override {}
    void SetKeyboardFocus() override { focussed = true; }
    void ClearKeyboardFocus() override { focussed = false; }
    void TrackMouseEnterExit(unsigned char) override {}
    void EnableDragAndDrop(unsigned char) override {}
    bool IsDragAndDropEnabled() override { return false; }
    void BringToFront() override {}
    void SetContainer(BRWindow*) override {}
    void SetContainer(BRControl*) override {}
    void DragEntered(BRDragDropEvent&) override {}
    void DragWithin(BRDragDropEvent&) override {}
    void DragExited(BRDragDropEvent&) override {}
    void DragDropped(BRDragDropEvent&) override {}

    BRRect bounds{0, 0, 0, 0};
    bool hidden = false;
    bool focussed = false;
    int redraws = 0;
};

// An off-screen context of the attached control's size, through Mesa when the tests have it.
class RecordingContextImp : public BROpenGLContextImp
{
public:
    explicit RecordingContextImp(BROpenGLContext* context) : BROpenGLContextImp(context) {}
    ~RecordingContextImp() override;

    bool SetupNativeContext(std::vector<unsigned long>& attributes) override;
    bool Attach(BRWindow& window) override;
    bool Attach(BRControl& control) override;
    bool MakeCurrentContext() override;
    void SwapBuffers() override { ++swaps; }
    void SetupViewport(BRControl const& control) override;
    bool CreateNativeContext(std::vector<unsigned long>& attributes) override;

    // Fails every make-current while set.
    static inline bool refuse = false;
    void* native = nullptr;
    long width = 64;
    long height = 48;
    std::vector<std::uint32_t> pixels;
    int swaps = 0;
};

// Plays the queued events to the tracker as a platform loop would.
class RecordingMouseTrackerImp : public BRMouseTrackerImp
{
public:
    explicit RecordingMouseTrackerImp(BRMouseTracker* tracker) : BRMouseTrackerImp(tracker) {}
    void StartTracking(BRControl* control) override;
    void StopTracking() override { tracking = false; }
    bool AreYouTracking() override { return tracking; }

    static inline std::vector<BRMouseEvent> queued;
    bool tracking = false;
};

} // namespace BrummTest
