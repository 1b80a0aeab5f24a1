/*
 * Erodes a copy of the input heightfield by sending droplets over it one after another.
 * HfChannelErode copies the map, works out the droplet count and slip threshold, and runs the
 * droplets in sequence. A droplet picks a random start, then repeatedly finds the slope, moves one
 * cell length and trades height with the map through the step of the chosen variant. Droplets
 * share the map and one random sequence, so each sees the wear of those before it and their order
 * affects the result. The difference map and the height range come last, once the heights are
 * final.
 */
#include "src/plugins/kxstd/heightfield/HeightfieldChannelErosion.h"

#include "src/plugins/kxstd/heightfield/HeightfieldOperatorFrame.h"

#include "vxlib/core/vxMersenneTwister.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The fixed seed makes the same input and settings repeat the same result. One sequence serves the
// whole run, so adding, dropping or reordering a draw changes everything that follows.
class Draws
{
public:
    Draws() { m_generator.sgenrand(0); }
    // The divisor is the largest 32-bit value, so 1.0 itself can come out; Run limits its start
    // cell for that reason.
    double Next() { return double(m_generator.genrand()) / 4294967295.0; }

private:
    vxMersenneTwister m_generator;
};

// The own map being eroded, with clamped neighbour reads.
struct Map
{
    float* cells;
    long width;
    long height;

    // Does no range check: x and y must already lie on the map.
    float& At(long x, long y) { return cells[y * width + x]; }
    float Clamped(long x, long y) const
    {
        return cells[std::clamp(y, 0L, height - 1) * width + std::clamp(x, 0L, width - 1)];
    }
};

// A cell and its share in a bilinear position.
struct Corner
{
    long x = 0;
    long y = 0;
    float w = 0.0f;
};

// One droplet's walk. It borrows the map, kernel, settings and draws, which must outlive it, and
// writes straight into the map.
class Droplet
{
public:
    Droplet(Map& map, float const* kernel, HfErosionSettings const& s, float slipThreshold, Draws& draws)
        : m_map(map), m_kernel(kernel), m_s(s), m_slipThreshold(slipThreshold), m_draws(draws)
    {
    }

    void Run()
    {
        long const X = m_map.width;
        long const Y = m_map.height;
        long const xs = long(std::min(m_draws.Next() * double(float(X)), double(X - 1)));
        long const ys = long(std::min(m_draws.Next() * double(float(Y)), double(Y - 1)));
        // A draw of 0.75 gives exactly flowDistance, and the factor runs from about 0.0006 to
        // 12.2. With a flowDistance of 100, a draw of 0.5 gives 8 steps and 0.25 gives none.
        double const steps = m_s.flowDistance * std::exp((m_draws.Next() - 0.75) * 10.0);
        // Limited while still a double, so the cast stays in range. NaN fails the comparison and
        // gives no steps.
        long const H = steps >= 1.0 ? long(std::min(steps, kHfMaxDropletSteps)) : 0;
        if (H <= 0)
            return;
        m_h = m_map.At(xs, ys);
        m_px = float(xs);
        m_py = float(ys);
        m_ix = xs;
        m_iy = ys;
        // The full weight sits on the start cell, so the first Blend changes that cell alone.
        m_previous[0] = {xs, ys, 1.0f};
        for (int i = 1; i < 4; ++i)
            m_previous[i] = {xs, ys, 0.0f};
        m_strength = 1.0f;
        m_load = 0.0f;
        m_drop = 0.0f;
        for (long k = 0; k < H; ++k)
        {
            // The slope is measured on every second step; the step between reuses it with more
            // jitter added.
            if (k % 2 == 0)
                Gradient();
            long const fromX = m_ix;
            long const fromY = m_iy;
            if (!Move(k))
                return;
            if (m_s.variant == HfErosionSettings::kBilinear)
                BilinearStep(H, k);
            else
                CellStep(H, k, fromX, fromY);
            // Falls evenly over the walk: with H = 4 the steps run at 1, 0.75, 0.5 and 0.25.
            m_strength = float(double(m_strength) + (-1.0 / double(H)));
        }
    }

private:
    // Uphill, from the twelve cells off the droplet's row and column that the cone reaches.
    void Gradient()
    {
        double const c = m_map.At(m_ix, m_iy);
        m_gx = 0.0;
        m_gy = 0.0;
        for (long dy = -2; dy <= 2; ++dy)
        {
            if (dy == 0)
                continue;
            for (long dx = -2; dx <= 2; ++dx)
            {
                float const w = m_kernel[(dy + 2) * 5 + (dx + 2)];
                if (dx == 0 || w == 0.0f)
                    continue;
                double const n = m_map.Clamped(m_ix + dx, m_iy + dy);
                double const inverse = 1.0 / std::sqrt(double(dx * dx + dy * dy));
                // Dividing by the squared distance leaves slope times unit direction once dx and
                // dy are applied. A cell at (1, 2) that is 5 higher has f = w, adding w to m_gx
                // and 2w to m_gy.
                double const f = inverse * inverse * (n - c) * double(w);
                m_gx += double(dx) * f;
                m_gy += double(dy) * f;
            }
        }
    }

