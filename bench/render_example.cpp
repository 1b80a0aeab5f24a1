// Renders small scenes built in code and reports how long they took, so that a whole render can be
// timed and looked at without the application.

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxRay.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxMaterial.h"
#include "vxlib/scene/vxScene.h"
#include "vxlib/scene/vxSceneRecords.h"
#include "vxlib/scene/vxShader.h"
#include "vxlib/scene/vxView.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
class ConstantShader : public vxSurfaceShader
{
public:
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& state) override
    {
        state.finalColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.emittedColour = vxFCol(1.0f, 0.5f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }
};

// Diffuse only: the colour times the light arriving from the scene's lights.
class LitShader : public vxSurfaceShader
{
public:
    explicit LitShader(vxFCol const& c) : colour(c) {}
    long Displace(vxRenderState&) override { return 0; }
    long Shade(vxRenderState& state) override
    {
        state.diffuseColour = colour;
        state.finalColour = colour * state.DiffuseIllumination(vxFCol(0.0f, 0.0f, 0.0f));
        state.emittedColour = vxFCol(0.0f, 0.0f, 0.0f);
        state.finalOpacity = vxFCol(1.0f, 1.0f, 1.0f);
        return 1;
    }
    bool HasDisplacement() override { return false; }
    bool HasShade() override { return true; }

private:
    vxFCol colour;
};

struct Options
{
    int width = 640;
    int height = 480;
    int threads = 8;
    int antiAliasing = 1;
    int compareThreads = 0;
    std::string scene = "lit";
    std::string out;
};

// The scene and everything it points at, kept alive for the render.
struct ExampleScene
{
    ConstantShader constant;
    LitShader ground{vxFCol(0.8f, 0.8f, 0.8f)};
    LitShader ball{vxFCol(0.9f, 0.35f, 0.2f)};
    vxScene scene;
    vxView view;

    bool Build(Options const& o)
    {
        scene.Init();
        int const group = scene.BeginGroup();
        if (group == 0)
            return false;
        scene.GetPGroup(group)->Scene()->SetAllowsTriSubdivision(false);
        bool ok = true;
        if (o.scene == "sphere")
        {
            uint32_t const m = scene.AddMaterial(vxMaterial(nullptr, &constant, nullptr, 0.0f));
            ok = scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 3.0, 64, 32, m) == 1;
            view.Init(vxVector(0.0, 0.0, -10.0), 0.0, 0.0, 0.0, o.width, o.height, 0.5, 0.5,
                      vxProjectionPerspective);
        }
        else
        {
            uint32_t const g = scene.AddMaterial(vxMaterial(nullptr, &ground, nullptr, 0.0f));
            uint32_t const b = scene.AddMaterial(vxMaterial(nullptr, &ball, nullptr, 0.0f));
            ok = scene.AddPolyPlane(vxVector(-30.0, -1.5, -20.0), vxVector(60.0, 0.0, 0.0),
                                    vxVector(0.0, 0.0, 60.0), g) == 1 &&
                 scene.AddPolySphere(vxVector(0.0, 0.0, 0.0), 1.5, 96, 48, b) == 1;
            vxLight sun;
            sun.SetCol(vxFCol(1.0f, 0.95f, 0.85f));
            sun.SetDir(vxVector(-0.5, 1.0, -0.7));
            scene.AddLight(sun);
            vxLight fill;
            fill.SetCol(vxFCol(0.15f, 0.2f, 0.3f));
            fill.SetDir(vxVector(0.8, 0.4, -0.3));
            fill.SetDoShadows(0);
            scene.AddLight(fill);
            view.Init(vxVector(0.0, 0.0, -8.0), 0.0, 0.0, 0.0, o.width, o.height, 0.5, 0.5,
                      vxProjectionPerspective);
        }
        scene.EndGroup();
        scene.PrepForRender();
        return ok;
    }
};

uint64_t RayNumbersUsed(std::vector<uint32_t> const& before)
{
    uint64_t sum = 0;
    for (int i = 0; i < vxRayIdentities::kSlotCount; ++i)
        sum += uint32_t(vxRayId[i] - before[std::size_t(i)]);
    return sum;
}

struct Result
{
    bool ok = false;
    double seconds = 0.0;
    uint64_t rays = 0;
    int microTris = 0;
    std::vector<uint8_t> pixels;
};

