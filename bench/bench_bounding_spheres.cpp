/*
 * Measures point queries and insertion in a dynamic hierarchy of bounding spheres, with a linear
 * scan as the yardstick. Spheres come either scattered at random or as one long stroke, and the
 * query points are taken close to their centres. The random engines have fixed seeds, so the query
 * on random dabs and the scan see the same spheres and points at equal counts, and their times can
 * be compared directly.
 */
#include "vxlib/render/vxDynamicBoundingSphereHierarchy.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
struct Count : vxTaggedSphereFunctor
{
    long hits = 0;
    void Visit(vxTaggedSphere const&) override { ++hits; }
};

// Dabs scattered in a 100-unit cube with radii from 0.05 to 5, or one long stroke of equal dabs, which
// gives the deepest trees the insertion rule makes.
std::vector<vxTaggedSphere> Dabs(bool stroke, int count)
{
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> pos(-50.0, 50.0);
    // Drawing the logarithm evenly spreads the radii over scales: 0.05 to 0.5 is as likely as 0.5
    // to 5, where an even draw of the radius itself would give mostly large dabs.
    std::uniform_real_distribution<double> logRadius(std::log(0.05), std::log(5.0));
    std::vector<vxTaggedSphere> dabs;
    for (int i = 0; i < count; ++i)
    {
        auto const tag = static_cast<uint32_t>(i);
        // Unit radii at steps of 0.1 overlap heavily: away from the ends, a centre lies inside 19
        // dabs, its own and nine on either side.
        if (stroke)
            dabs.push_back({vxVector(0.1 * i, std::sin(0.01 * i), 0.0), 1.0, tag});
        else
            dabs.push_back({vxVector(pos(rng), pos(rng), pos(rng)), std::exp(logRadius(rng)), tag});
    }
    return dabs;
}

// Points near the dabs, so that a good share of the queries hit.
std::vector<vxVector> QueryPoints(std::vector<vxTaggedSphere> const& dabs)
{
    std::mt19937_64 rng(99);
    // The list must not be empty, or size() - 1 would wrap round to the largest std::size_t and
    // pick would index past the end.
    std::uniform_int_distribution<std::size_t> pick(0, dabs.size() - 1);
    std::uniform_real_distribution<double> jitter(-1.5, 1.5);
    std::vector<vxVector> points;
    for (int i = 0; i < 4096; ++i)
        points.push_back(dabs[pick(rng)].centre + vxVector(jitter(rng), jitter(rng), jitter(rng)));
    return points;
}

void Query(benchmark::State& state, bool stroke)
{
    auto const dabs = Dabs(stroke, static_cast<int>(state.range(0)));
    vxDynamicBoundingSphereHierarchy h;
    for (auto const& s : dabs)
        h.InsertItem(s);
    auto const points = QueryPoints(dabs);
    Count count;
    std::size_t i = 0;
    for (auto _ : state)
    {
        h.LoopContainingPoint(count, points[i], nullptr);
        i = (i + 1) % points.size();
    }
    benchmark::DoNotOptimize(count.hits);
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_query"] =
        benchmark::Counter(static_cast<double>(count.hits) / static_cast<double>(state.iterations()));
}

void BruteForce(benchmark::State& state)
{
    auto const dabs = Dabs(false, static_cast<int>(state.range(0)));
    auto const points = QueryPoints(dabs);
    long hits = 0;
    std::size_t i = 0;
    for (auto _ : state)
    {
        vxVector const& p = points[i];
        for (auto const& s : dabs)
            hits += (p - s.centre).LengthSq() < s.radius * s.radius;
        i = (i + 1) % points.size();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

void Insert(benchmark::State& state)
{
    auto const dabs = Dabs(false, static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        // The hierarchy is made and destroyed inside the timed loop, so the figure includes
        // tearing the tree down, spread over the inserted spheres.
        vxDynamicBoundingSphereHierarchy h;
        for (auto const& s : dabs)
            h.InsertItem(s);
        benchmark::DoNotOptimize(h.ChildCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK_CAPTURE(Query, random_dabs, false)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK_CAPTURE(Query, stroke_dabs, true)->RangeMultiplier(10)->Range(100, 10000);
BENCHMARK(BruteForce)->RangeMultiplier(10)->Range(100, 100000);
BENCHMARK(Insert)->RangeMultiplier(10)->Range(100, 10000);
