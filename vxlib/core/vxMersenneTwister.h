#pragma once

#include <cstdint>

// MT19937 with the seeding of its 1998 reference code. That seeding fixes the noise tables and
// every sequence a project depends on, so it must not be swapped for std::mt19937's.
class vxMersenneTwister
{
public:
    static constexpr int kNumWords = 624;

    constexpr vxMersenneTwister() = default;

    // Inline and constexpr so that generators with a fixed seed are ready at load, before any other
    // initialisation of the library can draw from them. The state words are made only once a draw
    // needs them: the first draws after a seed come straight from the seed, so reseeding for every
    // pixel costs next to nothing.
    constexpr void sgenrand(unsigned long seed)
    {
        m_seed = static_cast<uint32_t>(seed);
        m_index = kFromSeed;
    }

    // Copies kNumWords words into the state.
    void lsgenrand(uint32_t const* words);
    uint32_t genrand()
    {
        uint32_t y = m_index < kNumWords ? m_words[m_index++] : NextSlow();
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

private:
    static constexpr int kNeverSeeded = kNumWords + 1;
    // From here on, m_index - kFromSeed draws were taken from the seed alone.
    static constexpr int kFromSeed = 2 * kNumWords;

    // The untempered word of the next draw, once the state has run out or was never made.
    uint32_t NextSlow();
    void Fill(uint32_t seed);
    void Regenerate();

    uint32_t m_words[kNumWords] = {};
    int m_index = kNeverSeeded; // the first draw seeds with 4357
    uint32_t m_seed = 0;
};
