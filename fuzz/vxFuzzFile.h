#pragma once

// Readers take paths, so each input is handed to them as a scratch file of the fuzzing process.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline std::string vxFuzzScratchPath(char const* suffix)
{
    char const* dir = std::getenv("TMPDIR");
    struct stat info;
    if (!dir || !*dir)
        dir = stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/vxfuzz-" + std::to_string(getpid()) + suffix;
}

inline bool vxFuzzWriteFile(std::string const& path, uint8_t const* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool const ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The readers print every refusal; thousands of runs a second would drown the fuzzer's own report.
inline void vxFuzzQuiet()
{
    if (!std::getenv("VX_FUZZ_VERBOSE"))
        (void)!std::freopen("/dev/null", "w", stdout);
}
