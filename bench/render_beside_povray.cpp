// Renders the example terrain here and in POV-Ray, in turn, in one run, and prints both medians side by
// side. POV-Ray gets the terrain as a 16-bit PGM height field sampled from our displacement on a grid,
// with a scene file of the same camera, lights, colours, image size, anti-aliasing and thread count.
//
// Our side renders the terrain twice: displaced by the same grid of heights (the standard plug-in's
// heightfield shader over a heightfield of the very 16-bit samples POV-Ray reads, linear between them),
// which is the equal comparison, and displaced by the example's own noise, which is what the example
// scene costs. Without the plug-in the grid is laid by a bilinear displacement of the same samples.
//
// Each render runs in a child process, so that every peak memory figure is that render's own, and each
// is timed from its process's start to its end: POV-Ray's time holds its parsing and the building of its
// height field, ours the building of the scene, of the heightfield from the grid's samples, and the
// writing of the image (what the application does once when it starts, loading plug-ins and counting
// cores, is done before). The ratio is of those.

#include "bench/render_example_scenes.h"

#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxSystem.h"
#include "vxlib/render/vxRender.h"
#include "vxlib/scene/vxHeightfield.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Layout = vxExample::TerrainLayout;

struct Options
{
    vxExample::Settings settings{640, 480, 2, false};
    int threads = 8;
    int rounds = 5;
    int grid = 1025;
    std::string dir;
    std::string povray = "povray";
};

// Heights of the example terrain on an n x n grid over its plane, row 0 at the far edge (largest z)
// as a height-field image lies, quantised to 16 bits between the lowest and the highest.
class HeightGrid
{
public:
    HeightGrid(int n, vxShader& displacement) : size(n), samples(std::size_t(n) * std::size_t(n))
    {
        // A displacement by a height is asked for the height alone, without a render state a sample,
        // and moves the plane's point (at 0) up by it as its Displace would.
        auto const* byHeight = dynamic_cast<vxExample::HeightDisplacement const*>(&displacement);
        std::vector<double> heights(samples.size());
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
            {
                double const x = Layout::kX0 + Layout::kSizeX * column / (n - 1);
                double const z = Layout::kZ0 + Layout::kSizeZ * (1.0 - double(row) / (n - 1));
                heights[Index(column, row)] = byHeight ? 0.0 + 1.0 * byHeight->HeightAt(vxVector(x, 0.0, z))
                                                       : vxExample::DisplacedPoint(displacement, x, z).y;
            }
        auto const [lo, hi] = std::minmax_element(heights.begin(), heights.end());
        low = *lo;
        range = std::max(*hi - *lo, 1e-9);
        for (std::size_t k = 0; k < heights.size(); ++k)
            samples[k] = uint16_t(std::lround((heights[k] - low) / range * 65535.0));
    }

    // The height the grid gives at (x, z): bilinear between the four samples around it.
    double Height(double x, double z) const
    {
        double const gx = std::clamp((x - Layout::kX0) / Layout::kSizeX, 0.0, 1.0) * (size - 1);
        double const gz = std::clamp(1.0 - (z - Layout::kZ0) / Layout::kSizeZ, 0.0, 1.0) * (size - 1);
        int const c = std::min(int(gx), size - 2);
        int const r = std::min(int(gz), size - 2);
        double const fx = gx - c;
        double const fz = gz - r;
        double const top = Sample(c, r) * (1.0 - fx) + Sample(c + 1, r) * fx;
        double const bottom = Sample(c, r + 1) * (1.0 - fx) + Sample(c + 1, r + 1) * fx;
        return low + range * (top * (1.0 - fz) + bottom * fz) / 65535.0;
    }

    bool WritePGM(std::string const& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out << "P5\n" << size << ' ' << size << "\n65535\n";
        // Most significant byte first, in one write.
        std::vector<char> bytes(2 * samples.size());
        for (std::size_t k = 0; k < samples.size(); ++k)
        {
            bytes[2 * k] = char(samples[k] >> 8);
            bytes[2 * k + 1] = char(samples[k] & 0xff);
        }
        out.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(out);
    }

    // The height of a sample, as the PGM gives it once scaled and placed.
    double SampleHeight(int column, int row) const { return HeightOf(Sample(column, row)); }

