/*
 * Times two things a renderer does for each small triangle: projecting its corners at both shutter
 * times, by two calls or by one combined call, and testing its visibility, with and without a
 * cut-off. All the benchmarks walk in a circle through one shared set of 4096 triangles, built on
 * first use, so their figures compare like with like.
 */
#include "vxlib/render/vxRenderTri.h"
#include "vxlib/scene/vxView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace
{
// The example terrain's camera, looking down on pieces of about a pixel to a few pixels strewn over the
// ground it sees: what the rasterised pass projects and tests for every piece it splits or draws.
struct Ground
{
    vxView view;
    std::vector<std::unique_ptr<vxRenderTri>> pieces;
    std::vector<float> table;

    Ground()
    {
        view.Init(vxVector(0.0, 5.0, -10.0), 0.0, -35.0 * std::numbers::pi / 180.0, 0.0, 640, 480, 1.0, 1.0,
                  vxProjectionPerspective);
        // A fixed seed gives the same pieces on every run of a build, so that timings can be
        // compared between runs.
        std::mt19937 rng(17);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int i = 0; i < 4096; ++i)
        {
            vxVector const centre(-6.0 + 12.0 * unit(rng), 0.0, -3.0 + 18.0 * unit(rng));
            // The width of a pixel at the piece's distance, for an image 640 pixels wide that
            // spans one unit at unit distance: 13 units away it is about 0.02, so the size below
            // falls between about 0.01 and 0.09.
            double const pixel = (centre - view.position).Length() / 640.0;
            double const size = pixel * (0.5 + 4.0 * unit(rng));
            auto piece = std::make_unique<vxRenderTri>();
            for (int k = 0; k < 3; ++k)
            {
                vxVector const p =
                    centre + vxVector(unit(rng) - 0.5, 0.1 * (unit(rng) - 0.5), unit(rng) - 0.5) * size;
                piece->geomPosition[k] = piece->position[k] = piece->finalPosition[k] = p;
                piece->edgeLength[k] = -1.0;
            }
            // The visibility loop takes its bounds from these screen positions, so they must be
            // filled here; the projection benchmarks read finalPosition alone.
            view.WPos2SPos(piece->finalPosition, piece->viewPosition, piece->screenPosition, 3);
            pieces.push_back(std::move(piece));
        }
        for (uint32_t i = 0; i < vxView::kJitterTableSize; ++i)
            table.push_back(float(unit(rng)));
    }
};

Ground const& TheGround()
{
    // Built by the first call, which each benchmark makes before its timed loop, so the set-up is
    // not measured.
    static Ground const ground;
    return ground;
}

void BM_ProjectEachShutterTime(benchmark::State& state)
{
    Ground const& g = TheGround();
    std::size_t i = 0;
    for (auto _ : state)
    {
        vxRenderTri const& piece = *g.pieces[i];
        vxVector view0[3], view1[3], screen0[3], screen1[3];
        g.view.WPos2SPos_T0(piece.finalPosition, view0, screen0, 3);
        g.view.WPos2SPos_T1(piece.finalPosition, view1, screen1, 3);
        benchmark::DoNotOptimize(screen1[2].z);
        i = (i + 1) % g.pieces.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectEachShutterTime);

void BM_ProjectBothShutterTimes(benchmark::State& state)
{
    Ground const& g = TheGround();
    std::size_t i = 0;
    for (auto _ : state)
    {
        vxRenderTri const& piece = *g.pieces[i];
        vxVector view0[3], view1[3], screen0[3], screen1[3];
        // One item is again a piece's three corners at both times, so the items per second stand
        // directly against those of the two separate calls.
        g.view.WPos2SPos_Shutter(piece.finalPosition, view0, screen0, view1, screen1, 3);
        benchmark::DoNotOptimize(screen1[2].z);
        i = (i + 1) % g.pieces.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProjectBothShutterTimes);

// freeBelow 0 takes every bound in turn; the rasterised pass gives JitterFreeBelow of its blend.
void TriVisibilityLoop(benchmark::State& state, double freeBelow)
{
    Ground const& g = TheGround();
    std::size_t i = 0;
    double splits = 0.0;
    for (auto _ : state)
    {
        // The const of Ground does not reach through the unique_ptr, so the call below can have a
        // mutable piece.
        vxRenderTri& piece = *g.pieces[i];
        // The box around the three corners in x, y and z is worked out inside the timed loop, so
        // its cost is part of the figure.
        vxVector lo = piece.screenPosition[0];
        vxVector hi = lo;
        for (int k = 1; k < 3; ++k)
            for (int a = 0; a < 3; ++a)
            {
                lo(a) = std::min(lo(a), piece.screenPosition[k](a));
                hi(a) = std::max(hi(a), piece.screenPosition[k](a));
            }
        int edge[2] = {0, 1};
        double const v = g.view.TriVisibility(piece, lo, hi, 0.5, 1, 0.5, 1.0, 1.0, 1.0, edge, 0,
                                              g.table.data(), freeBelow);
        // Adds 1 when the result exceeds 1 and 0 otherwise, exactly 1 included: 3 such results in
        // 4 iterations give a split_share of 0.75.
        splits += v > 1.0;
        i = (i + 1) % g.pieces.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["split_share"] = benchmark::Counter(splits / double(state.iterations()));
}

void BM_TriVisibility(benchmark::State& state)
{
    TriVisibilityLoop(state, 0.0);
}
BENCHMARK(BM_TriVisibility);

void BM_TriVisibilityAsThePassCalls(benchmark::State& state)
{
    // The bound is worked out once, ahead of the loop, and so costs the timing nothing.
    TriVisibilityLoop(state, vxView::JitterFreeBelow(1.0));
}
BENCHMARK(BM_TriVisibilityAsThePassCalls);
} // namespace
