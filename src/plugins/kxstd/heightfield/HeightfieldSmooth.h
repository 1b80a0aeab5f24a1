#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/scene/vxHeightfield.h"

#include <memory>

// Convolves the input with a cone whose radius is in metres, so the smoothing follows the terrain's
// size rather than its point count. Edge rows and points repeat outwards.
class HeightfieldSmooth : public vxHeightfield
{
public:
    // Radii in points beyond this would make kernels no computer could apply in a user's lifetime.
    static constexpr float kMaxRadiusInPoints = 4096.0f;

    HeightfieldSmooth();
    ~HeightfieldSmooth() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    long Smooth();
    // width x height weights, row by row: 1 at the centre, falling to 0 at rx + 1 points across and
    // ry + 1 along, summing to 1.
    static std::unique_ptr<float[]> MakeKernel(int width, int height, float rx, float ry);

    vxDoubleHint radiusHint;
    // Stored in projects; the node always smooths.
    unsigned char smooth;
    double smoothRadius;
};

// Replaces every point by the median of the square window around it, (2 kernel_radius - 1) points
// wide. No registration names it.
class HeightfieldMedian : public vxHeightfield
{
public:
    // Windows wider than this are refused rather than gathered for every point.
    static constexpr long kMaxKernelRadius = 1024;

    HeightfieldMedian();
    ~HeightfieldMedian() override;
    void OnParamChanged(long index, vxBase* who) override;
    long HfOperateImp() override;
    // The two small windows mirror about the edges; larger ones repeat the edges.
    long Median3x3();
    long Median5x5();
    long Median();
    // The middle value of count values in ascending order, NaN above every number; reorders them.
    static float quick_select(float* values, long count);

    long kernelRadius;
};
