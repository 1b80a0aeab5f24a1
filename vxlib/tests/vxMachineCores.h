#pragma once

#include <fstream>
#include <set>
#include <string>
#include <tuple>

// The machine's processors as its processor tree under root names them, counted apart from the library
// and the emulation layer: online logical processors, and distinct (package, die, core) triples.
struct vxMachineCores
{
    int logical = 0;
    int cores = 0;

    static vxMachineCores Of(std::string const& root = "/sys/devices/system/cpu")
    {
        auto firstLine = [](std::string const& path)
        {
            std::string line;
            std::ifstream in(path);
            std::getline(in, line);
            return line;
        };
        vxMachineCores m;
        std::set<std::tuple<std::string, std::string, std::string>> distinct;
        for (int cpu = 0; cpu < 64; ++cpu)
        {
            std::string const dir = root + "/cpu" + std::to_string(cpu);
            std::string const topology = dir + "/topology/";
            std::string const core = firstLine(topology + "core_id");
            if (core.empty() || firstLine(dir + "/online") == "0")
                continue;
            ++m.logical;
            distinct.emplace(firstLine(topology + "physical_package_id"), firstLine(topology + "die_id"),
                             core);
        }
        m.cores = int(distinct.size());
        return m;
    }
};
