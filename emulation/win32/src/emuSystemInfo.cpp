/*
 * Describes the host's processors in the platform's structures, using sysfs with sysconf and CPUID
 * beside it. Sets of processors are masks in which bit n stands for processor n. OnlineProcessors
 * supplies the starting mask, the Add functions append records for cores, packages, caches and
 * memory nodes, and HandOver copies the result out or reports the length needed.
 * GetLogicalProcessorInformation also keeps the records of a length query per thread for the next
 * call.
 */
#include "emulation/win32/src/emuInternal.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <tuple>
#include <unistd.h>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace
{

// The platform reports the processors of the caller's processor group, at
// most 64; higher-numbered host processors are left out.
int const groupSize = 64;

// A folder held open, so that the files in it are opened by name alone.
class Folder
{
public:
    // The name is looked up relative to at, which is AT_FDCWD or another folder's descriptor. A
    // failed open leaves fd negative, which IsOpen reports and the destructor respects.
    Folder(int at, std::string const& name) : fd(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~Folder()
    {
        if (fd >= 0)
        {
            close(fd);
        }
    }
    // The object owns its descriptor; a copy would close the same one twice.
    Folder(Folder const&) = delete;
    Folder& operator=(Folder const&) = delete;

    bool IsOpen() const { return fd >= 0; }
    int const fd;
};

// sysfs texts are short; the limit only keeps a hostile tree from costing memory, and a pipe in one
// from blocking the read. Read with one call each way, relative to an open folder: a probe opens
// hundreds of these files, and a stream's set-up or a long path costs more than the read.
bool ReadText(int at, char const* name, std::string& text)
{
    int const fd = openat(at, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        return false;
    }
    char buffer[4096];
    size_t length = 0;
    // A read may return less than asked or be interrupted by a signal, so it is repeated until the
    // file ends, an error occurs or the buffer is full.
    while (length < sizeof(buffer))
    {
        ssize_t const got = read(fd, buffer + length, sizeof(buffer) - length);
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            break;
        }
        length += size_t(got);
    }
    close(fd);
    text.assign(buffer, length);
    // sysfs ends its texts with a newline. Without this trim, comparing with "Data" would fail,
    // and so would the end check in ReadNumber.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    {
        text.pop_back();
    }
    // A file with nothing but blanks and newlines counts as unreadable, so callers take their
    // fallback.
    return !text.empty();
}

bool ReadText(std::string const& path, std::string& text)
{
    return ReadText(AT_FDCWD, path.c_str(), text);
}

// The value is written only on success, so a default set by the caller survives a missing or
// malformed file. The whole text must be a number: "12x" is refused.
bool ReadNumber(int at, char const* name, long& value)
{
    std::string text;
    if (!ReadText(at, name, text))
    {
        return false;
    }
    char* end = nullptr;
    long const parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0')
    {
        return false;
    }
    value = parsed;
    return true;
}

// A CPU list such as "0-3,8,10-11" as a mask of the processors below 64.
ULONG_PTR MaskOfList(std::string const& text)
{
    // The list "0-3,8,10-11" sets bits 0 to 3, 8, 10 and 11, giving 0xd0f. Malformed text ends the
    // parse, and what was gathered before it is kept.
    ULONG_PTR mask = 0;
    char const* p = text.c_str();
    auto number = [&p](long& out)
    {
        if (*p < '0' || *p > '9')
        {
            return false;
        }
        out = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
        {
            // The cap stops a long run of digits from overflowing; anything that large is beyond
            // the group anyway.
            out = std::min(out * 10 + (*p - '0'), 1L << 20);
        }
        return true;
    };
    while (*p)
    {
        long first = 0;
        if (!number(first))
        {
            return mask;
        }
        long last = first;
        if (*p == '-')
        {
            ++p;
            if (!number(last))
            {
                return mask;
            }
        }
        // Stopping at 63 keeps the shift inside the mask and the loop short, even for a huge upper
        // end. A reversed range such as "5-3" adds nothing.
        for (long cpu = first; cpu <= std::min(last, long(groupSize - 1)); ++cpu)
        {
            mask |= ULONG_PTR(1) << cpu;
        }
        if (*p == ',')
        {
            ++p;
        }
        else if (*p)
        {
            return mask;
        }
    }
    return mask;
}

