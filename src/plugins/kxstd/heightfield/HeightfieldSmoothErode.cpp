/*
 * Lowers terrain in one pass in which each output height is computed from input heights alone,
 * never from cells already worn. SmoothErode turns the radius in metres into cells along each
 * axis, builds one kernel, and sweeps that window twice for each cell. The first sweep estimates
 * the slope; the second blends the cell with its neighbours on the downhill side and keeps the
 * lowest blend. The input is read through row pointers while the results go into this node's own
 * map.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldSmoothErode.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxMersenneTwister.h"
#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// A negative or NaN quotient fails the comparison and becomes 0, which shrinks the window to the
// cell itself and copies its height. A radius of 30 at a scale of 10 gives 3 cells.
float RadiusInCells(double metres, double scale)
{
    float const r = float(metres / HfGuarded(scale));
    return r >= 0.0f ? r : 0.0f;
}

} // namespace

HeightfieldSmoothErode::HeightfieldSmoothErode()
{
    HfHintRange(radiusHint, 0.0, 1000.0, this);
    HfDeclareSmoothRadius(*this, smooth, smoothRadius, radiusHint);
}

HeightfieldSmoothErode::~HeightfieldSmoothErode() = default;

void HeightfieldSmoothErode::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldSmoothErode::HfOperateImp()
{
    return HfOperateKeepingStops(*this, [this] { return SmoothErode(); });
}

long HeightfieldSmoothErode::SmoothErode()
{
    Cleanup();
    vxHeightfield* input = HfInput();
    if (!input)
        return HfMakeZeroField(*this);
    // The seed is the same on each call and each cell takes two draws, so equal input gives equal
    // output. An added or dropped draw would shift the numbers of all later cells.
    vxMersenneTwister generator;
    generator.sgenrand(0);
    auto draw = [&generator] { return double(generator.genrand()) / 4294967295.0; };
    vxString const text("HeightfieldSmoothErode: Eroding");
    ReportProgress(text, 0.0f, -1.0f);
    long const X = input->HfXPnts();
    long const Y = input->HfYPnts();
    float const rx = RadiusInCells(smoothRadius, input->HfXScale());
    float const ry = RadiusInCells(smoothRadius, input->HfYScale());
    // Tested before the map is allocated and before the ceilings become integers, so an infinite
    // radius is refused here too.
    if (!(rx <= HeightfieldSmooth::kMaxRadiusInPoints && ry <= HeightfieldSmooth::kMaxRadiusInPoints))
    {
        vxString radius;
        radius.SetDouble(double(std::max(rx, ry)), "%g");
        vxError(Name() + ": an erosion radius of " + radius + " cells is too large");
        return 0;
    }
    if (!vxFloatMap::Init(0, 0, int(X), int(Y)))
        return 0;
    long const cx = long(std::ceil(rx));
    long const cy = long(std::ceil(ry));
    long const w = 2 * cx + 1;
    std::unique_ptr<float[]> const kernel = HfConeKernel(int(w), int(2 * cy + 1), rx, ry, false);
    std::vector<float const*> rows(std::size_t(Y), nullptr);
    for (long y = 0; y < Y; ++y)
        rows[std::size_t(y)] = input->HfScanlineRaw(int(y));
    auto in = [&](long x, long y)
    { return rows[std::size_t(std::clamp(y, 0L, Y - 1))][std::clamp(x, 0L, X - 1)]; };
    for (long iy = 0; iy < Y; ++iy)
    {
        if (!ReportProgress(text, float(iy) / float(Y), -1.0f))
            return 0;
        float* out = FScanlineRaw(int(iy));
        for (long ix = 0; ix < X; ++ix)
        {
            float const c = in(ix, iy);
            float own = c;
            double gx = 0.0;
            double gy = 0.0;
            for (long dy = -cy; dy <= cy; ++dy)
                for (long dx = -cx; dx <= cx; ++dx)
                {
                    float const weight = kernel[(dy + cy) * w + (dx + cx)];
                    // Offsets on either axis are left out of the slope, which also keeps both
                    // divisions away from zero.
                    if (dy == 0 || dx == 0 || weight == 0.0f)
                        continue;
                    float const d = in(ix + dx, iy + dy) - c;
                    gx += double((d / float(dx)) * weight);
                    gy += double(weight * (d / float(dy)));
                }
            double const r1 = draw();
            double const r2 = draw();
            // Level ground sums to zero and has no downhill direction; a tiny random slope gives
            // it one.
            gx += (r2 - 0.5) * 0.0001;
            gy += (r1 - 0.5) * 0.0001;
            double const inverse = HfGuardedInverse(std::sqrt(gx * gx + gy * gy));
            // The summed slope points uphill, so its negated unit vector points downhill: ground
            // rising with x gives nx near -1.
            double const nx = -gx * inverse;
            double const ny = -gy * inverse;
            for (long dy = -cy; dy <= cy; ++dy)
                for (long dx = -cx; dx <= cx; ++dx)
                {
                    float const weight = kernel[(dy + cy) * w + (dx + cx)];
                    double const t = nx * double(dx) + ny * double(dy);
                    if (weight == 0.0f || t < 0.0)
                        continue;
                    double const ax = double(dx) - t * nx;
                    double const ay = double(dy) - t * ny;
                    float const q = float(std::sqrt(ax * ax + ay * ay));
                    // Here q is the distance from the downhill line through the cell: f is 1 on
                    // the line, 0.5 one cell beside it and 0 from two cells on.
                    float const f = std::min(1.0f - 0.5f * q, 1.0f);
                    if (f > 0.0f)
                    {
                        float const a = f * weight;
                        // c + a (n - c) rather than (1 - a) c + a n: the same blend, but exact where
                        // the neighbour is as high, so level ground stays exactly level.
                        float const v = c + a * (in(ix + dx, iy + dy) - c);
                        // The strongest single pull wins; pulls are not added up. With c 10, a
                        // neighbour at 6, f 0.5 and weight 0.8, a is 0.4 and v is 8.4.
                        own = std::min(own, v);
                    }
                }
            out[ix] = own;
        }
    }
    ReportProgress(text, 1.0f, -1.0f);
    HfFindZRange();
    return 1;
}
