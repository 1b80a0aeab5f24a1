#pragma once

#include "Brummock/framework/details/BRInteractionImps.h"

#include <windows.h>

#include <map>
#include <memory>

namespace Brumm::details
{

// Shows the system cursor of a framework cursor type, or a custom cursor.
class BRWinCursorManagerImp : public BRCursorManagerImp
{
public:
    BRWinCursorManagerImp();
    explicit BRWinCursorManagerImp(BRCursorManager* manager);

    // False for a type without a system cursor here (none, custom, the hands that open and close).
    bool SetSystemCursor(BRCursorType const& type) override;
    bool SetCustomCursor(BRCursor const& cursor) override;

    // The system cursor's identifier for a type; false when there is none.
    bool SystemCursorFor(BRCursorType type, LPCSTR& identifier) const;

private:
    void SetupCursorTypeMap();

    std::map<BRCursorType, LPCSTR> systemCursors;
};

// A custom cursor made from an image, its handle shared by copies and destroyed with the last.
class BRWinCursorImp : public BRCursorImp
{
public:
    BRWinCursorImp() = default;
    explicit BRWinCursorImp(BRCursor* cursor) : BRCursorImp(cursor) {}
    BRWinCursorImp(BRWinCursorImp const& other) = default;
    BRWinCursorImp& operator=(BRCursorImp const& other) override;

    // Opaque pixels show the image's colour, transparent ones what lies below.
    bool CreateFromImage(BRBitmap& image, BRPoint const& hotSpot) override;
    // The held HCURSOR's holder; null before a cursor was made.
    BRNativeHandle GetNativeCursor() override { return handle.get(); }

private:
    std::shared_ptr<HCURSOR> handle;
};

} // namespace Brumm::details
