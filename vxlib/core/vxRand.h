#pragma once

#include <cstdint>

#include "vxlib/core/vxMersenneTwister.h"

// A copyable random stream; copying duplicates the whole generator state.
class vxRand
{
public:
    constexpr vxRand() = default;
    constexpr explicit vxRand(unsigned long seed) { m_generator.sgenrand(seed); }

    void Seed(unsigned long seed);
    uint32_t Int();
    // Int() scaled by 2^-32; the rounding to float can reach 1.
    float Float();
    // Int() / (2^32 - 1): 0 to 1 inclusive.
    double Double();

private:
    vxMersenneTwister m_generator;
};

// Shared by all callers on the main thread and left unseeded at load; no lock, since the only
// other user, vxNoiseInit, reseeds it under the noise lock once.
extern vxRand vxGlobalRand;
