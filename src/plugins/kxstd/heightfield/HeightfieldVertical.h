#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxHeightfield.h"

// Operators that change only heights, point by point, keeping the input's point counts and scales.
// Altitudes are in metres and are turned into height units through the chain's z scale.

class HeightfieldAdjustVertical : public vxHeightfield
{
public:
    HeightfieldAdjustVertical();
    ~HeightfieldAdjustVertical() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // Maps the input's range onto "lowest" .. "highest", then multiplies and adds.
    long AdjustVertical();

    vxDoubleHint metricHint;
    vxDoubleHint factorHint;
    unsigned char setHeightRange;
    double highest;
    double lowest;
    unsigned char multiplyHeightBy;
    double heightMultiplier;
    unsigned char addHeight;
    double addHeightValue;
};

class HeightfieldClipVertical : public vxHeightfield
{
public:
    HeightfieldClipVertical();
    ~HeightfieldClipVertical() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // Peaks are cut first, valleys filled after, so a valley above the peak altitude wins.
    long ClipVertical();

    vxDoubleHint metricHint;
    vxDoubleHint factorHint;
    unsigned char clipPeaks;
    double clipPeaksValue;
    unsigned char clipValleys;
    double clipValleysValue;
};

class HeightfieldCurveVertical : public vxHeightfield
{
public:
    HeightfieldCurveVertical();
    ~HeightfieldCurveVertical() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // Bends the heights inside the band between the bottom and the top of the curve; heights outside
    // it, and NaN, pass unchanged.
    long CurveVertical();

    vxDoubleHint metricHint;
    vxDoubleHint factorHint;
    double glaciation;
    unsigned char alternativeCurve;
    double stretch;
    unsigned char topOfCurve;
    double topOfCurveAlt;
    unsigned char bottomOfCurve;
    double bottomOfCurveAlt;
};
