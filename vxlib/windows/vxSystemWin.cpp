#include "vxlib/windows/vxSystemWin.h"

#include "vxlib/core/vxMessages.h"
#include "vxlib/core/vxString.h"
#include "vxlib/core/vxSystem.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace
{
using Record = SYSTEM_LOGICAL_PROCESSOR_INFORMATION;
using QueryFunction = BOOL(WINAPI*)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION, PDWORD);

// The system names the length it needs; a few retries cover a topology that changes between calls,
// and the bound keeps a nonsense length from becoming an allocation.
constexpr int kMaxQueries = 4;
constexpr DWORD kMaxRecordBytes = 16u << 20;

long FallBackToProcessorCount(int32_t* count)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    *count = info.dwNumberOfProcessors >= 1
                 ? static_cast<int32_t>(std::min<DWORD>(info.dwNumberOfProcessors, 0x7fffffff))
                 : 1;
    return 1;
}

bool Grow(std::vector<Record>& records, DWORD length)
{
    if (length > kMaxRecordBytes)
        return false;
    try
    {
        records.assign((length + sizeof(Record) - 1) / sizeof(Record), Record{});
    }
    catch (std::bad_alloc const&)
    {
        return false;
    }
    return true;
}

int64_t CoresOf(BYTE flags, ULONG_PTR mask, vxHyperThreading threading)
{
    bool const oneForTheCore = threading == vxHyperThreading::Unknown
                                   ? (flags & LTP_PC_SMT) != 0
                                   : threading == vxHyperThreading::Reported;
    // Every bit of the mask, not only the low 32: a 64-bit system groups up to 64 processors.
    return oneForTheCore ? 1 : std::popcount(static_cast<uint64_t>(mask));
}

int64_t CoresOf(Record const& record, vxHyperThreading threading)
{
    return CoresOf(record.ProcessorCore.Flags, record.ProcessorMask, threading);
}

using CoreQueryFunction = BOOL(WINAPI*)(LOGICAL_PROCESSOR_RELATIONSHIP,
                                        PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, PDWORD);

// The same count from the core records alone, which the system makes without reading what it knows of
// the caches (most of the time the full records take). Only a system of one processor group answers
// here: the full records cover the caller's group, these every group. False where this cannot answer.
bool CountCoresOnly(int32_t& count, vxHyperThreading threading)
{
    HMODULE const kernel = GetModuleHandleA("kernel32");
    if (!kernel || !GetProcAddress(kernel, "GetLogicalProcessorInformation"))
        return false;
    auto const query =
        reinterpret_cast<CoreQueryFunction>(GetProcAddress(kernel, "GetLogicalProcessorInformationEx"));
    if (!query)
        return false;
    // Room for a core a processor of one group, so that one call nearly always does.
    std::vector<unsigned char> records(64 * sizeof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX));
    DWORD length = DWORD(records.size());
    for (int queries = 1;
         !query(RelationProcessorCore,
                reinterpret_cast<PSYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX>(records.data()), &length);
         ++queries)
    {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || queries >= kMaxQueries || length > kMaxRecordBytes)
            return false;
        try
        {
            records.assign(length, 0);
        }
        catch (std::bad_alloc const&)
        {
            return false;
        }
    }
    std::size_t const filled = std::min<std::size_t>(records.size(), length);
    int64_t cores = 0;
    for (std::size_t at = 0; at < filled;)
    {
        SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX record;
        std::size_t const head = offsetof(SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX, Processor.GroupMask);
        if (filled - at < head)
            return false;
        std::memcpy(&record, records.data() + at, std::min(filled - at, sizeof(record)));
        if (record.Size < head || record.Size > filled - at)
            return false;
        if (record.Relationship == RelationProcessorCore)
        {
            if (record.Processor.GroupCount != 1 || record.Size < head + sizeof(GROUP_AFFINITY) ||
                record.Processor.GroupMask[0].Group != 0)
                return false;
            cores += CoresOf(record.Processor.Flags, record.Processor.GroupMask[0].Mask, threading);
        }
        at += record.Size;
    }
    if (cores < 1)
        return false;
    count = static_cast<int32_t>(std::min<int64_t>(cores, 0x7fffffff));
    return true;
}
} // namespace

vxHyperThreading vxHostHyperThreading()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return vxHyperThreading::NotReported;
    bool const flag = (edx >> 28) & 1u;
    unsigned const logical = (ebx >> 16) & 0xffu;
    return flag && logical > 1 ? vxHyperThreading::Reported : vxHyperThreading::NotReported;
#else
    return vxHyperThreading::Unknown;
#endif
}

long vxCountProcessorCores(int32_t* count)
{
    return vxCountProcessorCores(count, vxHostHyperThreading());
}

long vxCountProcessorCores(int32_t* count, vxHyperThreading threading)
{
    int32_t ignored = 0;
    if (!count)
        count = &ignored;
    *count = 1;

    HMODULE const kernel = GetModuleHandleA("kernel32");
    auto const query =
        kernel ? reinterpret_cast<QueryFunction>(GetProcAddress(kernel, "GetLogicalProcessorInformation"))
               : nullptr;
    if (!query)
    {
        vxOutMsg("Unable to find \"GetLogicalProcessorInformation\" on this system; defaulting to "
                 "dwNumberOfProcessors");
        return FallBackToProcessorCount(count);
    }

    std::vector<Record> records;
    DWORD length = 0;
    for (int queries = 1; !query(records.empty() ? nullptr : records.data(), &length); ++queries)
    {
        DWORD const error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER)
        {
            vxOutWarning(vxString("Failure while detecting logical processors: Error code ") +
                         vxString().SetInt(static_cast<long>(error), "%ld"));
            return FallBackToProcessorCount(count);
        }
        if (queries >= kMaxQueries || !Grow(records, length))
        {
            vxOutWarning("Failure while detecting logical processors.");
            return FallBackToProcessorCount(count);
        }
    }

    std::size_t const filled = std::min<std::size_t>(records.size(), length / sizeof(Record));
    int64_t cores = 0;
    for (std::size_t i = 0; i < filled; ++i)
    {
        if (records[i].Relationship == RelationProcessorCore)
            cores += CoresOf(records[i], threading);
    }
    // A system that lists no core still runs this code on one.
    if (cores < 1)
        return FallBackToProcessorCount(count);
    *count = static_cast<int32_t>(std::min<int64_t>(cores, 0x7fffffff));
    return 1;
}

bool vxProbeNumCores(int& count)
{
    int32_t cores = 1;
    // Where the short way cannot answer, the full records say what failed.
    if (!CountCoresOnly(cores, vxHostHyperThreading()))
        vxCountProcessorCores(&cores);
    count = cores;
    return true;
}