    // Jitter, direction and the step itself; false when the droplet has left all numbers behind.
    bool Move(long k)
    {
        double const r1 = m_draws.Next();
        double const r2 = m_draws.Next();
        // At most 0.0005 either way, enough to give a droplet on flat ground a direction.
        m_gx += (r2 - 0.5) * 0.001;
        m_gy += (r1 - 0.5) * 0.001;
        double const slope = std::sqrt(m_gx * m_gx + m_gy * m_gy);
        m_fx = (m_gx - m_fx) + m_fx;
        m_fy = (m_gy - m_fy) + m_fy;
        double dx = 0.0;
        double dy = 0.0;
        if (m_s.slipAtAngle && slope > double(m_slipThreshold))
        {
            // Steeper than the slip threshold, the slope is ignored and the droplet goes a unit
            // step in a random direction.
            double const a = m_draws.Next() - 0.5;
            double const b = m_draws.Next() - 0.5;
            double const inverse = HfGuardedInverse(std::sqrt(a * a + b * b));
            dx = b * inverse;
            dy = a * inverse;
        }
        else
        {
            double d = m_s.diffusionAdaptsToSlope ? slope * m_s.diffusion : m_s.diffusion;
            // Scatter grows with the step number here, and the first step has none.
            if (m_s.variant == HfErosionSettings::kExperiment)
                d *= double(k);
            double const r3 = m_draws.Next();
            double const r4 = m_draws.Next();
            double const flow = HfGuardedInverse(std::sqrt(m_fx * m_fx + m_fy * m_fy));
            // The gradient points uphill, so subtracting its unit vector heads downhill. A d of 1
            // adds up to 0.5 either way on each axis before the result is scaled back to unit
            // length.
            double const vy = (r3 - 0.5) * d - m_fy * flow;
            double const vx = (r4 - 0.5) * d - m_fx * flow;
            double const inverse = HfGuardedInverse(std::sqrt(vx * vx + vy * vy));
            dx = vx * inverse;
            dy = vy * inverse;
        }
        m_px = float(double(m_px) + dx);
        m_py = float(double(m_py) + dy);
        // Heights that are not numbers give directions that are not either; such a droplet stops.
        if (!std::isfinite(m_px) || !std::isfinite(m_py))
            return false;
        bool const nearest = m_s.variant != HfErosionSettings::kBilinear;
        // The bilinear form needs the cell's low corner, so that the fractions u and v lie between
        // 0 and 1; the other forms take the nearest cell.
        m_ix = long(nearest ? std::floor(double(m_px) + 0.5) : std::floor(m_px));
        m_iy = long(nearest ? std::floor(double(m_py) + 0.5) : std::floor(m_py));
        long const X = m_map.width;
        long const Y = m_map.height;
        m_wrappedLastRow = false;
        // The map wraps round at its edges, and cell and position shift together to keep the
        // fraction. On a map 100 wide, the bilinear form turns -0.4 into cell 99 at position 99.6.
        if (m_ix < 0)
        {
            m_ix += X;
            m_px += float(X);
        }
        if (m_iy < 0)
        {
            m_iy += Y;
            m_py += float(Y);
        }
        if (m_ix > X - 1)
        {
            m_ix -= X;
            m_px -= float(X);
        }
        if (m_iy > Y - 1)
        {
            m_iy -= Y;
            m_py -= float(Y);
            m_wrappedLastRow = true;
        }
        // One step moves at most one cell, so one wrap brings it back; the clamp guards the rounding.
        m_ix = std::clamp(m_ix, 0L, X - 1);
        m_iy = std::clamp(m_iy, 0L, Y - 1);
        return true;
    }

