/*
 * Changes the extent of a heightfield: one node copies out a rectangle of points, padding with
 * zeros if asked, and the other resamples to a new point count, sets a new spacing, or both. Each
 * first has its input operate, then builds its result in its own map or scale. The m_holds flags
 * record which results a node currently carries. OnParamChanged uses them to drop a result that is
 * switched off or outdated before the base class handles the change.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool Named(vxBase const& node, long index, char const* name)
{
    return node.ParamName(index) == name;
}

// The rounded point counts of a size parameter, when they make an allowed grid.
bool GridFromSize(vxHeightfield const& node, vx2Vector const& size, long& nx, long& ny)
{
    long long x = 0;
    long long y = 0;
    if (!HfRoundedIndex(size.x, x) || !HfRoundedIndex(size.y, y))
    {
        vxError(node.Name() + ": the size in points is not a number");
        return false;
    }
    // The limit is tested on the 64-bit counts, and only an allowed size is narrowed to long,
    // which has 32 bits on some platforms.
    if (!HfGridSizeAllowed(node, x, y))
        return false;
    nx = long(x);
    ny = long(y);
    return true;
}
} // namespace

HeightfieldCrop::HeightfieldCrop()
{
    Param(crop, "crop", 1);
    Gui(vxGuiIndent);
    Param(bottomLeft, "bottom_left", vx2Vector(0.0, 0.0));
    Param(topRight, "top_right", vx2Vector(99.0, 99.0));
    Param(includeTopRight, "include_top_right", 1);
    Param(padOutsideOriginal, "pad_outside_original", 0);
    Gui(vxGuiOutdent);
}

HeightfieldCrop::~HeightfieldCrop() = default;

void HeightfieldCrop::OnParamChanged(long index, vxBase* who)
{
    // Dropping the map as soon as the switch goes off is needed because HfOperateImp does not
    // touch it when crop is off, and the old cut would remain.
    if (m_holdsCrop && !crop)
        Uncrop();
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldCrop::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    if (!scope.Entered() || !HfOperateInputOf(*this))
        return 0;
    if (crop)
    {
        m_holdsCrop = Crop() != 0;
        // A failed crop stays not valid, so every request reports the failure again.
        if (!m_holdsCrop)
            return 0;
    }
    HfValidate();
    return 1;
}

void HeightfieldCrop::Uncrop()
{
    Cleanup();
    m_holdsCrop = false;
}

// Both corners are point indices and count as part of the crop: columns 10 to 14 and rows 20 to 29
// give 5 x 10 points, or 4 x 9 without include_top_right. Without an input it succeeds with no map
// and a zero height range.
long HeightfieldCrop::Crop()
{
    vxString const text("Cropping heightfield");
    ReportProgress(text, 0.0f, -1.0f);
    Cleanup();
    vxHeightfield* input = HfInput();
    if (!input)
    {
        HfSetMinZ(0.0f);
        HfSetMaxZ(0.0f);
        ReportProgress(text, 1.0f, -1.0f);
        return 1;
    }
    long const ax = input->HfXPnts();
    long const ay = input->HfYPnts();
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Taking the smaller and larger value per axis lets the corners be given in any order.
    if (!HfRoundedIndex(std::min(bottomLeft.x, topRight.x), x0) ||
        !HfRoundedIndex(std::min(bottomLeft.y, topRight.y), y0) ||
        !HfRoundedIndex(std::max(bottomLeft.x, topRight.x), x1) ||
        !HfRoundedIndex(std::max(bottomLeft.y, topRight.y), y1))
    {
        vxError(Name() + ": a corner of the crop is not a number");
        ReportProgress(text, 1.0f, -1.0f);
        return 0;
    }
    // This has to come before the clamping. On an input of 100 points, an excluded corner at 100
    // becomes 99, the last column; clamping first would give 99 and then lose that column.
    if (!includeTopRight)
    {
        --x1;
        --y1;
    }
    if (!padOutsideOriginal)
    {
        x0 = std::max(x0, 0LL);
        y0 = std::max(y0, 0LL);
        x1 = std::min(x1, (long long)ax - 1);
        y1 = std::min(y1, (long long)ay - 1);
    }
    long long const w = x1 - x0 + 1;
    long long const h = y1 - y0 + 1;
    // A clamped rectangle that lies wholly outside the input ends here: columns 120 to 130 of 100
    // points become 120 to 99, a width of -20.
    if (w < 1 || h < 1 || !HfGridSizeAllowed(*this, w, h) || !vxFloatMap::Init(0, 0, int(w), int(h)))
    {
        ReportProgress(text, 1.0f, -1.0f);
        return 0;
    }
    // The columns of the output that fall inside the input.
    long long const inFirst = std::clamp(-x0, 0LL, w);
    // With x0 = -5, an input of 100 columns and w = 120, inFirst is 5 and inEnd is 105, so 100
    // columns are copied starting at input column 0. The lower bound of inFirst keeps the count
    // from going negative when nothing overlaps.
    long long const inEnd = std::clamp((long long)ax - x0, inFirst, w);
    for (long long r = 0; r < h; ++r)
    {
        ReportProgress(text, float(r) / float(h), -1.0f);
        float* out = FScanlineRaw(int(r));
        long long const sourceRow = y0 + r;
        // Zeroing the whole row first supplies the padding on either side and the rows above and
        // below the input.
        std::fill(out, out + w, 0.0f);
        if (sourceRow < 0 || sourceRow >= ay || inFirst >= inEnd)
            continue;
        float const* in = input->HfScanlineRaw(int(sourceRow));
        std::memcpy(out + inFirst, in + (x0 + inFirst), std::size_t(inEnd - inFirst) * sizeof(float));
    }
    HfFindZRange();
    ReportProgress(text, 1.0f, -1.0f);
    return 1;
}

HeightfieldResize::HeightfieldResize()
{
    Param(resamplePixels, "re-sample_pixels", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiIndent);
    Gui(vxGuiNoLabel);
    Param(sizeInPixels, "size_in_pixels", vx2Vector(1000.0, 1000.0));
    Gui(vxGuiOutdent);
    Param(resizeInMetres, "re-size_in_metres", 1);
    Gui(vxGuiSameRow);
    Gui(vxGuiIndent);
    Gui(vxGuiNoLabel);
    Param(sizeInMetres, "size_in_metres", vx2Vector(10000.0, 10000.0));
    Param(rescaleVertical, "re-scale_vertical", 1);
    Gui(vxGuiOutdent);
}

HeightfieldResize::~HeightfieldResize() = default;

long HeightfieldResize::OnFirstCreate()
{
    long const result = vxHeightfield::OnFirstCreate();
    // Projects saved before the switch existed read it as on; new nodes start with it off.
    SetParam("re-scale_vertical", (unsigned char)0, this);
    return result;
}

void HeightfieldResize::OnParamChanged(long index, vxBase* who)
{
    if (m_holdsResample && !resamplePixels)
        Unresample();
    if (Named(*this, index, "size_in_pixels") && m_holdsResample)
    {
        // The spacing that Resize sets is the width in metres divided by the number of intervals,
        // so a new point count makes it outdated as well and both results are dropped.
        Unresample();
        if (m_holdsResize)
            Unresize();
    }
    if (m_holdsResize && !resizeInMetres)
        Unresize();
    if (Named(*this, index, "size_in_metres") && m_holdsResize)
        Unresize();
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldResize::HfOperateImp()
{
    if (HfIsValid())
        return 1;
    HfOperateScope scope(*this);
    if (!scope.Entered() || !HfOperateInputOf(*this))
        return 0;
    if (resamplePixels)
    {
        m_holdsResample = Resample() != 0;
        if (!m_holdsResample)
            return 0;
    }
    // Resizing follows resampling because it divides by the resulting size: 1000 metres over 101
    // resampled points gives a spacing of 10.
    if (resizeInMetres)
        m_holdsResize = Resize() != 0;
    HfValidate();
    return 1;
}

// Takes the input chain's scales as the node's own. They must be read while the node's own scale
// is disabled, or the getters would return the values that are to be replaced.
void HeightfieldResize::CopyChainScales()
{
    HfSetScaleEnabled(false);
    double const x = HfXScale();
    double const y = HfYScale();
    double const z = HfZScale();
    HfSetScale(x, y, z);
    HfSetScaleEnabled(true);
}

void HeightfieldResize::Unresample()
{
    Cleanup();
    CopyChainScales();
    m_holdsResample = false;
}

void HeightfieldResize::Unresize()
{
    CopyChainScales();
    m_holdsResize = false;
}

long HeightfieldResize::Resample()
{
    // The old map and scale are put aside first so that the sizes read next are those of the
    // input. They must also be read before Init gives the node its new point count.
    Cleanup();
    HfSetScaleEnabled(false);
    long const inXSize = HfXSize();
    long const inYSize = HfYSize();
    double const metresX = HfScaledXSize();
    double const metresY = HfScaledYSize();
    long nx = 0;
    long ny = 0;
    if (!GridFromSize(*this, sizeInPixels, nx, ny) || !vxFloatMap::Init(0, 0, int(nx), int(ny)))
        return 0;
    // Widths span intervals, not points: 10000 metres over 1001 points gives a spacing of 10.
    // HfGuarded covers a side of one point, where the interval count is 0.
    double const fx = double(nx - 1);
    double const fy = double(ny - 1);
    double const scaleX = metresX / HfGuarded(fx);
    double const scaleY = metresY / HfGuarded(fy);
    HfSetScale(scaleX, scaleY, std::sqrt(scaleX * scaleY));
    HfSetScaleEnabled(true);

    float const sx = float(double(inXSize) / HfGuarded(fx));
    float const sy = float(double(inYSize) / HfGuarded(fy));
    // v is the mean number of source steps per output point, and it sets b, the share of
    // Catmull-Rom interpolation. At 1 or above, b is 0 and the nearest points are used alone; at
    // 0.5 or below, b is 1 and interpolation is used alone; at about 0.707 they mix equally.
    float const v = std::sqrt(sx * sy);
    // The new vertical scale carries the factor v, and f takes it out of the stored heights: at v
    // = 2 they are halved while the scale doubles. This keeps real heights when the input's
    // vertical scale is also the mean of its spacings. An input with one point along an axis makes
    // v 0, and heights then stay as they are.
    float const f = v == 0.0f ? 1.0f : 1.0f / v;
    // log2 rather than a quotient of logarithms, so that an exact halving blends exactly nothing in.
    float const b = std::clamp(-std::log2(v), 0.0f, 1.0f);

    vxHeightfield* input = HfInput();
    if (!input)
    {
        Fill(0.0f);
        HfSetMinZ(0.0f);
        HfSetMaxZ(0.0f);
        return 1;
    }
    double const lastX = double(input->HfXSize());
    double const lastY = double(input->HfYSize());
    for (long i = 0; i < ny; ++i)
    {
        float const y = float(i) * sy;
        // Rounds to the nearest source row; the clamp keeps float rounding from stepping past the
        // last one.
        float const* in = input->HfScanlineRaw(int(std::clamp(std::floor(double(y) + 0.5), 0.0, lastY)));
        float* out = FScanlineRaw(int(i));
        // This pass writes every point of the row, with zeros when b is 1, because the second pass
        // adds to what is there.
        if (b < 1.0f)
            for (long j = 0; j < nx; ++j)
            {
                double const source = std::clamp(std::floor(double(float(j) * sx) + 0.5), 0.0, lastX);
                out[j] = (1.0f - b) * in[long(source)] * f;
            }
        else
            std::fill(out, out + nx, 0.0f);
        if (b > 0.0f)
            for (long j = 0; j < nx; ++j)
            {
                float const x = float(j) * sx;
                out[j] = float(input->HfZLookupCatmullRom(x, y, nullptr)) * b * f + out[j];
            }
    }
    HfFindZRange();
    return 1;
}

long HeightfieldResize::Resize()
{
    // The scales are read before any is set, since the vertical factor below compares new spacing
    // with old.
    double const xs = HfXScale();
    double const ys = HfYScale();
    double const zs = HfZScale();
    // A direction of one point has no width to stretch; it keeps its spacing.
    long const xSize = HfXSize();
    long const ySize = HfYSize();
    double const x = xSize > 0 ? sizeInMetres.x / double(xSize) : xs;
    double const y = ySize > 0 ? sizeInMetres.y / double(ySize) : ys;
    double z = zs;
    // The heights follow the mean stretch of the two axes. Going from 10 to 20 along both doubles
    // z, while 20 along one and 5 along the other gives sqrt(2 * 0.5) = 1 and leaves it unchanged.
    if (rescaleVertical)
        z = std::sqrt((x / HfGuarded(xs)) * (y / HfGuarded(ys))) * zs;
    HfSetScaleEnabled(true);
    HfSetScale(x, y, z);
    return 1;
}
