/*
 * Times the noise and Voronoi functions over 4096 points prepared before the timed loop. The free
 * noise function and the noise object are each run on points along a ray and on scattered points,
 * so the cost of jumping between unrelated places can be told apart from that of the noise itself.
 * One iteration goes through all the points and the item count is scaled to match, so rates are
 * per point.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxNoiseInst.h"
#include "vxlib/core/vxRand.h"

namespace
{
// Fine steps along a ray, the common case for shaders, so that successive points mostly share
// a lattice cell.
std::vector<vxVector> RayPoints()
{
    std::vector<vxVector> points;
    // The ray covers both signs: x runs from -3.3 to about 50.3, taking some 76 steps per unit,
    // and z from 12.25 down to about -25.8.
    vxVector p(-3.3, 1.7, 12.25);
    vxVector const step(0.0131, 0.0057, -0.0093);
    for (int i = 0; i < 4096; ++i, p += step)
        points.push_back(p);
    return points;
}

std::vector<vxVector> ScatteredPoints()
{
    std::vector<vxVector> points;
    // The fixed seed gives every scattered benchmark the same points.
    vxRand r(1);
    for (int i = 0; i < 4096; ++i)
        points.push_back(vxVector(r.Double() * 1000, r.Double() * 1000, r.Double() * 1000));
    return points;
}

void RunNoise3(benchmark::State& state, std::vector<vxVector> const& points)
{
    vxNoiseInit();
    for (auto _ : state)
    {
        for (vxVector const& p : points)
        {
            double const q[3] = {p.x, p.y, p.z};
            benchmark::DoNotOptimize(vxNoise3(q));
        }
    }
    state.SetItemsProcessed(state.iterations() * points.size());
}

void RunNoiseInst(benchmark::State& state, std::vector<vxVector> const& points)
{
    vxNoiseInst noise;
    noise.Init(true, 5);
    for (auto _ : state)
    {
        for (vxVector const& p : points)
            benchmark::DoNotOptimize(noise.Noise3(p));
    }
    state.SetItemsProcessed(state.iterations() * points.size());
}

void BM_Noise3Ray(benchmark::State& state)
{
    RunNoise3(state, RayPoints());
}
void BM_Noise3Scattered(benchmark::State& state)
{
    RunNoise3(state, ScatteredPoints());
}
void BM_NoiseInstRay(benchmark::State& state)
{
    RunNoiseInst(state, RayPoints());
}
void BM_NoiseInstScattered(benchmark::State& state)
{
    RunNoiseInst(state, ScatteredPoints());
}

void BM_Voronoi2(benchmark::State& state)
{
    std::vector<vxVector> const points = ScatteredPoints();
    // Handed to every call and not read here; only the return value is kept from being optimised
    // away. The z of each point is dropped, as this function takes two coordinates.
    vx2Vector nearest, second;
    for (auto _ : state)
    {
        for (vxVector const& p : points)
        {
            double const q[2] = {p.x, p.y};
            benchmark::DoNotOptimize(vxVoronoi2(nearest, second, q));
        }
    }
    state.SetItemsProcessed(state.iterations() * points.size());
}

void BM_Voronoi3(benchmark::State& state)
{
    std::vector<vxVector> const points = ScatteredPoints();
    vxVector nearest, second;
    for (auto _ : state)
    {
        for (vxVector const& p : points)
        {
            double const q[3] = {p.x, p.y, p.z};
            benchmark::DoNotOptimize(vxVoronoi3(nearest, second, q));
        }
    }
    state.SetItemsProcessed(state.iterations() * points.size());
}
} // namespace

BENCHMARK(BM_Noise3Ray);
BENCHMARK(BM_Noise3Scattered);
BENCHMARK(BM_NoiseInstRay);
BENCHMARK(BM_NoiseInstScattered);
BENCHMARK(BM_Voronoi2);
BENCHMARK(BM_Voronoi3);
