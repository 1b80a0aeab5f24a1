// Renders small scenes built in code and reports how long they took, so that a whole render can be
// timed and looked at without the application.

#include "bench/render_example_scenes.h"

#include "kxlib/heightfile/Terrain2.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSystem.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/render/vxRenderState.h"
#include "vxlib/scene/vxHeightfield.h"
#include "vxlib/scene/vxImage.h"
#include "vxlib/scene/vxShader.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Filled by ParseOptions and read by main. The defaults describe a run without arguments: the
// terrain at 640 by 480 with 8 threads.
struct Options
{
    vxExample::Settings settings;
    int threads = 8;
    // 0 means that no comparison was asked for; the option itself takes 1 or more. When set, it
    // replaces the thread count above for the main render.
    int compareThreads = 0;
    // Rounds of the comparison; the fastest render of each count counts, since other work on the
    // machine only ever slows a render down.
    int repeat = 1;
    // Filling this list makes main run CheckThreads and return, so a comparison asked for in the
    // same run is not done. Giving the option twice adds to the list.
    std::vector<int> checkThreads;
    std::string scene = "terrain";
    std::string out;
    // Ends in a slash once parsed; empty means the folder beside the program's own.
    std::string plugins;
    // The ".ter" file the heightfield scene reads; empty for one the program writes.
    std::string ter;
    // Without --raytrace the terrains take the rasterised pass with ray-traced shadows, the others
    // the ray-traced pass.
    bool rayTraceGiven = false;
    bool help = false;
};

// Gradient noise of the undisplaced point into the plug-in's function-to-displacement shader, made
// by class name and linked by node name as a project would hold them.
class NoiseNetwork
{
public:
    // Destroys the nodes in the reverse of the order they were made, so the displacement shader
    // goes before the nodes it names. The parent is a member and so outlives this body.
    ~NoiseNetwork()
    {
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            vxClasses.DestroyObject(*it);
    }

    // The displacement shader, or none when a class is missing or a link is refused.
    vxShader* Build()
    {
        // All four nodes are made before the test below, so a run with several classes missing
        // names each of them. Nodes that were made stay in the list and are destroyed with this
        // object even when Build returns null.
        vxBase* position = Make("get_position_in_geometry", "position");
        vxBase* scale = Make("constant_vector", "scale");
        vxBase* perlin = Make("perlin_3D_scalar", "perlin");
        vxBase* displace = Make("displacement_shader", "displace");
        if (!position || !scale || !perlin || !displace)
            return nullptr;
        // The links are the names given to Make above, so a node renamed there has to be renamed
        // here too. The chain stops at the first parameter that does not return 1.
        bool const ok = scale->SetParam("vector", vxVector(4.0, 4.0, 4.0), vxWhoUser) == 1 &&
                        perlin->SetParam("input_node", vxString("position"), vxWhoUser) == 1 &&
                        perlin->SetParam("scale", vxString("scale"), vxWhoUser) == 1 &&
                        displace->SetParam("function", vxString("perlin"), vxWhoUser) == 1 &&
                        displace->SetParam("displacement_direction", 0L, vxWhoUser) == 1 &&
                        displace->SetParam("displacement_multiplier", 2.5, vxWhoUser) == 1;
        // The cast gives null when the class is not a shader, which the caller handles like a
        // refused link.
        return ok ? dynamic_cast<vxShader*>(displace) : nullptr;
    }

private:
    vxBase* Make(char const* className, char const* name)
    {
        vxBase* node = vxClasses.CreateObject(className, &root, 1);
        if (!node)
        {
            std::fprintf(stderr, "render_example: no class \"%s\"\n", className);
            return nullptr;
        }
        // Recorded as soon as it exists, so that the destructor covers it whatever happens to the
        // rest of the network.
        nodes.push_back(node);
        node->SetName(name);
        return node;
    }

    vxBase root;
    std::vector<vxBase*> nodes;
};

// The standard plug-in's power fractal, made by class name and fitted to the example plane: the
// stretch maps its own scales onto the plane's, so that the octaves start at 30 m and can go on
// for all 40 without reaching the fractal's smallest scale.
class FractalTerrain
{
public:
    ~FractalTerrain()
    {
        if (node)
            vxClasses.DestroyObject(node);
    }

