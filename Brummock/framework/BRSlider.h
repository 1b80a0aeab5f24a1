#pragma once

#include "Brummock/framework/BRControl.h"

#include <memory>

namespace Brumm
{

namespace details
{
class BRProgressBarCoreImp;
}

// Slider thumbs: 0 without a point, 1 pointing down (right on a vertical slider).
enum : unsigned long
{
    kBRSliderThumbNoPoint = 0,
    kBRSliderThumbDown = 1
};

class BRSlider : public BRControl
{
public:
    // Ticks only when hasTicks is not 0.
    BRSlider(BRRect const& bounds, long minimum, long maximum, long value, unsigned char hasTicks,
             unsigned long tickCount, unsigned long thumb, BRWindow& window, unsigned char small);

    // Message 3 with the value.
    void Action() override;
    void CreateImplementation() override;

    void SetSmallStep(long step);
    long GetSmallStep() const { return smallStep; }
    void SetLargeStep(long step);
    long GetLargeStep() const { return largeStep; }

private:
    long smallStep = 1;
    long largeStep = 10;
};

class BRScrollBar : public BRControl
{
public:
    BRScrollBar(BRRect const& bounds, long minimum, long maximum, long value, BRWindow& window,
                unsigned char small);

    void CreateImplementation() override;
    // The visible proportion, in value units.
    virtual void SetThumbSize(long size);

    // What an arrow and a click in the track move the value by.
    long GetLineStep() const { return lineStep; }
    long GetPageStep() const { return pageStep; }

private:
    long lineStep = 1;
    long pageStep = 10;
};

class BRProgressBar : public BRControl
{
public:
    BRProgressBar(BRRect const& bounds, long minimum, long maximum, long value, BRWindow& window,
                  unsigned char small);

    void CreateImplementation() override;
    // While on, the bar shows activity instead of its value.
    void SetIndeterminateState(unsigned char on);
    bool AreYouIndeterminate() const;

private:
    std::shared_ptr<details::BRProgressBarCoreImp> core;
};

// Its value is 0 closed, 1 open.
class BRDisclosureTriangle : public BRControl
{
public:
    BRDisclosureTriangle(BRRect const& bounds, unsigned char value, BRWindow& window, unsigned char small);

    void CreateImplementation() override;
};

} // namespace Brumm
