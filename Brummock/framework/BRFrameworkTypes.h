#pragma once

#include <cstdint>

namespace Brumm
{

// A platform's own opaque handle (window, menu, cursor, bitmap ...).
using BRNativeHandle = void*;

enum BRTimebase : std::uint32_t
{
    kBRTimebaseMilliseconds = 1,
    kBRTimebaseSeconds = 2,
    kBRTimebaseMinutes = 3
};

enum BRWindowType : std::uint32_t
{
    kBRWindowTypeNone = 0,
    kBRDocumentWindow = 1,
    kBRThemedDocumentWindow = 2,
    kBRMovableModalWindow = 3,
    kBRFloatingWindow = 4,
    kBRPlainWindow = 5
};

// Window attribute bits.
enum : std::uint32_t
{
    kBRWindowResizable = 1,
    kBRWindowCollapseBox = 2,
    kBRWindowZoomBox = 4,
    kBRWindowCloseBox = 8,
    kBRWindowThemeBackground = 16
};

// Modifier bits of every event record.
enum : std::uint32_t
{
    kBRShiftKey = 1,
    kBROptionKey = 2,
    kBRControlKey = 4,
    kBRCommandKey = 8
};

// Mouse button bits.
enum : std::uint32_t
{
    kBRLeftButton = 1,
    kBRMiddleButton = 2,
    kBRRightButton = 4
};

// Drag action bits.
enum : std::uint32_t
{
    kBRDragActionAny = 1,
    kBRDragActionCopy = 2,
    kBRDragActionMove = 4,
    kBRDragActionLink = 8
};

using BRKeyCode = std::uint32_t;
using BRCursorType = std::uint32_t;
using BRControlFontType = std::uint32_t;
using BRPanelButtonImageAlignment = std::uint32_t;
using BRFolderScannerFlags = std::uint32_t;
using BRTextMeasurementFlags = std::uint32_t;
using BRPreferencesDomain = std::uint32_t;

namespace metric
{
// Negative layout-metric keys from -10000, filled per platform.
using BRMetricKey = std::int32_t;
} // namespace metric

// Results of the file and drag operations: 0 for success, otherwise one of these.
enum : long
{
    kBRStatusSuccess = 0,
    kBRStatusUserCancelled = -99994,
    kBRStatusNoImplementation = -99995,
    kBRStatusPathTooLong = -99996,
    kBRStatusPathEndsWithSeparator = -99997,
    kBRStatusCreationFailed = -99998,
    kBRStatusDoesNotExist = -99999,
    kBRStatusSystemCallFailed = -100000
};

// Answers of the save-changes questions.
enum : long
{
    kBRSaveChanges = 0,
    kBRReviewChanges = 1,
    kBRDiscardChanges = 2,
    kBRCancelSaveChanges = 3
};

} // namespace Brumm
