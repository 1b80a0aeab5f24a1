/*
 * Shows a bitmap in a pane, whole or in part, and lets BRPicture turn that pane into a button. The
 * canvas only points at its bitmap, while a picture keeps its own copy and hands the canvas a
 * pointer to it. Setting a bitmap or a transform redraws nothing by itself: Flush asks for the
 * redraw, and SetBitmapTransform flushes when told to.
 */
#include "Brummock/framework/BRBitmapCanvas.h"

#include "Brummock/framework/BRBitmap.h"
#include "Brummock/framework/details/BRControlImp.h"
#include "Brummock/framework/details/BRPlatformFactory.h"

namespace Brumm
{

BRBitmapCanvas::BRBitmapCanvas()
{
    typeName = "bitmapcanvas";
}

BRBitmapCanvas::BRBitmapCanvas(BRRect const& bounds, BRWindow& window) : BRPane(window)
{
    typeName = "bitmapcanvas";
    CreateImplementation();
    SetupNativeControl(bounds, 0);
}

void BRBitmapCanvas::CreateImplementation()
{
    auto* factory = details::BRPlatformFactory::Instance();
    if (!factory)
        return;
    delete imp;
    imp = factory->CreateBitmapCanvasImp(this);
}

void BRBitmapCanvas::SetBitmapTransform(BRRect const& source, BRRect const& destination,
                                        unsigned char flushNow)
{
    sourceRect = source;
    destinationRect = destination;
    // Only the value 1 flushes; otherwise the new rectangles wait for the next redraw.
    if (flushNow == 1)
        FlushImmediately();
}

void BRBitmapCanvas::Flush()
{
    RequestRedraw();
}

void BRBitmapCanvas::FlushImmediately()
{
    Flush();
}

bool BRBitmapCanvas::DrawInto(BRBitmap& target, BRColour const& controlFace) const
{
    // This test comes before the target is touched, so an answer of false leaves the target as it
    // was.
    if (!bitmap || !bitmap->GetNativeBitmap())
        return false;
    BRRect source = sourceRect;
    if (source == kDefaultTransformRect)
        source = BRRect{0, 0, static_cast<std::int32_t>(bitmap->GetHeight()),
                        static_cast<std::int32_t>(bitmap->GetWidth())};
    // Rectangles are given as top, left, bottom, right: a canvas 200 wide and 100 high gives {0,
    // 0, 100, 200}.
    BRRect destination = destinationRect;
    if (destination == kDefaultTransformRect)
        destination =
            BRRect{0, 0, static_cast<std::int32_t>(GetHeight()), static_cast<std::int32_t>(GetWidth())};
    if (!drawOver)
        target.FillEntireBitmap(controlFace);
    target.BlitIn(*bitmap, source, destination);
    return true;
}

BRPicture::BRPicture()
{
    typeName = "picture";
}

BRPicture::BRPicture(BRRect const& bounds, BRWindow& window) : BRBitmapCanvas(bounds, window)
{
    typeName = "picture";
}

BRPicture::~BRPicture()
{
    delete owned;
    owned = nullptr;
}

void BRPicture::Action()
{
    SendAMessage(kActionMessage, nullptr);
}

void BRPicture::MouseUp(BRMouseEvent& event)
{
    if (event.button == kBRLeftButton && event.modifiers == 0)
        Action();
}

unsigned char BRPicture::SetImage(BRBitmap* image)
{
    // Copied before the old copy goes: the caller may hand back the bitmap shown.
    BRBitmap* copy = image ? new BRBitmap(*image) : nullptr;
    // The canvas still points at the old copy until SetBitmap below, so nothing may draw between
    // the two.
    delete owned;
    owned = copy;
    SetBitmap(owned);
    return 1;
}

unsigned char BRPicture::SetImage(std::string const& group, std::string const& name)
{
    BRBitmap loaded;
    if (loaded.LoadFromResource(group, name, 0) != 1)
        return 0;
    return SetImage(&loaded);
}

} // namespace Brumm
