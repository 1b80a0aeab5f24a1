/*
 * Produces the raw words behind genrand, which tempers them. After sgenrand the state array is
 * left untouched and the first 227 draws are computed from the seed alone; the next one fills and
 * regenerates the whole array, and later draws read from it. m_index tells these phases apart.
 */
#include "vxlib/core/vxMersenneTwister.h"

namespace
{
constexpr int kMiddle = 397;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kMatrix = 0x9908B0DFu;

constexpr uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    uint32_t const y = (upper & kUpperMask) | (lower & kLowerMask);
    return far ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

// The 1998 seeding steps s -> 475559465 s + 69070 once a word; word i takes the i-th step, which is
// kStep[i].scale * seed + kStep[i].offset (mod 2^32).
struct Step
{
    uint32_t scale;
    uint32_t offset;
};

struct StepTable
{
    Step step[vxMersenneTwister::kNumWords];
};

constexpr StepTable MakeSteps()
{
    StepTable t{};
    Step s{1u, 0u};
    for (Step& entry : t.step)
    {
        entry = s;
        // Composes one more step onto the line so far: entry 0 is (1, 0) and entry 1 is
        // (475559465, 69070). Unsigned wrap-around supplies the modulus.
        s.scale = 475559465u * s.scale;
        s.offset = 475559465u * s.offset + 69070u;
    }
    return t;
}

constexpr StepTable kSteps = MakeSteps();

constexpr uint32_t SeedWord(uint32_t s)
{
    // The upper half comes from s, the lower half from the top 16 bits of the next value, 69069 *
    // s + 1.
    return (s & 0xFFFF0000u) | ((69069u * s + 1u) >> 16);
}

constexpr uint32_t WordOfSeed(uint32_t seed, int i)
{
    return SeedWord(kSteps.step[i].scale * seed + kSteps.step[i].offset);
}
} // namespace

void vxMersenneTwister::Fill(uint32_t seed)
{
    uint32_t s = seed;
    for (int i = 0; i < kNumWords; ++i)
    {
        m_words[i] = SeedWord(s);
        s = 475559465u * s + 69070u;
    }
}

uint32_t vxMersenneTwister::NextSlow()
{
    if (m_index == kNeverSeeded)
        sgenrand(4357);
    if (m_index >= kFromSeed)
    {
        // The first kNumWords - kMiddle regenerated words read only words of the seeding.
        int const k = m_index - kFromSeed;
        // The last k allowed is 226, which reads word 226 + 397 = 623, the final seeded one.
        if (k < kNumWords - kMiddle)
        {
            ++m_index;
            return Twist(WordOfSeed(m_seed, k), WordOfSeed(m_seed, k + 1), WordOfSeed(m_seed, k + kMiddle));
        }
        Fill(m_seed);
        Regenerate();
        // Regenerating restarts at word 0, but k draws have already been handed out, so reading
        // resumes at word k.
        m_index = k;
        return m_words[m_index++];
    }
    Regenerate();
    return m_words[m_index++];
}

void vxMersenneTwister::lsgenrand(uint32_t const* words)
{
    for (int i = 0; i < kNumWords; ++i)
        m_words[i] = words[i];
    m_index = kNumWords;
}

void vxMersenneTwister::Regenerate()
{
    int k = 0;
    for (; k < kNumWords - kMiddle; ++k)
        m_words[k] = Twist(m_words[k], m_words[k + 1], m_words[k + kMiddle]);
    // From k = 227 on the far word wraps to k - 227, which this pass has already regenerated; the
    // order of the loops is part of the sequence.
    for (; k < kNumWords - 1; ++k)
        m_words[k] = Twist(m_words[k], m_words[k + 1], m_words[k + kMiddle - kNumWords]);
    m_words[kNumWords - 1] = Twist(m_words[kNumWords - 1], m_words[0], m_words[kMiddle - 1]);
    m_index = 0;
}
