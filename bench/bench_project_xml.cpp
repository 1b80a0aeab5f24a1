/*
 * Measures how fast a node tree is written to and read from XML, as text in memory and as a file.
 * A registered node class with typed parameters and an optional blob fills a project that is built
 * once; its cached text is both the input for reading and the byte count behind the rates. Reading
 * goes into an empty root each time, and a second text, whose nodes were all named from one
 * pattern, is timed separately. Standard output is silenced where nodes are created or files
 * written.
 */
#include "vxlib/core/vxBase.h"
#include "vxlib/core/vxClassPool.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

// Writing and reading a project of 10,000 nodes: 100 groups of 99 nodes, every node with a
// parameter of each type that has a text form, and one node per group with a blob.
namespace
{
constexpr int kGroups = 100;
constexpr int kPerGroup = 99;

class BenchNode : public vxBase
{
public:
    // The members have no initialisers; each gets its default through Param, which also ties it to
    // the name that SetParam uses below.
    BenchNode()
    {
        Param(count, "count", 0L);
        Param(scale, "scale", 1.0);
        Param(offset, "offset", vxVector(0.0, 0.0, 0.0));
        Param(colour, "colour", vxFCol(1.0f, 1.0f, 1.0f));
        Param(label, "label", vxString());
        Param(flag, "flag", 0);
        Param(input, "input_node", vxString());
        Param(uv, "uv", vx2Vector(0.0, 0.0));
    }

    // Adds the payload as a blob element. Without one, as on the ordinary nodes, it leaves the
    // output untouched and still returns 1.
    long WriteXMLCustomData(vxString indent, vxString& out) override
    {
        if (payload.empty())
            return 1;
        out = indent + "<blob>" + EncodeBlobForXML(payload.data(), payload.size()) + "</blob>\n";
        return 1;
    }

