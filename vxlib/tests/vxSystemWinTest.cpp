#if VX_BUILD_WINDOWS

#include "vxlib/windows/vxSystemWin.h"
#include "vxlib/core/vxSystem.h"

#include "vxlib/tests/vxMachineCores.h"
#include "vxlib/tests/vxTestNodes.h"

#include "emulation/win32_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace
{
std::string FirstLine(std::string const& path)
{
    std::string line;
    std::ifstream in(path);
    std::getline(in, line);
    return line;
}

DWORD ProcessorsOfSystemInfo()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

class vxSystemWinTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        emuResetHooks();
        if (!root.empty())
            fs::remove_all(root);
    }

    // A made-up processor tree: `packages` x `cores` x `threads`, siblings numbered far apart as Linux
    // numbers them.
    void MakeTree(int packages, int cores, int threads)
    {
        char name[] = "/tmp/vxCoresXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        int const processors = packages * cores * threads;
        Write("cpu/online", "0-" + std::to_string(processors - 1));
        for (int cpu = 0; cpu < processors; ++cpu)
        {
            int const core = cpu % (packages * cores);
            std::string const dir = "cpu/cpu" + std::to_string(cpu) + "/topology/";
            Write(dir + "physical_package_id", std::to_string(core / cores));
            Write(dir + "core_id", std::to_string(core % cores));
        }
        Write("node/node0/cpulist", "0-" + std::to_string(processors - 1));
        emuSetCpuSysfsRoot((root + "/cpu").c_str());
    }

    void Write(std::string const& path, std::string const& text)
    {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        std::ofstream(root + "/" + path) << text << "\n";
    }

    std::string root;
};

// What the core count answers for a machine: each core once where the processor reports
// hyper-threading (or, without the instruction, where the core lists several processors), else every
// logical processor.
int32_t ExpectedCount(vxMachineCores const& machine)
{
    return vxHostHyperThreading() == vxHyperThreading::NotReported ? machine.logical : machine.cores;
}