    // The lowest and the highest height: those of the lowest and the highest sample, as the heights
    // rise with the samples. Found over the 16-bit samples, as a reader of the PGM finds them, a
    // fraction of the cost of a search of the heights.
    std::pair<double, double> HeightRange() const
    {
        uint16_t lowest = 65535, highest = 0;
        for (uint16_t const s : samples)
        {
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
        return {HeightOf(lowest), HeightOf(highest)};
    }

    int size;
    double low = 0.0;
    double range = 1.0;

private:
    std::size_t Index(int column, int row) const { return std::size_t(row) * std::size_t(size) + column; }
    double Sample(int column, int row) const { return samples[Index(column, row)]; }
    double HeightOf(double sample) const { return low + range * sample / 65535.0; }

    std::vector<uint16_t> samples;
};

// Displaces the example's plane by the grid, along its normal as the example's noise does.
class GridDisplacement : public vxExample::HeightDisplacement
{
public:
    explicit GridDisplacement(HeightGrid const& g) : grid(g) {}
    double HeightAt(vxVector const& p) const override { return grid.Height(p.x, p.z); }

private:
    HeightGrid const& grid;
};

// The grid as a heightfield under the standard plug-in's heightfield shader, laid over the example's
// plane: the shader's rows run from the near edge (smallest z), the image's from the far one.
class PluginHeightfield
{
public:
    ~PluginHeightfield()
    {
        if (node)
            vxClasses.DestroyObject(node);
    }

    // Loads the plug-in, as the application does when it starts; false when it or its shader is missing.
    static bool Load(std::string const& pluginFolder)
    {
        long id = 0;
        return vxClasses.LoadPlugins(pluginFolder.c_str(), "kxstd.kxp") >= 1 &&
               vxClasses.FindClassIdFromClassName(id, "heightfield_shader") == 1;
    }