    // Meant to be called once per object: the node is overwritten here, and the destructor
    // destroys just the one held last.
    vxShader* Build()
    {
        node = vxClasses.CreateObject("power_fractal_shader_v3", &root, 1);
        if (!node)
        {
            std::fprintf(stderr, "render_example: no class \"power_fractal_shader_v3\"\n");
            return nullptr;
        }
        // With a stretch of 3e-4 the lead-in scale of 100000 becomes 30 units on the plane and the
        // feature scale of 10000 becomes 3.
        bool const ok = node->SetParam("seed", 1234L, vxWhoUser) == 1 &&
                        node->SetParam("noise_stretch_XYZ", vxVector(3e-4, 3e-4, 3e-4), vxWhoUser) == 1 &&
                        node->SetParam("lead-in_scale", 100000.0, vxWhoUser) == 1 &&
                        node->SetParam("feature_scale", 10000.0, vxWhoUser) == 1 &&
                        node->SetParam("displacement_amplitude", 1.5, vxWhoUser) == 1 &&
                        node->SetParam("displacement_direction", 0L, vxWhoUser) == 1;
        return ok ? dynamic_cast<vxShader*>(node) : nullptr;
    }

    // Needs a Build that succeeded, since the node is used without a test. The count is read back
    // after it is set, so a node that accepts the call but holds another number, such as a limit
    // of its own, makes this return false.
    bool SetOctaves(long n)
    {
        long now = -1;
        return node->SetParam("noise_octaves", n, vxWhoUser) == 1 &&
               node->GetParam("noise_octaves", now, vxWhoUser) == 1 && now == n;
    }

    // The mean cost of one displacement on this thread, over a grid across the plane.
    static double NanosecondsPerSample(vxShader& shader)
    {
        // 256 by 256 points make 65536 samples a call, which spreads the cost of reading the clock
        // and filling the state thinly.
        int const side = 256;
        vxRenderState state(nullptr);
        double sink = 0.0;
        auto const start = std::chrono::steady_clock::now();
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
            {
                // Steps across the plane of TerrainLayout: x runs from -20 to 19.84 and z from -10
                // to 25.86, the far edges being left out. The numbers are written out here, so a
                // change to that layout has to be repeated.
                vxVector const p(-20.0 + 40.0 * i / side, 0.0, -10.0 + 36.0 * j / side);
                // One state serves all the samples and Displace moves its position, so the points
                // and normals are set afresh each time; otherwise a sample would start from where
                // the last one ended.
                state.position = state.positionInGeometry = state.positionInTexture = p;
                state.normal = state.normalInGeometry = vxVector(0.0, 1.0, 0.0);
                shader.Displace(state);
                sink += state.position.y;
            }
        double const seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Keeps the loop from being dropped.
        if (sink == 12345.678)
            std::printf("\n");
        return seconds * 1e9 / (side * side);
    }

private:
    vxBase root;
    vxBase* node = nullptr;
};

// Takes a copy because it sorts. {3, 1, 2} gives 2, {4, 1, 3, 2} gives 2.5, the mean of the middle
// two, and an empty list gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    std::size_t const n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Linux counts ru_maxrss in kilobytes. It is the highest mark since the process started and never
// falls, so the figure printed after a later render includes the peaks of the earlier ones.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void Print(std::string const& scene, int threads, vxExample::Result const& r)
{
    // Keeps the rates below from dividing by zero; the time itself is printed as measured.
    double const s = r.seconds > 0.0 ? r.seconds : 1e-9;
    std::printf("%s: %d thread%s, %.3f s, %d micro-triangles (%.0f/s), %llu rays (%.0f/s), %d updates, "
                "peak memory %.1f MB, processor time %.3f s\n",
                scene.c_str(), threads, threads == 1 ? "" : "s", r.seconds, r.microTris,
                double(r.microTris) / s, static_cast<unsigned long long>(r.rays), double(r.rays) / s,
                r.updates, PeakMegabytes(), r.cpuSeconds);
}

// Appends to the values, and those read before a bad item stay there when it returns false.
// "8,1,4" adds three numbers, while "8,,4" and "8," fail, because ParseInt refuses an empty item.
bool ParseList(char const* text, int low, int high, std::vector<int>& values)
{
    std::string const all = text;
    std::size_t begin = 0;
    for (;;)
    {
        std::size_t const comma = all.find(',', begin);
        std::string const item =
            all.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        int v = 0;
        if (!vxExample::ParseInt(item.c_str(), low, high, v))
            return false;
        values.push_back(v);
        if (comma == std::string::npos)
            return true;
        // After a trailing comma this equals the length of the text, where substr still gives an
        // empty string rather than throwing.
        begin = comma + 1;
    }
}