// Folder entries named prefix + a number, as a mask of those numbers below 64.
ULONG_PTR NumberedEntries(std::string const& folder, char const* prefix)
{
    ULONG_PTR mask = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        size_t const length = std::strlen(prefix);
        while (dirent const* entry = readdir(dir))
        {
            char const* digits = entry->d_name + length;
            // The prefix is compared first, so digits is read only when the name is long enough.
            // "cpu12" passes, while "cpu", "cpufreq" and "cpu100" do not; "cpu99" gets through
            // here and is dropped by the size check below.
            if (std::strncmp(entry->d_name, prefix, length) != 0 || !*digits ||
                std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 2)
            {
                continue;
            }
            int const number = std::atoi(digits);
            if (number < groupSize)
            {
                mask |= ULONG_PTR(1) << number;
            }
        }
        closedir(dir);
    }
    return mask;
}

// Tries the kernel's online list, then the numbered cpu folders, then the count from sysconf. The
// result has at least one bit set, because the last step counts no fewer than one processor.
ULONG_PTR OnlineProcessors(std::string const& root)
{
    std::string text;
    ULONG_PTR mask = ReadText(root + "/online", text) ? MaskOfList(text) : 0;
    if (!mask)
    {
        mask = NumberedEntries(root, "cpu");
    }
    if (!mask)
    {
        long const count = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, long(groupSize));
        // A shift by the full width of the mask is undefined, so 64 is handled apart. A count of 4
        // gives 0xf.
        mask = count == groupSize ? ~ULONG_PTR(0) : (ULONG_PTR(1) << count) - 1;
    }
    return mask;
}

// The numbers come out in ascending order, so records built from them are ordered by their lowest
// processor.
std::vector<int> ProcessorsOf(ULONG_PTR mask)
{
    std::vector<int> cpus;
    for (int cpu = 0; cpu < groupSize; ++cpu)
    {
        if (mask & (ULONG_PTR(1) << cpu))
        {
            cpus.push_back(cpu);
        }
    }
    return cpus;
}

SYSTEM_LOGICAL_PROCESSOR_INFORMATION Record(LOGICAL_PROCESSOR_RELATIONSHIP relationship, ULONG_PTR mask)
{
    SYSTEM_LOGICAL_PROCESSOR_INFORMATION record;
    // Clears the union and padding too, so members a caller does not set read as 0 and no stray
    // bytes reach the program.
    std::memset(&record, 0, sizeof(record));
    record.ProcessorMask = mask;
    record.Relationship = relationship;
    return record;
}

