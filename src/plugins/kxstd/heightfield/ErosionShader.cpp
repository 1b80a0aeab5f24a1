/*
 * Computes an eroded height for one point at a time by sampling the input's displacement on 9 x 9
 * grids around it. Displace starts with a grid as wide as the largest flow and divides the width
 * by three per level, passing the wear of the coarser grid on to the finer one. On each level,
 * paths run downhill from node to node and lower the heights they cross. The last level is
 * interpolated at the point, which is then moved along the geometry normal. Input samples
 * overwrite the render state, so it is restored before each sample and before the final write.
 */
#include "src/plugins/kxstd/heightfield/ErosionShader.h"

#include "src/plugins/kxstd/surface/SurfaceSupport.h"
#include "src/plugins/kxstd/terrain/TerrainShaderSupport.h"

#include "vxlib/core/vxGuiHint.h"
#include "vxlib/core/vxRand.h"
#include "vxlib/render/vxRenderState.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using kxSurface::SavedVectors;

namespace
{
// Nine nodes make eight cells a side, and node (4, 4) is the low corner of the cell that holds the
// point.
constexpr int kSide = 9;
constexpr int kNodes = kSide * kSide;

// One level's grid. Each evaluation keeps two on its own stack, the level it works on and the coarser
// one it starts from, so render threads and nested erosion shaders never share them.
struct Level
{
    // Heights as sampled from the input, kept apart from E so that the next level can work out the
    // wear as E minus H.
    double H[kNodes];
    double E[kNodes];
    // How much a node counts, from 0 at the rim to 1 inside.
    double W[kNodes];
    // Index of the lowest neighbour, or -1 where no neighbour is lower.
    int D[kNodes];
};

// Passes through p1 at t = 0 and p2 at t = 1, so neighbouring cells meet without a step. It can
// overshoot: 0, 1, 1, 0 at t = 0.5 gives 1.125.
double CatmullRom(double p0, double p1, double p2, double p3, double t)
{
    return p1 + 0.5 * (p2 - p0) * t + 0.5 * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
           0.5 * (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t;
}

// The 4 x 4 patch of v whose second column and row are (col, row), at fractions (fx, fz).
double Patch(double const* v, int col, int row, double fx, double fz)
{
    double r[4];
    for (int i = 0; i < 4; ++i)
    {
        // Reads columns and rows from one before to two after, so col and row must lie within 1 to
        // 6.
        double const* at = v + (row - 1 + i) * kSide + (col - 1);
        r[i] = CatmullRom(at[0], at[1], at[2], at[3], fx);
    }
    return CatmullRom(r[0], r[1], r[2], r[3], fz);
}

} // namespace

ErosionShader_RandomiseButton::ErosionShader_RandomiseButton()
{
    label = "Random Seed";
}

void ErosionShader_RandomiseButton::OnClick()
{
    if (owner)
        owner->SetParam("seed", ErosionShader::DrawSeed(), vxWhoUserIndirect);
}

long ErosionShader::DrawSeed()
{
    // Mixing in the generator's next number keeps two draws within the same second from depending
    // on the clock alone. This reseeds the global generator for its other users too.
    vxGlobalRand.Seed(uint32_t(std::time(nullptr)) + vxGlobalRand.Int());
    // Keeps the low 16 bits, so seeds run from 0 to 65535.
    return long(vxGlobalRand.Int() & 0xffffu);
}

ErosionShader::ErosionShader()
{
    m_powerHint.SetParam("focus_power", 2.0, this);
    m_flowHint.SetParam("max_value", 1000000.0, this);
    m_flowHint.SetParam("focus_power", 4.0, this);
    Param(seed, "seed", DrawSeed());
    Gui(vxGuiSize7);
    Gui(vxGuiSameRow);
    PushButton(m_randomise, "randomise_button");
    Gui(vxGuiSize5);
    Gui(vxGuiSeparator);
    Param(erosionPower, "erosion_power", 0.1, &m_powerHint);
    Gui(vxGuiSeparator);
    Param(largestFlow, "largest_flow", 10000.0, &m_flowHint);
    Param(smallestFlow, "smallest_flow", 10.0, &m_flowHint);
    Gui(vxGuiSeparator);
    Param(smoothing, "smoothing", 0.0, &m_powerHint);
    Gui(vxGuiSeparator);
    Param(blendByShader, "blend_by_shader", 0);
    Gui(vxGuiSameRow);
    Gui(vxGuiNoLabel);
    Param(blendingShader, "blending_shader", vxString());
    Gui(vxGuiIndent);
    Param(fitBlendshaderToThis, "fit_blendshader_to_this", 0);
    for (int i = 0; i < 4; ++i)
        Gui(vxGuiIndent);
    Gui(vxGuiSameRow);
    Param(invertBlendshader, "invert_blendshader", 0);
    // Five outdents close the single indent before "fit_blendshader_to_this" and the four after
    // it.
    for (int i = 0; i < 5; ++i)
        Gui(vxGuiOutdent);
}

long ErosionShader::Displace(vxRenderState& state)
{
    vxShader* input = InputShader();
    // The input runs first, so the early returns below leave its displacement in place.
    if (input)
        input->Displace(state);
    if (!IsEnabled() || !input)
        return 1;
    SavedVectors const saved(state);
    vxVector const P = saved.positionInGeometry, N = saved.normalInGeometry;
    double b = 1.0;
    if (blendByShader)
    {
        vxShader* shader = kxLinkedShader(blendingShader);
        if (!shader)
            return 0;
        vxFCol const c = state.CallShaderCd(shader, nullptr, nullptr);
        b = kxLuminance(c.r, c.g, c.b);
        if (invertBlendshader)
            b = 1.0 - b;
        if (b == 0.0)
            return 1;
    }
    // Cells of no size, or of no finite size, leave the input's displacement standing.
    if (!(largestFlow > 0.0) || !std::isfinite(largestFlow))
        return 1;

    double const third = 1.0 / 3.0;
    // Maps a power of zero or more to a fraction from 0 up to 1: 0 wears nothing and 0.1 gives
    // about 0.095. Below 1, a step cannot take away more than the drop it follows.
    double const k = 1.0 - std::exp(-erosionPower);
    Level levels[2];
    double s = largestFlow;
    double d = 0.0;
    for (int L = 0;; ++L)
    {
        // The two grids swap roles by parity, so the level just finished becomes the coarse one
        // without copying.
        Level& cur = levels[L & 1];
        Level const& coarse = levels[(L + 1) & 1];
        double const c = s / 8.0;
        double const fx = (P.x - std::floor(P.x / c) * c) / c;
        double const fz = (P.z - std::floor(P.z / c) * c) / c;
        for (int n = 0; n < kNodes; ++n)
        {
            int const col = n % kSide, row = n / kSide;
            // The grid jumps by a whole cell when the point crosses a cell border. Columns 1 and 7
            // fade against each other to hide this: at fx = 0.25 they weigh 0.75 and 0.25. As fx
            // nears 1, column 1 reaches 0 just before it becomes the rim, and column 7 reaches 1
            // just before it becomes column 6.
            double w = (col == 0 || col == 8 || row == 0 || row == 8) ? 0.0 : 1.0;
            if (col == 1)
                w *= 1.0 - fx;
            if (col == 7)
                w *= fx;
            if (row == 1)
                w *= 1.0 - fz;
            if (row == 7)
                w *= fz;
            cur.W[n] = w;
        }
        double const cornerX = c * std::floor(P.x / c), cornerZ = c * std::floor(P.z / c);
        // The coarser level's cell size, three times c. A node lies between -4c and 6c from the
        // coarse corner, which is -1.33 to 2 coarse cells, so the floors below give -2 to 2 and
        // Patch stays inside the grid.
        double const C = 3.0 * s / 8.0;
        double const coarseX = C * std::floor(P.x / C), coarseZ = C * std::floor(P.z / C);
        for (int n = 0; n < kNodes; ++n)
        {
            int const col = n % kSide, row = n / kSide;
            vxVector const node(cornerX + s * (col - 4) / 8.0, 0.0, cornerZ + s * (row - 4) / 8.0);
            saved.Restore(state);
            state.position = node;
            state.positionInTexture = node;
            input->Displace(state);
            // Only the part of the sample's movement along the point's normal counts as height.
            double const h = (state.position - node).Dot(N);
            cur.H[n] = h;
            if (L == 0)
            {
                cur.E[n] = h;
                continue;
            }
            double const ox = node.x - coarseX, oz = node.z - coarseZ;
            // Within the coarse grid's interior for any finite point; clamped against the rest.
            double const cjf = std::clamp(std::floor(ox / C), -2.0, 2.0);
            double const cif = std::clamp(std::floor(oz / C), -2.0, 2.0);
            double const ux = (ox - cjf * C) / C, uz = (oz - cif * C) / C;
            // NaN passes through the clamp, and converting it to int would be undefined.
            int const cj = std::isnan(cjf) ? 0 : int(cjf), ci = std::isnan(cif) ? 0 : int(cif);
            double const hc = Patch(coarse.H, 4 + cj, 4 + ci, ux, uz);
            double const ec = Patch(coarse.E, 4 + cj, 4 + ci, ux, uz);
            // Adds the coarse level's wear, ec - hc, to the fresh height. With h = 10, hc = 8 and
            // ec = 7, smoothing 0 gives 9 and smoothing 0.5 gives 8.
            cur.E[n] = h * (1.0 - smoothing) + smoothing * hc + (ec - hc);
        }
        static int const offsets[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                          {1, 0}, {-1, 1},  {0, 1},  {1, 1}};
        for (int n = 0; n < kNodes; ++n)
        {
            int const col = n % kSide, row = n / kSide;
            int best = n;
            for (auto const& o : offsets)
            {
                int const m = std::clamp(row + o[1], 0, 8) * kSide + std::clamp(col + o[0], 0, 8);
                if (cur.E[m] < cur.E[best])
                    best = m;
            }
            // Directions are settled for the whole grid before any wear, so the order of the paths
            // below cannot change their routes.
            cur.D[n] = best == n ? -1 : best;
        }
        for (int n = 0; n < kNodes; ++n)
        {
            if (!(cur.W[n] > 0.0))
                continue;
            double w = cur.W[n];
            // Each step goes strictly downhill, so a path ends within the grid's node count.
            for (int m = n, steps = 0; cur.D[m] >= 0 && w > 0.0 && steps < kNodes; ++steps)
            {
                int const next = cur.D[m];
                // Weights multiply along the path, so one that reaches the rim gets weight 0 and
                // ends there.
                w *= cur.W[next];
                double const drop = cur.E[m] - cur.E[next];
                // Earlier paths may already have levelled this step; the path then walks on
                // without wearing it. A drop of 4 at k = 0.095 and w = 1 lowers the node by about
                // 0.38.
                if (drop > 0.0)
                    cur.E[m] -= std::min(s, drop) * k * w;
                m = next;
            }
        }
        // Too small a "smallest_flow" (0 included) would refine for ever: the last level interpolates.
        if (smallestFlow > s * third || L + 1 >= kMaxLevels)
        {
            d = Patch(cur.E, 4, 4, fx, fz);
            break;
        }
        s = s * third;
    }
    saved.Restore(state);
    // d already contains the input's height, so this replaces the input's displacement and does
    // not add to it.
    state.position = P + N * (d * b);
    return 1;
}

uint32_t ErosionShader::DisplacementReads() const
{
    return vxReadsTexture | vxReadsGeometryPosition | InputDisplacementReads() |
           kxBlendReads(blendByShader, blendingShader);
}

long ErosionShader::Shade(vxRenderState& state)
{
    kxShadeInput(*this, state);
    return 1;
}

bool ErosionShader::HasDisplacement()
{
    return true;
}

bool ErosionShader::HasShade()
{
    return false;
}