// Counted apart from the library and the layer: each online processor names its package and core.
TEST_F(vxSystemWinTest, TheCountIsWhatThisMachinesProcessorsMake)
{
    vxMachineCores const machine = vxMachineCores::Of();
    if (machine.logical == 0)
        GTEST_SKIP() << "no processor topology in /sys";

    int32_t count = 0;
    std::string printed;
    long result = 0;
    printed = vxCaptured([&] { result = vxCountProcessorCores(&count); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(count, ExpectedCount(machine));
    EXPECT_EQ(printed, "");

    bool ok = false;
    EXPECT_EQ(vxDetectedNumCores(ok), ExpectedCount(machine));
    EXPECT_TRUE(ok);
}

// The logical processor count of the system information and the core count of the processor records
// come from one processor list; both hold on a machine with one thread a core and on one with two.
TEST_F(vxSystemWinTest, ProcessorAndCoreCountsAgreeForAnyThreadsPerCore)
{
    struct Case
    {
        int packages, cores, threads;
    };
    for (Case const& c : {Case{1, 4, 2}, Case{1, 4, 1}, Case{2, 3, 2}, Case{1, 1, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.packages << "x" << c.cores << "x" << c.threads);
        MakeTree(c.packages, c.cores, c.threads);
        vxMachineCores const machine = vxMachineCores::Of(root + "/cpu");
        ASSERT_EQ(machine.logical, c.packages * c.cores * c.threads);
        ASSERT_EQ(machine.cores, c.packages * c.cores);

        EXPECT_EQ(ProcessorsOfSystemInfo(), DWORD(machine.logical));
        int32_t count = 0;
        EXPECT_EQ(vxCountProcessorCores(&count), 1);
        EXPECT_EQ(count, ExpectedCount(machine));
        // The library's own count probes the same way.
        vxCoreCount library;
        bool ok = false;
        EXPECT_EQ(library.Detected(ok), ExpectedCount(machine));
        EXPECT_TRUE(ok);

        emuResetHooks();
        fs::remove_all(root);
        root.clear();
    }
}

TEST_F(vxSystemWinTest, HyperThreadedCoresCountOnceWhenTheProcessorSaysSo)
{
    struct Case
    {
        int packages, cores, threads;
        vxHyperThreading threading;
        int32_t expected;
    };
    Case const cases[] = {
        // A quad-core processor with hyper-threading: four core records of two processors each.
        {1, 4, 2, vxHyperThreading::Reported, 4},
        {1, 4, 2, vxHyperThreading::NotReported, 8},
        // Without the instruction each record's own flag decides.
        {1, 4, 2, vxHyperThreading::Unknown, 4},
        {1, 2, 1, vxHyperThreading::NotReported, 2},
        {1, 2, 1, vxHyperThreading::Reported, 2},
        {1, 2, 1, vxHyperThreading::Unknown, 2},
        // More than 32 processors: every bit of a mask counts.
        {2, 20, 1, vxHyperThreading::NotReported, 40},
    };
    for (Case const& c : cases)
    {
        MakeTree(c.packages, c.cores, c.threads);
        int32_t count = 0;
        EXPECT_EQ(vxCountProcessorCores(&count, c.threading), 1);
        EXPECT_EQ(count, c.expected) << c.packages << "x" << c.cores << "x" << c.threads << " "
                                     << static_cast<int>(c.threading);
        emuResetHooks();
        fs::remove_all(root);
        root.clear();
    }
}

// The library's probe counts from the core records alone where the system gives them, and from the
// full records where it does not or fails: the same answer either way, without a message.
TEST_F(vxSystemWinTest, TheProbeAnswersAsTheFullRecordsWithOrWithoutTheCoreQuery)
{
    struct Case
    {
        int packages, cores, threads;
    };
    for (Case const& c : {Case{1, 4, 2}, Case{2, 3, 1}, Case{2, 20, 1}})
        for (int way = 0; way < 3; ++way)
        {
            SCOPED_TRACE(testing::Message()
                         << c.packages << "x" << c.cores << "x" << c.threads << " way " << way);
            MakeTree(c.packages, c.cores, c.threads);
            if (way == 1)
                emuSetExportHidden("GetLogicalProcessorInformationEx", true);
            if (way == 2)
                emuSetFailure("GetLogicalProcessorInformationEx", ERROR_INVALID_PARAMETER);
            int32_t full = 0;
            ASSERT_EQ(vxCountProcessorCores(&full), 1);
            vxCoreCount library;
            bool ok = false;
            int detected = 0;
            std::string const printed = vxCaptured([&] { detected = library.Detected(ok); });
            EXPECT_EQ(detected, full);
            EXPECT_TRUE(ok);
            EXPECT_EQ(printed, "");
            emuResetHooks();
            fs::remove_all(root);
            root.clear();
        }
}

TEST_F(vxSystemWinTest, WithoutTheProcessorQueryTheProcessorCountIsUsed)
{
    MakeTree(1, 3, 2);
    emuSetExportHidden("GetLogicalProcessorInformation", true);
    int32_t count = 0;
    long result = 0;
    std::string const printed = vxCaptured([&] { result = vxCountProcessorCores(&count); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(printed, "Unable to find \"GetLogicalProcessorInformation\" on this system; defaulting to "
                       "dwNumberOfProcessors\n");
    EXPECT_EQ(count, static_cast<int32_t>(ProcessorsOfSystemInfo()));
    EXPECT_EQ(count, 6);
}

TEST_F(vxSystemWinTest, AFailingQueryWarnsAndFallsBack)
{
    MakeTree(1, 3, 2);
    struct Case
    {
        DWORD error;
        char const* warning;
    };
    // 122 for ever: the length asked for never suffices.
    Case const cases[] = {
        {ERROR_INVALID_PARAMETER, "Warning: Failure while detecting logical processors: Error code 87\n"},
        {ERROR_INSUFFICIENT_BUFFER, "Warning: Failure while detecting logical processors.\n"},
    };
    for (Case const& c : cases)
    {
        emuSetFailure("GetLogicalProcessorInformation", c.error);
        int32_t count = 0;
        long result = 0;
        std::string const printed = vxCaptured([&] { result = vxCountProcessorCores(&count); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(printed, c.warning);
        EXPECT_EQ(count, 6) << c.error;
    }
}
} // namespace

#endif
