#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRMessageBox.h"
#include "Brummock/framework/BRValueTypes.h"
#include "Brummock/framework/details/BRImpBinding.h"

#include <string>

namespace Brumm
{

class BRBitmap;
class BRControl;
class BRCursor;
class BRCursorManager;
class BRMouseTracker;
class BRTextMeasurementEngine;
class BRTooltip;
class BRWindow;

namespace details
{

class BRTooltipImp : public BRImpBinding<BRTooltip>
{
public:
    BRTooltipImp() = default;
    explicit BRTooltipImp(BRTooltip* tooltip) : BRImpBinding(tooltip) {}
    virtual ~BRTooltipImp();

    virtual void Display(BRWindow& window) = 0;
    virtual void Display(BRControl& control) = 0;
    virtual void Hide() = 0;
};

// While tracking, reports downs, ups, moves and modifier changes to the tracker.
class BRMouseTrackerImp : public BRObject, public BRImpBinding<BRMouseTracker>
{
public:
    BRMouseTrackerImp() = default;
    explicit BRMouseTrackerImp(BRMouseTracker* tracker) : BRImpBinding(tracker) {}
    ~BRMouseTrackerImp() override;

    virtual void StartTracking(BRControl* control) = 0;
    virtual void StopTracking() = 0;
    virtual bool AreYouTracking() = 0;
};

class BRTextMeasurementEngineImp : public BRImpBinding<BRTextMeasurementEngine>
{
public:
    BRTextMeasurementEngineImp() = default;
    explicit BRTextMeasurementEngineImp(BRTextMeasurementEngine* engine) : BRImpBinding(engine) {}
    virtual ~BRTextMeasurementEngineImp();

    // x width, y height; false when the control is null.
    virtual bool MeasureText(BRControl* control, std::string& text, long const& wrapWidth,
                             BRTextMeasurementFlags& flags, BRPoint& size) = 0;
};

class BRMessageBoxImp : public BRObject, public BRImpBinding<BRMessageBox>
{
public:
    BRMessageBoxImp() = default;
    explicit BRMessageBoxImp(BRMessageBox* box) : BRImpBinding(box) {}
    ~BRMessageBoxImp() override;

    // Modal. With an empty heading the message is the main text.
    virtual unsigned char Show(BRMessageBox::MessageBoxType type, std::string const& heading,
                               std::string const& message, std::string const& first,
                               std::string const& second, std::string const& third,
                               BRMessageBox::MessageBoxButton defaultButton,
                               BRMessageBox::MessageBoxButton cancelButton) = 0;
};

class BRColourPickerImp : public BRObject
{
public:
    ~BRColourPickerImp() override;

    // Modal; true when the user accepted a colour.
    virtual bool Show(BRWindow const& parent, BRColour const& initial, BRColour& chosen) = 0;
};

class BRCursorImp : public BRImpBinding<BRCursor>
{
public:
    BRCursorImp() = default;
    explicit BRCursorImp(BRCursor* cursor) : BRImpBinding(cursor) {}
    BRCursorImp(BRCursorImp const& other) = default;
    virtual ~BRCursorImp();
    // Copies nothing here; implementations with state copy theirs.
    virtual BRCursorImp& operator=(BRCursorImp const&) { return *this; }

    virtual bool CreateFromImage(BRBitmap& image, BRPoint const& hotSpot) = 0;
    virtual BRNativeHandle GetNativeCursor() = 0;
};

class BRCursorManagerImp : public BRObject, public BRImpBinding<BRCursorManager>
{
public:
    BRCursorManagerImp() = default;
    explicit BRCursorManagerImp(BRCursorManager* manager) : BRImpBinding(manager) {}
    ~BRCursorManagerImp() override;

    virtual bool SetSystemCursor(BRCursorType const& type) = 0;
    virtual bool SetCustomCursor(BRCursor const& cursor) = 0;
};

} // namespace details
} // namespace Brumm
