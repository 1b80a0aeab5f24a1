#pragma once

#include <cstdint>

// MT19937 with the seeding of its 1998 reference code. That seeding fixes the noise tables and
// every sequence a project depends on, so it must not be swapped for std::mt19937's.
class vxMersenneTwister
{
public:
    static constexpr int kNumWords = 624;

    constexpr vxMersenneTwister() = default;

    // Inline and constexpr so that generators with a fixed seed are filled at load, before any
    // other initialisation of the library can draw from them.
    constexpr void sgenrand(unsigned long seed)
    {
        uint32_t s = static_cast<uint32_t>(seed);
        for (int i = 0; i < kNumWords; ++i)
        {
            m_words[i] = (s & 0xFFFF0000u) | ((69069u * s + 1u) >> 16);
            s = 475559465u * s + 69070u;
        }
        m_index = kNumWords;
    }

    // Copies kNumWords words into the state.
    void lsgenrand(uint32_t const* words);
    uint32_t genrand();

private:
    void Regenerate();

    uint32_t m_words[kNumWords] = {};
    int m_index = kNumWords + 1; // never seeded: the first draw seeds with 4357
};
