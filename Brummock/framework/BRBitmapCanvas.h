#pragma once

#include "Brummock/framework/BRControl.h"

#include <string>

namespace Brumm
{

class BRBitmap;

// A pane showing one bitmap it does not own, optionally a part of it and scaled into a part of the
// canvas. The platform draws it on every redraw.
class BRBitmapCanvas : public BRPane
{
public:
    // The whole bitmap as source, the whole canvas as destination.
    static constexpr BRRect kDefaultTransformRect{-1, -1, -1, -1};

    BRBitmapCanvas();
    BRBitmapCanvas(BRRect const& bounds, BRWindow& window);

    void CreateImplementation() override;
    // The caller keeps the bitmap alive and calls Flush after changing it.
    virtual void SetBitmap(BRBitmap* newBitmap) { bitmap = newBitmap; }
    virtual BRBitmap* GetBitmap() const { return bitmap; }
    virtual void SetBitmapTransform(BRRect const& source, BRRect const& destination, unsigned char flushNow);
    virtual BRRect const* GetSourceRect() const { return &sourceRect; }
    virtual BRRect const* GetDestinationRect() const { return &destinationRect; }
    // 1 smooth interpolation when scaled, 0 nearest pixel.
    virtual void SetHighQualityScaling(unsigned char on) { highQuality = on; }
    virtual unsigned char GetHighQualityScaling() const { return highQuality; }
    // 0 clears to the control face first, 1 draws over what is there.
    virtual void SetDrawOver(unsigned char on) { drawOver = on; }
    virtual unsigned char GetDrawOver() const { return drawOver; }
    virtual void Flush();
    virtual void FlushImmediately();

    // The canvas drawn into a bitmap of its size as the platform shows it (nearest-pixel scaling);
    // false when there is nothing to draw.
    bool DrawInto(BRBitmap& target, BRColour const& controlFace) const;

protected:
    BRBitmap* bitmap = nullptr;
    BRRect sourceRect = kDefaultTransformRect;
    BRRect destinationRect = kDefaultTransformRect;
    unsigned char highQuality = 1;
    unsigned char drawOver = 0;
};

// A bitmap canvas that owns a copy of its bitmap and acts as a button.
class BRPicture : public BRBitmapCanvas
{
public:
    static constexpr unsigned long kActionMessage = 2;

    BRPicture();
    BRPicture(BRRect const& bounds, BRWindow& window);
    ~BRPicture() override;

    // Message 2, no data.
    void Action() override;
    // A plain release of button 1 acts.
    void MouseUp(BRMouseEvent& event) override;
    // Shows a copy, or nothing for null; answers 1.
    virtual unsigned char SetImage(BRBitmap* image);
    // 0 when the resource cannot be loaded.
    virtual unsigned char SetImage(std::string const& group, std::string const& name);

private:
    BRBitmap* owned = nullptr;
};

} // namespace Brumm
