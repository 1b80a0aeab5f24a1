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
