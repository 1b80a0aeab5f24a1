// Times each heightfield operator on square grids of 1000 and 4096 points a side (generation and the
// erosions on 1000 only), with the peak heap the operation takes on top of what was allocated before
// it (its own grid, kernels, window rows).
#include <benchmark/benchmark.h>

#include "src/plugins/kxstd/heightfield/HeightfieldErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldExtent.h"
#include "src/plugins/kxstd/heightfield/HeightfieldGenerate.h"
#include "src/plugins/kxstd/heightfield/HeightfieldMerge.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmooth.h"
#include "src/plugins/kxstd/heightfield/HeightfieldSmoothErode.h"
#include "src/plugins/kxstd/heightfield/HeightfieldVertical.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxNoise.h"
#include "vxlib/core/vxVector.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <new>

namespace
{
// Bytes now held through the replaced operators below, and the highest that figure has been since
// RunOperator last reset it. They are atomic because new and delete can run on several threads at
// once; memory taken straight from malloc is not counted.
std::atomic<long long> g_heapNow{0};
std::atomic<long long> g_heapPeak{0};

__attribute__((noinline)) void* Take(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (p)
    {
        // Counts the block's usable size, not the requested one, because Give has only the pointer
        // to go by and must subtract the same number.
        long long const now = g_heapNow += (long long)malloc_usable_size(p);
        long long peak = g_heapPeak.load();
        // Raises the peak only if this thread's total is higher. When another thread changes the
        // peak first, the failed exchange reloads it into peak and the test runs again, so a
        // higher value is not overwritten by a lower one.
        while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now))
        {
        }
    }
    return p;
}

__attribute__((noinline)) void Give(void* p)
{
    if (!p)
        return;
    // The size has to be read before free, after which the block can no longer be asked.
    g_heapNow -= (long long)malloc_usable_size(p);
    std::free(p);
}
} // namespace

// Replacements for the global operators have to sit outside any namespace, hence the gap between
// the two unnamed ones. The forms defined here all go through Take and Give, so a block taken by
// one can be returned by another and the count still balances.
void* operator new(std::size_t size)
{
    if (void* p = Take(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return Take(size);
}
void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return Take(size);
}
void operator delete(void* p) noexcept
{
    Give(p);
}
void operator delete[](void* p) noexcept
{
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Give(p);
}
void operator delete(void* p, std::nothrow_t const&) noexcept
{
    Give(p);
}
void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    Give(p);
}