int Usage(std::string const& problem)
{
    if (!problem.empty())
        std::fprintf(stderr, "render_example: %s\n", problem.c_str());
    std::fprintf(
        stderr,
        "usage: render_example [--scene terrain|network|lit|sphere|surfaces] [--width N] [--height N]\n"
        "                      [--threads N] [--aa N] [--raytrace on|off] [--out FILE.bmp]\n"
        "                      [--compare-threads N [--repeat N]] [--check-threads N,N,...]\n"
        "                      [--plugins DIR]\n"
        "terrain (the default) and network take the rasterised pass with ray-traced shadows\n"
        "unless --raytrace is given; the plug-ins come from the build's plugins folder.\n"
        "--scene fractal renders a plane displaced by the standard plug-in's power fractal\n"
        "at 15 and 40 octaves, --repeat times each, and prints the medians of the render\n"
        "time and of the cost of one displacement sample;\n"
        "--scene heightfield renders the plane raised by the plug-in's heightfield shader\n"
        "from the \".ter\" file given with --ter FILE.ter, or from one it writes itself;\n"
        "--scene surfaces renders the terrain under a surface layer with a reflective water\n"
        "plane and an image-mapped plane, all made by the standard plug-in;\n"
        "--compare-threads renders with N threads and with 1 and prints the speed-up of the\n"
        "fastest of --repeat rounds;\n"
        "--check-threads renders with each count and once more with the first, and compares.\n");
    // The exit code for a bad option and for --help alike; a scene or render that fails ends with
    // 1.
    return 2;
}

// Empty when every option is good; otherwise what is wrong with the first bad one.
std::string ParseOptions(int argc, char** argv, Options& o)
{
    int const most = int(vxRender::kMaxRenderThreads);
    std::string problem;
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        if (arg == "--help")
        {
            // Ends the parsing at once: options after --help are not looked at, while a bad one
            // before it has already been reported.
            o.help = true;
            return "";
        }
        // Searching backwards from position 0 can match there alone, so this tests whether the
        // argument starts with two dashes.
        if (arg.rfind("--", 0) != 0)
            return "unknown option \"" + arg + "\"";
        // Options from here on take a value, so the last argument is reported as lacking one even
        // when its name is unknown.
        if (i + 1 >= argc)
            return arg + " needs a value";
        char const* value = argv[++i];
        // A branch that clears this must also fill in the problem, because an empty string
        // returned below would tell main that the options are good.
        bool ok = true;
        if (arg == "--width")
            ok = vxExample::ParseIntOption(arg, value, 1, 16384, o.settings.width, problem);
        else if (arg == "--height")
            ok = vxExample::ParseIntOption(arg, value, 1, 16384, o.settings.height, problem);
        else if (arg == "--threads")
            ok = vxExample::ParseIntOption(arg, value, 0, most, o.threads, problem);
        else if (arg == "--aa")
            ok = vxExample::ParseIntOption(arg, value, 1, vxRender::kMaxAntiAliasing, o.settings.antiAliasing,
                                           problem);
        else if (arg == "--compare-threads")
            ok = vxExample::ParseIntOption(arg, value, 1, most, o.compareThreads, problem);
        else if (arg == "--repeat")
            ok = vxExample::ParseIntOption(arg, value, 1, 100, o.repeat, problem);
        else if (arg == "--check-threads")
        {
            ok = ParseList(value, 0, most, o.checkThreads);
            if (!ok)
                problem = arg + " takes whole numbers from 0 to " + std::to_string(most) +
                          " separated by commas, not \"" + value + "\"";
        }
        else if (arg == "--raytrace")
        {
            ok = std::strcmp(value, "on") == 0 || std::strcmp(value, "off") == 0;
            o.settings.rayTrace = std::strcmp(value, "on") == 0;
            o.rayTraceGiven = true;
            if (!ok)
                problem = arg + " takes on or off, not \"" + value + "\"";
        }
        else if (arg == "--scene")
        {
            o.scene = value;
            // IsSceneName covers the names that Scene::Build takes as they are. The other three
            // are turned into its names by main and RunFractal.
            ok = vxExample::IsSceneName(o.scene) || o.scene == "network" || o.scene == "fractal" ||
                 o.scene == "heightfield";
            if (!ok)
                problem = arg + " takes terrain, network, fractal, heightfield, lit or sphere, not \"" +
                          value + "\"";
        }
        else if (arg == "--out")
        {
            o.out = value;
            problem = vxExample::OutputProblem(o.out);
            ok = problem.empty();
            if (!ok)
                problem = "cannot write " + o.out + ": " + problem;
        }
        else if (arg == "--ter")
            o.ter = value;
        else if (arg == "--plugins")
        {
            o.plugins = value;
            // The folder is used with its slash, as DefaultPluginFolder returns it:
            // "build/plugins" becomes "build/plugins/". An empty value is left empty and so still
            // selects the default folder.
            if (!o.plugins.empty() && o.plugins.back() != '/')
                o.plugins += '/';
        }
        else
            return "unknown option \"" + arg + "\"";
        if (!ok)
            return problem;
    }
    // Decided after the loop, because --scene and --raytrace may come in either order. Without
    // --raytrace this leaves ray tracing on for sphere and lit alone.
    if (!o.rayTraceGiven)
        o.settings.rayTrace = o.scene != "terrain" && o.scene != "network" && o.scene != "fractal" &&
                              o.scene != "heightfield" && o.scene != "surfaces";
    return "";
}

