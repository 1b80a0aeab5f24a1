#pragma once

#include "src/plugins/kxstd/heightfield/HeightfieldChannelErosion.h"

#include "vxlib/core/vxGuiPushButton.h"
#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxHeightfield.h"

// The channel erosion operators. The current and the earlier version keep their last result and
// erode again only through their button, OperateNow, or while "auto_calculate" is on; the experiment
// erodes whenever it is asked for data and is out of date.

// The parameters the three share, as their nodes store them.
struct HfErosionParams
{
    unsigned char erode = 1;
    long resultMode = 0;
    double flowDistance = 100.0;
    double duration = 1.0;
    double erosionPower = 0.25;
    double deposition = 0.5;
    double depositionRate = 0.0;
    double diffusion = 3.0;
    unsigned char diffusionAdaptsToSlope = 1;
    unsigned char slipAtAngle = 0;
    double slipAngle = 45.0;
    unsigned char autoCalculate = 0;

    HfErosionSettings Settings(HfErosionSettings::Variant variant) const;
};

class HeightfieldErodeV3_CalculateButton : public vxGuiPushButton
{
public:
    HeightfieldErodeV3_CalculateButton();
    void OnClick() override;
};

class HeightfieldErodeV2_CalculateButton : public vxGuiPushButton
{
public:
    HeightfieldErodeV2_CalculateButton();
    void OnClick() override;
};

class HeightfieldErodeV3 : public vxHeightfield
{
public:
    HeightfieldErodeV3();
    ~HeightfieldErodeV3() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long ChannelErode();
    // Erodes what the input holds now, without asking it to recompute; 0 when stopped.
    long OperateNow();

    vxIntHint resultModeHint;
    vxDoubleHint flowHint, durationHint, powerHint, rateHint, diffusionHint, angleHint;
    HeightfieldErodeV3_CalculateButton calculateButton;
    HfErosionParams params;
};

class HeightfieldErodeV2 : public vxHeightfield
{
public:
    HeightfieldErodeV2();
    ~HeightfieldErodeV2() override;
    long OnFirstCreate() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long ChannelErode();
    long OperateNow();

    vxIntHint resultModeHint;
    vxDoubleHint flowHint, durationHint, powerHint, rateHint, diffusionHint, angleHint;
    HeightfieldErodeV2_CalculateButton calculateButton;
    HfErosionParams params;
};

class HeightfieldErosionExperiment : public vxHeightfield
{
public:
    HeightfieldErosionExperiment();
    ~HeightfieldErosionExperiment() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long ChannelErode();

    vxDoubleHint flowHint, durationHint, powerHint;
    HfErosionParams params;
};
