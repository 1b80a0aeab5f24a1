#pragma once

#include "vxlib/core/vxHints.h"
#include "vxlib/core/vxString.h"
#include "vxlib/scene/vxHeightfield.h"

#include <memory>

// What the heightfield operators share: the guarded divisor, bounds on what a project may ask them to
// allocate, index rounding that no NaN can reach, and the usual operate steps.

// A divisor whose magnitude is at most 1e-12 becomes +1e-12 or -1e-12 by its sign.
double HfGuarded(double d);

// 1 / d, or 1e12 with the sign of d when |d| is at most 1e-12.
double HfGuardedInverse(double d);

// Grids made from parameters (a re-sample size, a padded crop) stay below these, so that a stored
// number cannot make an operator ask for more memory than any terrain needs.
inline constexpr long long kHfMaxPointsPerSide = 65536;
inline constexpr long long kHfMaxGridPoints = 1LL << 28;

// 1 when a grid of width x height points may be made; else reports why, naming the node, and 0.
long HfGridSizeAllowed(vxHeightfield const& node, long long width, long long height);

// Rounds to the nearest whole number (floor of v + 0.5), limited to +-2^40 so that the result and
// sums of a few of them fit a long long; 0, false, for NaN.
bool HfRoundedIndex(double v, long long& out);

// Limits an index to 0 .. count - 1; 0 for an empty range.
long HfClampIndex(long long i, long count);

// Marks a heightfield as being operated on this thread for the life of the scope. A heightfield that
// its own upstream links lead back to, or that is reached again while it is still being operated,
// belongs to a chain that links back on itself: the scope then reports it and Entered() is false, and
// the caller fails instead of recursing or waiting for a lock its own chain holds.
class HfOperateScope
{
public:
    explicit HfOperateScope(vxHeightfield const& node);
    ~HfOperateScope();
    HfOperateScope(HfOperateScope const&) = delete;
    HfOperateScope& operator=(HfOperateScope const&) = delete;

    bool Entered() const { return m_entered; }

private:
    vxHeightfield const* m_node;
    bool m_entered;
};

// A cone of width x height weights, row by row: 1 at the centre, falling to 0 at rx + 1 points across and
// ry + 1 along; scaled to sum 1 when normalise is set and the sum is not 0.
std::unique_ptr<float[]> HfConeKernel(int width, int height, float rx, float ry, bool normalise);

// Sets a hint's range, and its slider focus when focusPower is not 1, as the operator node who.
void HfHintRange(vxDoubleHint& hint, double low, double high, vxBase* who, double focusPower = 1.0);

// Operates the input of node, when it has one; 0 when that fails.
long HfOperateInputOf(vxHeightfield& node);

// The operate steps of the simple operators: a valid node succeeds at once; otherwise the input is
// operated, then the operation; the node is validated only when both succeed.
template <class Operation> long HfOperateSimply(vxHeightfield& node, Operation operation)
{
    if (node.HfIsValid())
        return 1;
    HfOperateScope scope(node);
    if (!scope.Entered() || !HfOperateInputOf(node) || !operation())
        return 0;
    node.HfValidate();
    return 1;
}

// The operate steps of the operators that keep what a stopped run made: a valid node succeeds at once;
// otherwise the input is operated, then the operation; the node is validated when it succeeds, and
// also, with its range found, when it was stopped with a map in hand.
template <class Operation> long HfOperateKeepingStops(vxHeightfield& node, Operation operation)
{
    if (node.HfIsValid())
        return 1;
    HfOperateScope scope(node);
    if (!scope.Entered() || !HfOperateInputOf(node))
        return 0;
    if (operation())
    {
        node.HfValidate();
        return 1;
    }
    if (node.HasPixels())
    {
        node.HfFindZRange();
        node.HfValidate();
    }
    return 0;
}

// The hidden "smooth" switch and the radius in metres of the smoothing operators.
void HfDeclareSmoothRadius(vxHeightfield& node, unsigned char& smooth, double& radius, vxDoubleHint& hint);

// The 2 x 2 field of zeros of an operator without input, with its range found; 0 when it cannot be
// allocated.
long HfMakeZeroField(vxHeightfield& node);

// Makes node's own grid the size of its input's (its own scale off, as the point-by-point operators
// want), or the zero field without an input, and calls row(inputRow, ownRow, width) for every row.
// Finishes with the range. 0 when the grid cannot be allocated.
template <class Row> long HfTransformRows(vxHeightfield& node, Row row)
{
    node.Cleanup();
    node.HfSetScaleEnabled(false);
    vxHeightfield* input = node.HfInput();
    if (!input)
        return HfMakeZeroField(node);
    long const width = input->HfXPnts();
    long const height = input->HfYPnts();
    if (!node.vxFloatMap::Init(0, 0, int(width), int(height)))
        return 0;
    for (long y = 0; y < height; ++y)
        row(static_cast<float const*>(input->HfScanlineRaw(int(y))), node.FScanlineRaw(int(y)), width);
    node.HfFindZRange();
    return 1;
}