// Each render compares its image with the first one's, which goes to --out.
int CheckThreads(vxExample::Scene& example, Options const& o)
{
    std::vector<int> counts = o.checkThreads;
    // The first count is rendered again at the end, so "8,1" renders with 8, 1 and 8 threads. A
    // difference in the last one shows that images vary from run to run, not just with the thread
    // count. The list must not be empty here, which main makes sure of.
    counts.push_back(counts.front());
    std::vector<uint8_t> first;
    int differing = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
    {
        // The first render alone writes the image, so the file shows what the others are compared
        // with.
        char const* path = i == 0 && !o.out.empty() ? o.out.c_str() : nullptr;
        vxExample::Result const r = vxExample::Render(example, o.settings, counts[i], path);
        if (!r.ok)
            return 1;
        Print(o.scene, counts[i], r);
        if (i == 0)
            first = r.pixels;
        else if (r.pixels != first)
        {
            ++differing;
            std::size_t changed = 0;
            // Both buffers have the same length, since the settings do not change between renders:
            // 640 by 480 gives 921600 bytes.
            for (std::size_t k = 0; k < first.size(); ++k)
                changed += first[k] != r.pixels[k];
            std::printf("  differs from the first render in %zu of %zu bytes\n", changed, first.size());
        }
    }
    std::printf("images %s\n", differing == 0 ? "identical" : "differ");
    // Differing images are told in the text alone; the exit code 1 is kept for a render that
    // fails.
    return 0;
}
// A heightfield read from a ".ter" file, laid over the example plane by the standard plug-in's
// heightfield shader. Without a file of its own the program writes a ridged one first and reads that.
class HeightfieldTerrain
{
public:
    // Runs for every scene but the fractal, since main makes this object whether it is used or
    // not. Without a Build the node and the height array are null and the path is empty, so
    // nothing happens. The node goes before the field it names, which is a member.
    ~HeightfieldTerrain()
    {
        if (node)
            vxClasses.DestroyObject(node);
        delete[] terrain.altmap;
        // The path is set just for a file written here, so one given with --ter is never removed.
        if (!written.empty())
            std::remove(written.c_str());
    }

