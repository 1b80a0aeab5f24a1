/*
 * Lowers the input's heights along a river course that is found first and carved afterwards.
 * MakeRiver copies the input, converts positions and altitudes into cells and height units, and
 * lets FindRiverCourse split one straight River into a binary tree of short pieces. CarvedHeight
 * then walks that tree for each cell and keeps the lowest result. The course must be complete
 * before carving starts, because the search reads the ground from the same grid that carving
 * overwrites.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldMakeRiver.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxMessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Keeps a divisor away from zero without changing its sign: with a limit of 1e-6, -1e-9 becomes
// -1e-6, and 0 becomes 1e-6.
double Guarded(double d, double limit)
{
    if (std::fabs(d) > limit)
        return d;
    return d < 0.0 ? -limit : limit;
}

double Length(vx2Vector const& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

// The length is computed from delta in the initialiser list, so delta must stay declared before
// length in the struct. The normal is the direction turned by a right angle: (1, 0) gives (0, -1).
River::River(vx2Vector from, vx2Vector to, float fromAltitude, float toAltitude)
    : start(from), end(to), delta(to.x - from.x, to.y - from.y), length(Length(delta)),
      startAltitude(fromAltitude), endAltitude(toAltitude)
{
    double const inverse = HfGuardedInverse(length);
    direction = vx2Vector(delta.x * inverse, delta.y * inverse);
    normal = vx2Vector(direction.y, -direction.x);
}

HeightfieldMakeRiver::HeightfieldMakeRiver()
{
    HfHintRange(altitudeHint, -1000.0, 1000.0, this);
    HfHintRange(angleHint, 0.0, 90.0, this);
    HfHintRange(distanceHint, 0.0, 100000.0, this, 4.0);
    Param(makeRiver, "make_river", 1);
    Param(startPosition, "start_position", vx2Vector(0.0, 0.0));
    Param(startAltitude, "start_altitude", 0.0, &altitudeHint);
    Param(endPosition, "end_position", vx2Vector(1000.0, 1000.0));
    Param(endAltitude, "end_altitude", 0.0, &altitudeHint);
    Param(cutDepth, "cut_depth", 10.0, &altitudeHint);
    Param(cutAngle, "cut_angle", 45.0, &angleHint);
    Param(cutDistance, "cut_distance", 200.0, &distanceHint);
}

HeightfieldMakeRiver::~HeightfieldMakeRiver() = default;

void HeightfieldMakeRiver::OnParamChanged(long index, vxBase* who)
{
    vxHeightfield::OnParamChanged(index, who);
}

long HeightfieldMakeRiver::HfOperateImp()
{
    return HfOperateKeepingStops(*this, [this] { return MakeRiver(); });
}

// The divisor is 2^32 - 1, so the largest 32-bit number gives exactly 1 and both ends of the range
// 0 to 1 can occur.
double HeightfieldMakeRiver::Draw()
{
    return double(m_generator.genrand()) / 4294967295.0;
}

long HeightfieldMakeRiver::MakeRiver()
{
    Cleanup();
    HfSetScaleEnabled(false);
    vxHeightfield* input = HfInput();
    if (!input)
    {
        if (!HfMakeZeroField(*this))
            return 0;
        ReportProgress(vxString("HeightfieldMakeRiver: Done"), 1.0f, -1.0f);
        return 1;
    }
    ReportProgress(vxString("HeightfieldMakeRiver: Starting"), 0.0f, -1.0f);
    long const X = input->HfXPnts();
    long const Y = input->HfYPnts();
    if (!vxFloatMap::Init(0, 0, int(X), int(Y)))
        return 0;
    for (long y = 0; y < Y; ++y)
        std::memcpy(FScanlineRaw(int(y)), input->HfScanlineRaw(int(y)), std::size_t(X) * sizeof(float));
    float const zs = float(HfZScale());
    double const xs = HfGuarded(HfXScale());
    double const ys = HfGuarded(HfYScale());
    if (!ReportProgress(vxString("HeightfieldMakeRiver: Finding course"), 0.01f, -1.0f))
        return 0;
    // Positions are divided by the horizontal spacing and altitudes by the vertical scale, so a
    // position of 1000 with a spacing of 10 becomes cell 100. The root lives on the stack and owns
    // the whole tree, which is freed when MakeRiver returns.
    River root(vx2Vector(float(startPosition.x / xs), float(startPosition.y / ys)),
               vx2Vector(float(endPosition.x / xs), float(endPosition.y / ys)),
               float(startAltitude / HfGuarded(zs)), float(endAltitude / HfGuarded(zs)));
    // The course splits into pieces of 10 to 20 cells; one far longer than the field could ever need
    // would make more pieces than memory holds.
    double const longest = 4.0 * double(X + Y) + 1000.0;
    // A field of 1000 by 1000 points allows 9000 cells. Written as a negated comparison so that a
    // length that is not a number is refused as well.
    if (!(root.length <= longest))
    {
        vxError(Name() + ": the river's course is too long for the heightfield");
        return 0;
    }
    m_generator.sgenrand(0);
    FindRiverCourse(root, 1.0f);
    // Banks are a horizontal width, so the cut distance turns into cells through the x spacing.
    float const halfWidth = float(double(float(cutDistance)) / xs);
    vxString const carving("HeightfieldMakeRiver: Carving river");
    for (long j = 0; j < Y; ++j)
    {
        // Carving reports the second half of the progress range, from 0.5 upwards. A stop leaves
        // the rows above already carved.
        if (!ReportProgress(carving, float(0.5 * double(j) / double(Y) + 0.5), -1.0f))
            return 0;
        float* row = FScanlineRaw(int(j));
        for (long i = 0; i < X; ++i)
            row[i] = std::min(row[i], CarvedHeight(root, double(i), double(j), halfWidth, row[i]));
    }
    ReportProgress(vxString("HeightfieldMakeRiver: Done"), 1.0f, -1.0f);
    HfFindZRange();
    return 1;
}

// Splits pieces until none is longer than 20 cells. It recurses into the first half and loops on
// the second; that order fixes which random numbers each piece draws, so swapping it would move
// the river.
void HeightfieldMakeRiver::FindRiverCourse(River& first, float wiggle)
{
    long const X = Width();
    long const Y = Height();
    float const depth = float(cutDepth / HfGuarded(HfZScale()));
    River* segment = &first;
    while (segment->length > 20.0)
    {
        River& s = *segment;
        vx2Vector middle((s.start.x + s.end.x) * 0.5, (s.start.y + s.end.y) * 0.5);
        // The middle starts 0.01 height units per cell below the start altitude: a piece 100 cells
        // long that starts at 50 gets 49.5.
        float altitude = float(double(s.startAltitude) + s.length * 0.5 * -0.01);
        long const candidates = long(std::ceil(2.0 * s.length / 20.0));
        bool found = false;
        float lowest = 0.0f;
        for (long c = 0; c < candidates; ++c)
        {
            // Both numbers are drawn before the candidate can be skipped, so one outside the field
            // uses up as many as one inside.
            double const r1 = Draw();
            double const r2 = Draw();
            // With a wiggle of 1 a candidate lies up to half the piece's length to either side,
            // and between a quarter and three quarters of the way along. Each half is therefore at
            // most about 0.9 times as long as the whole, which lets the splitting end.
            double const across = (r1 - 0.5) * double(wiggle);
            double const along = (r2 - 0.5) * 0.5 + 0.5;
            vx2Vector const p(s.start.x + along * s.delta.x + across * s.length * s.normal.x,
                              s.start.y + along * s.delta.y + across * s.length * s.normal.y);
            double const nearX = std::floor(p.x + 0.5);
            double const nearY = std::floor(p.y + 0.5);
            // Accepts points whose nearest cell is on the field, so x may be as low as -0.5.
            // Coordinates that are not numbers fail too, which keeps the conversions to long below
            // within range.
            if (!(nearX >= 0.0 && nearX <= double(X - 1) && nearY >= 0.0 && nearY <= double(Y - 1)))
                continue;
            long const cellX = std::clamp(long(p.x), 0L, X - 1);
            long const cellY = std::clamp(long(p.y), 0L, Y - 1);
            float const level = float(double(FScanlineRaw(int(cellY))[cellX]) - double(depth));
            if (!found)
            {
                found = true;
                lowest = level;
            }
            else if (level < lowest)
            {
                lowest = level;
                middle = p;
            }
        }
        // With no candidate on the field the sloped altitude stands uncapped.
        if (found)
            altitude = std::min(altitude, lowest);
        // The bed may not drop below the lower end of the piece: with both ends at 0, a sloped
        // altitude of -0.5 goes back to 0.
        altitude = std::max(altitude, std::min(s.startAltitude, s.endAltitude));
        s.firstHalf = std::make_unique<River>(s.start, middle, s.startAltitude, altitude);
        s.secondHalf = std::make_unique<River>(middle, s.end, altitude, s.endAltitude);
        // Shared by both halves, so pieces at the same depth wander equally: 1, then 0.8, then
        // 0.64.
        wiggle = float(wiggle * 0.8);
        FindRiverCourse(*s.firstHalf, wiggle);
        segment = s.secondHalf.get();
    }
}

// Gives the height one cell would have after the cut. A split piece returns the lower result of
// its halves, so where the banks of several pieces overlap the deepest cut wins.
float HeightfieldMakeRiver::CarvedHeight(River const& segment, double x, double y, float halfWidth,
                                         float height) const
{
    if (segment.firstHalf && segment.secondHalf)
        return std::min(CarvedHeight(*segment.secondHalf, x, y, halfWidth, height),
                        CarvedHeight(*segment.firstHalf, x, y, halfWidth, height));
    River const& r = segment;
    float const t = float((x - r.start.x) * r.normal.x + (y - r.start.y) * r.normal.y);
    float lateral = std::fabs(t);
    // Projects the cell onto the piece's line: 0 is the start, 1 the end, and values outside that
    // range lie beyond an end.
    float const s = float(((x - t * r.normal.x - r.start.x) * r.direction.x +
                           (y - t * r.normal.y - r.start.y) * r.direction.y) /
                          Guarded(r.length, 1e-12));
    float alt = (1.0f - s) * r.startAltitude + s * r.endAltitude;
    if (s < 0.0f)
        lateral = float(4.0 * Length(vx2Vector(x - r.start.x, y - r.start.y)));
    else if (s > 1.0f)
    {
        lateral = float(Length(vx2Vector(x - r.end.x, y - r.end.y)));
        alt = r.endAltitude;
    }
    float const c = height;
    // The distance from the course as a share of the bank width: 0 on the line, 1 at the outer
    // edge.
    float const q = float(double(lateral) / Guarded(halfWidth, 1e-6));
    float const v = (1.0f - q) * alt + q * c;
    // Ground at or below the river stays as it is. Past this point alt - c is negative, and the
    // guarded divisor below keeps that sign.
    if (c <= alt)
        return c;
    double const d = Guarded(double(alt - c), 1e-6);
    // Blending twice rounds off the bank. With the river at 0, ground at 10 and q = 0.5, v is 5, f
    // is 0.5, u is 7.5 and g is 0.25, which gives 5.625. From q = 1 outwards f and g are 0 and the
    // ground comes back unchanged.
    float f = float(double(v - c) / d);
    if (f < 0.0f)
        f = 0.0f;
    float const u = (1.0f - f) * c + f * v;
    float g = float(double(u - c) / d);
    if (g < 0.0f)
        g = 0.0f;
    return g * alt + (1.0f - g) * u;
}