Result RenderOnce(ExampleScene& example, Options const& o, int threads, char const* outPath)
{
    Result result;
    vxFImage image;
    image.Init(0, 0, o.width, o.height);
    vxBImage bytes;
    bytes.Init(0, 0, o.width, o.height);
    vxFImageList floats(&image, 1.0);
    vxBImageList byteList(&bytes);
    vxRender render;

    std::vector<uint32_t> before(vxRayIdentities::kSlotCount);
    for (int i = 0; i < vxRayIdentities::kSlotCount; ++i)
        before[std::size_t(i)] = vxRayId[i];
    auto const start = std::chrono::steady_clock::now();
    if (!render.Init(vxRenderContext::FinalRender, nullptr, &example.scene, &example.view, &floats, &byteList,
                     nullptr, nullptr, nullptr, false, o.antiAliasing, true, false, false, 0, 0.0f, 0, false,
                     0, 1, 0, 1.0, threads, threads, 800, false))
        return result;
    // The application steps a threaded render from a timer; spinning here would take a core from
    // the render threads.
    while (render.RenderMore())
        if (threads > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    render.PreFinish(false);
    render.GetDirtyPixels(nullptr, nullptr, nullptr, nullptr);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Two ray numbers are drawn per traced ray.
    result.rays = RayNumbersUsed(before) / 2;
    render.MicroTrisRendered(&result.microTris, nullptr, nullptr, nullptr);

    result.pixels.reserve(std::size_t(o.width) * std::size_t(o.height) * 3);
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
        {
            vxBCol const c = *bytes.BPixelRaw(x, y);
            result.pixels.insert(result.pixels.end(), {c.red, c.green, c.blue});
        }
    if (outPath && !bytes.WriteBMP(outPath))
    {
        std::fprintf(stderr, "render_example: cannot write %s\n", outPath);
        return result;
    }
    result.ok = true;
    return result;
}

void Print(char const* label, int threads, Result const& r)
{
    double const rate = r.seconds > 0.0 ? double(r.rays) / r.seconds : 0.0;
    std::printf("%s: %d thread%s, %.3f s, %llu rays (%.0f rays/s), %d micro-triangles\n", label, threads,
                threads == 1 ? "" : "s", r.seconds, static_cast<unsigned long long>(r.rays), rate,
                r.microTris);
}

bool ParseInt(char const* text, int low, int high, int& value)
{
    char* end = nullptr;
    long const v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        return false;
    value = int(v);
    return true;
}

int Usage()
{
    std::fprintf(stderr, "usage: render_example [--scene sphere|lit] [--width N] [--height N] [--threads N]\n"
                         "                      [--aa N] [--out FILE.bmp] [--compare-threads N]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        char const* value = argv[++i];
        bool ok = true;
        if (arg == "--width")
            ok = ParseInt(value, 1, 16384, o.width);
        else if (arg == "--height")
            ok = ParseInt(value, 1, 16384, o.height);
        else if (arg == "--threads")
            ok = ParseInt(value, 0, int(vxRender::kMaxRenderThreads), o.threads);
        else if (arg == "--aa")
            ok = ParseInt(value, 1, 16, o.antiAliasing);
        else if (arg == "--compare-threads")
            ok = ParseInt(value, 1, int(vxRender::kMaxRenderThreads), o.compareThreads);
        else if (arg == "--scene")
        {
            o.scene = value;
            ok = o.scene == "sphere" || o.scene == "lit";
        }
        else if (arg == "--out")
            o.out = value;
        else
            ok = false;
        if (!ok)
            return Usage();
    }
    vxDoDlgBoxes = 0;

    ExampleScene example;
    if (!example.Build(o))
    {
        std::fprintf(stderr, "render_example: cannot build the scene\n");
        return 1;
    }
    int const threads = o.compareThreads > 0 ? o.compareThreads : o.threads;
    Result const main = RenderOnce(example, o, threads, o.out.empty() ? nullptr : o.out.c_str());
    if (!main.ok)
    {
        std::fprintf(stderr, "render_example: the render failed\n");
        return 1;
    }
    Print("render", threads, main);
    if (o.compareThreads > 0)
    {
        Result const single = RenderOnce(example, o, 1, nullptr);
        if (!single.ok)
            return 1;
        Print("render", 1, single);
        std::printf("speed-up of %d threads over 1: %.2f\n", threads,
                    main.seconds > 0.0 ? single.seconds / main.seconds : 0.0);
        if (single.pixels != main.pixels)
            std::printf("warning: the images differ between %d threads and 1\n", threads);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    if (!o.out.empty())
        std::printf("image: %s\n", o.out.c_str());
    return 0;
}