    vxShader* Build(std::string path)
    {
        Terrain_Init(&terrain);
        // The path is replaced by that of the written example inside the condition; an empty one
        // coming back means that the writing failed.
        if (path.empty() && !(path = WriteExample()).size())
            return nullptr;
        // The file is opened twice. The first call has to leave the grid's size in the structure,
        // the array is then allocated for that size, and the second call reads the heights into
        // it. The array pointer is passed afresh the second time because the allocation sets it.
        if (!Terrain_OpenFile(&terrain, terrain.altmap, path.c_str(), 0) ||
            !Terrain_Allocate(&terrain, terrain.xpts, terrain.ypts) ||
            !Terrain_OpenFile(&terrain, terrain.altmap, path.c_str(), 1))
        {
            std::fprintf(stderr, "render_example: cannot read the heightfield %s\n", path.c_str());
            return nullptr;
        }
        int const w = terrain.xpts, h = terrain.ypts;
        field.Init(&root, 1);
        // The shader below finds its heightfield by this name, so the two strings must stay the
        // same.
        field.SetName("ter_field");
        // The qualified name picks the float map's Init, which takes the pixel rectangle; the call
        // above is the one that takes a parent.
        if (field.vxFloatMap::Init(0, 0, w, h) != 1)
            return nullptr;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                *field.FPixelRaw(x, y) = terrain.altmap[x + y * w];
        field.HfFindZRange();
        // The file's grid is stretched over the plane; its heights are scaled to six units.
        using L = vxExample::TerrainLayout;
        // A flat file has no range, and the lower limit keeps the division below finite. Heights
        // from 0 to 50 get a scale of 6 / 50 = 0.12.
        double const range = std::max(double(terrain.zmax - terrain.zmin), 1e-6);
        field.HfSetScaleEnabled(true);
        // Divides by the gaps between points, not by the points: a grid 257 wide has 256 gaps, so
        // its points lie 40 / 256 = 0.15625 apart in x and the last one falls on the plane's far
        // edge.
        field.HfSetScale(L::kSizeX / (w - 1), L::kSizeZ / (h - 1), 6.0 / range);
        // Made as a project's node is read: a new shader would make itself a "heightfield_load" sibling,
        // a class only the application registers, where this one is given its heightfield.
        node = vxClasses.CreateObjectLean("heightfield_shader", &root, 1);
        if (!node)
        {
            std::fprintf(stderr, "render_example: no class \"heightfield_shader\"\n");
            return nullptr;
        }
        // The position is the plane's own corner, (-20, -10), which together with the scale above
        // makes the grid cover the plane exactly.
        bool const ok = node->SetParam("heightfield", vxString("ter_field"), vxWhoUser) == 1 &&
                        node->SetParam("position", vx2Vector(L::kX0, L::kZ0), vxWhoUser) == 1 &&
                        node->SetParam("border_blending", 0.0, vxWhoUser) == 1;
        return ok ? dynamic_cast<vxShader*>(node) : nullptr;
    }

private:
    // Returns the path of the file, or an empty string when the grid cannot be allocated or the
    // file cannot be saved.
    std::string WriteExample()
    {
        int const side = 257;
        if (!Terrain_Allocate(&terrain, side, side))
            return "";
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // With 257 points a side, u and v run from 0 to 8.
                double const u = x / 32.0, v = y / 32.0;
                // The absolute value folds the first wave into ridges with sharp valleys; the
                // second wave tilts them. The heights stay between -10 and 50.
                terrain.altmap[x + y * side] = float(40.0 * std::fabs(std::sin(u) * std::cos(0.7 * v)) +
                                                     10.0 * std::sin(2.3 * u + 1.7 * v));
            }
        // The process number keeps two runs at the same time from writing and removing each
        // other's file.
        written = "/tmp/render_example_" + std::to_string(::getpid()) + ".ter";
        if (!Terrain_SaveFile(&terrain, terrain.altmap, written.c_str()))
        {
            std::fprintf(stderr, "render_example: cannot write %s\n", written.c_str());
            // Cleared so that the caller sees the failure and the destructor has no file to
            // remove.
            written.clear();
        }
        return written;
    }

    vxBase root;
    vxHeightfield field;
    vxBase* node = nullptr;
    TERRAIN2 terrain{};
    std::string written;
};

// The surface shaders of the "surfaces" scene, made through the registry as the application makes them.
class SurfaceShaders
{
public:
    ~SurfaceShaders()
    {
        for (vxBase* node : nodes)
            vxClasses.DestroyObject(node);
        if (!image.empty())
            std::remove(image.c_str());
    }