    // The heightfield from the grid's samples and the shader over it, once the plug-in is loaded: made in
    // each render's process, as POV-Ray builds its height field from the PGM in its own.
    vxShader* Build(HeightGrid const& grid)
    {
        int const n = grid.size;
        field.Init(&root, 1);
        field.SetName("pgm_field");
        if (field.vxFloatMap::Init(0, 0, n, n) != 1)
            return nullptr;
        for (int y = 0; y < n; ++y)
        {
            float* const row = field.FScanlineRaw(y);
            for (int x = 0; x < n; ++x)
                row[x] = float(grid.SampleHeight(x, n - 1 - y));
        }
        auto const [lowest, highest] = grid.HeightRange();
        field.HfSetMinZ(float(lowest));
        field.HfSetMaxZ(float(highest));
        // Complete, as a heightfield is once its file is loaded: nothing is left to operate.
        field.HfValidate();
        field.HfSetScaleEnabled(true);
        field.HfSetScale(Layout::kSizeX / (n - 1), Layout::kSizeZ / (n - 1), 1.0);
        // Made as a project's node is read, not as a user adds one: a new shader makes itself a
        // "heightfield_load" sibling, a class only the application registers, where this one is given
        // its heightfield.
        node = vxClasses.CreateObjectLean("heightfield_shader", &root, 1);
        if (!node)
            return nullptr;
        // Linear between the samples, as POV-Ray's height field lies between them, and read where the
        // point lies: the shader's fractal detail (on by default) would move every read and render
        // another terrain than POV-Ray's, at the cost of 32 noise evaluations a sample.
        bool const ok = node->SetParam("heightfield", vxString("pgm_field"), vxWhoUser) == 1 &&
                        node->SetParam("position", vx2Vector(Layout::kX0, Layout::kZ0), vxWhoUser) == 1 &&
                        node->SetParam("border_blending", 0.0, vxWhoUser) == 1 &&
                        node->SetParam("add_fractal_detail", (unsigned char)0, vxWhoUser) == 1 &&
                        node->SetParam("interpolation_method", long(1), vxWhoUser) == 1;
        return ok ? dynamic_cast<vxShader*>(node) : nullptr;
    }

private:
    vxBase root;
    vxHeightfield field;
    vxBase* node = nullptr;
};

std::string Vec(vxVector const& v)
{
    char text[128];
    std::snprintf(text, sizeof text, "<%.9g, %.9g, %.9g>", v.x, v.y, v.z);
    return text;
}

std::string Rgb(vxFCol const& c)
{
    char text[96];
    std::snprintf(text, sizeof text, "rgb <%.9g, %.9g, %.9g>", double(c.r), double(c.g), double(c.b));
    return text;
}

// The same camera, lights and colours as our scene: lambertian surfaces lit by two parallel lights, the
// fill light casting no shadow, no ambient light, no sky and no atmosphere. Colours are worked in
// linearly and written with the gamma of 2.2 that our byte images take.
std::string SceneText(HeightGrid const& grid, vxShader& displacement, Options const& o)
{
    double const pitch = Layout::kPitchDegrees * std::numbers::pi / 180.0;
    vxVector const eye(Layout::kCameraX, Layout::kCameraY, Layout::kCameraZ);
    vxVector const ahead(0.0, std::sin(pitch), std::cos(pitch));
    // The image spans a unit across at a unit's distance (zoom 1), with square pixels.
    double const across = 1.0 / Layout::kZoom;
    double const down = across * o.settings.height / o.settings.width;
    vxVector const foot = vxExample::DisplacedPoint(displacement, Layout::kBallX, Layout::kBallZ);
    vxVector const ball = foot + vxVector(0.0, Layout::kBallLift * Layout::kBallRadius, 0.0);
    std::ostringstream s;
    s << "#version 3.7;\n"
      << "global_settings { assumed_gamma 1.0 ambient_light rgb 0 }\n"
      << "background { rgb 0 }\n"
      << "camera { perspective location " << Vec(eye) << " direction <0, 0, 1> right <" << across
      << ", 0, 0> up <0, " << down << ", 0> look_at " << Vec(eye + ahead) << " }\n"
      << "light_source { " << Vec(Layout::SunDirection() * 1e6) << " color " << Rgb(Layout::SunColour())
      << " parallel point_at <0, 0, 0> }\n"
      << "light_source { " << Vec(Layout::FillDirection() * 1e6) << " color " << Rgb(Layout::FillColour())
      << " parallel point_at <0, 0, 0> shadowless }\n"
      << "height_field { pgm \"terrain.pgm\" smooth\n"
      << "  scale <" << Layout::kSizeX << ", " << grid.range << ", " << Layout::kSizeZ << ">\n"
      << "  translate <" << Layout::kX0 << ", " << grid.low << ", " << Layout::kZ0 << ">\n"
      << "  texture { pigment { color " << Rgb(Layout::GroundColour())
      << " } finish { ambient 0 diffuse 1 specular 0 } } }\n"
      << "sphere { " << Vec(ball) << ", " << Layout::kBallRadius << "\n"
      << "  texture { pigment { color " << Rgb(Layout::BallColour())
      << " } finish { ambient 0 diffuse 1 specular 0 } } }\n";
    return s.str();
}

struct Timing
{
    bool ok = false;
    // From the start of the render's process to its end, as a user waits for it.
    double seconds = 0.0;
    // Ours: the renderer's own time, from its set-up to the last pixel. POV-Ray: its own count of its
    // tracing time, from its log (its parsing, which builds the height field, comes before).
    double renderSeconds = -1.0;
    double peakMb = 0.0;
    double microTris = 0.0;
    double rays = 0.0;
};

double PeakMb(rusage const& usage)
{
    return double(usage.ru_maxrss) / 1024.0;
}

// Our render, in a child that sends back its figures through a pipe.
Timing RenderOurs(Options const& o, std::function<vxShader*()> const& displacement, std::string const& bmp)
{
    Timing t;
    int fds[2];
    if (pipe(fds) != 0)
        return t;
    std::fflush(stdout);
    auto const start = std::chrono::steady_clock::now();
    pid_t const child = fork();
    if (child < 0)
    {
        close(fds[0]);
        close(fds[1]);
        return t;
    }
    if (child == 0)
    {
        close(fds[0]);
        // The renderer's own progress lines would bury the table.
        int const quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0)
            dup2(quiet, STDOUT_FILENO);
        // The figures go back, and the child ends, once the image is written: the system frees the
        // render's memory as the process ends, as it frees POV-Ray's.
        auto const report = [&fds](vxExample::Result const& r)
        {
            double figures[3] = {-1.0, 0.0, 0.0};
            if (r.ok)
            {
                figures[0] = r.seconds;
                figures[1] = r.microTris;
                figures[2] = double(r.rays);
            }
            ssize_t const written = write(fds[1], figures, sizeof figures);
            _exit(written == ssize_t(sizeof figures) ? 0 : 1);
        };
        vxExample::Scene example;
        vxShader* const shader = displacement();
        if (shader && example.Build("terrain", o.settings, shader))
            report(vxExample::Render(example, o.settings, o.threads, bmp.c_str(), false, report));
        report(vxExample::Result{});
    }
    close(fds[1]);
    double figures[3] = {-1.0, 0.0, 0.0};
    ssize_t const got = read(fds[0], figures, sizeof figures);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.ok = got == ssize_t(sizeof figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures[0] >= 0;
    t.renderSeconds = figures[0];
    t.microTris = figures[1];
    t.rays = figures[2];
    t.peakMb = PeakMb(usage);
    return t;
}

// "Trace Time: 0 hours 0 minutes 0 seconds (0.110 seconds)" in POV-Ray's log.
double TraceSeconds(std::string const& logPath)
{
    std::ifstream in(logPath);
    std::string line;
    while (std::getline(in, line))
    {
        std::size_t const at = line.find("Trace Time:");
        std::size_t const open = line.find('(', at == std::string::npos ? line.size() : at);
        if (at != std::string::npos && open != std::string::npos)
            return std::atof(line.c_str() + open + 1);
    }
    return -1.0;
}

std::vector<std::string> PovrayArguments(Options const& o)
{
    std::vector<std::string> args = {o.povray,
                                     "+Iterrain.pov",
                                     "+Opovray.png",
                                     "+FN",
                                     "+W" + std::to_string(o.settings.width),
                                     "+H" + std::to_string(o.settings.height),
                                     "+WT" + std::to_string(std::max(o.threads, 1)),
                                     "-D",
                                     "File_Gamma=2.2"};
    // Every pixel that differs at all from its neighbours gets n x n samples: our renderer takes n x n
    // everywhere.
    if (o.settings.antiAliasing > 1)
    {
        args.push_back("+A0.0");
        args.push_back("+AM1");
        args.push_back("+R" + std::to_string(o.settings.antiAliasing));
    }
    else
        args.push_back("-A");
    return args;
}

Timing RenderPovray(Options const& o)
{
    Timing t;
    std::vector<std::string> const args = PovrayArguments(o);
    std::string const logPath = o.dir + "/povray.log";
    std::fflush(stdout);
    auto const start = std::chrono::steady_clock::now();
    pid_t const child = fork();
    if (child < 0)
        return t;
    if (child == 0)
    {
        if (chdir(o.dir.c_str()) != 0)
            _exit(127);
        int const log = open("povray.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0)
        {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (std::string const& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    t.peakMb = PeakMb(usage);
    t.renderSeconds = TraceSeconds(logPath);
    return t;
}

bool Executable(std::string const& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0;
    char const* path = std::getenv("PATH");
    std::string const all = path ? path : "/usr/bin:/bin";
    std::size_t begin = 0;
    for (;;)
    {
        std::size_t const colon = all.find(':', begin);
        std::string const dir =
            all.substr(begin, colon == std::string::npos ? std::string::npos : colon - begin);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            return false;
        begin = colon + 1;
    }
}

// The machine's one-minute load average, which the figures depend on: the renderers share the cores
// with whatever else runs. Negative when it cannot be read.
double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = -1.0;
    return in >> load ? load : -1.0;
}

// Where the files go by default: a folder in memory where there is one, else /tmp. Both renderers
// write their images there, and our image writer flushes its file to the disk before it replaces the
// target, which on a shared disk took 17 to 120 ms of a render's second, more than any other step
// outside the render and varying more than the render itself. In memory the flush is at once for both.
std::string ScratchParent()
{
    for (char const* candidate : {static_cast<char const*>(std::getenv("XDG_RUNTIME_DIR")), "/dev/shm"})
    {
        struct statfs where
        {
        };
        if (candidate && *candidate && statfs(candidate, &where) == 0 && where.f_type == TMPFS_MAGIC &&
            access(candidate, W_OK | X_OK) == 0)
            return candidate;
    }
    return "/tmp";
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    std::size_t const n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Series
{
    std::string name;
    std::vector<Timing> runs;

    bool Complete() const
    {
        return !runs.empty() && std::all_of(runs.begin(), runs.end(), [](Timing const& t) { return t.ok; });
    }
    double Median(double Timing::*field) const
    {
        std::vector<double> v;
        for (Timing const& t : runs)
            v.push_back(t.*field);
        return ::Median(v);
    }
};

void PrintRow(Series const& s, bool ours)
{
    if (!s.Complete())
    {
        std::printf("%-34s failed (see the folder above)\n", s.name.c_str());
        return;
    }
    double const render = s.Median(&Timing::renderSeconds);
    std::printf("%-34s %9.3f", s.name.c_str(), s.Median(&Timing::seconds));
    if (render >= 0.0)
        std::printf(" %9.3f", render);
    else
        std::printf(" %9s", "-");
    std::printf(" %9.1f", s.Median(&Timing::peakMb));
    // Rates over the renderer's own time, which is what they count.
    if (ours)
        std::printf(" %12.0f %14.0f %12.0f", s.Median(&Timing::microTris),
                    s.Median(&Timing::microTris) / render, s.Median(&Timing::rays) / render);
    std::printf("\n");
}

int Usage(char const* problem)
{
    if (problem)
        std::fprintf(stderr, "render_beside_povray: %s\n", problem);
    std::fprintf(
        stderr,
        "usage: render_beside_povray [--width N] [--height N] [--aa 1..%d] [--threads 1..%d]\n"
        "                            [--rounds 1..100] [--grid 3..8193] [--dir FOLDER] [--povray PROGRAM]\n"
        "Renders the example terrain here and in POV-Ray in turn and prints the medians. The\n"
        "height field, both scene descriptions and the images go to FOLDER (by default a new\n"
        "folder in memory, in $XDG_RUNTIME_DIR or /dev/shm, else in /tmp, removed at the end).\n",
        vxRender::kMaxAntiAliasing, int(vxRender::kMaxRenderThreads));
    return 2;
}

int ParseOptions(int argc, char** argv, Options& o)
{
    int const most = int(vxRender::kMaxRenderThreads);
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        if (arg == "--help")
            return Usage(nullptr);
        if (i + 1 >= argc)
            return Usage((arg + " needs a value").c_str());
        char const* value = argv[++i];
        bool ok = true;
        std::string problem;
        if (arg == "--width")
            ok = vxExample::ParseIntOption(arg, value, 16, 16384, o.settings.width, problem);
        else if (arg == "--height")
            ok = vxExample::ParseIntOption(arg, value, 16, 16384, o.settings.height, problem);
        else if (arg == "--aa")
            ok = vxExample::ParseIntOption(arg, value, 1, vxRender::kMaxAntiAliasing, o.settings.antiAliasing,
                                           problem);
        else if (arg == "--threads")
            ok = vxExample::ParseIntOption(arg, value, 1, most, o.threads, problem);
        else if (arg == "--rounds")
            ok = vxExample::ParseIntOption(arg, value, 1, 100, o.rounds, problem);
        else if (arg == "--grid")
            ok = vxExample::ParseIntOption(arg, value, 3, 8193, o.grid, problem);
        else if (arg == "--dir")
            o.dir = value;
        else if (arg == "--povray")
            o.povray = value;
        else
            return Usage(("unknown option \"" + arg + "\"").c_str());
        if (!ok)
            return Usage(problem.c_str());
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (int const bad = ParseOptions(argc, argv, o))
        return bad;
    vxDoDlgBoxes = 0;
    // The application counts the processor's cores once, when it starts (some 10 ms of reading the
    // system's processor records); each render's child inherits the count instead of paying it again.
    vxNumCoresToUse();

    // A folder of our own making, mostly in memory, goes once the figures are printed, unless a render
    // failed and its files tell why.
    bool const ownFolder = o.dir.empty();
    if (ownFolder)
    {
        std::string const parent = ScratchParent();
        std::string folder = parent + "/vellmark-beside-povray-XXXXXX";
        if (!mkdtemp(folder.data()))
        {
            std::fprintf(stderr, "render_beside_povray: cannot make a folder in %s: %s\n", parent.c_str(),
                         std::strerror(errno));
            return 1;
        }
        o.dir = folder;
    }
    else if (mkdir(o.dir.c_str(), 0755) != 0 && errno != EEXIST)
    {
        std::fprintf(stderr, "render_beside_povray: cannot make the folder %s: %s\n", o.dir.c_str(),
                     std::strerror(errno));
        return 1;
    }

    vxExample::NoiseDisplacement noise;
    HeightGrid const grid(o.grid, noise);
    GridDisplacement gridDisplacement(grid);
    PluginHeightfield heightfield;
    std::string const plugins = vxExample::DefaultPluginFolder(argv[0]);
    bool const plugin = PluginHeightfield::Load(plugins);
    if (!plugin)
        std::printf("The standard plug-in's heightfield shader is not in %s: the grid is laid by the\n"
                    "benchmark's own bilinear displacement instead\n",
                    plugins.c_str());
    auto const gridShader = [&]() -> vxShader*
    { return plugin ? heightfield.Build(grid) : &gridDisplacement; };
    auto const noiseShader = [&noise]() -> vxShader* { return &noise; };
    if (!grid.WritePGM(o.dir + "/terrain.pgm"))
    {
        std::fprintf(stderr, "render_beside_povray: cannot write %s/terrain.pgm\n", o.dir.c_str());
        return 1;
    }
    {
        std::ofstream scene(o.dir + "/terrain.pov");
        scene << SceneText(grid, gridDisplacement, o);
        if (!scene)
        {
            std::fprintf(stderr, "render_beside_povray: cannot write %s/terrain.pov\n", o.dir.c_str());
            return 1;
        }
    }

    bool const peer = Executable(o.povray);
    std::printf(
        "Example terrain, %dx%d, anti-aliasing %dx%d, %d thread%s, heights on a %dx%d grid, %d round%s\n",
        o.settings.width, o.settings.height, o.settings.antiAliasing, o.settings.antiAliasing, o.threads,
        o.threads == 1 ? "" : "s", o.grid, o.grid, o.rounds, o.rounds == 1 ? "" : "s");
    std::printf("Files: %s%s\n", o.dir.c_str(),
                ownFolder ? " (removed at the end unless a render fails)" : "");
    double const loadBefore = LoadAverage();
    if (!peer)
        std::printf("POV-Ray (%s) is not installed, so its half is skipped: apt-get install povray, or\n"
                    "tools/install-packages.sh --bench\n",
                    o.povray.c_str());

    Series ours{"Vellmark, the same grid of heights", {}};
    Series example{"Vellmark, the example's own noise", {}};
    Series theirs{"POV-Ray 3.7 height field", {}};
    for (int round = 0; round < o.rounds; ++round)
    {
        ours.runs.push_back(RenderOurs(o, gridShader, o.dir + "/vellmark-grid.bmp"));
        if (peer)
            theirs.runs.push_back(RenderPovray(o));
        example.runs.push_back(RenderOurs(o, noiseShader, o.dir + "/vellmark-noise.bmp"));
        std::printf("round %d: grid %.3f s, noise %.3f s", round + 1, ours.runs.back().seconds,
                    example.runs.back().seconds);
        if (peer)
            std::printf(", POV-Ray %.3f s%s", theirs.runs.back().seconds,
                        theirs.runs.back().ok ? "" : " (failed)");
        std::printf("\n");
    }

    if (double const loadAfter = LoadAverage(); loadBefore >= 0.0 && loadAfter >= 0.0)
        std::printf("Load average (one minute) on %u cores: %.1f before, %.1f after\n",
                    std::thread::hardware_concurrency(), loadBefore, loadAfter);

    std::string const medians = "medians of " + std::to_string(o.rounds);
    std::printf("\n%-34s %9s %9s %9s %12s %14s %12s\n", medians.c_str(), "process s", "render s", "peak MB",
                "micro-tris", "micro-tris/s", "rays/s");
    PrintRow(ours, true);
    PrintRow(example, true);
    if (peer)
    {
        PrintRow(theirs, false);
        if (theirs.Complete() && ours.Complete() && example.Complete())
        {
            double const pov = theirs.Median(&Timing::seconds);
            std::printf(
                "POV-Ray's time over ours, whole process against whole process: %.2f on the same grid,\n"
                "%.2f against the example's noise\n",
                pov / ours.Median(&Timing::seconds), pov / example.Median(&Timing::seconds));
        }
        else if (!theirs.Complete())
            std::printf("POV-Ray failed: its messages are in %s/povray.log\n", o.dir.c_str());
    }
    // The plug-in's node announces its destruction on the way out; the table is the last word.
    std::fflush(stdout);
    if (int const quiet = open("/dev/null", O_WRONLY); quiet >= 0)
        dup2(quiet, STDOUT_FILENO);
    bool const rendered = ours.Complete() && example.Complete();
    if (ownFolder && rendered && (!peer || theirs.Complete()))
    {
        std::error_code ignored;
        std::filesystem::remove_all(o.dir, ignored);
    }
    return rendered ? 0 : 1;
}