    // The map's height at a bilinear position, read afresh because deposits and wear may just have
    // changed these cells.
    float Under(Corner const* corners)
    {
        auto z = [&](int i) { return m_map.At(corners[i].x, corners[i].y); };
        return corners[3].w * z(3) + (corners[2].w * z(2) + (corners[0].w * z(0) + corners[1].w * z(1)));
    }

    // Draws the cells last stood on towards a level by their weights: weight 0.25 takes a height
    // of 10 to 9 when the level is 6.
    void Blend(float level)
    {
        for (Corner const& c : m_previous)
        {
            float& z = m_map.At(c.x, c.y);
            z = (1.0f - c.w) * z + c.w * level;
        }
    }

    // Deposits at the old position using the drop of the step before, then measures the new drop,
    // wears the old position and moves on. The first step deposits nothing, because load and drop
    // start at zero.
    void BilinearStep(long H, long k)
    {
        long const X = m_map.width;
        long const Y = m_map.height;
        long const x1 = std::min(m_ix + 1, X - 1);
        long const y1 = std::min(m_iy + 1, Y - 1);
        float const u = m_px - float(m_ix);
        float const v = m_py - float(m_iy);
        Corner const next[4] = {{m_ix, m_iy, (1.0f - u) * (1.0f - v)},
                                {x1, m_iy, u * (1.0f - v)},
                                {m_ix, y1, (1.0f - u) * v},
                                {x1, y1, u * v}};
        float const rate = m_s.depositionRate < 0.0 ? 1.0f : float(m_s.depositionRate) + 1.0f;
        // The share of the load to put down rises to 1 at the last step. With H = 10, k = 5 and a
        // depositionRate of 1 it is 0.2 x 2 = 0.4.
        float const t = std::min(1.0f, (1.0f / float(H - k)) * rate);
        float const a = t * m_load;
        if (a > 0.0f && m_drop > 0.0f)
        {
            m_load -= a;
            // The rise is held to the previous drop.
            m_h = float(double(m_h) + std::min(double(m_drop), double(a) * m_s.deposition));
            Blend(m_h);
        }
        // Old and new corners can share cells, so the height ahead is read after the deposit, and
        // again after the wear below.
        float s = Under(next);
        m_drop = m_h - s;
        if (m_drop > 0.0f)
        {
            // Takes at most half the drop. Power 0.3 at strength 0.5 takes 0.15 of it, so a drop
            // of 4 loses 0.6.
            float const e = std::min(0.5f, float(m_s.erosionPower) * m_strength) * m_drop;
            m_load += e;
            Blend(m_h - e);
            m_drop -= e;
            s = Under(next);
        }
        m_h = s;
        std::copy(next, next + 4, m_previous);
    }

    // The nearest-cell forms work on the cell the droplet stood on before this step.
    void CellStep(long H, long k, long fromX, long fromY)
    {
        bool const experiment = m_s.variant == HfErosionSettings::kExperiment;
        // A step that wrapped past the last row trades nothing in this variant; the droplet keeps
        // its load and its old cell.
        if (experiment && m_wrappedLastRow)
        {
            m_ix = fromX;
            m_iy = fromY;
            return;
        }
        float& current = m_map.At(fromX, fromY);
        float const next = m_map.At(m_ix, m_iy);
        if (experiment)
        {
            // An even share of the load over the steps left, so the last step puts down the rest.
            // Unlike the other forms, this one deposits uphill too.
            float const a = m_load / float(H - k);
            if (a > 0.0f)
            {
                m_load -= a;
                current = float(double(current) + double(a) * m_s.deposition);
            }
            float const drop = current - next;
            if (drop > 0.0f)
            {
                float const e = float(double(drop) * m_s.erosionPower * double(m_strength));
                m_load += e;
                current -= e;
            }
            return;
        }
        // Run takes no steps unless flowDistance is positive, so this does not divide by zero.
        float const q = float(m_s.depositionRate / m_s.flowDistance);
        float const base = m_load / float(H - k);
        // A drop just above q releases the whole load, and a larger one approaches the even share.
        // With q = 0.01, drop 0.11, load 2 and base 0.2, f is 0.1 and a is 0.38. If q and the drop
        // are both zero, f is NaN and the test below skips the deposit.
        float f = q / (m_drop - q);
        if (f > 1.0f)
            f = 1.0f;
        if (f < 0.0f)
            f = 0.0f;
        float const a = f * (m_load - base) + base;
        if (a > 0.0f && m_drop > 0.0f)
        {
            m_load -= a;
            current = float(double(current) + std::min(double(m_drop), double(a) * m_s.deposition));
        }
        // Measured after the deposit, and kept for the next step's deposit.
        m_drop = current - next;
        if (m_drop > 0.0f)
        {
            float const e = std::min(0.5f, float(m_s.erosionPower) * m_strength) * m_drop;
            m_load += e;
            current -= e;
            m_drop -= e;
        }
    }