namespace
{
// A rolling terrain, so that every operator has real work: clipping, curving and medians all see a
// spread of heights.
void FillTerrain(vxHeightfield& h, int side, double phase)
{
    // Qualified because plain Init on a heightfield is the node's, taking a parent as in
    // RunOperator; this one sizes the grid.
    h.vxFloatMap::Init(0, 0, side, side);
    for (int y = 0; y < side; ++y)
    {
        // Heights stay between -50 and 58: the wave gives up to 50 either way, and the remainder
        // adds 0 to 8 in steps of a half. At x = 1, y = 1 the remainder is 20 % 17 = 3, which adds
        // 1.5.
        float* row = h.FScanlineRaw(y);
        for (int x = 0; x < side; ++x)
            row[x] = float(50.0 * std::sin(0.013 * x + phase) * std::cos(0.011 * y) +
                           0.5 * ((x * 7 + y * 13) % 17));
    }
    h.HfFindZRange();
}

// Drops the last result, so that every iteration computes afresh.
template <class Operator> void Discard(Operator& op)
{
    op.HfInvalidate();
    op.Cleanup();
}

// The generator is emptied with UnmakeNew instead of Cleanup. The specialisation must stand before
// BM_Generate, whose use of RunOperator would otherwise instantiate the general form.
template <> void Discard(HeightfieldGenerate& op)
{
    op.HfInvalidate();
    op.UnmakeNew();
}

// Runs one operator on a square terrain and reports time, peak heap and points per second. Callers
// have to name Operator, as it cannot be deduced from a lambda through std::function.
template <class Operator>
void RunOperator(benchmark::State& state, std::function<void(Operator&)> const& configure,
                 bool withSecond = false)
{
    int const side = int(state.range(0));
    vxBase root;
    vxHeightfield source;
    vxHeightfield second;
    // Declared after the root and the fields it reads, so it is destroyed before them.
    Operator op;
    source.Init(&root, 1);
    // Operators are given their inputs by node name, so these names must match the strings set for
    // input_node and heightfield_A.
    source.SetName("Source");
    second.Init(&root, 1);
    second.SetName("Second");
    op.Init(&root, 1);
    op.SetName("Op");
    FillTerrain(source, side, 0.0);
    op.SetParam("input_node", vxString("Source"), vxWhoUser);
    if (withSecond)
    {
        FillTerrain(second, side, 1.0);
        op.SetParam("heightfield_A", vxString("Second"), vxWhoUser);
    }
    configure(op);
    long long peak = 0;
    for (auto _ : state)
    {
        // Runs inside the timing but ahead of the heap reading, so the old result does not count
        // towards the starting level. The peak is then lowered to that level; without this, an
        // earlier high point would hide the one of this iteration.
        Discard(op);
        long long const before = g_heapNow.load();
        g_heapPeak = before;
        benchmark::DoNotOptimize(op.HfOperateTS());
        peak = std::max(peak, g_heapPeak.load() - before);
    }
    state.counters["peak_MB"] = double(peak) / 1048576.0;
    // Counts input points, also where a crop or resample yields another number.
    state.SetItemsProcessed(state.iterations() * (long long)side * side);
}

void BM_AdjustVertical(benchmark::State& state)
{
    RunOperator<HeightfieldAdjustVertical>(state, [](HeightfieldAdjustVertical& op)
                                           { op.SetParam("set_height_range", (unsigned char)1, vxWhoUser); });
}

void BM_ClipVertical(benchmark::State& state)
{
    RunOperator<HeightfieldClipVertical>(state, [](HeightfieldClipVertical& op)
                                         { op.SetParam("clip_peaks_value", 30.0, vxWhoUser); });
}

void BM_CurveVertical(benchmark::State& state)
{
    RunOperator<HeightfieldCurveVertical>(state,
                                          [](HeightfieldCurveVertical& op)
                                          {
                                              op.SetParam("glaciation", 0.7, vxWhoUser);
                                              op.SetParam("stretch", 0.4, vxWhoUser);
                                          });
}

// Half the field in each direction.
void BM_Crop(benchmark::State& state)
{
    // A grid of 1000 is cut from 250 to 750 in both directions, which keeps the middle.
    double const half = double(state.range(0)) / 2.0;
    RunOperator<HeightfieldCrop>(state,
                                 [half](HeightfieldCrop& op)
                                 {
                                     op.SetParam("bottom_left", vx2Vector(half / 2, half / 2), vxWhoUser);
                                     op.SetParam("top_right", vx2Vector(half * 1.5, half * 1.5), vxWhoUser);
                                 });
}

// To twice as fine (pure Catmull-Rom) and to half as fine (nearest points); memory grows with the
// output.
void Resample(benchmark::State& state, double factor)
{
    // Scales the intervals between points, not the points: 1000 points have 999 intervals, giving
    // 1999 points at factor 2 and floor(499.5) + 1 = 500 at factor 0.5.
    double const size = std::floor((double(state.range(0)) - 1.0) * factor) + 1.0;
    RunOperator<HeightfieldResize>(state,
                                   [size](HeightfieldResize& op)
                                   {
                                       op.SetParam("re-sample_pixels", (unsigned char)1, vxWhoUser);
                                       op.SetParam("size_in_pixels", vx2Vector(size, size), vxWhoUser);
                                   });
}

void BM_ResampleFiner(benchmark::State& state)
{
    Resample(state, 2.0);
}

void BM_ResampleCoarser(benchmark::State& state)
{
    Resample(state, 0.5);
}

void BM_ResizeInMetres(benchmark::State& state)
{
    // Nothing is configured, so the operator runs on its defaults, with no size in pixels given.
    RunOperator<HeightfieldResize>(state, [](HeightfieldResize&) {});
}

void BM_MergeAdd(benchmark::State& state)
{
    RunOperator<HeightfieldMerge>(
        state, [](HeightfieldMerge&) {}, true);
}

void BM_MergeScreen(benchmark::State& state)
{
    RunOperator<HeightfieldMerge>(
        state,
        [](HeightfieldMerge& op) { op.SetParam("merge_mode", long(HeightfieldMerge::kScreen), vxWhoUser); },
        true);
}

// Radii of one and three points.
void Smooth(benchmark::State& state, double radius)
{
    RunOperator<HeightfieldSmooth>(state, [radius](HeightfieldSmooth& op)
                                   { op.SetParam("smooth_radius", radius, vxWhoUser); });
}

void BM_SmoothRadius1(benchmark::State& state)
{
    Smooth(state, 1.0);
}

void BM_SmoothRadius3(benchmark::State& state)
{
    Smooth(state, 3.0);
}

void Median(benchmark::State& state, long radius)
{
    RunOperator<HeightfieldMedian>(state, [radius](HeightfieldMedian& op)
                                   { op.SetParam("kernel_radius", radius, vxWhoUser); });
}

void BM_Median3x3(benchmark::State& state)
{
    // Going by the kernel sizes in these names, the radius counts the centre point: the side is 2
    // * radius - 1, so 2 gives 3, 3 gives 5 and 4 gives 7.
    Median(state, 2);
}

void BM_Median5x5(benchmark::State& state)
{
    Median(state, 3);
}

void BM_Median7x7(benchmark::State& state)
{
    Median(state, 4);
}
// The owned fractal over a grid the size of the benchmark's.
void BM_Generate(benchmark::State& state)
{
    double const side = double(state.range(0));
    RunOperator<HeightfieldGenerate>(state,
                                     [side](HeightfieldGenerate& op)
                                     {
                                         op.SetParam("seed", 42L, vxWhoUser);
                                         op.SetParam("size_in_pixels", vx2Vector(side, side), vxWhoUser);
                                         op.SetParam("auto_generate", (unsigned char)1, vxWhoUser);
                                     });
}

void BM_ErodeV3(benchmark::State& state)
{
    RunOperator<HeightfieldErodeV3>(state, [](HeightfieldErodeV3& op)
                                    { op.SetParam("auto_calculate", (unsigned char)1, vxWhoUser); });
}

// Two cells either way: a 5 x 5 kernel.
void BM_SmoothErode(benchmark::State& state)
{
    RunOperator<HeightfieldSmoothErode>(state, [](HeightfieldSmoothErode& op)
                                        { op.SetParam("smooth_radius", 2.0, vxWhoUser); });
}
} // namespace

// UseRealTime bases the rates on the wall clock; CPU time is by default taken from the main thread
// alone and would miss work done on others.
#define HF_BENCH(name) BENCHMARK(name)->Arg(1000)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime()
HF_BENCH(BM_AdjustVertical);
HF_BENCH(BM_ClipVertical);
HF_BENCH(BM_CurveVertical);
HF_BENCH(BM_Crop);
HF_BENCH(BM_ResampleFiner);
HF_BENCH(BM_ResampleCoarser);
HF_BENCH(BM_ResizeInMetres);
HF_BENCH(BM_MergeAdd);
HF_BENCH(BM_MergeScreen);
HF_BENCH(BM_SmoothRadius1);
HF_BENCH(BM_SmoothRadius3);
HF_BENCH(BM_Median3x3);
HF_BENCH(BM_Median5x5);
HF_BENCH(BM_Median7x7);
BENCHMARK(BM_Generate)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ErodeV3)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothErode)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
