#include "Brummock/framework/BRCursor.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/BRCursorManager.h"
#include "Brummock/framework/details/BRInteractionImps.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRCursor::BRCursor()
{
    CreateImplementation();
}

BRCursor::BRCursor(BRCursorType const& t) : type(t)
{
    CreateImplementation();
}

BRCursor::BRCursor(BRCursor const& other) : BRObject(other), type(other.type)
{
    CreateImplementation();
    if (imp && other.imp)
        *imp = *other.imp;
}

BRCursor::~BRCursor()
{
    delete imp;
    imp = nullptr;
    type = kBRNoCursor;
}

BRCursor& BRCursor::operator=(BRCursor const& other)
{
    if (this == &other)
        return *this;
    type = other.type;
    delete imp;
    imp = nullptr;
    CreateImplementation();
    if (imp && other.imp)
        *imp = *other.imp;
    return *this;
}

void BRCursor::CreateImplementation()
{
    if (imp)
        return;
    if (auto* factory = details::BRPlatformFactory::Instance())
        imp = factory->CreateCursorImp(this);
}

unsigned char BRCursor::CreateFromImage(BRBitmap& image, BRPoint const& hotSpot)
{
    type = kBRCustomCursor;
    return imp && imp->CreateFromImage(image, hotSpot) ? 1 : 0;
}

unsigned char BRCursor::CreateFromResource(std::string const& group, std::string const& name,
                                           BRPoint const& hotSpot)
{
    BRBitmap image;
    unsigned char const loaded = image.LoadFromResource(group, name, 0);
    if (loaded != 1)
        return loaded;
    type = kBRCustomCursor;
    return CreateFromImage(image, hotSpot);
}

BRNativeHandle BRCursor::GetNativeCursor() const
{
    return type == kBRCustomCursor && imp ? imp->GetNativeCursor() : nullptr;
}

} // namespace Brumm
