#pragma once

#include <cstdint>

// What the processor says about its threads (identification leaf 1): whether it reports
// hyper-threading with more than one logical processor a package. Unknown where there is no such
// instruction; each core record's own flag decides then.
enum class vxHyperThreading
{
    Unknown,
    Reported,
    NotReported,
};

vxHyperThreading vxHostHyperThreading();

// Stores the number of processor cores in *count and returns 1; every failure falls back to the
// processor count of the system information.
long vxCountProcessorCores(int32_t* count);
// The same with the processor's answer given, so that any machine can be described.
long vxCountProcessorCores(int32_t* count, vxHyperThreading threading);
