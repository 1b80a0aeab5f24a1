// Times the command-line render of a project file three ways, round by round: the whole program
// (kxdcli, start-up and project reading included), the render node driven as kxdcli drives it, and the
// render node polled every millisecond, which is as close to the renderer alone as the node lets one
// come (polling without pause would take a core from the render threads). The differences are the
// start-up's share and the tick's. Prints medians; asserts nothing.
//
// usage: render_project [--rounds N] [--project FILE] [--kxdcli PROGRAM]

#include "kxlib/nodes/nuBuiltinClasses.h"
#include "kxlib/nodes/nuRenderNode.h"
#include "kxlib/shell/nuStartup.h"
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"
#include "vxlib/core/vxMessages.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t const n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

nuRenderNode* FindRenderNode(vxBase& root)
{
    for (vxBase* node = root.NextInTree(); node; node = node->NextInTree())
        if (auto* render = dynamic_cast<nuRenderNode*>(node))
            return render;
    return nullptr;
}

// One render of the project read afresh, to output; tight = polled every millisecond.
double RenderInProcess(std::string const& project, std::string const& output, bool tight, bool& ok)
{
    vxBase root;
    ok = false;
    if (!root.ReadXMLFile(project.c_str(), "vellmark"))
        return 0.0;
    nuRenderNode* node = FindRenderNode(root);
    if (!node)
        return 0.0;
    node->SetParam("output_image_filename", vxString(output.c_str()), vxWhoSystem);
    auto const start = Clock::now();
    if (tight)
    {
        if (!node->StartRender(1, 1, 1, true, true))
            return 0.0;
        while (node->IsRendering())
            if (node->ContinueRender())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ok = !node->LastRenderFailed();
    }
    else
    {
        vxString error;
        ok = nuRenderFramesNow(*node, 1, 1, 1, error) == 1;
    }
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path const bin = fs::canonical(fs::path(argv[0])).parent_path();
    int rounds = 5;
    std::string project = (bin / "../../examples/landscape.kxd").lexically_normal().string();
    std::string program = (bin / "kxdcli").string();
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string const arg = argv[i];
        if (arg == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--project")
            project = fs::absolute(argv[i + 1]).string();
        else if (arg == "--kxdcli")
            program = fs::absolute(argv[i + 1]).string();
        else
        {
            std::fprintf(stderr, "usage: render_project [--rounds N] [--project FILE] [--kxdcli PROGRAM]\n");
            return 2;
        }
    }
    fs::path const work = fs::temp_directory_path() / ("render_project_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::string const output = (work / "image.bmp").string();
    std::string const log = (work / "run.log").string();

    // As kxdcli runs a render: messages only printed, and the output name taken as it stands.
    vxDoDlgBoxes = 0;
    gHideMainWindow = 1;
    gOutputFileGiven = 1;
    nuRegisterBuiltinClasses();
    if (vxClasses.LoadPlugins((bin.parent_path() / "plugins/").string().c_str(), "*.kxp") < 1)
    {
        std::fprintf(stderr, "render_project: no plug-ins in %s\n", (bin.parent_path() / "plugins").c_str());
        return 1;
    }

    std::vector<double> whole;
    std::vector<double> driven;
    std::vector<double> tight;
    for (int round = 0; round < rounds; ++round)
    {
        std::string const command =
            "'" + program + "' -p '" + project + "' -r -o '" + output + "' > '" + log + "' 2>&1";
        auto const start = Clock::now();
        int const status = std::system(command.c_str());
        whole.push_back(Seconds(start));
        bool ok = status == 0;
        bool rendered = false;
        driven.push_back(RenderInProcess(project, output, false, rendered));
        ok = ok && rendered;
        tight.push_back(RenderInProcess(project, output, true, rendered));
        ok = ok && rendered;
        if (!ok)
        {
            std::fprintf(stderr, "render_project: round %d failed (see %s)\n", round + 1, log.c_str());
            return 1;
        }
        std::printf("round %d: kxdcli %.3f s, render node as kxdcli drives it %.3f s, polled every "
                    "millisecond %.3f s\n",
                    round + 1, whole.back(), driven.back(), tight.back());
    }
    double const w = Median(whole);
    double const d = Median(driven);
    double const t = Median(tight);
    std::printf("median of %d: kxdcli %.3f s, render node %.3f s, polled every millisecond %.3f s; "
                "start-up and reading %.3f s, tick overhead %.3f s (%.1f%%)\n",
                rounds, w, d, t, w - d, d - t, t > 0.0 ? 100.0 * (d - t) / t : 0.0);
    fs::remove_all(work);
    return 0;
}