    long count;
    double scale;
    vxVector offset;
    vxFCol colour;
    vxString label;
    unsigned char flag;
    vxNodeLink input;
    vx2Vector uv;
    std::string payload;
};

vxBase* CreateBenchNode()
{
    return new BenchNode;
}

void DestroyBenchNode(vxBase* node)
{
    delete node;
}

// The node core logs every node it creates; the figures are about the XML, not the terminal.
class QuietStdout
{
public:
    QuietStdout()
    {
        // Anything already buffered must go out before descriptor 1 is swapped, or it would end up
        // in /dev/null.
        std::fflush(stdout);
        m_saved = ::dup(1);
        int const null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout()
    {
        // Silenced text may still sit in the stdio buffer, so it is flushed while descriptor 1
        // points to /dev/null; later it would appear on the terminal. These objects may nest, as
        // they do around MakeProject, because each restores what it found.
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
    }

private:
    int m_saved;
};

std::unique_ptr<vxBase> MakeProject()
{
    // Registration has to precede the first CreateChild of bench_node, and the static makes it
    // happen once although MakeProject runs for both texts.
    static bool const registered = []
    {
        QuietStdout quiet;
        return vxClasses.AddClass("bench", "bench_node", CreateBenchNode, DestroyBenchNode) > 0;
    }();
    (void)registered;

    auto project = std::make_unique<vxBase>();
    project->SetName("Project");
    for (int g = 0; g < kGroups; ++g)
    {
        auto* group = static_cast<BenchNode*>(project->CreateChild("bench_node"));
        group->SetName(("Group " + std::to_string(g)).c_str());
        // Only groups carry a payload: 4096 equal letters, starting over after the alphabet, so
        // groups 0 and 26 both get a, and group 99 gets v, as 99 % 26 = 21.
        group->payload.assign(4096, static_cast<char>('a' + g % 26));
        for (int n = 0; n < kPerGroup; ++n)
        {
            auto* node = static_cast<BenchNode*>(group->CreateChild("bench_node"));
            node->SetName(("Node " + std::to_string(g) + "." + std::to_string(n)).c_str());
            node->SetParam("count", static_cast<long>(n), vxWhoSystem);
            node->SetParam("scale", n / 7.0, vxWhoSystem);
            node->SetParam("offset", vxVector(g, n, g * 0.001 * n), vxWhoSystem);
            // Angle brackets, ampersand and quotes make the text need escaping in XML, so the
            // timings include that work.
            node->SetParam("label", vxString("a label with <markup> & \"quotes\""), vxWhoSystem);
            node->SetParam("input_node", vxString("/Group 0/Node 0.0"), vxWhoSystem);
        }
    }
    return project;
}

// The same shape with every node keeping the numbered name its class gave it, as a project of
// nodes never renamed has them: 'Bench node 01' to 'Bench node 10000'.
std::string const& NumberedProjectText()
{
    static std::string const text = []
    {
        // Declared before the project so that it outlives it: the 10,000 nodes are torn down while
        // output is still silent.
        QuietStdout quiet;
        std::unique_ptr<vxBase> project = MakeProject();
        for (long g = 0; g < project->NumChildren(); ++g)
        {
            vxBase* group = project->Child(g);
            group->SetName("Bench node %02d");
            for (long n = 0; n < group->NumChildren(); ++n)
                group->Child(n)->SetName("Bench node %02d");
        }
        // Copied into a string within the same expression, as the returned chunk is a temporary
        // and its characters may go with it.
        return std::string(project->GetXMLChunk("", true, "vellmark").chars);
    }();
    return text;
}

// Built once and never destroyed: tearing 10,000 nodes down at exit would only print.
vxBase& Project()
{
    static vxBase* const project = []
    {
        QuietStdout quiet;
        return MakeProject().release();
    }();
    return *project;
}

std::string const& ProjectText()
{
    static std::string const text = Project().GetXMLChunk("", true, "vellmark").chars;
    return text;
}

// Rates the file benchmarks by the length of the text in memory too, not by the size of the file.
void Throughput(benchmark::State& state, std::string const& text = ProjectText())
{
    auto const iterations = static_cast<int64_t>(state.iterations());
    state.SetBytesProcessed(iterations * static_cast<int64_t>(text.size()));
    // The group node counts as well: 100 * (99 + 1) = 10,000 nodes per iteration.
    state.SetItemsProcessed(iterations * (kGroups * (kPerGroup + 1)));
}

void BM_WriteProjectText(benchmark::State& state)
{
    vxBase& project = Project();
    for (auto _ : state)
        benchmark::DoNotOptimize(project.GetXMLChunk("", true, "vellmark"));
    Throughput(state);
}
BENCHMARK(BM_WriteProjectText)->Unit(benchmark::kMillisecond);

void BM_WriteProjectFile(benchmark::State& state)
{
    vxBase& project = Project();
    std::string const path = (std::filesystem::temp_directory_path() / "bench_project_xml.xml").string();
    QuietStdout quiet;
    for (auto _ : state)
        if (!project.WriteXMLFile(path.c_str(), "vellmark"))
            state.SkipWithError("the project could not be written");
    std::filesystem::remove(path);
    Throughput(state);
}
BENCHMARK(BM_WriteProjectFile)->Unit(benchmark::kMillisecond);

// Each iteration reads into a fresh root; tearing it down is not timed.
template <class Read>
void ReadProject(benchmark::State& state, Read read, std::string const& text = ProjectText())
{
    for (auto _ : state)
    {
        auto fresh = std::make_unique<vxBase>();
        if (!read(*fresh))
            state.SkipWithError("the project could not be read");
        state.PauseTiming();
        // Emptied by hand between pause and resume, since leaving it to the end of the scope would
        // put the destruction inside the timing.
        fresh.reset();
        state.ResumeTiming();
    }
    Throughput(state, text);
}

void BM_ReadProjectText(benchmark::State& state)
{
    std::string const& text = ProjectText();
    QuietStdout quiet;
    ReadProject(state, [&](vxBase& root) { return root.ReadXMLBuffer(text.c_str(), "vellmark") == 1; });
}
BENCHMARK(BM_ReadProjectText)->Unit(benchmark::kMillisecond);

void BM_ReadNumberedProjectText(benchmark::State& state)
{
    std::string const& text = NumberedProjectText();
    QuietStdout quiet;
    ReadProject(
        state, [&](vxBase& root) { return root.ReadXMLBuffer(text.c_str(), "vellmark") == 1; }, text);
}
BENCHMARK(BM_ReadNumberedProjectText)->Unit(benchmark::kMillisecond);

void BM_ReadProjectFile(benchmark::State& state)
{
    std::string const path = (std::filesystem::temp_directory_path() / "bench_project_xml_in.xml").string();
    QuietStdout quiet;
    // Written once before the loop, under another name than the file of the write benchmark, so
    // the two do not touch each other's.
    Project().WriteXMLFile(path.c_str(), "vellmark");
    ReadProject(state, [&](vxBase& root) { return root.ReadXMLFile(path.c_str(), "vellmark") == 1; });
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadProjectFile)->Unit(benchmark::kMillisecond);
} // namespace