    // Has to run before the scene's own Build, which refuses "surfaces" until all three shader
    // pointers are set. The scene keeps bare pointers, so this object must live until the last
    // render is done.
    bool Build(vxExample::Scene& example)
    {
        vxShader* const layer = Make("surface_layer");
        vxShader* const water = Make("reflective_shader");
        vxShader* const imaged = Make("default_shader");
        if (!layer || !water || !imaged)
            return false;
        vxBImage checker;
        if (checker.Init(0, 0, 64, 64) != 1)
            return false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // Squares of 8 pixels: the one at the corner gets 30, 30, 225 and its neighbour
                // 230, 230, 25.
                unsigned char const v = ((x / 8) + (y / 8)) % 2 ? 230 : 30;
                *checker.BPixelRaw(x, y) = vxBCol(v, v, 255 - v);
            }
        // Stored before the writing starts, so that the destructor also removes a file that was
        // only partly written.
        image = "/tmp/render_example_" + std::to_string(::getpid()) + ".sgi";
        if (checker.WriteSGIRGB(image.c_str()) != 1)
            return false;
        // The program's own file is found where it was written.
        if (!vxCallBackLoadUserResource)
            vxCallBackLoadUserResource = +[](vxString*) { return true; };
        bool const ok = water->SetParam("reflectivity", vxFCol(0.6f, 0.7f, 0.8f), vxWhoUser) == 1 &&
                        water->SetParam("transparency", vxFCol(0.3f, 0.3f, 0.3f), vxWhoUser) == 1 &&
                        imaged->SetParam("diffuse_colour", vxFCol(1.0f, 1.0f, 1.0f), vxWhoUser) == 1 &&
                        imaged->SetParam("image_projection", 2L, vxWhoUser) == 1 &&
                        imaged->SetParam("colour_image", vxString(image.c_str()), vxWhoUser) == 1;
        example.terrainSurface = layer;
        example.waterSurface = water;
        example.imagedSurface = imaged;
        return ok;
    }

private:
    vxShader* Make(char const* className)
    {
        vxBase* const node = vxClasses.CreateObject(className, &root, 1);
        if (!node)
            return nullptr;
        // Recorded before the cast, so a node that turns out not to be a shader is still
        // destroyed.
        nodes.push_back(node);
        return dynamic_cast<vxShader*>(node);
    }

    vxBase root;
    std::vector<vxBase*> nodes;
    std::string image;
};