// Cores are the distinct (package, die, core id) triples; a processor without
// topology files counts as a core of its own in package 0.
void AddCoresAndPackages(std::string const& root, ULONG_PTR online,
                         std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION>& records)
{
    std::vector<std::tuple<long, long, long, ULONG_PTR>> cores;
    std::vector<std::pair<long, ULONG_PTR>> packages;
    for (int const cpu : ProcessorsOf(online))
    {
        Folder const topology(AT_FDCWD, root + "/cpu" + std::to_string(cpu) + "/topology");
        long package = 0;
        long die = 0;
        long core = -1 - cpu;
        if (topology.IsOpen())
        {
            ReadNumber(topology.fd, "physical_package_id", package);
            ReadNumber(topology.fd, "die_id", die);
            ReadNumber(topology.fd, "core_id", core);
        }
        ULONG_PTR const bit = ULONG_PTR(1) << cpu;

        // Core ids may repeat in another package or die, so all three must match. If processors 0
        // and 4 share a triple, their core's mask is 0x11.
        auto sameCore = [&](auto const& c)
        { return std::get<0>(c) == package && std::get<1>(c) == die && std::get<2>(c) == core; };
        auto const foundCore = std::find_if(cores.begin(), cores.end(), sameCore);
        if (foundCore == cores.end())
        {
            cores.emplace_back(package, die, core, bit);
        }
        else
        {
            std::get<3>(*foundCore) |= bit;
        }
        auto const foundPackage =
            std::find_if(packages.begin(), packages.end(), [&](auto const& p) { return p.first == package; });
        if (foundPackage == packages.end())
        {
            packages.emplace_back(package, bit);
        }
        else
        {
            foundPackage->second |= bit;
        }
    }
    for (auto const& core : cores)
    {
        records.push_back(Record(RelationProcessorCore, std::get<3>(core)));
        // More than one bit means that several logical processors share the core.
        records.back().ProcessorCore.Flags = std::popcount(std::get<3>(core)) > 1 ? LTP_PC_SMT : 0;
    }
    for (auto const& package : packages)
    {
        records.push_back(Record(RelationProcessorPackage, package.second));
    }
}

// Reads sizes such as "512K", which gives 524288, or "8M". A number without a suffix is taken as
// bytes, text without digits gives 0, and results too large for a DWORD are capped.
DWORD CacheSize(std::string const& text)
{
    char* end = nullptr;
    unsigned long long size = std::strtoull(text.c_str(), &end, 10);
    if (*end == 'K')
    {
        size <<= 10;
    }
    else if (*end == 'M')
    {
        size <<= 20;
    }
    return DWORD(std::min(size, 0xffffffffull));
}

// One record per distinct cache: level, kind and the processors sharing it. A processor that a cache
// already found lists among its sharers has that cache at the same index, so its files are not read
// again: on a machine of many cores that is most of them.
void AddCaches(std::string const& root, ULONG_PTR online,
               std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION>& records)
{
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> caches;
    // The processors each index's caches found so far cover.
    ULONG_PTR covered[32] = {};
    for (int const cpu : ProcessorsOf(online))
    {
        Folder const cache(AT_FDCWD, root + "/cpu" + std::to_string(cpu) + "/cache");
        // The limit matches the size of covered.
        for (int index = 0; index < 32; ++index)
        {
            // If processor 0 lists "0-1" for index 0, covered[0] becomes 3 and processor 1 skips
            // that index but still looks at the next ones.
            if (covered[index] & (ULONG_PTR(1) << cpu))
            {
                continue;
            }
            // If the cache folder did not open, its descriptor is negative and this open fails
            // too, which ends the loop for this processor.
            Folder const folder(cache.fd, "index" + std::to_string(index));
            long level = 0;
            std::string type;
            if (!folder.IsOpen() || !ReadNumber(folder.fd, "level", level) ||
                !ReadText(folder.fd, "type", type))
            {
                // Indexes are taken to run without gaps, so the first one missing or unreadable
                // ends the search.
                break;
            }
            PROCESSOR_CACHE_TYPE kind = CacheUnified;
            if (type == "Data")
            {
                kind = CacheData;
            }
            else if (type == "Instruction")
            {
                kind = CacheInstruction;
            }
            std::string shared;
            ULONG_PTR mask = ReadText(folder.fd, "shared_cpu_list", shared) ? MaskOfList(shared) & online : 0;
            // The processor's own bit is added even if the sharing list is missing or leaves it
            // out, so a record's mask is not empty.
            mask |= ULONG_PTR(1) << cpu;

            // Catches a cache already recorded that covered did not rule out, such as the same one
            // listed under another index.
            auto const known = std::find_if(caches.begin(), caches.end(),
                                            [&](auto const& c) {
                                                return c.Cache.Level == level && c.Cache.Type == kind &&
                                                       c.ProcessorMask == mask;
                                            });
            if (known != caches.end())
            {
                continue;
            }
            covered[index] |= mask;
            SYSTEM_LOGICAL_PROCESSOR_INFORMATION record = Record(RelationCache, mask);
            record.Cache.Level = BYTE(std::clamp(level, 0L, 255L));
            record.Cache.Type = kind;
            long ways = 0;
            long line = 0;
            std::string size;
            // Details that cannot be read stay 0 and the cache is still reported.
            ReadNumber(folder.fd, "ways_of_associativity", ways);
            ReadNumber(folder.fd, "coherency_line_size", line);
            // The field is one byte, and its top value is CACHE_FULLY_ASSOCIATIVE, so larger way
            // counts are reported as that.
            record.Cache.Associativity = BYTE(std::clamp(ways, 0L, long(CACHE_FULLY_ASSOCIATIVE)));
            record.Cache.LineSize = WORD(std::clamp(line, 0L, 0xffffL));
            record.Cache.Size = ReadText(folder.fd, "size", size) ? CacheSize(size) : 0;
            caches.push_back(record);
        }
    }
    // Gathered apart from records so that the search for known caches does not see core and
    // package records.
    records.insert(records.end(), caches.begin(), caches.end());
}

