#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/tests/vxTriSoupClient.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using TriSoup = vxTriSoupClient;
using Tri = TriSoup::Tri;

constexpr double kCube = 100.0;

// 10^6 triangles of edges up to about 1.7 scattered through a cube of side 100: about one per unit
// cell, so a segment across the cube meets several.
TriSoup const& Soup()
{
    static TriSoup const soup = []
    {
        TriSoup s;
        std::mt19937_64 rng(2024);
        std::uniform_real_distribution<double> pos(0.0, kCube);
        std::uniform_real_distribution<double> corner(-0.5, 0.5);
        s.tris.resize(1000000);
        for (Tri& t : s.tris)
        {
            vxVector const c(pos(rng), pos(rng), pos(rng));
            for (vxVector& p : t)
                p = c + vxVector(corner(rng), corner(rng), corner(rng));
        }
        return s;
    }();
    return soup;
}

vxBIH const& Hierarchy()
{
    static vxBIH bih;
    static bool const built = []
    {
        bih.Build(&Soup());
        return true;
    }();
    benchmark::DoNotOptimize(built);
    return bih;
}

// Segments of a tenth of the cube, from random points in random directions: long enough to cross many
// leaves, short enough that some miss.
std::vector<vxRay> Rays()
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(0.0, kCube);
    std::normal_distribution<double> dir(0.0, 1.0);
    std::vector<vxRay> rays;
    for (int i = 0; i < 65536; ++i)
    {
        vxVector const from(pos(rng), pos(rng), pos(rng));
        vxVector const d = vxVector(dir(rng), dir(rng), dir(rng)).Normalized() * (0.1 * kCube);
        rays.emplace_back(from, from + d, static_cast<uint32_t>(i + 1));
    }
    return rays;
}

void BM_BIHBuild(benchmark::State& state)
{
    TriSoup const& soup = Soup();
    for (auto _ : state)
    {
        vxBIH bih;
        bih.Build(&soup);
        benchmark::DoNotOptimize(bih.Root().axis);
    }
    state.SetItemsProcessed(state.iterations() * soup.NumItems());
}
BENCHMARK(BM_BIHBuild)->Unit(benchmark::kMillisecond);

void Trace(benchmark::State& state, int kind)
{
    TriSoup const& soup = Soup();
    vxBIH const& bih = Hierarchy();
    std::vector<vxRay> const rays = Rays();
    long hits = 0;
    long const testsBefore = soup.tests;
    std::size_t i = 0;
    for (auto _ : state)
    {
        vxRay ray = rays[i];
        vxIntersection hit;
        hit.kind = kind;
        hits += bih.IntersectRay(&soup, ray, hit, nullptr);
        i = (i + 1) % rays.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["tests_per_ray"] = benchmark::Counter(static_cast<double>(soup.tests - testsBefore) /
                                                         static_cast<double>(state.iterations()));
    state.counters["hit_share"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

void BM_BIHNearestHit(benchmark::State& state)
{
    Trace(state, 0);
}
BENCHMARK(BM_BIHNearestHit);

// An opacity ray whose client accepts any hit without shortening it.
void BM_BIHAnyHit(benchmark::State& state)
{
    Trace(state, 1);
}
BENCHMARK(BM_BIHAnyHit);
} // namespace
