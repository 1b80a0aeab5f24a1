#pragma once

#include "Brummock/BRMessengerLib/BRObject.h"
#include "Brummock/framework/BRFrameworkTypes.h"
#include "Brummock/framework/BRValueTypes.h"

#include <string>

namespace Brumm
{

class BRBitmap;

namespace details
{
class BRCursorImp;
}

// The cursor types; 2 is made from a bitmap.
enum : BRCursorType
{
    kBRNoCursor = 0,
    kBRArrowCursor = 1,
    kBRCustomCursor = 2,
    kBRTextCursor = 3,
    kBRCrosshairCursor = 4,
    kBRResizeUpDownCursor = 5,
    kBRResizeLeftRightCursor = 6,
    kBRResizeDiagonalLeftToRightCursor = 7,
    kBRResizeDiagonalRightToLeftCursor = 8,
    kBRBusyCursor = 9,
    kBROpenHandCursor = 10,
    kBRClosedHandCursor = 11,
    kBRPointingHandCursor = 12
};

// A system cursor by type, or a custom one made from a bitmap.
class BRCursor : public BRObject
{
public:
    BRCursor();
    explicit BRCursor(BRCursorType const& type);
    BRCursor(BRCursor const& other);
    ~BRCursor() override;

    using BRObject::operator=;
    BRCursor& operator=(BRCursor const& other);

    // Setting the type does not change what is shown.
    virtual void SetCursorType(BRCursorType const& newType) { type = newType; }
    virtual BRCursorType GetCursorType() const { return type; }
    virtual void CreateImplementation();

    // Makes the cursor custom.
    unsigned char CreateFromImage(BRBitmap& image, BRPoint const& hotSpot);
    // Keeps the type when the resource cannot be loaded.
    unsigned char CreateFromResource(std::string const& group, std::string const& name,
                                     BRPoint const& hotSpot);
    // Null unless custom.
    BRNativeHandle GetNativeCursor() const;

    details::BRCursorImp* GetImplementation() const { return imp; }

private:
    details::BRCursorImp* imp = nullptr;
    BRCursorType type = kBRArrowCursor;
};

} // namespace Brumm
