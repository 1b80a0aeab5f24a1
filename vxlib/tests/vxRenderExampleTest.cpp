#include "bench/render_example_scenes.h"

#include "vxlib/core/vxMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace
{
// The example terrain at a tiny size: displaced micro-triangles, with shadows traced through each
// thread's own subdivision cache. One or no thread renders one bucket, four threads twelve.
class RenderExampleTest : public ::testing::Test
{
protected:
    void SetUp() override { vxDoDlgBoxes = 0; }
    void TearDown() override { vxDoDlgBoxes = 1; }

    // Renders with each thread count and compares every image with the first.
    void ExpectSameImages(bool rayTrace, std::vector<int> const& threadCounts, char const* scene = "terrain",
                          int prePass = 0)
    {
        vxExample::Settings settings;
        settings.width = 64;
        settings.height = 48;
        settings.rayTrace = rayTrace;
        settings.prePass = prePass;
        vxExample::Scene example;
        ASSERT_TRUE(example.Build(scene, settings));

        vxExample::Result const first = vxExample::Render(example, settings, threadCounts.front());
        ASSERT_TRUE(first.ok);
        if (!rayTrace)
        {
            EXPECT_GT(first.microTris, 0);
        }
        EXPECT_GT(first.rays, 0u);
        // Lit ground fills the terrain's frame; only a few pixels under the sphere may stay black. Sky
        // takes much of the lit scene's frame.
        std::size_t dark = 0;
        for (std::size_t i = 0; i < first.pixels.size(); i += 3)
            dark += std::max({first.pixels[i], first.pixels[i + 1], first.pixels[i + 2]}) == 0;
        std::size_t const pixels = first.pixels.size() / 3;
        EXPECT_LT(dark, prePass || std::string(scene) == "lit" ? pixels * 3 / 4 : pixels / 50);

        for (std::size_t i = 1; i < threadCounts.size(); ++i)
        {
            vxExample::Result const again = vxExample::Render(example, settings, threadCounts[i]);
            ASSERT_TRUE(again.ok) << threadCounts[i];
            EXPECT_TRUE(again.pixels == first.pixels) << threadCounts[i] << " threads, render " << i;
        }
    }
};

TEST_F(RenderExampleTest, RayTracedTerrainIsTheSameForAnyThreadCountAndOnASecondRender)
{
    ExpectSameImages(true, {0, 4, 1, 0});
}

// Four threads cut the frame into twelve buckets: a piece that shows where its parent is hidden in
// one bucket must still fade from its parent's shading.
TEST_F(RenderExampleTest, RasterisedTerrainIsTheSameForAnyThreadCountAndOnASecondRender)
{
    ExpectSameImages(false, {0, 4, 1, 0});
}
// The coarse pixels of the pre pass lie on one lattice over the image, not on the bucket grid that the
// thread count sets, and what they gather enters the caches in an order of its own.
TEST_F(RenderExampleTest, LitSceneWithAPrePassIsTheSameForAnyThreadCountAndOnASecondRender)
{
    ExpectSameImages(true, {1, 4, 8, 1}, "lit", 5);
}

// Eight threads cut this frame on the row through the sphere's middle. The pieces that end at its
// nearest vertex lie a rounding error above that row, yet their float corners reach it and draw
// there, so the bucket below must not drop them either.
TEST_F(RenderExampleTest, RasterisedLitSceneIsTheSameForAnyThreadCount)
{
    ExpectSameImages(false, {1, 8}, "lit");
    ExpectSameImages(false, {1, 8}, "lit", 5);
}

// Rendering alpha beside the colour leaves the colour as it is without, and alpha (float and byte
// images) the same for any thread count: the samples keep alpha's channels in a layout of their own,
// beside the colour's, in buckets that threads help each other with.
TEST_F(RenderExampleTest, AlphaLeavesTheColourAndIsTheSameForAnyThreadCount)
{
    struct Case
    {
        char const* scene;
        bool rayTrace;
        int antiAliasing;
    } const cases[] = {{"terrain", false, 2}, {"terrain", true, 1}, {"lit", false, 3}};
    for (Case const& c : cases)
    {
        vxExample::Settings settings;
        settings.width = 64;
        settings.height = 48;
        settings.rayTrace = c.rayTrace;
        settings.antiAliasing = c.antiAliasing;
        vxExample::Scene example;
        ASSERT_TRUE(example.Build(c.scene, settings));
        vxExample::Result const colour = vxExample::Render(example, settings, 1);
        ASSERT_TRUE(colour.ok);
        settings.alpha = true;
        vxExample::Result first;
        for (int threads : {1, 4, 0})
        {
            vxExample::Result const r = vxExample::Render(example, settings, threads);
            ASSERT_TRUE(r.ok) << c.scene << " " << threads;
            EXPECT_TRUE(r.pixels == colour.pixels) << c.scene << " traced " << c.rayTrace << ", " << threads;
            if (threads == 1)
                first = r;
            // Opaque surfaces cover part of the frame at least; traced rays write colour alone.
            if (threads == 1 && !c.rayTrace)
            {
                EXPECT_NE(std::count(r.alphaBytes.begin(), r.alphaBytes.end(), uint8_t(0)),
                          std::ptrdiff_t(r.alphaBytes.size()))
                    << c.scene;
            }
            EXPECT_TRUE(r.alphaFloats == first.alphaFloats)
                << c.scene << " traced " << c.rayTrace << ", " << threads;
            EXPECT_TRUE(r.alphaBytes == first.alphaBytes)
                << c.scene << " traced " << c.rayTrace << ", " << threads;
        }
    }
}

// The height keeps each octave's last lattice cell: along a walk of small steps (most octaves stay in
// their cell, some leave it), after jumps back and forth, at cells beyond an int and at points no cell
// holds, it stays bit for bit the octaves' noise summed one at a time from nothing kept.
TEST(RenderExampleNoiseTest, HeightIsTheOctavesSummedOneAtATimeBitForBit)
{
    using Noise = vxExample::NoiseDisplacement;
    Noise const displacement;
    auto plain = [](vxVector const& p)
    {
        double sum = 0.0;
        for (Noise::Octave const& o : Noise::kOctaves)
        {
            double const q[3] = {p.x * o.frequency + o.shift[0], p.y * o.frequency + o.shift[1],
                                 p.z * o.frequency - o.shift[2]};
            sum += o.amplitude * vxNoise3(q);
        }
        return sum;
    };
    std::vector<vxVector> points;
    for (int i = 0; i < 400; ++i)
        points.emplace_back(-3.0 + 0.0137 * i, 0.01 * (i % 7), 2.0 - 0.0091 * i);
    // At one height, as a terrain asks, the cells change in x and z alone; then y alone moves, within
    // the cells and across them, and comes back.
    for (double const y : {0.0, 0.37})
        for (int i = 0; i < 300; ++i)
            points.emplace_back(4.0 - 0.0213 * i, y, -1.0 + 0.0177 * i);
    for (int i = 0; i < 40; ++i)
        points.emplace_back(1.0, 0.37 + 0.043 * i, 2.0);
    points.emplace_back(1.0, 0.37, 2.0);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (vxVector const& p :
         {vxVector(0.0, 0.0, 0.0), vxVector(-0.0, -0.0, -0.0), vxVector(-3.0, 0.0, 2.0),
          vxVector(19.5, -1.25, 25.0), vxVector(-3.0, 0.01, 2.0), vxVector(nan, 0.0, 1.0),
          vxVector(0.5, 0.0, 1.0), vxVector(1e300, -1e300, 3.5e19), vxVector(0.5, nan, 1.0),
          vxVector(0.5, nan, 1.2), vxVector(0.5, 0.0, 1.2), vxVector(2.0e10 + 0.3, 7.0e9, -3.1e10 - 0.6),
          vxVector(0.5, 7.0e9, 1.0), vxVector(0.5, 0.0, 1.0), vxVector(-2.9863, 0.01, 1.9909)})
        points.push_back(p);
    for (vxVector const& p : points)
    {
        double const expected = plain(p);
        double const got = displacement.HeightAt(p);
        if (std::isnan(expected))
        {
            EXPECT_TRUE(std::isnan(got)) << p.ToString();
            continue;
        }
        ASSERT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
            << p.ToString() << ": " << got << " instead of " << expected;
    }
}

// The image's path is judged before a render starts, and judging it writes nothing.
TEST(RenderExampleOutputTest, APathWhoseFolderIsMissingOrNotAFolderIsReportedAndNothingIsWritten)
{
    std::string const dir = ::testing::TempDir() + "vx_render_example_output";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/sub");
    std::ofstream(dir + "/file") << "x";
    struct Case
    {
        std::string path;
        std::string problem;
    };
    Case const cases[] = {
        {"", "\"\" names no file"},
        {dir + "/", "\"" + dir + "/\" names no file"},
        {dir + "/missing/a.bmp", "the folder " + dir + "/missing does not exist"},
        {dir + "/file/a.bmp", dir + "/file is not a folder"},
        {dir + "/sub", dir + "/sub is a folder"},
        {dir + "/sub/a.bmp", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(vxExample::OutputProblem(c.path), c.problem) << c.path;
    EXPECT_FALSE(std::filesystem::exists(dir + "/sub/a.bmp"));
    std::filesystem::remove_all(dir);
}

// A process may end inside the hook: by then the image is whole under its name and the hook holds
// the figures the render returns.
TEST_F(RenderExampleTest, TheHookIsGivenTheResultOnceTheImageIsWritten)
{
    std::string const path = ::testing::TempDir() + "vx_render_example_hook.bmp";
    std::filesystem::remove(path);
    vxExample::Settings settings;
    settings.width = 30;
    settings.height = 20;
    vxExample::Scene example;
    ASSERT_TRUE(example.Build("sphere", settings));
    int calls = 0;
    vxExample::Result seen;
    std::vector<char> file;
    auto const written = [&](vxExample::Result const& r)
    {
        ++calls;
        seen = r;
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    vxExample::Result const r = vxExample::Render(example, settings, 2, path.c_str(), true, written);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.ok);
    EXPECT_EQ(seen.pixels, r.pixels);
    EXPECT_EQ(seen.microTris, r.microTris);
    EXPECT_EQ(seen.rays, r.rays);
    // Rows of 30 pixels padded to 92 bytes in the image's order, blue first.
    ASSERT_EQ(file.size(), 54u + 20u * 92u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(uint8_t(file[54 + std::size_t(y) * 92 + std::size_t(x) * 3 + std::size_t(2 - c)]),
                          r.pixels[(std::size_t(y) * 30 + std::size_t(x)) * 3 + std::size_t(c)])
                    << x << ", " << y;
    std::filesystem::remove(path);
}

TEST(RenderExampleOutputTest, ABadNumberNamesItsOptionAndLimits)
{
    int value = 7;
    std::string problem;
    EXPECT_TRUE(vxExample::ParseIntOption("--threads", "12", 0, 64, value, problem));
    EXPECT_EQ(value, 12);
    for (char const* bad : {"65", "-1", "8x", ""})
    {
        EXPECT_FALSE(vxExample::ParseIntOption("--threads", bad, 0, 64, value, problem)) << bad;
        EXPECT_EQ(problem, std::string("--threads takes a whole number from 0 to 64, not \"") + bad + "\"");
    }
    EXPECT_EQ(value, 12);
}
} // namespace
