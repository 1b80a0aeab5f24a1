/*
 * Times the build of a bounding hierarchy over a fixed set of scattered triangles, and ray queries
 * against it for two hit kinds, each asked singly and in batches of 256. Triangles and hierarchy
 * are built on first use and shared by the query benchmarks, while the build benchmark makes its
 * own hierarchies over the same triangles. Besides time, the queries report item tests and hits
 * per ray, which help to tell less work from faster work.
 */
#include "vxlib/core/vxIntersection.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxBIH.h"
#include "vxlib/tests/vxScatteredTriangles.h"
#include "vxlib/tests/vxTriSoupClient.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using TriSoup = vxTriSoupClient;

TriSoup const& Soup()
{
    static TriSoup const soup = []
    {
        TriSoup s;
        vxScatteredTriangles::Fill(s);
        return s;
    }();
    return soup;
}

vxBIH const& Hierarchy()
{
    static vxBIH bih;
    // The flag's initialiser exists to run Build exactly once, on the first call; bih is static,
    // so the lambda can fill it without a capture.
    static bool const built = []
    {
        bih.Build(&Soup());
        return true;
    }();
    benchmark::DoNotOptimize(built);
    return bih;
}

std::vector<vxRay> Rays()
{
    return vxScatteredTriangles::Segments(65536);
}

void BM_BIHBuild(benchmark::State& state)
{
    TriSoup const& soup = Soup();
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        vxBIH bih;
        bih.Build(&soup);
        benchmark::DoNotOptimize(bih.Root().axis);
        bytes = bih.QueryBytes();
    }
    state.SetItemsProcessed(state.iterations() * soup.NumItems());
    // What the queries read besides the items themselves, the build's own tree aside.
    state.counters["query_bytes_per_item"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(soup.NumItems()));
}
BENCHMARK(BM_BIHBuild)->Unit(benchmark::kMillisecond);

// Queries one at a time (batch 0: what the renderer asks today), or handed over batch at a time, whose
// walks take turns; both find the same hits.
void Trace(benchmark::State& state, int kind, int batch)
{
    TriSoup const& soup = Soup();
    vxBIH const& bih = Hierarchy();
    std::vector<vxRay> const rays = Rays();
    std::size_t const group = std::size_t(std::max(batch, 1));
    std::vector<vxRay> work(group);
    std::vector<vxIntersection> hits(group);
    // A plain bool array, since a std::vector of bool has no bool pointer to hand to
    // IntersectRays. It starts uninitialised and the count below reads all of it, so each call
    // must fill every entry.
    std::unique_ptr<bool[]> found(new bool[group]);
    long hitCount = 0;
    // The counter lives in the shared triangle set and runs on from one benchmark to the next, so
    // only the difference belongs to this run.
    long const testsBefore = soup.tests;
    std::size_t i = 0;
    for (auto _ : state)
    {
        for (std::size_t k = 0; k < group; ++k)
        {
            work[k] = rays[i + k];
            hits[k] = vxIntersection();
            hits[k].kind = kind;
        }
        if (batch == 0)
            found[0] = bih.IntersectRay(&soup, work[0], hits[0], nullptr);
        else
            bih.IntersectRays(&soup, work.data(), hits.data(), found.get(), batch, nullptr);
        hitCount += std::count(found.get(), found.get() + group, true);
        // The slice from i to i + group - 1 must not run past the end, which holds because 256
        // divides 65536: the last batch starts at 65280 and i then wraps to 0.
        i = (i + group) % rays.size();
    }
    double const queries = static_cast<double>(state.iterations()) * static_cast<double>(group);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(group));
    state.counters["tests_per_ray"] =
        benchmark::Counter(static_cast<double>(soup.tests - testsBefore) / queries);
    state.counters["hit_share"] = benchmark::Counter(static_cast<double>(hitCount) / queries);
}

void BM_BIHNearestHit(benchmark::State& state)
{
    Trace(state, 0, 0);
}
BENCHMARK(BM_BIHNearestHit);

// An opacity ray whose client accepts any hit without shortening it.
void BM_BIHAnyHit(benchmark::State& state)
{
    Trace(state, 1, 0);
}
BENCHMARK(BM_BIHAnyHit);

void BM_BIHNearestHitBatch(benchmark::State& state)
{
    Trace(state, 0, 256);
}
BENCHMARK(BM_BIHNearestHitBatch);

void BM_BIHAnyHitBatch(benchmark::State& state)
{
    Trace(state, 1, 256);
}
BENCHMARK(BM_BIHAnyHitBatch);
} // namespace