void AddNumaNodes(std::string const& root, ULONG_PTR online,
                  std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION>& records)
{
    // The node folder lies beside the cpu folder, so a different root brings its own nodes along.
    std::string const nodes = root + "/../node";
    bool any = false;
    for (int const node : ProcessorsOf(NumberedEntries(nodes, "node")))
    {
        std::string text;
        ULONG_PTR const mask = ReadText(nodes + "/node" + std::to_string(node) + "/cpulist", text)
                                   ? MaskOfList(text) & online
                                   : 0;
        // A node with no online processors, such as one that holds only memory, gets no record.
        if (mask)
        {
            records.push_back(Record(RelationNumaNode, mask));
            records.back().NumaNode.NodeNumber = DWORD(node);
            any = true;
        }
    }
    if (!any)
    {
        // Without usable node data the machine is one node with every online processor; its number
        // stays 0 from Record.
        records.push_back(Record(RelationNumaNode, online));
    }
}

// The order is cores, packages, caches and then nodes.
std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> ProcessorRecords(std::string const& root, ULONG_PTR online)
{
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
    AddCoresAndPackages(root, online, records);
    AddCaches(root, online, records);
    AddNumaNodes(root, online, records);
    return records;
}

// The records a length query found, for the call that follows it.
struct SizedRecords
{
    // The records are reused only while both root and online still match.
    std::string root;
    ULONG_PTR online;
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
};

// Gives the records to a buffer long enough for them, or names the length they need.
BOOL HandOver(void* buffer, PDWORD length, void const* records, DWORD needed)
{
    // The length is tested before the buffer, so the usual first call with a null buffer and
    // length 0 learns the size. A null buffer with a sufficient length fails with ERROR_NOACCESS
    // instead.
    if (*length < needed)
    {
        *length = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (!buffer)
    {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    std::memcpy(buffer, records, needed);
    *length = needed;
    return TRUE;
}

void FillProcessorModel(SYSTEM_INFO& info)
{
#if defined(__x86_64__) || defined(__i386__)
#if defined(__x86_64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
    info.dwProcessorType = PROCESSOR_AMD_X8664;
#else
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#endif
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // If CPUID offers no leaf 1, level and revision keep the zeros the caller put there.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
    {
        unsigned family = (eax >> 8) & 0xf;
        unsigned model = (eax >> 4) & 0xf;
        if (family == 0xf)
        {
            family += (eax >> 20) & 0xff;
        }
        // The extended model bits become the high half of the model number. A signature of 0x906ea
        // gives family 6, model 0x9e and stepping 0xa, so the revision is 0x9e0a.
        if (family >= 6)
        {
            model |= (eax >> 12) & 0xf0;
        }
        info.wProcessorLevel = WORD(family);
        info.wProcessorRevision = WORD((model << 8) | (eax & 0xf));
    }
#elif defined(__aarch64__)
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
}

} // namespace

void WINAPI GetSystemInfo(LPSYSTEM_INFO lpSystemInfo)
{
    if (!lpSystemInfo)
    {
        return;
    }
    SYSTEM_INFO info;
    std::memset(&info, 0, sizeof(info));
    ULONG_PTR const online = OnlineProcessors(emu::CpuSysfsRoot());
    info.dwPageSize = DWORD(sysconf(_SC_PAGESIZE));
    info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t(0x10000));
    info.lpMaximumApplicationAddress =
        reinterpret_cast<LPVOID>(uintptr_t(sizeof(void*) == 8 ? 0x7ffffffeffffull : 0x7ffeffffull));
    info.dwActiveProcessorMask = online;
    // Counted from the mask itself, so the number and the mask agree.
    info.dwNumberOfProcessors = DWORD(std::popcount(online));
    info.dwAllocationGranularity = 0x10000;
    FillProcessorModel(info);
    *lpSystemInfo = info;
}

