/*
 * Tests the processor, core, cache and NUMA records the emulated layer reports, and the system
 * information built from the same data. Some tests compare them with the machine's own /sys;
 * others write a small made-up tree, point the layer at it and check the exact masks. Most go
 * through ProcessorRecords, which does the usual length query followed by the fill, and then pick
 * records with Only and Masks. The fixture resets the hooks and removes the tree after each test.
 */
#include "emulation/win32_test.h"

#include <windows.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

static_assert(sizeof(CACHE_DESCRIPTOR) == 12);
// On a 64-bit build this is 32 bytes: an 8-byte mask, the relationship with its padding in 8 more,
// and a 16-byte union. With 4-byte pointers it is 24.
static_assert(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) == 8 + 2 * sizeof(ULONG_PTR) + 8);
// The size is checked only where pointers have 8 bytes; elsewhere the second half makes the check
// pass.
static_assert(sizeof(SYSTEM_INFO) == 48 || sizeof(void*) != 8);

namespace
{

using Records = std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION>;

// Asks as the node core does: looked up in kernel32 at run time, the buffer
// sized by a first call.
Records ProcessorRecords()
{
    using Function = BOOL(WINAPI*)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION, PDWORD);
    auto const query = reinterpret_cast<Function>(
        GetProcAddress(GetModuleHandleA("kernel32"), "GetLogicalProcessorInformation"));
    EXPECT_NE(query, nullptr);
    // EXPECT_NE does not leave the function, and ASSERT cannot be used in one that returns a
    // value, so the null pointer is turned away here by hand.
    if (!query)
    {
        return {};
    }
    DWORD length = 0;
    // Length 0 with no buffer has to fail and leave the bytes needed in length, which then sizes
    // the vector.
    EXPECT_FALSE(query(nullptr, &length));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length % sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION), 0u);
    Records records(length / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    EXPECT_TRUE(query(records.data(), &length));
    EXPECT_EQ(length, records.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    return records;
}

// Keeps the order of the records, because tests compare the result by index.
Records Only(Records const& records, LOGICAL_PROCESSOR_RELATIONSHIP relationship)
{
    Records kept;
    for (auto const& record : records)
    {
        if (record.Relationship == relationship)
        {
            kept.push_back(record);
        }
    }
    return kept;
}

// In a mask bit n stands for processor n, so 0x11 means processors 0 and 4.
std::vector<ULONG_PTR> Masks(Records const& records)
{
    std::vector<ULONG_PTR> masks;
    for (auto const& record : records)
    {
        masks.push_back(record.ProcessorMask);
    }
    return masks;
}

// A missing or unreadable file gives an empty string, which the caller takes as "no such entry".
std::string FirstLine(std::string const& path)
{
    std::string line;
    std::ifstream in(path);
    std::getline(in, line);
    return line;
}

class SystemInfoTest : public testing::Test
{
protected:
    void TearDown() override
    {
        emuResetHooks();
        // Tests that never called MakeTree have an empty root and nothing to remove.
        if (!root.empty())
        {
            fs::remove_all(root);
        }
    }

    // A made-up /sys/devices/system/cpu under a temporary folder.
    void MakeTree()
    {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/emuCpuXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        // The layer gets the cpu folder inside root, which leaves room beside it for the node
        // folder, as in /sys/devices/system.
        emuSetCpuSysfsRoot((root + "/cpu").c_str());
    }

    void Write(std::string const& path, std::string const& text)
    {
        fs::create_directories(fs::path(root + "/" + path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next call reads it. Writing the same path again replaces the old text.
        std::ofstream(root + "/" + path) << text << "\n";
    }

    // Folder of the made-up tree, empty until MakeTree has run.
    std::string root;
};

// Physical cores counted another way than the layer counts them: processors
// sharing a core list the same siblings.
TEST_F(SystemInfoTest, CoreRecordsAreThePhysicalCoresOfThisMachine)
{
    std::string const sys = "/sys/devices/system/cpu/";
    std::set<std::string> siblingLists;
    // 64 is the number of bits in the mask of a 64-bit build, so processors past it could not
    // appear in a record.
    for (int cpu = 0; cpu < 64; ++cpu)
    {
        std::string const topology = sys + "cpu" + std::to_string(cpu) + "/topology/";
        // Newer kernels use the first name, older ones the second.
        std::string siblings = FirstLine(topology + "core_cpus_list");
        if (siblings.empty())
        {
            siblings = FirstLine(topology + "thread_siblings_list");
        }
        if (!siblings.empty())
        {
            // Siblings carry the same text: if processors 0 and 4 share a core, both say "0,4" and
            // the set keeps one entry, so its size is the number of cores.
            siblingLists.insert(siblings);
        }
    }
    if (siblingLists.empty())
    {
        GTEST_SKIP() << "no processor topology in /sys";
    }

    Records const records = ProcessorRecords();
    Records const cores = Only(records, RelationProcessorCore);
    EXPECT_EQ(cores.size(), siblingLists.size());

    // Joins the masks of the cores while checking that none overlap. Afterwards it must equal the
    // active mask, and its bit count the number of processors.
    ULONG_PTR all = 0;
    for (auto const& core : cores)
    {
        EXPECT_EQ(all & core.ProcessorMask, 0u) << "a processor in two cores";
        all |= core.ProcessorMask;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwActiveProcessorMask, all);
    EXPECT_EQ(info.dwNumberOfProcessors, DWORD(std::popcount(all)));
    // The system's count is capped at 64, again because of the mask.
    EXPECT_EQ(info.dwNumberOfProcessors, DWORD(std::min(sysconf(_SC_NPROCESSORS_ONLN), 64L)));
    EXPECT_EQ(info.dwPageSize, DWORD(sysconf(_SC_PAGESIZE)));
    EXPECT_FALSE(Only(records, RelationProcessorPackage).empty());
    EXPECT_FALSE(Only(records, RelationNumaNode).empty());
}

TEST_F(SystemInfoTest, ShortBuffersAreRefusedWithTheLengthNeeded)
{
    DWORD needed = 0;
    ASSERT_FALSE(GetLogicalProcessorInformation(nullptr, &needed));
    ASSERT_GE(needed, sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));

    Records records(needed / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    // One byte too few is refused as a whole, and length is overwritten with the size needed, so
    // the caller can try again.
    DWORD length = needed - 1;
    SetLastError(0);
    EXPECT_FALSE(GetLogicalProcessorInformation(records.data(), &length));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(length, needed);

    // With room to spare, length comes back cut to the bytes really written.
    length = needed + 100;
    EXPECT_TRUE(GetLogicalProcessorInformation(records.data(), &length));
    EXPECT_EQ(length, needed);

    SetLastError(0);
    // With no place to put the length the call cannot name a size, so the error is a bad parameter
    // and not a short buffer.
    EXPECT_FALSE(GetLogicalProcessorInformation(records.data(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Two packages of two cores of two threads, numbered the way Linux numbers
// them: siblings far apart, core ids repeating in each package.
TEST_F(SystemInfoTest, HyperThreadedPackagesGiveOneRecordPerCore)
{
    MakeTree();
    Write("cpu/online", "0-7");
    for (int cpu = 0; cpu < 8; ++cpu)
    {
        std::string const dir = "cpu/cpu" + std::to_string(cpu) + "/";
        // Processors 0, 1, 4 and 5 fall in package 0, the others in package 1. Processor 5, for
        // example, has package 0 and core id 1, the same pair as processor 1, so the two are
        // threads of one core.
        int const package = (cpu % 4) / 2;
        Write(dir + "topology/physical_package_id", std::to_string(package));
        Write(dir + "topology/core_id", std::to_string(cpu % 2));
        Write(dir + "cache/index0/level", "1");
        Write(dir + "cache/index0/type", "Data");
        Write(dir + "cache/index0/size", "32K");
        Write(dir + "cache/index0/ways_of_associativity", "8");
        Write(dir + "cache/index0/coherency_line_size", "64");
        // Each first-level cache belongs to one core: processors 1 and 5 both write "1,5".
        Write(dir + "cache/index0/shared_cpu_list",
              std::to_string(cpu % 4) + "," + std::to_string(cpu % 4 + 4));
        Write(dir + "cache/index1/level", "3");
        Write(dir + "cache/index1/type", "Unified");
        Write(dir + "cache/index1/size", "16M");
        Write(dir + "cache/index1/shared_cpu_list", package == 0 ? "0-1,4-5" : "2-3,6-7");
    }
    Write("node/node0/cpulist", "0-7");

    Records const records = ProcessorRecords();
    Records const cores = Only(records, RelationProcessorCore);
    // Cores come in the order of their lowest processor. Core id 0 occurs in both packages, so
    // grouping by core id alone would join 0x11 and 0x44 into 0x55; the package has to be part of
    // the key.
    EXPECT_EQ(Masks(cores), (std::vector<ULONG_PTR>{0x11, 0x22, 0x44, 0x88}));
    for (auto const& core : cores)
    {
        EXPECT_EQ(core.ProcessorCore.Flags, LTP_PC_SMT);
    }
    EXPECT_EQ(Masks(Only(records, RelationProcessorPackage)), (std::vector<ULONG_PTR>{0x33, 0xcc}));
    EXPECT_EQ(Masks(Only(records, RelationNumaNode)), std::vector<ULONG_PTR>{0xff});

    Records const caches = Only(records, RelationCache);
    // Eight processors list two caches each, 16 entries in all, but a shared cache is reported
    // once: four of level 1 and two of level 3.
    ASSERT_EQ(caches.size(), 6u);
    EXPECT_EQ(caches[0].ProcessorMask, 0x11u);
    EXPECT_EQ(caches[0].Cache.Level, 1);
    EXPECT_EQ(caches[0].Cache.Type, CacheData);
    EXPECT_EQ(caches[0].Cache.Size, 32768u);
    EXPECT_EQ(caches[0].Cache.Associativity, 8);
    EXPECT_EQ(caches[0].Cache.LineSize, 64);
    // The second record is processor 0's other cache, so the caches of one processor follow each
    // other before those of the next.
    EXPECT_EQ(caches[1].ProcessorMask, 0x33u);
    EXPECT_EQ(caches[1].Cache.Size, 16u << 20);

    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwNumberOfProcessors, 8u);
    EXPECT_EQ(info.dwActiveProcessorMask, 0xffu);
}

// The core relation alone lists the cores of the full records, in their order and with their flags,
// on this machine and on a made-up one of hyper-threaded packages.
TEST_F(SystemInfoTest, TheCoreRelationGivesTheCoresOfTheFullRecords)
{
    using Cores = std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>;
    // The real machine has to come first: once MakeTree has pointed the layer elsewhere, it stays
    // so until TearDown.
    for (bool madeUp : {false, true})
    {
        SCOPED_TRACE(madeUp ? "made-up tree" : "this machine");
        if (madeUp)
        {
            MakeTree();
            Write("cpu/online", "0-7");
            for (int cpu = 0; cpu < 8; ++cpu)
            {
                std::string const dir = "cpu/cpu" + std::to_string(cpu) + "/topology/";
                Write(dir + "physical_package_id", std::to_string((cpu % 4) / 2));
                Write(dir + "core_id", std::to_string(cpu % 2));
            }
        }
        Records const full = Only(ProcessorRecords(), RelationProcessorCore);
        DWORD length = 0;
        SetLastError(0);
        ASSERT_FALSE(GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &length));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        // Every record takes the full size of the structure, so the length is the number of cores
        // times that size and the answer can be read as a plain array.
        ASSERT_EQ(length, full.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX));
        Cores cores(full.size());
        DWORD shorter = length - 1;
        EXPECT_FALSE(GetLogicalProcessorInformationEx(RelationProcessorCore, cores.data(), &shorter));
        EXPECT_EQ(shorter, length);
        ASSERT_TRUE(GetLogicalProcessorInformationEx(RelationProcessorCore, cores.data(), &length));
        ASSERT_EQ(length, full.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX));
        for (std::size_t i = 0; i < full.size(); ++i)
        {
            EXPECT_EQ(cores[i].Relationship, RelationProcessorCore);
            EXPECT_EQ(cores[i].Size, DWORD(sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX)));
            EXPECT_EQ(cores[i].Processor.Flags, full[i].ProcessorCore.Flags);
            // One group is enough, as a group holds up to 64 processors; the mask there must equal
            // the one in the older record.
            ASSERT_EQ(cores[i].Processor.GroupCount, 1);
            EXPECT_EQ(cores[i].Processor.GroupMask[0].Group, 0);
            EXPECT_EQ(cores[i].Processor.GroupMask[0].Mask, full[i].ProcessorMask);
        }
        if (madeUp)
        {
            EXPECT_EQ(Masks(full), (std::vector<ULONG_PTR>{0x11, 0x22, 0x44, 0x88}));
        }
    }
    // The layer answers the core relation only.
    DWORD length = 0;
    SetLastError(0);
    EXPECT_FALSE(GetLogicalProcessorInformationEx(RelationCache, nullptr, &length));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    SetLastError(0);
    EXPECT_FALSE(GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// The length query reads the tree and the call that follows takes that reading;
// processors going offline in between make it read again.
TEST_F(SystemInfoTest, TheFillAfterALengthQueryReadsTheTreeOnlyIfProcessorsChanged)
{
    MakeTree();
    // Gives each processor a core and a level 2 cache of its own, so the number of caches shows
    // how many processors were read and their size shows when.
    auto writeCpu = [this](int cpu, char const* size)
    {
        std::string const dir = "cpu/cpu" + std::to_string(cpu) + "/";
        Write(dir + "topology/core_id", std::to_string(cpu));
        Write(dir + "cache/index0/level", "2");
        Write(dir + "cache/index0/type", "Unified");
        Write(dir + "cache/index0/size", size);
        Write(dir + "cache/index0/shared_cpu_list", std::to_string(cpu));
    };
    Write("cpu/online", "0-1");
    writeCpu(0, "1M");
    writeCpu(1, "1M");

    auto cacheSizes = [](Records const& records)
    {
        std::vector<DWORD> sizes;
        for (auto const& cache : Only(records, RelationCache))
        {
            sizes.push_back(cache.Cache.Size);
        }
        return sizes;
    };
    struct Case
    {
        char const* online;
        std::vector<DWORD> sizes;
    };
    // Between the two calls every cache grows to 2M; only the offline case sees it.
    for (Case const& c : {Case{"0-1", {1u << 20, 1u << 20}}, Case{"0", {2u << 20}}})
    {
        SCOPED_TRACE(c.online);
        // Puts back the starting state, since the case before left the caches at 2M.
        Write("cpu/online", "0-1");
        writeCpu(0, "1M");
        writeCpu(1, "1M");
        DWORD needed = 0;
        // This query takes the reading the later fill may use, so it has to come before the sizes
        // change.
        ASSERT_FALSE(GetLogicalProcessorInformation(nullptr, &needed));
        writeCpu(0, "2M");
        writeCpu(1, "2M");
        Write("cpu/online", c.online);
        // Four spare records keep the buffer large enough whichever reading the fill uses; the
        // vector is cut to the real length afterwards.
        Records records(needed / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION) + 4);
        DWORD length = DWORD(records.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        ASSERT_TRUE(GetLogicalProcessorInformation(records.data(), &length));
        records.resize(length / sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
        EXPECT_EQ(cacheSizes(records), c.sizes);
        // A call on its own reads the tree as it is now.
        EXPECT_EQ(cacheSizes(ProcessorRecords()).front(), 2u << 20);
    }
}

// Online lists come from a file that a hostile tree may fill with anything;
// without a usable list the processor folders count.
TEST_F(SystemInfoTest, OnlineListsAreReadSafely)
{
    struct Case
    {
        char const* online;
        DWORD processors;
    };
    // In "0,2,70-71" the last range lies past the 64 bits of the mask and adds nothing, leaving 2.
    // In "0-1,x,5" neither the x nor the 5 after it adds a processor. A reversed range, a number
    // too large to hold and an empty list give no usable list, so the four folders made below are
    // counted.
    std::vector<Case> const cases = {
        {"0-2", 3}, {"0,2,70-71", 2}, {"0-1,x,5", 2}, {"5-1", 4}, {"99999999999999999999999", 4}, {"", 4},
    };
    for (Case const& c : cases)
    {
        MakeTree();
        Write("cpu/online", c.online);
        for (int cpu = 0; cpu < 4; ++cpu)
        {
            // The folders stay empty: their names are all the fallback needs.
            fs::create_directories(root + "/cpu/cpu" + std::to_string(cpu));
        }
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        EXPECT_EQ(info.dwNumberOfProcessors, c.processors) << c.online;

        // Without topology files every processor is a core of its own.
        Records const records = ProcessorRecords();
        Records const cores = Only(records, RelationProcessorCore);
        EXPECT_EQ(cores.size(), c.processors) << c.online;
        for (auto const& core : cores)
        {
            EXPECT_EQ(std::popcount(core.ProcessorMask), 1);
            EXPECT_EQ(core.ProcessorCore.Flags, 0);
        }
        // With no node folder in the tree, one node holding all active processors is reported.
        EXPECT_EQ(Masks(Only(records, RelationNumaNode)), std::vector<ULONG_PTR>{info.dwActiveProcessorMask});
        // Each pass makes a new folder and TearDown knows only the last, so it is removed here.
        // Removing a folder that is already gone does no harm.
        fs::remove_all(root);
    }
}

TEST_F(SystemInfoTest, InjectedFailureReportsItsCode)
{
    // A plain length query would fail with ERROR_INSUFFICIENT_BUFFER, so this other code shows
    // that the injected failure answered. It does so before the length is written, which therefore
    // stays 0.
    emuSetFailure("GetLogicalProcessorInformation", ERROR_INVALID_PARAMETER);
    DWORD length = 0;
    EXPECT_FALSE(GetLogicalProcessorInformation(nullptr, &length));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(length, 0u);
}

} // namespace