// Times the fractal plane at each octave count: the render with the chosen threads and one
// displacement sample on this thread.
int RunFractal(Options const& o, char const* argv0)
{
    std::string const folder = o.plugins.empty() ? vxExample::DefaultPluginFolder(argv0) : o.plugins;
    // Declared before the scene and so destroyed after it, because the scene's material points to
    // this shader.
    FractalTerrain fractal;
    vxShader* displacement = nullptr;
    // The plug-in has to be loaded first, as it brings the class that Build asks for. The test
    // stops there when nothing was loaded.
    if (vxClasses.LoadPlugins(folder.c_str(), "kxstd.kxp") < 1 || !(displacement = fractal.Build()))
    {
        std::fprintf(stderr, "render_example: cannot make the power fractal from the plug-ins in %s\n",
                     folder.c_str());
        return 1;
    }
    vxExample::Scene example;
    // "plane" is a name for Scene::Build alone, which takes it just with a displacement shader;
    // --scene does not accept it.
    if (!example.Build("plane", o.settings, displacement))
    {
        std::fprintf(stderr, "render_example: cannot build the scene\n");
        return 1;
    }
    // The scene is built once. Changing the octaves on the shader it already points to lets both
    // counts render the same plane and view.
    for (long const octaves : {15L, 40L})
    {
        if (!fractal.SetOctaves(octaves))
        {
            std::fprintf(stderr, "render_example: the fractal refuses %ld octaves\n", octaves);
            return 1;
        }
        std::vector<double> renders;
        std::vector<double> samples;
        for (int round = 0; round < o.repeat; ++round)
        {
            // Measured before the render, while no render of this program is running beside it.
            samples.push_back(FractalTerrain::NanosecondsPerSample(*displacement));
            bool const first = round == 0 && octaves == 15 && !o.out.empty();
            vxExample::Result const r =
                vxExample::Render(example, o.settings, o.threads, first ? o.out.c_str() : nullptr);
            if (!r.ok)
            {
                std::fprintf(stderr, "render_example: the render failed\n");
                return 1;
            }
            renders.push_back(r.seconds);
            Print("fractal, " + std::to_string(octaves) + " octaves", o.threads, r);
        }
        std::printf("fractal, %ld octaves: median of %d: render %.3f s, %.0f ns per displacement sample\n",
                    octaves, o.repeat, Median(renders), Median(samples));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    std::string const problem = ParseOptions(argc, argv, o);
    // For --help the problem is empty, so the usage text is printed without a complaint above it.
    if (!problem.empty() || o.help)
        return Usage(problem);
    vxDoDlgBoxes = 0;
    // As the application does once when it starts: the count of cores comes from the system's processor
    // records, which takes about a millisecond, and would otherwise be timed as part of the first render.
    vxNumCoresToUse();
    // Returns before the thread options are looked at, so --compare-threads and --check-threads
    // have no effect on this scene.
    if (o.scene == "fractal")
        return RunFractal(o, argv[0]);

    // This and the heightfield are declared before the scene, so that the shaders its materials
    // point to outlive it.
    NoiseNetwork network;
    HeightfieldTerrain heightfield;
    // Stays null for the scenes that bring no displacement of their own; "terrain" then uses the
    // program's noise.
    vxShader* displacement = nullptr;
    if (o.scene == "heightfield")
    {
        std::string const folder = o.plugins.empty() ? vxExample::DefaultPluginFolder(argv[0]) : o.plugins;
        if (vxClasses.LoadPlugins(folder.c_str(), "kxstd.kxp") < 1 ||
            !(displacement = heightfield.Build(o.ter)))
        {
            std::fprintf(stderr, "render_example: cannot lay the heightfield out with the plug-ins in %s\n",
                         folder.c_str());
            return 1;
        }
    }
    if (o.scene == "network")
    {
        std::string const folder = o.plugins.empty() ? vxExample::DefaultPluginFolder(argv[0]) : o.plugins;
        // Loads every plug-in in the folder, where the other scenes name a single file.
        if (vxClasses.LoadPlugins(folder.c_str(), "*.kxp") < 1 || !(displacement = network.Build()))
        {
            std::fprintf(stderr, "render_example: cannot build the network from the plug-ins in %s\n",
                         folder.c_str());
            return 1;
        }
    }
    vxExample::Scene example;
    SurfaceShaders surfaces;
    if (o.scene == "surfaces")
    {
        std::string const folder = o.plugins.empty() ? vxExample::DefaultPluginFolder(argv[0]) : o.plugins;
        if (vxClasses.LoadPlugins(folder.c_str(), "kxstd.kxp") < 1 || !surfaces.Build(example))
        {
            std::fprintf(stderr, "render_example: cannot make the surface shaders from the plug-ins in %s\n",
                         folder.c_str());
            return 1;
        }
    }
    // Scene::Build does not know these two names: the network is the usual terrain with another
    // displacement, the heightfield the bare plane raised by its shader.
    std::string const built = o.scene == "network" ? "terrain" : o.scene == "heightfield" ? "plane" : o.scene;
    if (!example.Build(built, o.settings, displacement))
    {
        std::fprintf(stderr, "render_example: cannot build the scene\n");
        return 1;
    }
    if (!o.checkThreads.empty())
        return CheckThreads(example, o);

    int const threads = o.compareThreads > 0 ? o.compareThreads : o.threads;
    // The pixels are only compared when the render is done again.
    vxExample::Result const main = vxExample::Render(
        example, o.settings, threads, o.out.empty() ? nullptr : o.out.c_str(), o.compareThreads > 0);
    if (!main.ok)
    {
        std::fprintf(stderr, "render_example: the render failed\n");
        return 1;
    }
    Print(o.scene, threads, main);
    if (o.compareThreads > 0)
    {
        // The render above counts as the first round for this thread count, so the loop repeats it
        // from the second round on. With --repeat 3 there are three renders of each count, taken
        // in turn, so that a slow spell of the machine is likely to touch both.
        double many = main.seconds;
        double one = 0.0;
        bool identical = true;
        for (int round = 0; round < o.repeat; ++round)
        {
            if (round > 0)
            {
                vxExample::Result const again = vxExample::Render(example, o.settings, threads);
                if (!again.ok)
                    return 1;
                Print(o.scene, threads, again);
                many = std::min(many, again.seconds);
                identical = identical && again.pixels == main.pixels;
            }
            vxExample::Result const single = vxExample::Render(example, o.settings, 1);
            if (!single.ok)
                return 1;
            Print(o.scene, 1, single);
            one = round == 0 ? single.seconds : std::min(one, single.seconds);
            identical = identical && single.pixels == main.pixels;
        }
        // If the fastest times are 8.0 s with one thread and 1.25 s with many, this prints 6.40.
        std::printf("speed-up of %d threads over 1: %.2f (fastest of %d: %.3f s against %.3f s)\n", threads,
                    many > 0.0 ? one / many : 0.0, o.repeat, many, one);
        std::printf("images %s between %d threads and 1\n", identical ? "identical" : "differ", threads);
    }
    if (!o.out.empty())
        std::printf("image: %s\n", o.out.c_str());
    return 0;
}