BOOL WINAPI GetLogicalProcessorInformation(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION Buffer,
                                           PDWORD ReturnedLength)
{
    if (emu::InjectedFailure("GetLogicalProcessorInformation"))
    {
        return FALSE;
    }
    if (!ReturnedLength)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Callers ask for the length first and then for the records: the second
    // call takes what the first read, unless processors went on- or offline
    // in between, so the hundreds of sysfs files are read once, not twice.
    thread_local std::optional<SizedRecords> asked;
    std::string const root = emu::CpuSysfsRoot();
    ULONG_PTR const online = OnlineProcessors(root);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
    // A processor going on- or offline or a changed root makes the kept records useless, and they
    // are read again.
    if (asked && asked->root == root && asked->online == online)
    {
        records = std::move(asked->records);
    }
    else
    {
        records = ProcessorRecords(root, online);
    }
    // Kept records serve one call, so a later query reads the files afresh.
    asked.reset();
    DWORD const needed = DWORD(records.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION));
    // Noted before HandOver, which overwrites the length on both of its normal paths.
    bool const lengthQuery = *ReturnedLength < needed;
    BOOL const handed = HandOver(Buffer, ReturnedLength, records.data(), needed);
    if (lengthQuery)
    {
        // Moving is fine at this point, since HandOver has finished with the records. They are
        // kept only after a call whose length was too short.
        asked = SizedRecords{root, online, std::move(records)};
    }
    return handed;
}

BOOL WINAPI GetLogicalProcessorInformationEx(LOGICAL_PROCESSOR_RELATIONSHIP RelationshipType,
                                             PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX Buffer,
                                             PDWORD ReturnedLength)
{
    if (emu::InjectedFailure("GetLogicalProcessorInformationEx"))
    {
        return FALSE;
    }
    if (!ReturnedLength)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The cores alone, as the records above list them, in one group: only the topology files are read,
    // a fraction of what the caches take.
    if (RelationshipType != RelationProcessorCore)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::string const root = emu::CpuSysfsRoot();
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION> records;
    AddCoresAndPackages(root, OnlineProcessors(root), records);
    std::vector<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX> cores;
    for (auto const& record : records)
    {
        // AddCoresAndPackages also appends package records, which are left out here.
        if (record.Relationship != RelationProcessorCore)
        {
            continue;
        }
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX core;
        std::memset(&core, 0, sizeof(core));
        core.Relationship = RelationProcessorCore;
        // Records of this type state their own size, and callers step from one to the next by it.
        core.Size = DWORD(sizeof(core));
        core.Processor.Flags = record.ProcessorCore.Flags;
        // The group number stays 0 from the memset, in line with the single group that the masks
        // describe.
        core.Processor.GroupCount = 1;
        core.Processor.GroupMask[0].Mask = record.ProcessorMask;
        cores.push_back(core);
    }
    return HandOver(Buffer, ReturnedLength, cores.data(),
                    DWORD(cores.size() * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX)));
}
