// Parameter changes while render threads evaluate. Run under ThreadSanitizer by tools/test-threads.sh.

#include "src/plugins/kxstd/terrain/PowerFractalShaderV3.h"

#include "vxlib/render/vxRenderState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
constexpr int kThreads = 8;

// Depends on the index alone, so the workers and the reference run meet identical points. Index 8
// gives (104, 0.5, -232).
vxVector Point(int i)
{
    return vxVector(13.0 * i, 0.5 * (i % 7), -29.0 * i);
}

// Sets every input it relies on again for each call, because rs is reused and Displace moves
// rs.position. The height must be read before Shade runs, and Shade then works at the displaced
// position.
void Evaluate(PowerFractalShaderV3Base& fractal, vxRenderState& rs, vxVector const& p, double& height,
              float& grey)
{
    rs.positionInTexture = p;
    rs.positionInGeometry = p;
    rs.position = p;
    rs.normal = vxVector(0.0, 1.0, 0.0);
    rs.normalInGeometry = vxVector(0.0, 1.0, 0.0);
    fractal.Displace(rs);
    height = rs.position.y - p.y;
    // Starting from black keeps the colour of the previous point out of this result.
    rs.diffuseColour = vxFCol(0.0f, 0.0f, 0.0f);
    rs.doDiffuseColour = 1;
    fractal.Shade(rs);
    grey = rs.diffuseColour.g;
}

// What the final settings give, from a fresh node on one thread.
void Reference(std::vector<double>& heights, std::vector<float>& greys)
{
    // These values must match the last changes made in the test below. noise_flavour is not set
    // here, so the 0 the test ends on has to agree with a new node's value.
    PowerFractalShaderV3 fractal;
    fractal.SetParam("seed", 4321L, vxWhoUser);
    fractal.SetParam("feature_scale", 20.0, vxWhoUser);
    fractal.SetParam("lead-in_warp_effect", 1L, vxWhoUser);
    fractal.SetParam("noise_octaves", 12L, vxWhoUser);
    vxRenderState rs(nullptr);
    for (int i = 0; i < 64; ++i)
    {
        double h = 0.0;
        float g = 0.0f;
        Evaluate(fractal, rs, Point(i), h, g);
        heights.push_back(h);
        greys.push_back(g);
    }
}

TEST(PowerFractalThreadsTest, ParameterChangesDuringAnEightThreadEvaluationAreClean)
{
    PowerFractalShaderV3 fractal;
    fractal.SetParam("seed", 1234L, vxWhoUser);
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    std::atomic<long> evaluations{0};
    std::atomic<int> nonFinite{0};
    // Sized before the threads start. Each worker appends only to its own slot, so no lock is
    // needed, and the main thread reads them after the joins.
    std::vector<std::vector<double>> finalHeights(kThreads);
    std::vector<std::vector<float>> finalGreys(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(
            [&, t]
            {
                // The render state is written throughout an evaluation, so each worker has its
                // own; only the fractal is shared.
                vxRenderState rs(nullptr);
                started.fetch_add(1);
                // The acquire load pairs with the release store of stop, so a worker that leaves
                // the loop sees all the parameter changes made before it.
                for (int i = 0; !stop.load(std::memory_order_acquire); i = (i + 1) % 64)
                {
                    double h = 0.0;
                    float g = 0.0f;
                    Evaluate(fractal, rs, Point(i + t), h, g);
                    if (!std::isfinite(h) || !std::isfinite(g))
                        nonFinite.fetch_add(1);
                    // Relaxed order is enough, as this count only paces the main thread and
                    // publishes no data.
                    evaluations.fetch_add(1, std::memory_order_relaxed);
                }
                // The main thread has stopped changing: every thread must now see the final settings.
                for (int i = 0; i < 64; ++i)
                {
                    double h = 0.0;
                    float g = 0.0f;
                    Evaluate(fractal, rs, Point(i), h, g);
                    finalHeights[t].push_back(h);
                    finalGreys[t].push_back(g);
                }
            });
    // Without this wait the first changes could be over before some workers had begun.
    while (started.load() < kThreads)
        std::this_thread::yield();

    // Each change waits for the workers to get on with evaluating, so that changes and evaluations
    // overlap.
    auto const change = [&](auto&& set)
    {
        // Waits for 32 more evaluations in total, not four from each thread: from 100 it goes on
        // at 132.
        long const before = evaluations.load();
        while (evaluations.load() < before + 4 * kThreads)
            std::this_thread::yield();
        set();
    };
    // The octave count climbs from 8 to 33, the warp effect switches between 0 and 1, and the
    // flavour runs from 0 to 4 and back to 0.
    for (int round = 0; round < 6; ++round)
    {
        change([&] { fractal.SetParam("seed", long(round * 17), vxWhoUser); });
        change([&] { fractal.SetParam("feature_scale", 1.0 + round, vxWhoUser); });
        change([&] { fractal.SetParam("noise_octaves", long(8 + 5 * round), vxWhoUser); });
        change([&] { fractal.SetParam("lead-in_warp_effect", long(round % 2), vxWhoUser); });
        change([&] { fractal.SetParam("noise_flavour", long(round % 5), vxWhoUser); });
    }
    // From here on the settings are brought to those of Reference, through the same paced changes,
    // so the workers are still evaluating.
    change([&] { fractal.SetParam("noise_flavour", 0L, vxWhoUser); });
    change([&] { fractal.SetParam("seed", 4321L, vxWhoUser); });
    change([&] { fractal.SetParam("feature_scale", 20.0, vxWhoUser); });
    change([&] { fractal.SetParam("lead-in_warp_effect", 1L, vxWhoUser); });
    change([&] { fractal.SetParam("noise_octaves", 12L, vxWhoUser); });
    stop.store(true, std::memory_order_release);
    for (std::thread& w : workers)
        w.join();

    EXPECT_EQ(nonFinite.load(), 0);
    std::vector<double> heights;
    std::vector<float> greys;
    Reference(heights, greys);
    for (int t = 0; t < kThreads; ++t)
    {
        // Exact equality, with no tolerance: a value left over from earlier settings in any thread
        // would show up as a difference at one of the 64 points.
        EXPECT_EQ(finalHeights[t], heights) << t;
        EXPECT_EQ(finalGreys[t], greys) << t;
    }
}
} // namespace