    Map& m_map;
    float const* m_kernel;
    HfErosionSettings const& m_s;
    float m_slipThreshold;
    Draws& m_draws;

    // The exact position; m_ix and m_iy hold the cell derived from it.
    float m_px = 0.0f;
    float m_py = 0.0f;
    long m_ix = 0;
    long m_iy = 0;
    float m_h = 0.0f;
    // Height taken from the map and not yet put down. What is left when the walk ends is not
    // returned to the map.
    float m_load = 0.0f;
    float m_drop = 0.0f;
    float m_strength = 1.0f;
    double m_gx = 0.0;
    double m_gy = 0.0;
    double m_fx = 0.0;
    double m_fy = 0.0;
    bool m_wrappedLastRow = false;
    Corner m_previous[4];
};
} // namespace

// Returns 1 with the eroded map, or 0 if the map cannot be set up or a progress report asks to
// stop. Without an input the result is that of HfMakeZeroField.
long HfChannelErode(vxHeightfield& node, HfErosionSettings const& s)
{
    node.Cleanup();
    vxHeightfield* input = node.HfInput();
    if (!input)
        return HfMakeZeroField(node);
    Draws draws;
    vxString const eroding("HeightfieldErode: Eroding");
    node.ReportProgress(eroding, 0.0f, -1.0f);
    long const X = input->HfXPnts();
    long const Y = input->HfYPnts();
    if (!node.vxFloatMap::Init(0, 0, int(X), int(Y)))
        return 0;
    // Droplets work on this copy; the input stays as it was and serves the difference map later.
    for (long y = 0; y < Y; ++y)
        std::memcpy(node.FScanlineRaw(int(y)), input->HfScanlineRaw(int(y)), std::size_t(X) * sizeof(float));
    if (X > 0 && Y > 0)
    {
        std::unique_ptr<float[]> const kernel = HfConeKernel(5, 5, 1.5f, 1.5f, false);
        // Turns the angle from degrees into a slope: 45 gives 1. At 90 or beyond the tangent is no
        // use, so a very large slope stands in.
        float const threshold = s.slipAtAngle && std::fabs(s.slipAngle) < 90.0
                                    ? float(std::tan(s.slipAngle * 0.017453292519943278))
                                    : 100000.0f;
        double const cells = double(X) * double(Y);
        // A duration of 1 means one droplet per cell on average, so 512 x 512 cells at 0.5 give
        // 131072.
        double const wanted = cells * s.duration;
        long long const count =
            wanted >= 1.0 ? (long long)std::min(wanted, cells * kHfMaxDropletsPerCell) : 0;
        // Reports about a hundred times; the lower bound of 1 keeps the modulo below from dividing
        // by zero.
        long long const interval = std::max(count / 100, 1LL);
        // Treats the rows as one continuous block starting at row 0.
        Map map{node.FScanlineRaw(0), X, Y};
        for (long long j = 0; j < count; ++j)
        {
            if (j % interval == 0 && !node.ReportProgress(eroding, float(j) / float(count), -1.0f))
                return 0;
            Droplet(map, kernel.get(), s, threshold, draws).Run();
        }
    }
    node.ReportProgress(eroding, 1.0f, -1.0f);
    if (s.difference)
    {
        vxString const difference("HeightfieldErode: Difference Map");
        node.ReportProgress(difference, 0.5f, -1.0f);
        for (long y = 0; y < Y; ++y)
        {
            float* out = node.FScanlineRaw(int(y));
            float const* in = input->HfScanlineRaw(int(y));
            // Negative where material was worn away, positive where it settled.
            for (long x = 0; x < X; ++x)
                out[x] -= in[x];
        }
        node.ReportProgress(difference, 1.0f, -1.0f);
    }
    // Has to follow the subtraction, which changes the heights again.
    node.HfFindZRange();
    return 1;
}
