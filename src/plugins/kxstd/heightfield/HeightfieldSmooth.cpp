/*
 * Filters an input heightfield into the node's own grid, either by a weighted average or by the
 * median of a window around each point. Both filters drop the old heights, size the grid like the
 * input, and go row by row through HfEdgeRows, which supplies the samples beyond the border.
 * Without an input they make a zero field instead. A stop between rows goes through Abandon and
 * returns 0. The median node picks a fixed comparator network for its two smallest windows and a
 * general selection for larger ones.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"

#include "src/plugins/kxstd/heightfield/HeightfieldEdgeRows.h"
#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// A radius in metres as points: NaN and negative radii smooth nothing.
float RadiusInPoints(double metres, double scale)
{
    float const r = float(metres / HfGuarded(scale));
    return r >= 0.0f ? r : 0.0f;
}

// A stopped or failed run leaves no half-computed heights behind: the node passes its input through
// until it is asked again.
long Abandon(vxHeightfield& node)
{
    node.Cleanup();
    node.HfFindZRange();
    return 0;
}
} // namespace

HeightfieldSmooth::HeightfieldSmooth()
{
    HfHintRange(radiusHint, 0.0, 1000.0, this, 2.0);
    HfDeclareSmoothRadius(*this, smooth, smoothRadius, radiusHint);
}

HeightfieldSmooth::~HeightfieldSmooth() = default;

void HeightfieldSmooth::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldSmooth::HfOperateImp()
{
    return HfOperateSimply(*this, [this] { return Smooth(); });
}

std::unique_ptr<float[]> HeightfieldSmooth::MakeKernel(int width, int height, float rx, float ry)
{
    return HfConeKernel(width, height, rx, ry, true);
}

long HeightfieldSmooth::Smooth()
{
    vxString const text("HeightfieldSmooth: Smoothing");
    Cleanup();
    vxHeightfield* input = HfInput();
    if (!input)
        return HfMakeZeroField(*this);
    ReportProgress(text, 0.0f, -1.0f);
    long const nx = input->HfXPnts();
    long const ny = input->HfYPnts();
    // The radius is converted for each axis on its own, so unequal scales give an elliptical
    // kernel in points: 10 metres is 2.5 points at a scale of 4 and 5 points at a scale of 2.
    float const rx = RadiusInPoints(smoothRadius, input->HfXScale());
    float const ry = RadiusInPoints(smoothRadius, input->HfYScale());
    // The limit is checked before the radii become integer kernel sizes; an infinite radius fails
    // the comparison too.
    if (!(rx <= kMaxRadiusInPoints && ry <= kMaxRadiusInPoints))
    {
        vxString radius;
        radius.SetDouble(double(std::max(rx, ry)), "%g");
        vxError(Name() + ": a smoothing radius of " + radius + " points is too large");
        return 0;
    }
    if (!vxFloatMap::Init(0, 0, int(nx), int(ny)))
        return 0;
    // An empty input counts as success, and the return comes before any row is asked for.
    if (nx == 0 || ny == 0)
    {
        HfFindZRange();
        return 1;
    }
    // Rounding up keeps the partly covered outer points: a radius of 2.5 gives halfX = 3 and w =
    // 7, and a radius of 0 gives a single weight. The width is always odd, so the kernel has a
    // centre.
    long const halfX = long(std::ceil(rx));
    long const halfY = long(std::ceil(ry));
    long const w = 2 * halfX + 1;
    long const h = 2 * halfY + 1;
    std::unique_ptr<float[]> const kernel = MakeKernel(int(w), int(h), rx, ry);
    HfEdgeRows rows(*input, halfX, halfY, HfEdge::kClamp);
    for (long i = 0; i < ny; ++i)
    {
        if (!ReportProgress(text, float(i) / float(ny), -1.0f))
            return Abandon(*this);
        float* out = FScanlineRaw(int(i));
        // The terms are added onto the row below, so it has to start at zero.
        std::fill(out, out + nx, 0.0f);
        // Every point takes its terms in the same order, kernel row by row, so the point loop can be
        // innermost.
        for (long k = 0; k < h; ++k)
        {
            // Shifted left by halfX, so that weight m for point j reads column j + m - halfX. Rows
            // from -halfY to ny - 1 + halfY are asked for, each with halfX extra samples on both
            // sides.
            float const* in = rows.Row(i - halfY + k) - halfX;
            float const* weights = kernel.get() + k * w;
            for (long m = 0; m < w; ++m)
            {
                float const weight = weights[m];
                float const* from = in + m;
                for (long j = 0; j < nx; ++j)
                    out[j] += from[j] * weight;
            }
        }
    }
    ReportProgress(text, 1.0f, -1.0f);
    HfFindZRange();
    return 1;
}

namespace
{
using Comparators = std::vector<std::pair<int, int>>;

// A compare-exchange network that leaves the median of count values (odd) in the middle slot: the
// odd-even merge sort of the next power of two, without the comparators that only meet the padding
// (which sorts above everything and so never moves) or that cannot reach the middle slot.
Comparators MedianNetwork(int count)
{
    // 9 values use the network for 16 slots, and 25 the one for 32.
    int size = 1;
    while (size < count)
        size *= 2;
    Comparators all;
    for (int p = 1; p < size; p *= 2)
        for (int k = p; k >= 1; k /= 2)
            for (int j = k % p; j + k < size; j += 2 * k)
                for (int i = 0; i < k && i + j + k < size; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p) && i + j + k < count)
                        all.emplace_back(i + j, i + j + k);
    // Walks backwards from the middle slot: a comparator that writes a needed slot makes both of
    // its slots needed before it, and the rest can be dropped. The kept pairs are collected in
    // reverse, so they are turned round again before use.
    std::vector<bool> needed(std::size_t(count), false);
    needed[std::size_t(count / 2)] = true;
    Comparators kept;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (needed[std::size_t(it->first)] || needed[std::size_t(it->second)])
        {
            needed[std::size_t(it->first)] = needed[std::size_t(it->second)] = true;
            kept.push_back(*it);
        }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// NaN orders above every number, so that the order is total and selection well defined.
bool Below(float a, float b)
{
    return a < b || (!std::isnan(a) && std::isnan(b));
}

// Reorders values in place and settles the middle slot alone; the other slots are not left sorted.
// The network must have been built for the same count. With 9 values of which 4 are NaN the result
// is the largest number, and with 5 it is NaN.
float MedianByNetwork(Comparators const& network, float* values, int count)
{
    for (auto const& [a, b] : network)
        if (Below(values[b], values[a]))
            std::swap(values[a], values[b]);
    return values[count / 2];
}

// The median of the window around every point, row by row, with progress and a stop.
template <class Reduce> long MedianRows(vxHeightfield& node, long side, HfEdge edge, Reduce reduce)
{
    vxString const text("HeightfieldMedian: Computing");
    node.Cleanup();
    vxHeightfield* input = node.HfInput();
    if (!input)
        return HfMakeZeroField(node);
    node.ReportProgress(text, 0.0f, -1.0f);
    long const nx = input->HfXPnts();
    long const ny = input->HfYPnts();
    if (!node.vxFloatMap::Init(0, 0, int(nx), int(ny)))
        return 0;
    if (nx == 0 || ny == 0)
    {
        node.HfFindZRange();
        return 1;
    }
    long const half = side / 2;
    HfEdgeRows rows(*input, half, half, edge);
    std::vector<float const*> window(std::size_t(side), nullptr);
    std::vector<float> values(std::size_t(side * side));
    for (long i = 0; i < ny; ++i)
    {
        if (!node.ReportProgress(text, float(i) / float(ny), -1.0f))
            return Abandon(node);
        // All side row pointers are used together for the whole output row, so HfEdgeRows has to
        // keep that many rows alive at once.
        for (long k = 0; k < side; ++k)
            window[std::size_t(k)] = rows.Row(i - half + k) - half;
        float* out = node.FScanlineRaw(int(i));
        for (long j = 0; j < nx; ++j)
        {
            // The window is copied afresh for each point because the reduction reorders its
            // values.
            float* to = values.data();
            for (float const* row : window)
                to = std::copy(row + j, row + j + side, to);
            out[j] = reduce(values.data(), long(values.size()));
        }
    }
    node.ReportProgress(text, 1.0f, -1.0f);
    node.HfFindZRange();
    return 1;
}
} // namespace

HeightfieldMedian::HeightfieldMedian()
{
    Param(kernelRadius, "kernel_radius", 2L);
}

HeightfieldMedian::~HeightfieldMedian() = default;

void HeightfieldMedian::OnParamChanged(long index, vxBase* who)
{
    // Radii under 2 are written back as 2, which stands for the 3 by 3 window, and the node is
    // invalidated so that HfOperateImp does not return early with the old result.
    if (ParamName(index) == "kernel_radius")
    {
        if (kernelRadius < 2)
            SetParam(index, 2L, this);
        HfInvalidate();
    }
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldMedian::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    // The input is operated before any median reads its heights. The node is marked valid only
    // after a complete run, so a stopped one is computed again when next asked.
    if (!scope.Entered() || !HfOperateInputOf(*this))
        return 0;
    // The window side is 2 * radius - 1: radius 2 gives 3, 3 gives 5 and 4 gives 7. The two
    // network sizes mirror the field at its border while the general one clamps, so border heights
    // follow another rule from radius 4 on.
    long const done = kernelRadius <= 2 ? Median3x3() : (kernelRadius == 3 ? Median5x5() : Median());
    if (!done)
        return 0;
    HfValidate();
    return 1;
}

long HeightfieldMedian::Median3x3()
{
    // Built once, on the first call; being static, it can be used by the lambda without a capture,
    // as in Median5x5.
    static Comparators const network = MedianNetwork(9);
    return MedianRows(*this, 3, HfEdge::kMirror,
                      [](float* values, long) { return MedianByNetwork(network, values, 9); });
}

long HeightfieldMedian::Median5x5()
{
    static Comparators const network = MedianNetwork(25);
    return MedianRows(*this, 5, HfEdge::kMirror,
                      [](float* values, long) { return MedianByNetwork(network, values, 25); });
}

long HeightfieldMedian::Median()
{
    // Checked before the side is squared to size the window buffer. The old heights are dropped
    // first, so the node does not keep a result made with another radius.
    if (kernelRadius > kMaxKernelRadius)
    {
        Abandon(*this);
        vxString radius;
        radius.SetInt(kernelRadius, "%ld");
        vxError(Name() + ": a median kernel radius of " + radius + " is too large");
        return 0;
    }
    return MedianRows(*this, 2 * kernelRadius - 1, HfEdge::kClamp, quick_select);
}

float HeightfieldMedian::quick_select(float* values, long count)
{
    if (count <= 0)
        return 0.0f;
    // For an odd count this is the true middle: 49 values give index 24. nth_element needs a
    // consistent order, which a plain < does not give once NaN is among the values, hence Below.
    float* middle = values + (count - 1) / 2;
    std::nth_element(values, middle, values + count, Below);
    return *middle;
}
